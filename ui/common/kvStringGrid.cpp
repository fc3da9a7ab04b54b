#include "ui/common/kvStringGrid.h"

#include "platform/catalogue.h"
#include "platform/userPorts.h"
#include "ui/common/bgrColor.h"
#include "ui/common/gridRoutines.h"
#include "ui/common/gridText.h"
#include "ui/common/slotGuard.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>
#include <cstdlib>

namespace ui {

namespace {

constexpr std::uint32_t kGridColor = 0xFFFFFF;
constexpr std::uint32_t kFixedColor = 0xDDDDDD;
constexpr std::uint32_t kSelectedCellColor = 0x804000;
constexpr std::uint32_t kSelectedFontColor = 0xFFFFFF;
constexpr int kDefaultRowHeight = 18;
constexpr int kDefaultColWidth = 64;
// How near a column's right edge in a title row the mouse grabs it for sizing.
constexpr int kSizingMargin = 3;
constexpr int kObjectRole = Qt::UserRole + 1;

// A cell's text stands this far in from its left and right edges.
constexpr int kTextLeftInset = 2;
constexpr int kTextRightInset = 1;

// Paints each cell in the colours the grid gives it: text 2 pixels in from the left, clipped to the cell.
class TKvCellDelegate : public QStyledItemDelegate {
public:
    explicit TKvCellDelegate(TKvStringGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const TCellColors colors = grid_.CellColors(index.column(), index.row(), selected);
        painter->save();
        painter->setClipRect(option.rect);
        painter->fillRect(option.rect, colors.background);
        painter->setPen(colors.text);
        QFont font = option.font;
        font.setBold(colors.bold);
        painter->setFont(font);
        const QRect textRect = option.rect.adjusted(kTextLeftInset, 0, -kTextRightInset, 0);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

private:
    TKvStringGrid& grid_;
};

} // namespace

TKvPopupMenu::TKvPopupMenu(TKvStringGrid& grid) : QMenu(&grid), grid_(grid) {}

void TKvPopupMenu::Popup(const QPoint& globalPosition) {
    if (QAction* paste = grid_.MenuItem(QStringLiteral("mnItemPaste")))
        paste->setEnabled(grid_.TakesPaste());
    popup(globalPosition);
}

TKvStringGrid::TKvStringGrid(QWidget* parent)
    : QTableWidget(parent), popupMenu_(new TKvPopupMenu(*this)),
      selectedCellColor_(colorFromBgr(kSelectedCellColor)),
      selectedFontColor_(colorFromBgr(kSelectedFontColor)) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(kDefaultRowHeight);
    horizontalHeader()->setDefaultSectionSize(kDefaultColWidth);
    viewport()->setMouseTracking(true);
    setItemDelegate(new TKvCellDelegate(*this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);

    const struct {
        const char* name;
        const char* caption;
    } items[] = {{"mnItemSelectAll", platform::N_("Select all")},
                 {"mnItemCopy", platform::N_("Copy")},
                 {"mnItemPaste", platform::N_("Paste")},
                 {"mnSaveCSV", platform::N_("Save to CSV-file")}};
    for (const auto& item : items) {
        QAction* action = popupMenu_->addAction(QString::fromStdString(platform::tr(item.caption)));
        action->setObjectName(QLatin1String(item.name));
        connect(action, &QAction::triggered, this,
                [this, action] { guardSlot([&] { MenuItemClick(action); }); });
    }
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { popupMenu_->Popup(viewport()->mapToGlobal(position)); });
    connect(this, &QTableWidget::itemSelectionChanged, this, [this] { takeSelectionFromView(); });
    // Cells made by anyone, a form snapshot's restore included, take the grid's rules.
    connect(
        model(), &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex&, int first, int last) { shapeCells(first, last, 0, columnCount() - 1); });
    connect(model(), &QAbstractItemModel::columnsInserted, this,
            [this](const QModelIndex&, int first, int last) { shapeCells(0, rowCount() - 1, first, last); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        if (column != fitColToWidth_)
            stretchFitColumn();
    });
}

void TKvStringGrid::SetColCount(int count) {
    setColumnCount(std::max(0, count));
    stretchFitColumn();
}

void TKvStringGrid::SetRowCount(int count) {
    setRowCount(std::max(0, count));
}

void TKvStringGrid::SetFixedCols(int count) {
    fixedCols_ = std::max(0, count);
    shapeCells();
}

void TKvStringGrid::SetFixedRows(int count) {
    fixedRows_ = std::max(0, count);
    shapeCells();
}

int TKvStringGrid::ColWidthFor(const QString& text) const {
    const int gridLine = showGrid() ? 1 : 0;
    return fontMetrics().horizontalAdvance(text) + kTextLeftInset + kTextRightInset + gridLine;
}

int TKvStringGrid::DefaultColWidth() const {
    return horizontalHeader()->defaultSectionSize();
}

void TKvStringGrid::SetDefaultColWidth(int width) {
    horizontalHeader()->setDefaultSectionSize(width);
    for (int column = 0; column < columnCount(); ++column)
        setColumnWidth(column, width);
}

QString TKvStringGrid::Cells(int column, int row) const {
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}

void TKvStringGrid::SetCells(int column, int row, const QString& text) {
    cellItem(column, row).setText(text);
}

QVariant TKvStringGrid::Objects(int column, int row) const {
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->data(kObjectRole) : QVariant();
}

void TKvStringGrid::SetObjects(int column, int row, const QVariant& object) {
    cellItem(column, row).setData(kObjectRole, object);
}

void TKvStringGrid::ClearCells() {
    for (int row = 0; row < rowCount(); ++row)
        for (int column = 0; column < columnCount(); ++column) {
            QTableWidgetItem& cell = cellItem(column, row);
            cell.setText(QString());
            cell.setData(kObjectRole, QVariant());
        }
}

void TKvStringGrid::MoveRow(int from, int to) {
    if (from == to || from < 0 || to < 0 || from >= rowCount() || to >= rowCount())
        return;
    const int step = from < to ? 1 : -1;
    for (int row = from; row != to; row += step)
        ExchangeRows(row, row + step);
}

void TKvStringGrid::ExchangeRows(int a, int b) {
    if (a == b)
        return;
    for (int column = 0; column < columnCount(); ++column) {
        QTableWidgetItem* first = takeItem(a, column);
        QTableWidgetItem* second = takeItem(b, column);
        setItem(a, column, second);
        setItem(b, column, first);
        shapeCell(cellItem(column, a), column, a);
        shapeCell(cellItem(column, b), column, b);
    }
}

void TKvStringGrid::SetEditing(bool on) {
    editing_ = on;
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed
                       : QAbstractItemView::NoEditTriggers);
    shapeCells();
}

void TKvStringGrid::SetRangeSelect(bool on) {
    rangeSelect_ = on;
    setSelectionMode(on ? QAbstractItemView::ContiguousSelection : QAbstractItemView::SingleSelection);
}

void TKvStringGrid::SetRowSelect(bool on) {
    rowSelect_ = on;
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void TKvStringGrid::SetSelectedCellColor(const QColor& color) {
    selectedCellColor_ = color;
    viewport()->update();
}

void TKvStringGrid::SetSelectedFontColor(const QColor& color) {
    selectedFontColor_ = color;
    viewport()->update();
}

void TKvStringGrid::SetFitColToWidth(int index) {
    fitColToWidth_ = index;
    stretchFitColumn();
}

void TKvStringGrid::SetSelection(const TGridRect& rect) {
    clearSelection();
    const int left = std::max(rect.Left, fixedCols_);
    const int top = std::max(rect.Top, fixedRows_);
    if (left <= rect.Right && top <= rect.Bottom) {
        const QSignalBlocker blocker(this);
        setCurrentCell(top, left, QItemSelectionModel::NoUpdate);
        setRangeSelected(QTableWidgetSelectionRange(top, left, rect.Bottom, rect.Right), true);
    }
    selection_ = rect;
    viewport()->update();
}

void TKvStringGrid::SelectAll() {
    SetSelection({0, 0, columnCount() - 1, rowCount() - 1});
}

void TKvStringGrid::CopyCells(int left, int right, int top, int bottom) const {
    CopyGridToClipboard(*this, left, right, top, bottom);
}

void TKvStringGrid::PasteCells(int column, int row) {
    if (TakesPaste())
        PasteGridFromClipboard(*this, column, row, true);
}

void TKvStringGrid::SaveToCSV(const QString& fileName) const {
    QString text;
    for (int row = 0; row < rowCount(); ++row) {
        QStringList fields;
        for (int column = 0; column < columnCount(); ++column)
            fields << Cells(column, row);
        text += CsvLine(fields);
    }
    // Written whole beside the target and renamed over it, so a failed save leaves an older file intact.
    QSaveFile file(fileName);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit();
    if (!written)
        platform::showMessage(platform::MessageKind::Error,
                              platform::tr("Unable to write to file:") + "\n" + fileName.toStdString());
}

void TKvStringGrid::SortByColumn(int column, bool ascending) {
    if (column < 0 || column >= columnCount() || rowCount() - fixedRows_ < 2)
        return;
    QStringList keys;
    for (int row = fixedRows_; row < rowCount(); ++row)
        keys << Cells(column, row);
    ReorderRows(fixedRows_, SortedOrder(keys, ascending));
}

void TKvStringGrid::ReorderRows(int firstRow, const std::vector<int>& order) {
    // Drawn once at the end, not step by step.
    setUpdatesEnabled(false);
    std::vector<QList<QTableWidgetItem*>> rows;
    for (int offset : order) {
        QList<QTableWidgetItem*> cells;
        for (int column = 0; column < columnCount(); ++column)
            cells << takeItem(firstRow + offset, column);
        rows.push_back(cells);
    }
    for (std::size_t position = 0; position < rows.size(); ++position)
        for (int column = 0; column < columnCount(); ++column)
            setItem(firstRow + static_cast<int>(position), column, rows[position][column]);
    shapeCells();
    setUpdatesEnabled(true);
}

QAction* TKvStringGrid::MenuItem(const QString& name) const {
    return popupMenu_->findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

void TKvStringGrid::MenuItemClick(QAction* item) {
    const QString name = item->objectName();
    if (name == QLatin1String("mnItemSelectAll")) {
        SelectAll();
    } else if (name == QLatin1String("mnItemCopy")) {
        if (rangeSelect_ && !editing_)
            CopyCells(selection_.Left, selection_.Right, selection_.Top, selection_.Bottom);
        else
            CopyCells(0, columnCount() - 1, 0, rowCount() - 1);
    } else if (name == QLatin1String("mnItemPaste")) {
        PasteCells(std::max(selection_.Left, fixedCols_), std::max(selection_.Top, fixedRows_));
    } else if (name == QLatin1String("mnSaveCSV")) {
        askForCsvFile();
    }
}

TCellColors TKvStringGrid::CellColors(int column, int row, bool selected) const {
    TCellColors colors;
    const bool fixed = column < fixedCols_ || row < fixedRows_;
    if (selected && !fixed) {
        colors = {selectedCellColor_, selectedFontColor_, false};
    } else {
        colors.background = colorFromBgr(fixed ? kFixedColor : kGridColor);
        colors.text = palette().color(QPalette::Text);
    }
    if (OnDrawCell)
        OnDrawCell(column, row, selected, colors);
    return colors;
}

QModelIndex TKvStringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex to = QTableWidget::moveCursor(action, modifiers);
    if (!to.isValid() || rowCount() <= fixedRows_ || columnCount() <= fixedCols_)
        return to;
    return model()->index(std::max(to.row(), fixedRows_), std::max(to.column(), fixedCols_));
}

int TKvStringGrid::sizingColumnAt(const QPoint& position) const {
    const QModelIndex at = indexAt(position);
    if (!colSizing_ || !at.isValid() || at.row() >= fixedRows_)
        return -1;
    for (int column = 0; column < columnCount(); ++column) {
        const int edge = visualRect(model()->index(at.row(), column)).right() + 1;
        if (std::abs(position.x() - edge) <= kSizingMargin)
            return column;
    }
    return -1;
}

void TKvStringGrid::mousePressEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    sizingColumn_ = sizingColumnAt(position);
    if (sizingColumn_ >= 0) {
        sizingFrom_ = position.x() - columnWidth(sizingColumn_);
        return;
    }
    QTableWidget::mousePressEvent(event);
    const QModelIndex at = indexAt(position);
    dragRow_ =
        rowMoving_ && at.isValid() && at.column() < fixedCols_ && at.row() >= fixedRows_ ? at.row() : -1;
    emit MouseDown(at.isValid() ? at.column() : -1, at.isValid() ? at.row() : -1);
}

void TKvStringGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    if (sizingColumn_ >= 0) {
        setColumnWidth(sizingColumn_, std::max(1, position.x() - sizingFrom_));
        return;
    }
    viewport()->setCursor(sizingColumnAt(position) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
    QTableWidget::mouseMoveEvent(event);
}

void TKvStringGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (sizingColumn_ >= 0) {
        sizingColumn_ = -1;
        return;
    }
    QTableWidget::mouseReleaseEvent(event);
    const QModelIndex at = indexAt(event->position().toPoint());
    if (dragRow_ >= 0) {
        const int below = at.isValid() ? at.row() : rowAt(event->position().toPoint().y());
        const int target = below < 0 ? rowCount() - 1 : std::max(below, fixedRows_);
        MoveRow(dragRow_, target);
        dragRow_ = -1;
    }
    emit MouseUp(at.isValid() ? at.column() : -1, at.isValid() ? at.row() : -1);
}

bool TKvStringGrid::rowsPinned() const {
    return fixedRows_ > 0 && rowCount() > 0 && rowViewportPosition(0) < 0;
}

bool TKvStringGrid::columnsPinned() const {
    return fixedCols_ > 0 && columnCount() > 0 && columnViewportPosition(0) < 0;
}

QRect TKvStringGrid::visualRect(const QModelIndex& index) const {
    QRect rect = QTableWidget::visualRect(index);
    if (!index.isValid())
        return rect;
    if (index.row() < fixedRows_ && rowsPinned()) {
        int top = 0;
        for (int row = 0; row < index.row(); ++row)
            top += rowHeight(row);
        rect.moveTop(top);
    }
    if (index.column() < fixedCols_ && columnsPinned()) {
        int left = 0;
        for (int column = 0; column < index.column(); ++column)
            left += columnWidth(column);
        rect.moveLeft(left);
    }
    return rect;
}

QModelIndex TKvStringGrid::indexAt(const QPoint& position) const {
    int row = rowAt(position.y());
    int column = columnAt(position.x());
    if (rowsPinned())
        for (int fixed = 0, top = 0; fixed < std::min(fixedRows_, rowCount()); top += rowHeight(fixed++))
            if (position.y() >= top && position.y() < top + rowHeight(fixed))
                row = fixed;
    if (columnsPinned())
        for (int fixed = 0, left = 0; fixed < std::min(fixedCols_, columnCount());
             left += columnWidth(fixed++))
            if (position.x() >= left && position.x() < left + columnWidth(fixed))
                column = fixed;
    return row >= 0 && column >= 0 ? model()->index(row, column) : QModelIndex();
}

void TKvStringGrid::paintEvent(QPaintEvent* event) {
    QTableWidget::paintEvent(event);
    const bool pinnedRows = rowsPinned();
    const bool pinnedColumns = columnsPinned();
    if (!pinnedRows && !pinnedColumns)
        return;
    QPainter painter(viewport());
    // The fixed columns over the scrolled rows first, then the fixed rows over all, the corner last.
    if (pinnedColumns)
        for (int row = fixedRows_; row < rowCount(); ++row)
            for (int column = 0; column < std::min(fixedCols_, columnCount()); ++column)
                paintPinnedCell(painter, column, row);
    for (int row = 0; row < std::min(fixedRows_, rowCount()); ++row)
        for (int column = columnCount() - 1; column >= 0; --column)
            paintPinnedCell(painter, column, row);
}

void TKvStringGrid::paintPinnedCell(QPainter& painter, int column, int row) const {
    const QModelIndex index = model()->index(row, column);
    const QRect rect = visualRect(index);
    if (!rect.intersects(viewport()->rect()))
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = rect;
    option.state &= ~QStyle::State_Selected;
    itemDelegate()->paint(&painter, option, index);
    if (showGrid()) {
        const int gridHint = style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this);
        painter.setPen(QColor::fromRgba(static_cast<QRgb>(gridHint)));
        painter.drawLine(rect.right() + 1, rect.top(), rect.right() + 1, rect.bottom() + 1);
        painter.drawLine(rect.left(), rect.bottom() + 1, rect.right() + 1, rect.bottom() + 1);
    }
}

// A scrolled picture would carry the pinned cells along; the whole view is drawn afresh instead.
void TKvStringGrid::scrollContentsBy(int dx, int dy) {
    QTableWidget::scrollContentsBy(dx, dy);
    if (fixedRows_ > 0 || fixedCols_ > 0)
        viewport()->update();
}

bool TKvStringGrid::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex at = indexAt(help->pos());
        if (at.isValid() && at.row() < fixedRows_) {
            const QString title = Cells(at.column(), at.row());
            if (ColWidthFor(title) > columnWidth(at.column())) {
                QToolTip::showText(help->globalPos(), title, viewport(), visualRect(at));
                return true;
            }
        }
    }
    return QTableWidget::viewportEvent(event);
}

void TKvStringGrid::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    stretchFitColumn();
}

QTableWidgetItem& TKvStringGrid::cellItem(int column, int row) {
    QTableWidgetItem* cell = item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        shapeCell(*cell, column, row);
        setItem(row, column, cell);
    }
    return *cell;
}

// Fixed cells are titles: neither selected nor edited. The others are edited only in an editing grid.
void TKvStringGrid::shapeCell(QTableWidgetItem& cell, int column, int row) const {
    const bool fixed = column < fixedCols_ || row < fixedRows_;
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (!fixed)
        flags |= Qt::ItemIsSelectable;
    if (!fixed && editing_)
        flags |= Qt::ItemIsEditable;
    cell.setFlags(flags);
}

void TKvStringGrid::shapeCells() {
    shapeCells(0, rowCount() - 1, 0, columnCount() - 1);
}

void TKvStringGrid::shapeCells(int firstRow, int lastRow, int firstColumn, int lastColumn) {
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column)
            shapeCell(cellItem(column, row), column, row);
}

void TKvStringGrid::stretchFitColumn() {
    if (fitColToWidth_ < 0 || fitColToWidth_ >= columnCount())
        return;
    std::vector<int> widths;
    for (int column = 0; column < columnCount(); ++column)
        widths.push_back(columnWidth(column));
    // Qt draws a grid line inside its cell, so the lines take no width of their own.
    setColumnWidth(fitColToWidth_, StretchedColumnWidth(widths, fitColToWidth_, viewport()->width(), 0));
}

void TKvStringGrid::takeSelectionFromView() {
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    if (ranges.isEmpty()) {
        const int column = currentColumn() >= 0 ? currentColumn() : fixedCols_;
        const int row = currentRow() >= 0 ? currentRow() : fixedRows_;
        selection_ = {column, row, column, row};
        return;
    }
    TGridRect rect{ranges[0].leftColumn(), ranges[0].topRow(), ranges[0].rightColumn(),
                   ranges[0].bottomRow()};
    for (const QTableWidgetSelectionRange& range : ranges) {
        rect.Left = std::min(rect.Left, range.leftColumn());
        rect.Top = std::min(rect.Top, range.topRow());
        rect.Right = std::max(rect.Right, range.rightColumn());
        rect.Bottom = std::max(rect.Bottom, range.bottomRow());
    }
    selection_ = rect;
}

void TKvStringGrid::askForCsvFile() {
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QString::fromStdString(platform::tr("comma-separated values (*.csv)")));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        SaveToCSV(dialog.selectedFiles().constFirst());
}

} // namespace ui
