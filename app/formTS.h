#pragma once

#include "tslib/builtInFlags.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

namespace Ui {
class TFormTS;
}

namespace model {
class TMessageDialog;
class TMorvaneScenario;
class TMvTSeries;
class TReservoir;
} // namespace model

namespace app {

// The simulation time-series designer: the monthly runoff, rainfall and evaporation of every reservoir
// for a short run of one hydrologic scenario, typed, pasted or built from the reservoirs' historic
// series, with the reservoirs' starting volumes. OK replaces the simulation series, the starting levels
// and the period all together, or changes nothing.
class TFormTS : public QDialog {
    Q_OBJECT

public:
    explicit TFormTS(QWidget* owner = nullptr);
    ~TFormTS() override;

    // Loads the current scenario, shows the form modally and stores the design on OK.
    bool Execute();

    void Load();
    int Years() const;
    // The kind of a series column (0 runoff, 1 rainfall, 2 evaporation) and its reservoir.
    static int KindOfColumn(int column) { return (column - 1) % 3; }
    model::TReservoir* ReservoirOfColumn(int column) const;
    model::TMvTSeries* HistoricOfColumn(int column) const;

    // "Apply" over the selected cells: the historic mean of the month, the historic value of the same
    // date, or of the same month in edtYear, each times the coefficient.
    void ApplyHistoricMean();
    void ApplyCopyHistoric();
    void ApplySpecificYear();
    // The historic series of the selection's left column, read from a file first, then replaced.
    void ImportHistoric();
    void DeleteHistoric();
    // Every cell and starting volume checked into the collector; true when none failed.
    bool CheckForm(model::TMessageDialog& messages) const;
    // All or nothing: every new series is built before any reservoir changes.
    void Store();
    void BitBtnOKClick();

    std::function<QString()> AskOpenFileName;

    Ui::TFormTS& Design() const { return *ui_; }

private:
    enum class TApplyMode { HistoricMean, CopyHistoric, SpecificYear };
    void Apply(TApplyMode mode);
    void PeriodChanged();
    void GridMousePress(int column, int row);
    void GridDoubleClick(int column, int row);
    model::TMorvaneScenario& Scenario() const;

    std::unique_ptr<Ui::TFormTS> ui_;
    tslib::TBuiltInFlags Flags;
};

} // namespace app
