#include "ui/common/tsgrid.h"

#include "platform/catalogue.h"
#include "platform/exception.h"
#include "platform/userPorts.h"
#include "tslib/errors.h"
#include "ui/common/bgrColor.h"
#include "ui/common/slotGuard.h"
#include "ui/common/tsGridPaste.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <array>
#include <climits>

namespace ui {

using tslib::TDateTime;
using tslib::TTimeseries;
using tslib::TTsRecord;

namespace {

// Marks a simple-view data cell whose series has no record at the row's date.
constexpr int kNoRecordRole = Qt::UserRole + 1;

// Crosses out the cells where a series has no record, so they do not read as missing values.
class TTsGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The grid sees the editor's keys first, so that a navigation key ends the edit wherever the caret
    // stands in the text.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (editor)
            editor->installEventFilter(this->parent());
        return editor;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (!index.data(kNoRecordRole).toBool()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        if (option.state.testFlag(QStyle::State_Selected))
            painter->fillRect(option.rect, option.palette.highlight());
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.topLeft(), option.rect.bottomRight());
        painter->restore();
    }
};

std::string TrimmedUpper(const QString& text) {
    return text.trimmed().toUpper().toStdString();
}

} // namespace

// The grid's cells as a Qt model: row 0 and column 0 of the grid are its headers.
class TTsGridModel : public QAbstractTableModel {
public:
    explicit TTsGridModel(TTimeseriesGrid& grid) : grid_(grid) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : std::max(0, grid_.RowCount() - 1);
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : std::max(0, grid_.ColCount() - 1);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        return grid_.CellData(index.column() + 1, index.row() + 1, role);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        const int column = orientation == Qt::Horizontal ? section + 1 : 0;
        const int row = orientation == Qt::Horizontal ? 0 : section + 1;
        return grid_.CellData(column, row, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (grid_.CellEditable(index.column() + 1, index.row() + 1))
            flags |= Qt::ItemIsEditable;
        return flags;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole)
            return false;
        return grid_.SetEditText(index.column() + 1, index.row() + 1, value.toString());
    }
    void Reset() {
        beginResetModel();
        endResetModel();
    }

private:
    TTimeseriesGrid& grid_;
};

TTimeseriesGrid::TTimeseriesGrid(QWidget* parent)
    : QTableView(parent), model_(std::make_unique<TTsGridModel>(*this)),
      highlightColor_(colorFromBgr(0x00FFFF)), bgColorForStatistics_(colorFromBgr(0xD0D0D0)) {
    setModel(model_.get());
    setItemDelegate(new TTsGridDelegate(this));
    verticalHeader()->setDefaultSectionSize(18);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setStyleSheet(QStringLiteral("QHeaderView::section { background-color: #DDDDDD; }"));
    if (auto* button = findChild<QAbstractButton*>()) {
        corner_ = new QLabel(button);
        corner_->setAlignment(Qt::AlignCenter);
        auto* layout = new QHBoxLayout(button);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(corner_);
    }
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &TTimeseriesGrid::OnSectionMoved);
}

TTimeseriesGrid::~TTimeseriesGrid() {
    for (auto& entry : series_) {
        StopListening(*entry);
        if (ownsTimeseries_)
            delete entry->Series;
    }
}

// ---- series

void TTimeseriesGrid::Listen(TGridSeries& entry) {
    entry.ChangeListener = entry.Series->AddChangeListener([this] { Invalidate(); });
    entry.StructureListener = entry.Series->AddStructureChangeListener([this] { FullInvalidate(); });
}

void TTimeseriesGrid::StopListening(TGridSeries& entry) {
    entry.Series->RemoveChangeListener(entry.ChangeListener);
    entry.Series->RemoveStructureChangeListener(entry.StructureListener);
}

int TTimeseriesGrid::AddTimeseries(TTimeseries* series) {
    InsertTimeseries(Count(), series);
    return Count() - 1;
}

void TTimeseriesGrid::InsertTimeseries(int index, TTimeseries* series) {
    auto entry = std::make_unique<TGridSeries>(TGridSeries{series, 0, 0, {}});
    Listen(*entry);
    series_.insert(series_.begin() + std::clamp(index, 0, Count()), std::move(entry));
    if (Count() == 1)
        appliedView_ = wantedView_ = dfSimple;
    FullInvalidate();
}

void TTimeseriesGrid::RemoveTimeseries(int index) {
    TTimeseries& series = Timeseries(index);
    StopListening(*series_[index]);
    series_.erase(series_.begin() + index);
    if (ownsTimeseries_)
        delete &series;
    if (tableIndex_ >= index)
        --tableIndex_;
    if (tableIndex_ < 0)
        tableIndex_ = Count() - 1;
    tableIndex_ = std::max(tableIndex_, 0);
    FullInvalidate();
}

void TTimeseriesGrid::MoveTimeseries(int from, int to) {
    Timeseries(from);
    Timeseries(to);
    auto entry = std::move(series_[from]);
    series_.erase(series_.begin() + from);
    series_.insert(series_.begin() + to, std::move(entry));
    FullInvalidate();
    if (appliedView_ == dfSimple)
        emit ColumnMoved(from, to);
}

TTimeseries& TTimeseriesGrid::Timeseries(int index) const {
    if (index < 0 || index >= Count())
        throw tslib::EListError(platform::tr("List index out of bounds") + " (" + std::to_string(index) +
                                ")");
    return *series_[index]->Series;
}

std::vector<const TTimeseries*> TTimeseriesGrid::SeriesList() const {
    std::vector<const TTimeseries*> list;
    for (const auto& entry : series_)
        list.push_back(entry->Series);
    return list;
}

void TTimeseriesGrid::SelectTimeseries(int index) {
    const TTimeseries& series = Timeseries(index);
    if (wantedView_ == dfTable) {
        if (TableStepSupported(series.TimeStep()))
            tableIndex_ = index;
        else
            wantedView_ = dfSimple;
        FullInvalidate();
        return;
    }
    const int needed = flagsVisible_ ? 2 * index + 1 : index + 1;
    if (ColCount() <= needed)
        throw tslib::EAssertionFailed("The grid does not show the series yet.");
    SetCell(flagsVisible_ ? std::min(2 * index + 1, ColCount() - 2) : std::min(index + 1, ColCount() - 1),
            std::max(Row(), 1));
}

int TTimeseriesGrid::ActiveIndex() const {
    if (series_.empty())
        return -1;
    if (appliedView_ == dfTable)
        return std::min(tableIndex_, Count() - 1);
    return std::clamp(SeriesOfColumn(Col()), 0, Count() - 1);
}

TTimeseries* TTimeseriesGrid::ActiveTimeseries() const {
    const int index = ActiveIndex();
    return index < 0 ? nullptr : series_[index]->Series;
}

// ---- switches

void TTimeseriesGrid::SetDisplayFormat(TDisplayFormat format) {
    if (format == appliedView_ && format == wantedView_)
        return;
    if (Editing())
        closePersistentEditor(currentIndex());
    if (format == dfTable) {
        const TTimeseries* series = ActiveTimeseries();
        if (!series || !TableStepSupported(series->TimeStep()))
            throw platform::Exception(platform::tr("Cannot display table for this time step."));
        tableIndex_ = ActiveIndex();
        const TDateTime current = CurrentDate();
        if (current != kNoDate)
            baseDate_ = TableBaseDate(*series, current, wantedHydrologicalYear_);
        else if (series->Count() > 0)
            baseDate_ = TableBaseDate(*series, series->First().Date(), wantedHydrologicalYear_);
    }
    wantedView_ = format;
    FullInvalidate();
}

void TTimeseriesGrid::SetFlagsVisible(bool visible) {
    if (visible == flagsVisible_)
        return;
    flagsVisible_ = visible;
    FullInvalidate();
}

void TTimeseriesGrid::SetHighlightMode(THighlightMode mode) {
    if (mode == highlightMode_)
        return;
    highlightMode_ = mode;
    appliedView_ == dfTable ? FullInvalidate() : Invalidate();
}

void TTimeseriesGrid::SetHighlightColor(const QColor& color) {
    if (color == highlightColor_)
        return;
    highlightColor_ = color;
    appliedView_ == dfTable ? FullInvalidate() : Invalidate();
}

void TTimeseriesGrid::SetBgColorForStatistics(const QColor& color) {
    if (color == bgColorForStatistics_)
        return;
    bgColorForStatistics_ = color;
    Invalidate();
}

void TTimeseriesGrid::ShowTableStatistics(bool on) {
    if (on == tableStatistics_)
        return;
    tableStatistics_ = on;
    if (appliedView_ == dfTable)
        FullInvalidate();
}

void TTimeseriesGrid::SetHydrologicalYear(bool on) {
    if (on == appliedHydrologicalYear_ && on == wantedHydrologicalYear_)
        return;
    wantedHydrologicalYear_ = on;
    const TTimeseries* series = ActiveTimeseries();
    const bool dailyOrMonthlyTable =
        appliedView_ == dfTable && series &&
        (series->TimeStep() == tslib::TTimeStep::Daily || series->TimeStep() == tslib::TTimeStep::Monthly);
    if (!dailyOrMonthlyTable) {
        appliedHydrologicalYear_ = on;
        return;
    }
    const TDateTime current = CurrentDate();
    const TDateTime date = current != kNoDate ? current : baseDate_;
    int year = 0, month = 0, day = 0;
    tslib::DecodeDate(date, year, month, day);
    baseDate_ =
        on ? tslib::EncodeDate(tslib::HydrologicalYearOf(date), 10, 1) : tslib::EncodeDate(year, 1, 1);
    FullInvalidate();
}

// ---- building

void TTimeseriesGrid::FullInvalidate() {
    if (!rebuildNeeded_)
        QMetaObject::invokeMethod(
            this, [this] { guardSlot([this] { Rebuild(); }); }, Qt::QueuedConnection);
    rebuildNeeded_ = true;
    viewport()->update();
}

void TTimeseriesGrid::Invalidate() {
    if (appliedView_ == dfTable) {
        // The table keeps its texts and statistics, so a new value means a new table.
        FullInvalidate();
        return;
    }
    RepaintCells();
}

void TTimeseriesGrid::RepaintCells() {
    if (!building_ && appliedView_ == dfSimple)
        emit model_->dataChanged(model_->index(0, 0),
                                 model_->index(model_->rowCount() - 1, model_->columnCount() - 1));
    viewport()->update();
}

void TTimeseriesGrid::Rebuild() {
    if (!rebuildNeeded_ || building_)
        return;
    rebuildNeeded_ = false;
    building_ = true;
    platform::cursorPort().setCursor(platform::CursorShape::Wait);
    struct TReset {
        TTimeseriesGrid& grid;
        ~TReset() {
            grid.building_ = false;
            platform::cursorPort().setCursor(platform::CursorShape::Default);
        }
    } reset{*this};
    if (wantedView_ == dfTable)
        BuildTableLayout();
    else
        BuildSimpleLayout();
    viewport()->update();
}

void TTimeseriesGrid::ApplyLayout() {
    model_->Reset();
    UpdateCorner();
}

void TTimeseriesGrid::BuildSimpleLayout() {
    horizontalHeader()->setSectionsMovable(false);
    const TDateTime current = CurrentDate();
    const bool fromTable = appliedView_ == dfTable;
    const int topRow = rowAt(0);
    const TDateTime topDate = !fromTable && topRow >= 0 && topRow < static_cast<int>(simple_.Rows.size())
                                  ? simple_.Rows[topRow].ActualDate
                                  : kNoDate;
    const QModelIndex was = currentIndex();
    simple_ = ui::BuildSimpleLayout(SeriesList());
    appliedView_ = wantedView_;
    appliedHydrologicalYear_ = wantedHydrologicalYear_;
    ApplyLayout();
    FitTitles();
    // The reset forgets the current cell, which a grid keeps when its rows change: without it the
    // cursor would leave the series being edited, and Undo and Redo with it.
    if (was.isValid() && !fromTable)
        SetCell(std::min(was.column() + 1, ColCount() - 1), std::min(was.row() + 1, RowCount() - 1));
    if (topDate != kNoDate) {
        const auto top = std::lower_bound(simple_.Rows.begin(), simple_.Rows.end(), topDate,
                                          [](const TDisplayedRow& row, TDateTime date) {
                                              return tslib::DateTimeDiffSeconds(row.ActualDate, date) < 0;
                                          });
        if (top != simple_.Rows.end())
            verticalScrollBar()->setValue(static_cast<int>(top - simple_.Rows.begin()));
        else
            verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    }
    const int columns = std::min<int>(static_cast<int>(savedColumnWidths_.size()), ColCount());
    for (int column = 0; column < columns; ++column) {
        if (column == 0)
            verticalHeader()->setFixedWidth(savedColumnWidths_[0]);
        else
            setColumnWidth(column - 1, savedColumnWidths_[column]);
    }
    if (fromTable && !series_.empty())
        SetCell(flagsVisible_ ? 2 * tableIndex_ + 1 : tableIndex_ + 1, std::max(Row(), 1));
    horizontalHeader()->setSectionsMovable(true);
    if (current != kNoDate && !series_.empty() && ActiveTimeseries()->Count() > 0) {
        const TTimeseries& series = *ActiveTimeseries();
        GoToDate(series.Items(series.NearestIndexOf(current)).Date());
    }
}

void TTimeseriesGrid::BuildTableLayout() {
    const bool fromSimple = appliedView_ == dfSimple;
    if (fromSimple) {
        savedColumnWidths_.assign(1, verticalHeader()->width());
        for (int column = 1; column < ColCount(); ++column)
            savedColumnWidths_.push_back(columnWidth(column - 1));
    }
    const TDateTime current = CurrentDate();
    horizontalHeader()->setSectionsMovable(false);
    verticalHeader()->setMinimumWidth(0);
    verticalHeader()->setMaximumWidth(QWIDGETSIZE_MAX);
    table_ = {};
    appliedView_ = wantedView_;
    if (!series_.empty()) {
        const TTimeseries& series = Timeseries(std::min(tableIndex_, Count() - 1));
        TTableOptions options;
        options.HydrologicalYear = wantedHydrologicalYear_;
        options.Statistics = tableStatistics_;
        options.HighlightMode = highlightMode_;
        options.BaseDate = baseDate_;
        try {
            table_ = ui::BuildTableLayout(series, options);
        } catch (...) {
            ApplyLayout();
            throw;
        }
    }
    appliedHydrologicalYear_ = wantedHydrologicalYear_;
    ApplyLayout();
    if (fromSimple && current != kNoDate)
        GoToDate(current);
    AutoSizeColumns();
}

void TTimeseriesGrid::FitTitles() {
    if (appliedView_ != dfSimple)
        return;
    const QHeaderView& header = *horizontalHeader();
    const int mark =
        header.fontMetrics().horizontalAdvance(QString::fromStdString(" (" + platform::tr("Modified") + ")"));
    for (int column = 1; column < ColCount() && column - 1 < header.count(); ++column) {
        if (IsFlagColumn(column))
            continue;
        const int wanted = header.sectionSizeHint(column - 1) +
                           (series_[SeriesOfColumn(column)]->Series->Modified() ? 0 : mark);
        if (columnWidth(column - 1) < wanted)
            setColumnWidth(column - 1, wanted);
    }
}

void TTimeseriesGrid::AutoSizeColumns() {
    const QFontMetrics metrics(font());
    for (int column = ColCount() - 1; column >= 0; --column) {
        int widest = 0;
        for (int row = 0; row < RowCount(); ++row)
            widest = std::max(widest, metrics.horizontalAdvance(CellText(column, row) + ' '));
        if (column == 0)
            verticalHeader()->setFixedWidth(widest + 10);
        else
            setColumnWidth(column - 1, widest + 10);
    }
}

void TTimeseriesGrid::UpdateCorner() {
    if (!corner_)
        return;
    corner_->setText(CellText(0, 0));
    const TTimeseries* series = appliedView_ == dfTable ? ActiveTimeseries() : nullptr;
    corner_->setToolTip(series ? QString::fromStdString(series->Comment()) : QString());
}

void TTimeseriesGrid::OnSectionMoved(int logical, int oldVisual, int newVisual) {
    if (movingSections_)
        return;
    // The header only reports the drop: the series move, and the rebuild lays the columns out again.
    movingSections_ = true;
    horizontalHeader()->moveSection(newVisual, oldVisual);
    movingSections_ = false;
    guardSlot([&] {
        const int from = SeriesOfColumn(logical + 1);
        const int to = SeriesOfColumn(horizontalHeader()->logicalIndex(newVisual) + 1);
        if (from < 0 || to < 0 || from == to)
            return;
        const int perSeries = flagsVisible_ ? 2 : 1;
        std::vector<int> widths;
        for (int index = 0; index < Count(); ++index)
            for (int part = 0; part < perSeries; ++part)
                widths.push_back(columnWidth(index * perSeries + part));
        auto moved = widths.begin() + from * perSeries;
        std::vector<int> movedWidths(moved, moved + perSeries);
        widths.erase(moved, moved + perSeries);
        widths.insert(widths.begin() + to * perSeries, movedWidths.begin(), movedWidths.end());
        MoveTimeseries(from, to);
        Rebuild();
        for (std::size_t column = 0; column < widths.size(); ++column)
            setColumnWidth(static_cast<int>(column), widths[column]);
    });
}

// ---- cells

int TTimeseriesGrid::ColCount() const {
    if (appliedView_ == dfTable)
        return table_.ColCount;
    return (flagsVisible_ ? 2 * Count() : Count()) + 1;
}

int TTimeseriesGrid::RowCount() const {
    if (appliedView_ == dfTable)
        return table_.RowCount;
    return static_cast<int>(simple_.Rows.size()) + 1;
}

int TTimeseriesGrid::Col() const {
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.column() + 1 : std::min(1, ColCount() - 1);
}

int TTimeseriesGrid::Row() const {
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() + 1 : std::min(1, RowCount() - 1);
}

void TTimeseriesGrid::SetCell(int column, int row) {
    if (column < 1 || row < 1)
        return;
    const QModelIndex index = model_->index(row - 1, column - 1);
    // The cell alone is selected, whatever modifier key the user holds while the program moves there
    // (Ctrl, say, of the Ctrl+Z whose undo rebuilt the grid).
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

TGridRect TTimeseriesGrid::Selection() const {
    const QModelIndexList indexes = selectionModel()->selectedIndexes();
    if (indexes.isEmpty())
        return {Col(), Row(), Col(), Row()};
    TGridRect rect{INT_MAX, INT_MAX, -1, -1};
    for (const QModelIndex& index : indexes) {
        rect.Left = std::min(rect.Left, index.column() + 1);
        rect.Right = std::max(rect.Right, index.column() + 1);
        rect.Top = std::min(rect.Top, index.row() + 1);
        rect.Bottom = std::max(rect.Bottom, index.row() + 1);
    }
    return rect;
}

int TTimeseriesGrid::SeriesOfColumn(int column) const {
    if (column < 1)
        return -1;
    return flagsVisible_ ? (column - 1) / 2 : column - 1;
}

bool TTimeseriesGrid::IsFlagColumn(int column) const {
    return flagsVisible_ && column >= 1 && column % 2 == 0;
}

TTsRecord* TTimeseriesGrid::RecordAt(int column, int row) const {
    const int index = SeriesOfColumn(column);
    if (appliedView_ != dfSimple || index < 0 || index >= Count() || row < 1 || row >= RowCount())
        return nullptr;
    TTimeseries& series = *series_[index]->Series;
    const int record = series.IndexOfActualDate(simple_.Rows[row - 1].ActualDate, simple_.UseDateOffset);
    return record < 0 ? nullptr : &series.Items(record);
}

QString TTimeseriesGrid::CellText(int column, int row) const {
    if (column < 0 || row < 0 || column >= ColCount() || row >= RowCount())
        return {};
    if (appliedView_ == dfTable)
        return QString::fromStdString(table_.Item(column, row).Text);
    if (row == 0) {
        if (column == 0)
            return {};
        if (IsFlagColumn(column))
            return QString::fromStdString(platform::tr("Flags"));
        const TTimeseries& series = *series_[SeriesOfColumn(column)]->Series;
        std::string title = series.Title();
        if (series.Modified())
            title += " (" + platform::tr("Modified") + ")";
        return QString::fromStdString(title);
    }
    if (column == 0)
        return QString::fromStdString(DisplayedRowDateText(simple_.Rows[row - 1]));
    const TTsRecord* record = RecordAt(column, row);
    if (!record)
        return {};
    return QString::fromStdString(IsFlagColumn(column) ? record->GetFlagString() : record->GetAsString());
}

QVariant TTimeseriesGrid::CellData(int column, int row, int role) const {
    if (building_ && role != Qt::DisplayRole)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return CellText(column, row);
    case Qt::EditRole:
        return EditText(column, row);
    case Qt::TextAlignmentRole:
        return column == 0 && appliedView_ == dfSimple ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
               : row == 0                              ? QVariant(Qt::AlignCenter)
                                                       : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        if (appliedView_ == dfSimple && row == 0 && column >= 1)
            return QString::fromStdString(series_[SeriesOfColumn(column)]->Series->Comment());
        return {};
    default:
        break;
    }
    if (row < 1 || column < 1)
        return {};
    if (appliedView_ == dfTable) {
        if (role != Qt::BackgroundRole)
            return {};
        switch (table_.Item(column, row).Color) {
        case tcHighlight:
            return highlightColor_;
        case tcStatistics:
            return bgColorForStatistics_;
        default:
            return {};
        }
    }
    const TTsRecord* record = RecordAt(column, row);
    if (role == kNoRecordRole)
        return record == nullptr;
    if (!record)
        return {};
    if (role == Qt::FontRole)
        return StatusFont(record->Status()).Styled(font());
    if (role != Qt::BackgroundRole)
        return {};
    if ((highlightMode_ == hlFlag && record->Flags() != 0) || (highlightMode_ == hlNull && record->IsNull()))
        return highlightColor_;
    // The multi-series window marks the series of computed statistics beside its sections, below
    // any highlight.
    if (series_[SeriesOfColumn(column)]->Series->Calculated())
        return bgColorForStatistics_;
    return {};
}

const TTimeseriesGridFont& TTimeseriesGrid::StatusFont(tslib::TTsRecordStatus status) const {
    switch (status) {
    case tslib::TTsRecordStatus::Modified:
        return fontForModified_;
    case tslib::TTsRecordStatus::New:
        return fontForNew_;
    default:
        return fontForUnmodified_;
    }
}

// ---- dates

TDateTime TTimeseriesGrid::CurrentDate() const {
    if (appliedView_ == dfSimple) {
        const int row = Row();
        if (row < 1 || row >= RowCount())
            return kNoDate;
        return simple_.Rows[row - 1].RecordDate;
    }
    const TTimeseries* series = ActiveTimeseries();
    return series ? TableCellDate(*series, table_, Col(), Row()) : kNoDate;
}

void TTimeseriesGrid::GoToDate(TDateTime date) {
    if (appliedView_ == dfSimple) {
        int found = -1;
        for (int index = static_cast<int>(simple_.Rows.size()) - 1; index >= 0; --index)
            if (tslib::DateTimeDiffSeconds(simple_.Rows[index].RecordDate, date) == 0) {
                found = index;
                break;
            }
        SetCell(std::max(Col(), 1), std::min(RowCount() - 1, found + 1));
        return;
    }
    const TTimeseries* series = ActiveTimeseries();
    if (!series)
        return;
    SetBaseDate(date);
    if (rebuildNeeded_ && !building_)
        Rebuild();
    const TTableCell cell = TableCellOfDate(*series, table_, date, appliedHydrologicalYear_);
    SetCell(cell.Column, cell.Row);
}

void TTimeseriesGrid::SetBaseDate(TDateTime date) {
    const TTimeseries* series = ActiveTimeseries();
    if (wantedView_ != dfTable || !series)
        throw platform::Exception(
            platform::tr("BaseDate is inaccessible for this display format and time step."));
    if (series->TimeStep() != tslib::TTimeStep::Hourly && series->TimeStep() != tslib::TTimeStep::Daily)
        return;
    const TDateTime base = TableBaseDate(*series, date, wantedHydrologicalYear_);
    if (base == baseDate_)
        return;
    baseDate_ = base;
    FullInvalidate();
}

// ---- undo

int TTimeseriesGrid::NextUndoID() {
    undoIDPointer_ = undoIDPointer_ == INT_MAX ? 0 : undoIDPointer_ + 1;
    return undoIDPointer_;
}

void TTimeseriesGrid::BeginUndoEntry(int index, const std::string& description, int group,
                                     TDateTime firstDate, TDateTime lastDate) {
    series_.at(index)->UndoBuffer.BeginUndoEntry(Timeseries(index), description, group, firstDate, lastDate);
}

void TTimeseriesGrid::CommitUndoEntry(int index) {
    series_.at(index)->UndoBuffer.CommitUndoEntry();
}

void TTimeseriesGrid::CancelUndoEntry(int index) {
    series_.at(index)->UndoBuffer.CancelUndoEntry();
}

void TTimeseriesGrid::Undo(int index) {
    series_.at(index)->UndoBuffer.Undo(Timeseries(index));
}

void TTimeseriesGrid::Redo(int index) {
    series_.at(index)->UndoBuffer.Redo(Timeseries(index));
}

bool TTimeseriesGrid::CanUndo(int index) const {
    return series_.at(index)->UndoBuffer.CanUndo();
}

bool TTimeseriesGrid::CanRedo(int index) const {
    return series_.at(index)->UndoBuffer.CanRedo();
}

std::string TTimeseriesGrid::UndoDescription(int index) const {
    return series_.at(index)->UndoBuffer.UndoDescription();
}

std::string TTimeseriesGrid::RedoDescription(int index) const {
    return series_.at(index)->UndoBuffer.RedoDescription();
}

int TTimeseriesGrid::UndoID(int index) const {
    return series_.at(index)->UndoBuffer.UndoID();
}

int TTimeseriesGrid::RedoID(int index) const {
    return series_.at(index)->UndoBuffer.RedoID();
}

TDateTime TTimeseriesGrid::CurrentRecordDate() const {
    return RecordDateAtRow(Row());
}

TDateTime TTimeseriesGrid::RecordDateAtRow(int row) const {
    const TTimeseries* series = ActiveTimeseries();
    if (!series || appliedView_ != dfSimple || row < 1 || row >= RowCount())
        return kNoDate;
    const int record = series->IndexOfActualDate(simple_.Rows[row - 1].ActualDate, simple_.UseDateOffset);
    return record < 0 ? kNoDate : series->Items(record).Date();
}

// ---- editing

bool TTimeseriesGrid::CellEditable(int column, int row) const {
    return !readOnly_ && appliedView_ == dfSimple && !building_ && RecordAt(column, row) != nullptr;
}

QString TTimeseriesGrid::EditText(int column, int row) const {
    const TTsRecord* record = RecordAt(column, row);
    if (!record)
        return {};
    return QString::fromStdString(IsFlagColumn(column) ? record->GetFlagString() : record->GetAsString());
}

bool TTimeseriesGrid::WriteCellText(TTsRecord& record, bool flagColumn, const QString& text, bool dryRun) {
    TTimeseries& series = *record.Owner();
    const bool wasModified = series.Modified();
    const tslib::TTsRecordStatus status = record.Status();
    const std::uint32_t flags = record.Flags();
    const bool wasNull = record.IsNull();
    const float value = record.Value();
    bool unchanged = false;
    if (flagColumn) {
        record.SetFlagString(TrimmedUpper(text));
        unchanged = record.Flags() == flags;
    } else {
        const std::string before = record.GetAsString();
        record.SetAsString(text.trimmed().toStdString());
        unchanged = record.GetAsString() == before;
    }
    if (unchanged || dryRun) {
        if (dryRun) {
            record.SetFlags(flags);
            if (wasNull)
                record.SetNull();
            else
                record.SetAsFloat(value);
        }
        record.SetStatus(status);
        series.SetModified(wasModified);
    }
    return unchanged;
}

bool TTimeseriesGrid::SetEditText(int column, int row, const QString& text) {
    TTsRecord* record = RecordAt(column, row);
    if (!record || readOnly_)
        return false;
    const int index = SeriesOfColumn(column);
    bool edited = false;
    const bool written = guardSlot([&] {
        // A text set through the model without the editor has begun no step.
        if (editedSeries_ != index)
            BeginEditStep(column, row);
        try {
            if (WriteCellText(*record, IsFlagColumn(column), text, false) && !leavingByNavigation_) {
                CancelUndoEntry(index);
            } else {
                CommitUndoEntry(index);
                edited = true;
            }
        } catch (...) {
            CancelUndoEntry(index);
            throw;
        }
    });
    if (edited)
        emit CellEdited();
    return written;
}

void TTimeseriesGrid::BeginEditStep(int column, int row) {
    if (const TTsRecord* record = RecordAt(column, row))
        BeginUndoEntry(SeriesOfColumn(column), platform::tr("Edit value"), NextUndoID(), record->Date(),
                       record->Date());
}

bool TTimeseriesGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (trigger == AnyKeyPressed && event && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<const QKeyEvent*>(event)->text();
        const char16_t c = text.size() == 1 ? text.front().unicode() : u'\0';
        const auto separator =
            static_cast<char16_t>(static_cast<unsigned char>(platform::formatSettings().decimalSeparator));
        const bool starts = c == u' ' || c == u'-' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') ||
                            (c >= u'a' && c <= u'z') || c == separator;
        if (!starts)
            return false;
    }
    const bool wasEditing = Editing();
    if (!QTableView::edit(index, trigger, event))
        return false;
    // The step begins with the editor, so that it drops the redo history even when it is cancelled.
    if (!wasEditing && Editing()) {
        editedSeries_ = SeriesOfColumn(index.column() + 1);
        BeginEditStep(index.column() + 1, index.row() + 1);
    }
    return true;
}

// Enter and a click drop an edit that changed nothing; leaving it with a navigation key keeps it as
// an undo step of its own and closes the editor, also where the key cannot move the current cell.
bool TTimeseriesGrid::eventFilter(QObject* watched, QEvent* event) {
    static constexpr std::array kNavigationKeys{Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home,
                                                Qt::Key_Left,   Qt::Key_Right,    Qt::Key_Up,  Qt::Key_Down};
    auto* editor = qobject_cast<QWidget*>(watched);
    if (!editor || editor->parentWidget() != viewport() || event->type() != QEvent::KeyPress ||
        state() != EditingState)
        return QTableView::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (std::ranges::find(kNavigationKeys, key->key()) == kNavigationKeys.end())
        return QTableView::eventFilter(watched, event);
    const QScopedValueRollback<bool> leaving(leavingByNavigation_, true);
    QTableView::keyPressEvent(key);
    if (state() == EditingState) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    return true;
}

void TTimeseriesGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTableView::closeEditor(editor, hint);
    // An editor closed without writing its text (Escape) leaves no step.
    if (editedSeries_ >= 0 && editedSeries_ < Count())
        CancelUndoEntry(editedSeries_);
    editedSeries_ = -1;
    // Enter takes the typist to the next value down, as in a column of figures.
    if (hint == QAbstractItemDelegate::SubmitModelCache && !leavingByNavigation_ && Row() < RowCount() - 1)
        SetCell(Col(), Row() + 1);
}

// ---- clipboard

void TTimeseriesGrid::CopyToClipboard(const TGridRect& rect) const {
    QStringList rows;
    for (int row = rect.Top; row <= rect.Bottom; ++row) {
        QStringList cells;
        for (int column = rect.Left; column <= rect.Right; ++column)
            cells << CellText(column, row);
        rows << cells.join('\t');
    }
    QApplication::clipboard()->setText(rows.join('\r'));
}

void TTimeseriesGrid::CopyWithDates(const TGridRect& rect) const {
    if (rect.Left < 1)
        return;
    QStringList lines;
    if (appliedView_ == dfTable) {
        QStringList titles{QString()};
        for (int column = rect.Left; column <= rect.Right; ++column)
            titles << CellText(column, 0);
        lines << titles.join('\t');
        for (int row = rect.Top; row <= rect.Bottom; ++row) {
            QStringList cells{CellText(0, row)};
            for (int column = rect.Left; column <= rect.Right; ++column)
                cells << CellText(column, row);
            lines << cells.join('\t');
        }
        QApplication::clipboard()->setText(lines.join('\r'));
        return;
    }
    TGridRect area = rect;
    const int series = SeriesOfColumn(rect.Left);
    const bool oneSeries = series == SeriesOfColumn(rect.Right);
    if (oneSeries) {
        area.Left = flagsVisible_ ? 2 * series + 1 : series + 1;
        area.Right = flagsVisible_ ? area.Left + 1 : area.Left;
    }
    QString text;
    for (int row = std::max(area.Top, 1); row <= area.Bottom; ++row) {
        const TTsRecord* record = RecordAt(area.Left, row);
        if (oneSeries && !record)
            continue;
        QStringList cells{CellText(0, row)};
        for (int column = area.Left; column <= area.Right; ++column)
            cells << CellText(column, row);
        if (oneSeries && !flagsVisible_)
            cells << QString::fromStdString(record->GetFlagString());
        text += cells.join('\t') + "\r\n";
    }
    QApplication::clipboard()->setText(text);
}

TGridRect TTimeseriesGrid::Paste(const TGridRect& rect) {
    if (appliedView_ != dfSimple)
        throw platform::Exception(platform::tr(
            "You cannot paste in this display format. You can only paste in simple display format."));
    if (Editing())
        closePersistentEditor(currentIndex());
    const platform::FormatSettingsGuard widened(WidenedPasteFormat(platform::formatSettings()));
    const TClipboardTable table = ParseClipboardTable(QApplication::clipboard()->text());
    if (table.Lines.empty() || table.FieldCount < 1)
        return rect;
    const TTimeseries* active = ActiveTimeseries();
    const bool bareYear = rect.Left == rect.Right && rect.Top == rect.Bottom && active &&
                          active->TimeStep() == tslib::TTimeStep::Annual && !active->GetHydrologicalYear();
    const std::string format = PastedDateFormat(table.Lines[0][0], bareYear);
    if (format.empty()) {
        PasteValues(rect, table, true);
        return PasteValues(rect, table, false);
    }
    bool overwrite = false;
    PasteWithDates(rect, table, format, true, overwrite);
    if (overwrite &&
        platform::messageBoxPort().show(
            platform::MessageKind::Confirmation,
            platform::tr("This paste operation will overwrite some records of the time series. Press OK "
                         "to proceed or Cancel to abort paste operation"),
            {}, platform::MessageButton::Ok | platform::MessageButton::Cancel) != platform::MessageButton::Ok)
        return rect;
    return PasteWithDates(rect, table, format, false, overwrite);
}

TGridRect TTimeseriesGrid::PasteValues(const TGridRect& selection, const TClipboardTable& table,
                                       bool dryRun) {
    NextUndoID();
    TGridRect rect = selection;
    const int lines = static_cast<int>(table.Lines.size());
    if (rect.Left == rect.Right && rect.Top == rect.Bottom) {
        rect.Right = std::min(rect.Left + table.FieldCount - 1, ColCount() - 1);
        rect.Bottom = std::min(rect.Top + lines - 1, RowCount() - 1);
    }
    if (rect.Right - rect.Left + 1 != table.FieldCount || rect.Bottom - rect.Top + 1 != lines)
        throw platform::Exception(platform::tr(
            "Either the size of the selection does not match the size of text in the clipboard, or "
            "pasting the clipboard would exceed the limits of the grid."));
    for (int column = rect.Left; column <= rect.Right; ++column) {
        const int index = SeriesOfColumn(column);
        if (index < 0)
            throw platform::Exception(platform::tr(
                "Cannot paste to nonexistent cells (maybe you selected \"Copy\" instead of \"Copy with "
                "dates\"?)"));
        if (!dryRun) {
            // The column's own records bound the step, so that a column of another series is restored whole.
            const TTsRecord* first = RecordAt(column, rect.Top);
            const TTsRecord* last = RecordAt(column, rect.Bottom);
            BeginUndoEntry(index, platform::tr("Paste"), undoIDPointer_, first ? first->Date() : kNoDate,
                           last ? last->Date() : kNoDate);
        }
        try {
            for (int row = rect.Top; row <= rect.Bottom; ++row) {
                TTsRecord* record = row >= 1 ? RecordAt(column, row) : nullptr;
                if (!record)
                    throw platform::Exception(platform::tr(
                        "Cannot paste to nonexistent cells (maybe you selected \"Copy\" instead of "
                        "\"Copy with dates\"?)"));
                const QString field = QString::fromStdString(table.Lines[row - rect.Top][column - rect.Left]);
                try {
                    WriteCellText(*record, IsFlagColumn(column), field, dryRun);
                } catch (const platform::EConvertError&) {
                    if (IsFlagColumn(column))
                        throw;
                    WriteCellText(*record, false, QString(), dryRun);
                }
            }
        } catch (...) {
            if (!dryRun)
                CancelUndoEntry(index);
            throw;
        }
        if (!dryRun)
            CommitUndoEntry(index);
    }
    return rect;
}

TGridRect TTimeseriesGrid::PasteWithDates(const TGridRect& rect, const TClipboardTable& table,
                                          const std::string& format, bool dryRun, bool& overwrite) {
    if (appliedView_ != dfSimple)
        throw platform::Exception(platform::tr("Pasting dates is only allowed in simple display format."));
    if (table.FieldCount < 1 || table.FieldCount > 3)
        throw platform::Exception(platform::tr(
            "When pasting dates, either dates only may be pasted, or dates plus values, or, if flags "
            "are shown, dates plus values plus flags."));
    if (rect.Left != rect.Right || rect.Top != rect.Bottom)
        throw platform::Exception(platform::tr("When pasting dates, one cell only must be selected."));
    const int index = SeriesOfColumn(rect.Left);
    TTimeseries& series = Timeseries(index);
    std::unique_ptr<TTimeseries> copy;
    if (dryRun) {
        copy = std::make_unique<TTimeseries>();
        copy->Assign(series);
    }
    TTimeseries& target = dryRun ? *copy : series;
    std::vector<TDateTime> dates;
    dates.reserve(table.Lines.size());
    for (const auto& line : table.Lines)
        dates.push_back(ParsePastedDate(line[0], format));
    const auto [earliest, latest] = std::minmax_element(dates.begin(), dates.end());
    // The paste takes its group as every step does: a number only read would be handed out again to
    // the next step, and the owner's Undo would then take that step back together with the paste.
    if (!dryRun)
        BeginUndoEntry(index, platform::tr("Paste"), NextUndoID(), *earliest, *latest);
    try {
        CheckPastedDatesConsecutive(target, dates);
        overwrite = PasteDatedRecords(target, table, dates);
        if (dryRun)
            return rect;
        rebuildNeeded_ = true;
        Rebuild();
        const int valueColumn = flagsVisible_ ? 2 * index + 1 : index + 1;
        TGridRect filled{valueColumn, Row(), table.FieldCount == 3 ? valueColumn + 1 : valueColumn, Row()};
        GoToDate(dates.front());
        filled.Top = Row();
        GoToDate(dates.back());
        filled.Bottom = Row();
        CommitUndoEntry(index);
        return filled;
    } catch (...) {
        if (!dryRun)
            CancelUndoEntry(index);
        throw;
    }
}

} // namespace ui
