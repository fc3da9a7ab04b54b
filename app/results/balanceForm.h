#pragma once

#include "tslib/dates.h"
#include "ui/common/placedForms.h"

#include <QPoint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QCheckBox;
class QDateEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace model {
class TMorvaneScenario;
class TNetScenario;
} // namespace model

namespace tslib {
class TFlags;
}

namespace ui {
class TKvStringGrid;
struct TCellColors;
} // namespace ui

namespace Ui {
class TBalanceForm;
}

namespace app {

// The series behind a cell of a balance sheet, as the series view shows it.
struct TCellSeries {
    std::vector<double> Values;
    bool Convert = false; // m3/s to hm3 of the month
};

// The balance sheets of the last run over a period the user picks: reservoirs, nodes, conduits and
// energy units, each cell the mean of one quantity's monthly values over the period, all hydrologic
// scenarios pooled, with their standard deviation in brackets.
class TBalanceForm : public ui::TLForm {
    Q_OBJECT

public:
    enum TSheet { Reservoirs = 0, Nodes = 1, Conduits = 2, Energy = 3 };

    explicit TBalanceForm(QWidget* owner = nullptr);
    ~TBalanceForm() override;

    // Each asks whether the results are ready, then shows the form modally on its tab.
    void ShowReservoirBalance(model::TMorvaneScenario& scenario);
    void ShowNodeBalance(model::TMorvaneScenario& scenario);
    void ShowConduitBalance(model::TMorvaneScenario& scenario);
    void ShowEnergyBalance(model::TMorvaneScenario& scenario);
    // The steps of a Show before the modal loop; False when the results are not ready.
    bool Prepare(model::TMorvaneScenario& scenario, TSheet sheet);

    // Builds the sheet of the active tab over the pickers' period.
    void Calculate();
    void SetBusy(bool value);
    bool Busy() const { return busy_; }

    // The cell format: the padded mean, with the standard deviation in brackets when asked and not
    // negligible; a zero mean leaves the cell as it is.
    static void SetStatCell(ui::TKvStringGrid& grid, int col, int row, bool showStDev, double stDev,
                            double mean);

    void InitReservoirGrid();
    void InitNodeGrid();
    void InitConduitGrid();
    void InitEnergyGrid();
    void BuildReservoirSheet(const model::TNetScenario& scenario, tslib::TDateTime from, tslib::TDateTime to);
    void BuildNodeSheet(const model::TNetScenario& scenario, tslib::TDateTime from, tslib::TDateTime to);
    void BuildConduitSheet(const model::TNetScenario& scenario, tslib::TDateTime from, tslib::TDateTime to);
    void BuildEnergySheet(const model::TNetScenario& scenario, tslib::TDateTime from, tslib::TDateTime to);

    // The series behind a cell of a sheet; none for captions, computed cells and totals.
    std::optional<TCellSeries> CellSeries(TSheet sheet, int col, int row) const;
    // The double click: the series of the cell under the last mouse-down position.
    void ShowCellSeries(TSheet sheet);
    void ShowSeries(std::span<const double> values, bool convert);

    ui::TKvStringGrid& Grid(TSheet sheet) const;
    QTabWidget& PageControlBalance() const;
    QDateEdit& StartSimDatePicker() const;
    QDateEdit& EndSimDatePicker() const;
    QPlainTextEdit& Memo1() const;
    QCheckBox& CheckBox1() const;
    QPushButton& PanelCalc() const;

private:
    void CalcClick();
    void WriteMemo(TSheet sheet, tslib::TDateTime from, tslib::TDateTime to);
    void BuildSheet(TSheet sheet, tslib::TDateTime from, tslib::TDateTime to);
    void PrintClick();
    // Writes the period statistics of one array into a cell and returns the mean.
    double StatCell(TSheet sheet, int col, int row, std::span<const double> values, bool convert,
                    double scale = 1);
    void PaintSheet(TSheet sheet, int col, int row, bool selected, ui::TCellColors& colors) const;

    std::unique_ptr<Ui::TBalanceForm> ui_;
    model::TMorvaneScenario* scenario_ = nullptr;
    bool busy_ = false;
    bool showStDev_ = true;
    tslib::TDateTime from_ = 0;
    tslib::TDateTime to_ = 0;
    QPoint mouse_;
    std::unique_ptr<tslib::TFlags> flags_;
};

} // namespace app
