#pragma once

#include "ui/editor/componentForm.h"

#include <memory>
#include <vector>

namespace Ui {
class TReservoirForm;
}

namespace model {
class TReservoir;
}

namespace ui {

class TFormReservoirHSVBData;
class TKvStringGrid;
class TSeriesRows;

// The reservoir form: name and flags, spill node, catchment area, the characteristic levels, the
// level-volume-surface curve with its chart and the volumes it implies, the leakage coefficients per
// step of the year, the operating-rule parameters and the optimisation results, and the rows of its
// runoff, rainfall and evaporation series.
class TReservoirForm : public TComponentForm {
    Q_OBJECT

public:
    explicit TReservoirForm(QWidget* owner = nullptr);
    ~TReservoirForm() override;

    bool NewReservoir(model::TReservoir*& reservoir);
    bool EditReservoir(model::TReservoir& reservoir);

    void ResetForm(const model::TReservoir* reservoir);
    void ObjectToForm(const model::TReservoir& reservoir);
    void FormToObject(model::TReservoir& reservoir) const;

    // The curve records, as the record form's OK hands them over; False (after the message box) when
    // the level is already a record's level.
    bool AddRecord(const QString& level, const QString& volume, const QString& surface);
    bool ChangeRecord(int row, const QString& level, const QString& volume, const QString& surface);
    void DeleteSelectedRecords();
    int RecordCount() const;
    // The volume the form's curve gives at a level.
    double VolumeAtLevel(double level) const;

    void SetRuleType(int type);
    void SetCurveMode(int mode);

    Ui::TReservoirForm& Design() const { return *ui_; }
    TFormReservoirHSVBData& RecordForm() const { return *recordForm_; }
    TSeriesRows& SeriesRows() const { return *seriesRows_; }
    // The series row of the grid's selection (0 runoff, 1 rainfall, 2 evaporation), -1 for none.
    int SelectedSeriesRow() const;
    // The record count of the row's first section, into the rearrange edit.
    void ShowSeriesLength();

protected:
    void CollectErrors(model::TMessageDialog& messages) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void NewRecordClick();
    void EditRecordAt(int row);
    bool LevelExists(const QString& level) const;
    void SortAndDraw();
    void DrawCurve();
    void ShowVolumes();
    void ResetLeakageGrid(const model::TNetScenario& scenario);
    void FillSpillNodes(const model::TNetScenario& scenario);
    void ShowSeasons(const model::TNetScenario& scenario);
    void ShowOptimisationResults(const model::TReservoir& reservoir);
    void MirrorLevel(QLineEdit& from, QLineEdit& to);
    double CellValue(const TKvStringGrid& grid, int column, int row) const;
    std::vector<double> RecordColumn(int column) const;
    bool DryShown(const QLineEdit& edit) const;

    std::unique_ptr<Ui::TReservoirForm> ui_;
    TFormReservoirHSVBData* recordForm_;
    TSeriesRows* seriesRows_;
    int ruleType_ = 1;
    int curveMode_ = 0;
};

} // namespace ui
