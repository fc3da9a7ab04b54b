#pragma once

#include "tslib/builtInFlags.h"
#include "ui/common/placedForms.h"

#include <QString>
#include <functional>
#include <memory>
#include <string>

namespace Ui {
class TFrmMultiTimeseries;
}

namespace tslib {
class TMultiTimeseries;
class TTimeseries;
} // namespace tslib

namespace ui {

class TStatisticsForm;
class TTimeSeriesGraphForm;
class TTimeseriesGrid;
class TTimeseriesPropertiesDialog;

// The editor of a multi-section series: one grid column per section, on copies that go back into the
// caller's multi-series only when the user keeps the changes on closing.
class TFrmMultiTimeseries : public TLForm {
    Q_OBJECT

public:
    explicit TFrmMultiTimeseries(QWidget* owner = nullptr);
    ~TFrmMultiTimeseries() override;

    tslib::TMultiTimeseries* MultiTimeseries = nullptr;
    int TargetTimestep = 4;
    bool IsHydrologicalYear = false;
    bool ReadOnly = false;
    // The window's caption while the multi-series has no title of its own.
    QString Caption;

    void LoadSections(const tslib::TMultiTimeseries& source);
    // All or nothing: sections that differ in step, record count or start leave `target` as it was.
    void StoreSections(tslib::TMultiTimeseries& target);
    void UpdateControls();
    bool Modified() const { return modified_; }
    bool Editable() const;
    // Grid series that are sections, not statistics.
    int SectionColumns() const;

    // Commands, as the menus run them.
    void AddRecords(bool afterEnd);
    void DeleteSelectedRecords();
    void AddSections(bool insert);
    void DeleteSections();
    void NewSeries();
    void EditProperties();
    void LoadFromFile();
    void WriteToFile();
    void ShowSectionStatistics(bool wanted);
    void AddToGraph();
    void RemoveFromGraph();
    void ClearGraph();
    void TimeseriesStatistics();
    void StatisticsOnSelectedDate();
    void UndoGroup(bool redo);
    void SelectEntireTimeseries();
    void Paste();

    // Questions to the user; tests answer them. Empty text: cancelled.
    std::function<QString(const QString& prompt, const QString& initial)> AskText;
    std::function<QString()> AskOpenFileName;
    std::function<QString()> AskSaveFileName;

    TTimeseriesGrid* TimeseriesGrid;
    tslib::TBuiltInFlags Flags;
    TTimeSeriesGraphForm* TimeSeriesGraphForm;
    TStatisticsForm* StatisticsForm;
    TTimeseriesPropertiesDialog* TimeseriesPropertiesDialog;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TFrmMultiTimeseries> ui_;
    void RemoveGridSeries(int index);
    void RecordsCommand(const std::string& description, double first, double last,
                        const std::function<void(tslib::TTimeseries&)>& change);
    void AddSectionStatistics();
    void RemoveSectionStatistics();
    void UpdateSectionStatistics();
    std::unique_ptr<tslib::TTimeseries> NewSeries(const tslib::TTimeseries* like) const;
    int StatisticsColumns() const;

    bool modified_ = false;
    bool statsWanted_ = false;
    bool statsShown_ = false;
    std::string title_;
    std::string unit_;
    std::string comment_;
    int precision_ = 2;
};

} // namespace ui
