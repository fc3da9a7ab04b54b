#include "ui/editor/curvePages.h"

#include "platform/catalogue.h"
#include "platform/exception.h"
#include "platform/formatSettings.h"
#include "platform/numberText.h"
#include "platform/userPorts.h"
#include "tslib/dates.h"
#include "ui/common/gridRoutines.h"
#include "ui/common/kvStringGrid.h"
#include "ui/editor/componentForm.h"
#include "ui/editor/fixedCells.h"

#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace ui {

QString DateCaption(model::TDateTime date) {
    return QString::fromStdString(tslib::FormatDateTime(platform::formatSettings().shortDateFormat, date));
}

bool CaptionDate(const QString& text, model::TDateTime& date) {
    try {
        date = tslib::StrToDateTimeByFormat(platform::formatSettings().shortDateFormat, text.toStdString());
        return true;
    } catch (const platform::Exception&) {
        return false;
    }
}

namespace {

constexpr int kHeadDecimals = 2;

} // namespace

TCurvePages::TCurvePages(QTabWidget& pages, TKvStringGrid& initialGrid, const char* valueHeader,
                         int valueDecimals, bool emptyTableWhenBare, TShownValues& shown)
    : pages_(pages), initialGrid_(initialGrid), valueHeader_(valueHeader), valueDecimals_(valueDecimals),
      emptyTableWhenBare_(emptyTableWhenBare), shown_(shown) {
    QObject::connect(&pages_, &QTabWidget::currentChanged, &pages_, [this](int index) {
        if (index >= 0 && OnCurveChanged)
            OnCurveChanged(GridOfTab(index));
    });
}

void TCurvePages::Reset() {
    while (pages_.count() > 1) {
        QWidget* tab = pages_.widget(pages_.count() - 1);
        pages_.removeTab(pages_.count() - 1);
        delete tab;
    }
    initialGrid_.ClearCells();
    SetupCurveGrid(initialGrid_);
}

void TCurvePages::SetupCurveGrid(TKvStringGrid& grid) const {
    grid.SetColCount(2);
    grid.SetFixedCols(0);
    grid.SetFixedRows(1);
    grid.SetRowCount(2);
    grid.SetRowSelect(true);
    grid.SetRangeSelect(true);
    grid.SetFitColToWidth(1);
    grid.SetCells(0, 0, QString::fromStdString(platform::tr("Head [m]")));
    grid.SetCells(1, 0, QString::fromStdString(platform::tr(valueHeader_)));
    grid.SetCells(0, 1, QString());
    grid.SetCells(1, 1, QString());
}

int TCurvePages::PointRows(const TKvStringGrid& grid) {
    return std::max(0, grid.RowCount() - 2);
}

TKvStringGrid& TCurvePages::GridOfTab(int index) const {
    return *pages_.widget(index)->findChild<TKvStringGrid*>();
}

TKvStringGrid& TCurvePages::ActiveGrid() const {
    return GridOfTab(std::max(0, pages_.currentIndex()));
}

bool TCurvePages::InitialActive() const {
    return pages_.currentIndex() <= 0;
}

QString TCurvePages::ActiveCaption() const {
    return pages_.tabText(std::max(0, pages_.currentIndex()));
}

TKvStringGrid* TCurvePages::FindDatedTab(const QString& dateText) const {
    model::TDateTime wanted = 0;
    if (!CaptionDate(dateText, wanted))
        return nullptr;
    for (int index = 1; index < pages_.count(); ++index) {
        model::TDateTime date = 0;
        if (CaptionDate(pages_.tabText(index), date) && tslib::DateTimeDiffSeconds(date, wanted) == 0)
            return &GridOfTab(index);
    }
    return nullptr;
}

TKvStringGrid& TCurvePages::AddDatedTab(const QString& dateText) {
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* grid = new TKvStringGrid(tab);
    layout->addWidget(grid);
    SetupCurveGrid(*grid);
    pages_.addTab(tab, dateText);
    if (OnGridCreated)
        OnGridCreated(*grid);
    pages_.setCurrentWidget(tab);
    SortDatedTabs();
    return *grid;
}

// The dated tabs, ascending by date; "Initial" stays first.
void TCurvePages::SortDatedTabs() {
    QWidget* current = pages_.currentWidget();
    const auto dateOf = [this](int index) {
        model::TDateTime date = 0;
        CaptionDate(pages_.tabText(index), date);
        return date;
    };
    for (int position = 1; position < pages_.count(); ++position) {
        int earliest = position;
        for (int index = position + 1; index < pages_.count(); ++index)
            if (dateOf(index) < dateOf(earliest))
                earliest = index;
        if (earliest != position)
            pages_.tabBar()->moveTab(earliest, position);
    }
    pages_.setCurrentWidget(current);
}

bool TCurvePages::HeadExists(const TKvStringGrid& grid, double value, int skippedRow) {
    for (int row = 1; row <= PointRows(grid); ++row)
        if (row != skippedRow && IsReal(grid.Cells(0, row)) && FixedCellValue(grid, 0, row) == value)
            return true;
    return false;
}

static void refuseDuplicateHead() {
    platform::messageBoxPort().show(platform::MessageKind::Error, platform::tr("Head value already exists"),
                                    "", platform::MessageButton::Ok);
}

bool TCurvePages::NewPoint(bool initial, const QString& dateText, const QString& head, const QString& value) {
    TKvStringGrid* grid = initial ? &initialGrid_ : FindDatedTab(dateText);
    if (grid && IsReal(head) && HeadExists(*grid, TextValue(head))) {
        refuseDuplicateHead();
        return false;
    }
    if (!grid)
        grid = &AddDatedTab(dateText);
    pages_.setCurrentWidget(grid->parentWidget());
    const int row = grid->RowCount() - 1;
    grid->SetCells(0, row, head);
    grid->SetCells(1, row, value);
    grid->SetObjects(0, row, QVariant());
    grid->SetObjects(1, row, QVariant());
    grid->SetRowCount(row + 2);
    SortCurveGrid(*grid);
    return true;
}

bool TCurvePages::EditPoint(TKvStringGrid& grid, int row, const QString& head, const QString& value) {
    // An edited point may not take the head of another point either: two values at one head leave a
    // curve without a value there and a segment of no width, which the capacity's interpolation
    // divides by.
    const double wanted = head == grid.Cells(0, row) ? FixedCellValue(grid, 0, row) : TextValue(head);
    if (IsReal(head) && HeadExists(grid, wanted, row)) {
        refuseDuplicateHead();
        return false;
    }
    grid.SetCells(0, row, head);
    grid.SetCells(1, row, value);
    if (row == grid.RowCount() - 1)
        grid.SetRowCount(row + 2);
    SortCurveGrid(grid);
    return true;
}

void TCurvePages::DeleteSelectedPoints() {
    TKvStringGrid& grid = ActiveGrid();
    const TGridRect selection = grid.Selection();
    const int last = std::min(selection.Bottom, grid.RowCount() - 2);
    for (int row = last; row >= std::max(1, selection.Top); --row)
        grid.removeRow(row);
    if (grid.RowCount() < 2)
        grid.SetRowCount(2);
    SortCurveGrid(grid);
    if (!InitialActive() && PointRows(grid) == 0) {
        QWidget* tab = pages_.currentWidget();
        pages_.removeTab(pages_.currentIndex());
        delete tab;
    }
}

void TCurvePages::SortCurveGrid(TKvStringGrid& grid) {
    if (PointRows(grid) >= 2)
        SortGridRowsByFloat(grid, 1, grid.RowCount() - 2, 0);
    if (OnCurveChanged)
        OnCurveChanged(grid);
}

model::TDateTime TCurvePages::TabDate(const QString& caption) const {
    model::TDateTime date = 0;
    if (const auto stored = shown_.Stored(pages_, caption))
        return *stored;
    CaptionDate(caption, date);
    return date;
}

void TCurvePages::ShowPoint(TKvStringGrid& grid, int row, double head, double value) const {
    ShowFixedCell(grid, 0, row, head, kHeadDecimals);
    ShowFixedCell(grid, 1, row, value, valueDecimals_);
}

void TCurvePages::Load(const std::vector<model::TDatedCurve>& table) {
    for (std::size_t curve = 0; curve < table.size(); ++curve) {
        const QString caption = DateCaption(table[curve].Date);
        shown_.Remember(pages_, caption, table[curve].Date);
        TKvStringGrid& grid = curve == 0 ? initialGrid_ : AddDatedTab(caption);
        const std::size_t points = std::min(table[curve].HEAD.size(), table[curve].VAL.size());
        grid.SetRowCount(static_cast<int>(points) + 2);
        for (std::size_t point = 0; point < points; ++point)
            ShowPoint(grid, static_cast<int>(point) + 1, table[curve].HEAD[point], table[curve].VAL[point]);
        if (OnCurveChanged)
            OnCurveChanged(grid);
    }
    pages_.setCurrentIndex(0);
}

std::vector<model::TDatedCurve> TCurvePages::Write() const {
    std::vector<model::TDatedCurve> table;
    if (emptyTableWhenBare_ && pages_.count() == 1 && PointRows(initialGrid_) == 0)
        return table;
    for (int index = 0; index < pages_.count(); ++index) {
        const TKvStringGrid& grid = GridOfTab(index);
        model::TDatedCurve curve;
        if (index > 0)
            curve.Date = TabDate(pages_.tabText(index));
        for (int row = 1; row <= PointRows(grid); ++row) {
            curve.HEAD.push_back(FixedCellValue(grid, 0, row));
            curve.VAL.push_back(FixedCellValue(grid, 1, row));
        }
        table.push_back(std::move(curve));
    }
    return table;
}

} // namespace ui
