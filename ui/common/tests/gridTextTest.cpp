#include "ui/common/gridText.h"

#include "csvOracle.h"
#include "tests/support/tempFolder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using ui_test::CellTable;

// A 4 x 4 grid of untouched cells ("x") with `text` pasted at (1, 1), nothing grown: what lands
// outside is dropped, as in the grids.
CellTable pasted(const QString& text) {
    CellTable grid(4, QStringList(4, QStringLiteral("x")));
    for (const ui::TPastedCell& cell : ui::LayOutPastedText(text, 1, 1).cells)
        if (cell.column < 4 && cell.row < 4)
            grid[static_cast<std::size_t>(cell.row)][cell.column] = cell.text;
    return grid;
}

TEST(GridTextTest, PastedTextLandsInTheCellsASpreadsheetWouldFill) {
    struct Case {
        const char* what;
        QString text;
        CellTable expected;
    };
    const QStringList untouched{"x", "x", "x", "x"};
    const Case cases[] = {
        {"CR LF with a trailing line end",
         "a\tb\r\nc\td\r\n",
         {untouched, {"x", "a", "b", "x"}, {"x", "c", "d", "x"}, untouched}},
        {"CR only, no trailing line end",
         "a\tb\rc\td",
         {untouched, {"x", "a", "b", "x"}, {"x", "c", "d", "x"}, untouched}},
        {"LF only", "a\tb\nc\td\n", {untouched, {"x", "a", "b", "x"}, {"x", "c", "d", "x"}, untouched}},
        {"mixed line ends; the fourth line falls below the grid",
         "a\tb\r\nc\td\re\tf\ng",
         {untouched, {"x", "a", "b", "x"}, {"x", "c", "d", "x"}, {"x", "e", "f", "x"}}},
        {"empty fields clear their cells",
         "a\t\tc\r\n\tb\r\n",
         {untouched, {"x", "a", "", "c"}, {"x", "", "b", "x"}, untouched}},
        {"more columns than the grid",
         "1\t2\t3\t4\t5",
         {untouched, {"x", "1", "2", "3"}, untouched, untouched}},
        {"an empty line between two",
         "a\r\n\r\nb",
         {untouched, {"x", "a", "x", "x"}, {"x", "", "x", "x"}, {"x", "b", "x", "x"}}},
        {"blanks and Greek kept",
         QStringLiteral(" Μόρνος \t2,5"),
         {untouched, {"x", QStringLiteral(" Μόρνος "), "2,5", "x"}, untouched, untouched}},
        {"nothing at all", "", {untouched, untouched, untouched, untouched}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pasted(c.text), c.expected) << c.what;
}

TEST(GridTextTest, GrowingNeedsCoverEveryWrittenCellButNoRowForATrailingLineEnd) {
    struct Case {
        QString text;
        int columns;
        int rows;
    };
    const Case cases[] = {
        {"a\tb\r\nc\r\n", 2, 2}, {"a\tb\rc\r", 2, 2}, {"a\nb\nc", 1, 3}, {"a\t", 2, 1}, {"", 0, 0},
    };
    for (const Case& c : cases) {
        const ui::TPasteLayout layout = ui::LayOutPastedText(c.text, 0, 0);
        EXPECT_EQ(layout.columnsNeeded, c.columns) << c.text.toStdString();
        EXPECT_EQ(layout.rowsNeeded, c.rows) << c.text.toStdString();
    }
    const ui::TPasteLayout offset = ui::LayOutPastedText("a\tb\r\nc", 2, 3);
    EXPECT_EQ(offset.columnsNeeded, 4);
    EXPECT_EQ(offset.rowsNeeded, 5);
}

TEST(GridTextTest, ClipboardTextJoinsCellsByTabAndEndsEveryRowWithCrLf) {
    const auto cell = [](int column, int row) {
        return QStringLiteral("%1%2").arg(QChar('a' + column)).arg(row);
    };
    EXPECT_EQ(ui::GridRectText(cell, 0, 1, 1, 2), "a1\tb1\r\na2\tb2\r\n");
    EXPECT_EQ(ui::GridRectText(cell, 2, 2, 0, 0), "c0\r\n");
    EXPECT_EQ(ui::GridRectText(cell, 1, 0, 0, 1), "\r\n\r\n"); // left beyond right: empty rows
    EXPECT_EQ(ui::GridRectText(cell, 0, 1, 2, 1), "");         // top below bottom: nothing
    // Copied text pastes back into the same cells.
    const QString text = ui::GridRectText(cell, 0, 1, 1, 2);
    const ui::TPasteLayout layout = ui::LayOutPastedText(text, 0, 1);
    ASSERT_EQ(layout.cells.size(), 4u);
    for (const ui::TPastedCell& pastedCell : layout.cells)
        EXPECT_EQ(pastedCell.text, cell(pastedCell.column, pastedCell.row));
}

TEST(GridTextTest, DatabaseGridTextSeparatesLinesByALoneCrWithNoEndAfterTheLastRecord) {
    const struct {
        std::vector<QStringList> records;
        QString text;
    } cases[] = {
        {{{"1", "Rain"}, {"2", ""}}, "id\tname\r1\tRain\r2\t"},
        {{{"7", "Flow"}}, "id\tname\r7\tFlow"},
        {{}, "id\tname\r"}, // an empty data set: the header and its CR
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::DBGridText({"id", "name"}, c.records), c.text) << c.text.toStdString();
}

TEST(GridTextTest, CsvFieldsAreQuotedOnlyWhenTheyMustBe) {
    const struct {
        QString cell;
        QString written;
    } cases[] = {
        {"1,5", "\"1,5\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"plain", "plain"},
        {"", ""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"cr\ronly", "\"cr\ronly\""},
        {" 12", "\" 12\""},
        {QStringLiteral("Μόρνος"), QStringLiteral("Μόρνος")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::CsvField(c.cell), c.written) << c.cell.toStdString();
    EXPECT_EQ(ui::CsvLine({"ID", "1,5", ""}), "ID,\"1,5\",\r\n");
}

TEST(GridTextTest, PythonsCsvModuleReadsBackTheSameCells) {
    const CellTable cells{
        {"", "NAME", "SUBCAREA"},
        {"1", "Mornos, upper", "say \"hi\""},
        {"2", "line\nbreak", "cr\ronly"},
        {"3", "  leading blanks", QStringLiteral("Εύηνος")},
        {"4", "\"", ","},
    };
    QString text;
    for (const QStringList& row : cells)
        text += ui::CsvLine(row);
    testing_support::TempFolder folder;
    const QString fileName = QString::fromStdString((folder / "cells.csv").string());
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();

    EXPECT_EQ(ui_test::CellsByPythonCsv(fileName), cells);
}

TEST(GridTextTest, DescendingIsTheExactReverseOfAscending) {
    const QStringList keys{"b", "a", "c", "a", "B", "a", "10", "9"};
    const std::vector<int> ascending = ui::SortedOrder(keys, true);
    QStringList sorted;
    for (int index : ascending)
        sorted << keys[index];
    // Character codes, case first: digits < upper case < lower case; "10" before "9".
    EXPECT_EQ(sorted, (QStringList{"10", "9", "B", "a", "a", "a", "b", "c"}));
    std::vector<int> descending = ui::SortedOrder(keys, false);
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(descending, ascending); // equal keys too appear mirrored
    EXPECT_EQ(ascending[3], 1);       // and keep their order ascending: the "a"s at 1, 3, 5
    EXPECT_EQ(ascending[4], 3);
    EXPECT_EQ(ascending[5], 5);
    EXPECT_EQ(ui::SortedOrder({}, true), std::vector<int>{});
    EXPECT_EQ(ui::SortedOrder({"only"}, false), std::vector<int>{0});
}

TEST(GridTextTest, NumbersSortByValueNotByText) {
    EXPECT_EQ(ui::SortedOrderByNumber({3, 1.5, -2, 10, 1.5}), (std::vector<int>{2, 1, 4, 0, 3}));
    EXPECT_EQ(ui::SortedOrderByNumber({}), std::vector<int>{});
}

TEST(GridTextTest, StretchedColumnFillsTheClientWidthButNeverBelowThirty) {
    const std::vector<int> widths(5, 64);
    // Five columns and six lines of one pixel add up to 600.
    EXPECT_EQ(ui::StretchedColumnWidth(widths, 2, 600, 1), 338);
    EXPECT_EQ(4 * 64 + 338 + 6, 600);
    EXPECT_EQ(ui::StretchedColumnWidth(widths, 2, 100, 1), 30);
    EXPECT_EQ(ui::StretchedColumnWidth(widths, 4, 320, 0), 64);
}

} // namespace
