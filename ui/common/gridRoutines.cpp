#include "ui/common/gridRoutines.h"

#include "platform/numberText.h"
#include "ui/common/gridText.h"
#include "ui/common/kvStringGrid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <algorithm>

namespace ui {

void CopyGridToClipboard(const TKvStringGrid& grid, int left, int right, int top, int bottom) {
    const QString text = GridRectText([&grid](int column, int row) { return grid.Cells(column, row); }, left,
                                      right, top, bottom);
    QGuiApplication::clipboard()->setText(text);
}

void CopyDBGridToClipboard(const TKvStringGrid& grid, const QStringList& displayNames) {
    std::vector<int> shown;
    for (int column = 0; column < grid.ColCount(); ++column)
        if (!grid.isColumnHidden(column))
            shown.push_back(column);
    QStringList header;
    for (const int column : shown)
        header << displayNames.value(column);
    std::vector<QStringList> records;
    for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) {
        QStringList& record = records.emplace_back();
        for (const int column : shown)
            record << grid.Cells(column, row);
    }
    QGuiApplication::clipboard()->setText(DBGridText(header, records));
}

QString GridHtmlTable(const TKvStringGrid& grid) {
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">");
    for (int row = 0; row < grid.RowCount(); ++row) {
        const QString cell = row < grid.FixedRows() ? QStringLiteral("th") : QStringLiteral("td");
        html += QStringLiteral("<tr>");
        for (int column = 0; column < grid.ColCount(); ++column)
            if (!grid.isColumnHidden(column))
                html += QStringLiteral("<%1>%2</%1>").arg(cell, grid.Cells(column, row).toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

bool PrintGrid(const TKvStringGrid& grid, const QString& title, QWidget* dialogOwner) {
    QPrinter printer;
    QPrintDialog dialog(&printer, dialogOwner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    printer.setDocName(title);
    QTextDocument document;
    document.setDefaultFont(grid.font());
    document.setHtml(GridHtmlTable(grid));
    document.print(&printer);
    return true;
}

void PasteGridFromClipboard(TKvStringGrid& grid, int column, int row, bool noGrow) {
    const TPasteLayout layout = LayOutPastedText(QGuiApplication::clipboard()->text(), column, row);
    if (layout.columnsNeeded == 0)
        return;
    if (!noGrow) {
        grid.SetRowCount(std::max(grid.RowCount(), layout.rowsNeeded));
        grid.SetColCount(std::max(grid.ColCount(), layout.columnsNeeded));
    }
    for (const TPastedCell& cell : layout.cells)
        if (cell.column < grid.ColCount() && cell.row < grid.RowCount())
            grid.SetCells(cell.column, cell.row, cell.text);
}

void SortGridRowsByFloat(TKvStringGrid& grid, int firstRow, int lastRow, int column) {
    if (lastRow <= firstRow)
        return;
    std::vector<double> keys;
    for (int row = firstRow; row <= lastRow; ++row)
        keys.push_back(platform::toDouble(grid.Cells(column, row).toStdString()));
    grid.ReorderRows(firstRow, SortedOrderByNumber(keys));
}

} // namespace ui
