#include "ui/common/gridText.h"

#include <algorithm>
#include <functional>
#include <numeric>

namespace ui {

QString GridRectText(const TCellReader& cell, int left, int right, int top, int bottom) {
    QString text;
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            if (column > left)
                text += QLatin1Char('\t');
            text += cell(column, row);
        }
        text += QLatin1String("\r\n");
    }
    return text;
}

QString DBGridText(const QStringList& header, const std::vector<QStringList>& records) {
    QStringList lines;
    for (const QStringList& record : records)
        lines << record.join(QLatin1Char('\t'));
    return header.join(QLatin1Char('\t')) + QLatin1Char('\r') + lines.join(QLatin1Char('\r'));
}

TPasteLayout LayOutPastedText(const QString& text, int column, int row) {
    TPasteLayout layout;
    if (text.isEmpty())
        return layout;
    layout.columnsNeeded = column + 1;
    layout.rowsNeeded = row + 1;
    int c = column;
    int r = row;
    QString buffer;
    const auto write = [&] {
        layout.cells.push_back({c, r, buffer});
        layout.columnsNeeded = std::max(layout.columnsNeeded, c + 1);
        layout.rowsNeeded = std::max(layout.rowsNeeded, r + 1);
        buffer.clear();
    };
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar ch = text[i];
        if (ch == QLatin1Char('\t')) {
            write();
            ++c;
            layout.columnsNeeded = std::max(layout.columnsNeeded, c + 1);
        } else if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            if (ch == QLatin1Char('\r') && i + 1 < length && text[i + 1] == QLatin1Char('\n'))
                ++i;
            write();
            c = column;
            ++r;
            if (i + 1 < length)
                layout.rowsNeeded = std::max(layout.rowsNeeded, r + 1);
        } else {
            buffer += ch;
        }
    }
    if (!buffer.isEmpty())
        write();
    return layout;
}

QString CsvField(const QString& text) {
    const bool needsQuotes = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                             text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) ||
                             (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!needsQuotes)
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString CsvLine(const QStringList& fields) {
    QStringList written;
    written.reserve(fields.size());
    for (const QString& field : fields)
        written << CsvField(field);
    return written.join(QLatin1Char(',')) + QLatin1String("\r\n");
}

namespace {

// Stable, so that equal keys keep their order: a descending sort right after an ascending one is then
// its exact mirror image.
template <typename Key, typename Less>
std::vector<int> sortedOrder(const std::vector<Key>& keys, Less less, bool ascending) {
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return less(keys[static_cast<std::size_t>(a)], keys[static_cast<std::size_t>(b)]);
    });
    if (!ascending)
        std::reverse(order.begin(), order.end());
    return order;
}

} // namespace

std::vector<int> SortedOrder(const QStringList& keys, bool ascending) {
    const std::vector<QString> texts(keys.begin(), keys.end());
    return sortedOrder(
        texts,
        [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; },
        ascending);
}

std::vector<int> SortedOrderByNumber(const std::vector<double>& keys) {
    return sortedOrder(keys, std::less<double>(), true);
}

int StretchedColumnWidth(const std::vector<int>& widths, int index, int clientWidth, int lineWidth) {
    const int sum = std::accumulate(widths.begin(), widths.end(), 0);
    const int columns = static_cast<int>(widths.size());
    return std::max(30,
                    widths[static_cast<std::size_t>(index)] + clientWidth - sum - (columns + 1) * lineWidth);
}

} // namespace ui
