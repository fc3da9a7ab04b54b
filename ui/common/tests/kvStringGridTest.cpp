#include "ui/common/kvStringGrid.h"

#include "csvOracle.h"
#include "tests/support/messageOf.h"
#include "tests/support/recordingPorts.h"
#include "tests/support/tempFolder.h"
#include "ui/common/formSnapshot.h"
#include "ui/common/gridRoutines.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

using ui::TKvStringGrid;

// A grid of `columns` x `rows` with one fixed row and column, cells named by their place ("c1r2").
void fill(TKvStringGrid& grid, int columns, int rows) {
    grid.SetColCount(columns);
    grid.SetRowCount(rows);
    grid.SetFixedCols(1);
    grid.SetFixedRows(1);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            grid.SetCells(column, row, QStringLiteral("c%1r%2").arg(column).arg(row));
}

QStringList column(const TKvStringGrid& grid, int c) {
    QStringList texts;
    for (int row = 0; row < grid.RowCount(); ++row)
        texts << grid.Cells(c, row);
    return texts;
}

void click(TKvStringGrid& grid, const char* item) {
    grid.MenuItemClick(grid.MenuItem(item));
}

TEST(KvStringGridTest, ConstructorGivesColoursRowHeightAndTheFourMenuItems) {
    TKvStringGrid grid;
    EXPECT_EQ(grid.SelectedCellColor(), QColor(0x00, 0x40, 0x80));
    EXPECT_EQ(grid.SelectedFontColor(), QColor(Qt::white));
    EXPECT_FALSE(grid.goPasteNonEditable());
    EXPECT_EQ(grid.FitColToWidth(), -1);
    EXPECT_EQ(grid.verticalHeader()->defaultSectionSize(), 18);
    QStringList captions;
    for (QAction* action : grid.PopupMenu().actions()) {
        captions << action->objectName() + "=" + action->text();
        EXPECT_TRUE(action->isEnabled());
    }
    EXPECT_EQ(captions, (QStringList{"mnItemSelectAll=Select all", "mnItemCopy=Copy", "mnItemPaste=Paste",
                                     "mnSaveCSV=Save to CSV-file"}));
}

TEST(KvStringGridTest, CopyTakesTheSelectionOfAReadOnlyRangeGridAndElseTheWholeGrid) {
    TKvStringGrid grid;
    fill(grid, 3, 3);
    grid.SetRangeSelect(true);
    grid.SetSelection({1, 1, 2, 2});
    click(grid, "mnItemCopy");
    EXPECT_EQ(QApplication::clipboard()->text(), "c1r1\tc2r1\r\nc1r2\tc2r2\r\n");

    const QString whole = "c0r0\tc1r0\tc2r0\r\nc0r1\tc1r1\tc2r1\r\nc0r2\tc1r2\tc2r2\r\n";
    grid.SetEditing(true);
    click(grid, "mnItemCopy");
    EXPECT_EQ(QApplication::clipboard()->text(), whole);

    grid.SetEditing(false);
    grid.SetRangeSelect(false);
    click(grid, "mnItemCopy");
    EXPECT_EQ(QApplication::clipboard()->text(), whole);
}

// The printed table: the shown columns only, every row (also those scrolled out of sight), the title
// rows as header cells, texts as they stand.
TEST(KvStringGridTest, ThePrintedTableHoldsTheShownColumnsAndEveryRow) {
    TKvStringGrid grid;
    fill(grid, 3, 3);
    grid.setColumnHidden(1, true);
    grid.SetCells(2, 2, "<a & b>");
    grid.resize(60, 40);
    EXPECT_EQ(ui::GridHtmlTable(grid), "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">"
                                       "<tr><th>c0r0</th><th>c2r0</th></tr>"
                                       "<tr><td>c0r1</td><td>c2r1</td></tr>"
                                       "<tr><td>c0r2</td><td>&lt;a &amp; b&gt;</td></tr></table>");
}

TEST(KvStringGridTest, SelectAllReachesIntoTheFixedCells) {
    TKvStringGrid grid;
    fill(grid, 3, 4);
    grid.SetRangeSelect(true);
    click(grid, "mnItemSelectAll");
    EXPECT_EQ(grid.Selection(), (ui::TGridRect{0, 0, 2, 3}));
    click(grid, "mnItemCopy");
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("c0r0\tc1r0\tc2r0\r\n"));
}

TEST(KvStringGridTest, PasteGoesToTheSelectionsTopLeftOnlyWhereTheGridTakesIt) {
    TKvStringGrid grid;
    fill(grid, 3, 3);
    grid.SetRangeSelect(true);
    QApplication::clipboard()->setText("A\tB\tC\nD\tE\tF\nG\tH\tI\n");

    grid.PopupMenu().Popup(QPoint(0, 0));
    EXPECT_FALSE(grid.MenuItem("mnItemPaste")->isEnabled());
    grid.PopupMenu().hide();
    click(grid, "mnItemPaste");
    EXPECT_EQ(grid.Cells(1, 1), "c1r1"); // read-only: nothing written

    grid.SetgoPasteNonEditable(true);
    grid.PopupMenu().Popup(QPoint(0, 0));
    EXPECT_TRUE(grid.MenuItem("mnItemPaste")->isEnabled());
    grid.PopupMenu().hide();
    grid.SetSelection({0, 0, 0, 0}); // in the fixed cells: the paste starts at (1, 1)
    click(grid, "mnItemPaste");
    EXPECT_EQ(column(grid, 0), (QStringList{"c0r0", "c0r1", "c0r2"}));
    EXPECT_EQ(column(grid, 1), (QStringList{"c1r0", "A", "D"}));
    EXPECT_EQ(column(grid, 2), (QStringList{"c2r0", "B", "E"}));
    EXPECT_EQ(grid.ColCount(), 3); // larger text fills only the cells inside the grid
    EXPECT_EQ(grid.RowCount(), 3);
}

TEST(KvStringGridTest, PasteThatMayGrowTakesTheWholeTextAndAnEmptyClipboardChangesNothing) {
    TKvStringGrid grid;
    fill(grid, 2, 2);
    QApplication::clipboard()->setText("1\t2\t3\r4\t5\t6\r");
    ui::PasteGridFromClipboard(grid, 1, 1, false);
    EXPECT_EQ(grid.ColCount(), 4);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.Cells(3, 2), "6");
    EXPECT_EQ(grid.Cells(1, 1), "1");

    QApplication::clipboard()->clear();
    ui::PasteGridFromClipboard(grid, 0, 0, false);
    EXPECT_EQ(grid.ColCount(), 4);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.Cells(0, 0), "c0r0");
}

TEST(KvStringGridTest, SavedCsvReadsBackCellForCellInPythonsCsvModule) {
    TKvStringGrid grid;
    const ui_test::CellTable cells{
        {"", "NAME", "SUBCAREA", "note"},
        {"1", QStringLiteral("Μόρνος"), "1,5", "say \"hi\""},
        {"2", "two\r\nlines", "  12", "\""},
        {"3", "", "cr\ronly", "lf\nonly"},
    };
    grid.SetColCount(4);
    grid.SetRowCount(4);
    grid.SetFixedCols(1);
    grid.SetFixedRows(1);
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c)
            grid.SetCells(c, row, cells[static_cast<std::size_t>(row)][c]);
    testing_support::TempFolder folder;
    const QString fileName = QString::fromStdString((folder / "reservoirs.csv").string());
    grid.SaveToCSV(fileName);
    EXPECT_EQ(ui_test::CellsByPythonCsv(fileName), cells);

    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith(",NAME,SUBCAREA,note\r\n1,"));
}

TEST(KvStringGridTest, SaveToCsvFileAsksForTheFileAndAddsTheCsvExtension) {
    TKvStringGrid grid;
    fill(grid, 2, 2);
    testing_support::TempFolder folder;
    const QString chosen = QString::fromStdString((folder / "balance").string());
    bool sawDialog = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
                sawDialog = dialog->acceptMode() == QFileDialog::AcceptSave;
                dialog->selectFile(chosen);
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            }
    });
    click(grid, "mnSaveCSV");
    EXPECT_TRUE(sawDialog);
    QFile file(chosen + ".csv");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "c0r0,c1r0\r\nc0r1,c1r1\r\n");
}

TEST(KvStringGridTest, AnUnwritableCsvFileIsReportedWithItsName) {
    testing_support::RecordingUserPorts ports;
    TKvStringGrid grid;
    fill(grid, 2, 2);
    testing_support::TempFolder folder;
    const QString missingFolder = QString::fromStdString((folder / "no such folder" / "x.csv").string());
    grid.SaveToCSV(missingFolder);
    ASSERT_EQ(ports.messageBox.messages().size(), 1u);
    EXPECT_EQ(ports.messageBox.messages()[0].kind, platform::MessageKind::Error);
    EXPECT_EQ(ports.messageBox.messages()[0].text,
              "Unable to write to file:\n" + missingFolder.toStdString());
}

TEST(KvStringGridTest, TwoSortsOfOneColumnGiveExactlyReversedRowsAndMoveWholeRows) {
    TKvStringGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(7);
    grid.SetFixedRows(1);
    const QStringList keys{"title", "b", "a", "c", "a", "B", "a"};
    int tag = 0;
    for (int row = 0; row < 7; ++row) {
        grid.SetCells(0, row, QString::number(row));
        grid.SetCells(1, row, keys[row]);
        grid.SetObjects(2, row, &tag + row);
    }
    grid.SortByColumn(1, true);
    EXPECT_EQ(column(grid, 1), (QStringList{"title", "B", "a", "a", "a", "b", "c"}));
    const QStringList ascendingRows = column(grid, 0);
    for (int row = 0; row < 7; ++row) // texts and objects travel with their row
        EXPECT_EQ(grid.Objects<int>(2, row), &tag + grid.Cells(0, row).toInt());

    grid.SortByColumn(1, false);
    QStringList descendingRows = column(grid, 0);
    EXPECT_EQ(descendingRows.takeFirst(), "0");
    std::reverse(descendingRows.begin(), descendingRows.end());
    EXPECT_EQ(descendingRows, ascendingRows.mid(1));
}

TEST(KvStringGridTest, NumericRowSortComparesValuesAndRefusesANonNumberBeforeMovingAnything) {
    TKvStringGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(6);
    grid.SetFixedRows(1);
    const QStringList levels{"Level", "120.5", "99", "1000", "", ""};
    const QStringList surfaces{"Surface", "2.50", "", "7", "", ""};
    for (int row = 0; row < 6; ++row) {
        grid.SetCells(0, row, levels[row]);
        grid.SetCells(2, row, surfaces[row]);
    }
    ui::SortGridRowsByFloat(grid, 1, 3, 0);
    EXPECT_EQ(column(grid, 0), (QStringList{"Level", "99", "120.5", "1000", "", ""}));
    EXPECT_EQ(column(grid, 2), (QStringList{"Surface", "", "2.50", "7", "", ""})); // texts unchanged

    grid.SetCells(0, 2, "abc");
    const QStringList before = column(grid, 0);
    EXPECT_EQ(testing_support::MessageOf([&] { ui::SortGridRowsByFloat(grid, 1, 3, 0); }),
              "'abc' is not a valid floating point value");
    EXPECT_EQ(column(grid, 0), before);
}

TEST(KvStringGridTest, DraggingARowByItsFixedCellMovesItWhenRowMovingIsOn) {
    TKvStringGrid grid;
    fill(grid, 3, 5);
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const auto cellCentre = [&](int c, int row) {
        return grid.visualRect(grid.model()->index(row, c)).center();
    };

    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, cellCentre(0, 3));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, cellCentre(0, 1));
    EXPECT_EQ(grid.Cells(1, 1), "c1r1"); // row moving off

    grid.SetRowMoving(true);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, cellCentre(0, 3));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, cellCentre(0, 1));
    EXPECT_EQ(column(grid, 1), (QStringList{"c1r0", "c1r3", "c1r1", "c1r2", "c1r4"}));
}

TEST(KvStringGridTest, AColumnIsSizedByDraggingItsEdgeInTheTitleRowWhenSizingIsOn) {
    TKvStringGrid grid;
    fill(grid, 3, 4);
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const int titleY = grid.rowViewportPosition(0) + 5;
    const QPoint edge(grid.columnViewportPosition(1) + grid.ColWidth(1) - 1, titleY);
    const auto drag = [&] {
        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, edge);
        QMouseEvent move(QEvent::MouseMove, edge + QPoint(40, 0),
                         grid.viewport()->mapToGlobal(edge + QPoint(40, 0)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &move);
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, edge + QPoint(40, 0));
    };
    drag();
    EXPECT_EQ(grid.ColWidth(1), 64);
    grid.SetColSizing(true);
    drag();
    EXPECT_EQ(grid.ColWidth(1), 104);
}

// A title its column cuts short says itself whole in a tooltip, as the window system asks for one over
// it; a title that fits and a value cell give none, and a hint the form set on the grid goes first.
TEST(KvStringGridTest, ATitleCutShortByItsColumnShowsItsWholeTextAsATooltip) {
    TKvStringGrid grid;
    fill(grid, 3, 3);
    const QString title = QStringLiteral("CategoryName");
    grid.SetCells(1, 0, title);
    grid.SetCells(1, 1, QStringLiteral("a value as long as the title, cut as well"));
    grid.SetColWidth(1, grid.ColWidthFor(title) - 1);
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const auto tipAt = [&grid](int column, int row) {
        // A tip that goes is hidden only after a delay; this one goes at once.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->inherits("QTipLabel"))
                window->hide();
        const QPoint at = grid.visualRect(grid.model()->index(row, column)).center();
        QHelpEvent help(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt(1, 0), title);
    EXPECT_EQ(tipAt(2, 0), QString());
    EXPECT_EQ(tipAt(1, 1), QString());
    grid.SetColWidth(1, grid.ColWidthFor(title));
    EXPECT_EQ(tipAt(1, 0), QString());
    grid.SetColWidth(1, 30);
    grid.setToolTip(QStringLiteral("mean: 3.00"));
    EXPECT_EQ(tipAt(1, 0), "mean: 3.00");
}

TEST(KvStringGridTest, AFormSnapshotBringsBackSizesAndCellsWithoutMakingCellsEditable) {
    QWidget form;
    auto* grid = new TKvStringGrid(&form);
    fill(*grid, 2, 2);
    ui::FormSnapshot snapshot;
    snapshot.save(form);
    fill(*grid, 4, 10);
    snapshot.restore();
    EXPECT_EQ(grid->ColCount(), 2);
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->Cells(1, 1), "c1r1");
    grid->SetColCount(3); // cells made after the restore follow the grid's rules too
    for (int row = 0; row < 2; ++row)
        for (int c = 0; c < 3; ++c)
            EXPECT_FALSE(grid->item(row, c)->flags().testFlag(Qt::ItemIsEditable)) << c << "," << row;
    EXPECT_FALSE(grid->item(0, 2)->flags().testFlag(Qt::ItemIsSelectable));
    EXPECT_TRUE(grid->item(1, 2)->flags().testFlag(Qt::ItemIsSelectable));
}

TEST(KvStringGridTest, FixedRowsAndColumnsStayInPlaceWhenTheGridScrolls) {
    TKvStringGrid grid;
    fill(grid, 12, 40);
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.verticalScrollBar()->setValue(10);
    grid.horizontalScrollBar()->setValue(3);
    QApplication::processEvents();

    const QImage image = grid.grab().toImage();
    if (const QByteArray folder = qgetenv("MORVANE_SCREENSHOTS"); !folder.isEmpty())
        image.save(QDir(QString::fromLocal8Bit(folder)).filePath("kvStringGridScrolled.png"));
    const QRect title = grid.visualRect(grid.model()->index(0, 5));
    const QRect number = grid.visualRect(grid.model()->index(20, 0));
    EXPECT_EQ(title.top(), 0);
    EXPECT_EQ(number.left(), 0);
    EXPECT_EQ(grid.indexAt(title.center()), grid.model()->index(0, 5));
    EXPECT_EQ(grid.indexAt(number.center()), grid.model()->index(20, 0));
    EXPECT_EQ(grid.indexAt(QPoint(2, 2)), grid.model()->index(0, 0));
    const QPoint titleInGrid = grid.viewport()->mapTo(&grid, title.bottomRight() - QPoint(3, 3));
    EXPECT_EQ(image.pixelColor(titleInGrid * image.devicePixelRatio()), QColor(0xDD, 0xDD, 0xDD));
    // The first rows below the titles are the ones scrolled to, not the ones hidden under the titles.
    const QPoint firstData = grid.visualRect(grid.model()->index(0, 5)).bottomLeft() + QPoint(5, 5);
    EXPECT_EQ(grid.indexAt(firstData).row(), 11);
}

TEST(KvStringGridTest, ArrowKeysStopAtTheFixedCells) {
    TKvStringGrid grid;
    fill(grid, 3, 3);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.setCurrentCell(1, 1);
    QTest::keyClick(&grid, Qt::Key_Up);
    QTest::keyClick(&grid, Qt::Key_Left);
    QTest::keyClick(&grid, Qt::Key_Home);
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_EQ(grid.currentColumn(), 1);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_EQ(grid.Selection(), (ui::TGridRect{1, 2, 1, 2}));
}

TEST(KvStringGridTest, StretchedColumnFollowsTheClientWidth) {
    TKvStringGrid grid;
    grid.SetColCount(5);
    grid.SetRowCount(3);
    grid.SetDefaultColWidth(64);
    grid.resize(600, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.SetFitColToWidth(2);
    const auto total = [&] {
        int sum = 0;
        for (int c = 0; c < grid.ColCount(); ++c)
            sum += grid.ColWidth(c);
        return sum;
    };
    EXPECT_EQ(total(), grid.viewport()->width());
    grid.resize(400, 200);
    EXPECT_EQ(total(), grid.viewport()->width());
    grid.resize(150, 200);
    EXPECT_EQ(grid.ColWidth(2), 30);
}

// Paints a grid and checks its colours; with MORVANE_SCREENSHOTS set the picture is kept there.
TEST(KvStringGridTest, SelectedCellsFixedCellsAndOthersHaveTheirOwnColours) {
    TKvStringGrid grid;
    fill(grid, 4, 6);
    grid.SetCells(1, 2, QStringLiteral("Μόρνος, 1,5"));
    grid.SetRangeSelect(true);
    grid.SetFitColToWidth(3);
    grid.resize(400, 160);
    grid.SetSelection({1, 2, 2, 3});
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const QImage image = grid.grab().toImage();
    if (const QByteArray folder = qgetenv("MORVANE_SCREENSHOTS"); !folder.isEmpty())
        image.save(QDir(QString::fromLocal8Bit(folder)).filePath("kvStringGrid.png"));

    const auto colourAt = [&](int c, int row) {
        const QRect cellRect = grid.visualRect(grid.model()->index(row, c));
        const QPoint inGrid = grid.viewport()->mapTo(&grid, cellRect.bottomRight() - QPoint(3, 3));
        return image.pixelColor(inGrid * image.devicePixelRatio());
    };
    EXPECT_EQ(colourAt(2, 3), QColor(0x00, 0x40, 0x80)); // selected
    EXPECT_EQ(colourAt(0, 3), QColor(0xDD, 0xDD, 0xDD)); // fixed
    EXPECT_EQ(colourAt(2, 0), QColor(0xDD, 0xDD, 0xDD));
    EXPECT_EQ(colourAt(3, 3), QColor(Qt::white)); // the others
    grid.SetSelectedCellColor(QColor(Qt::red));
    EXPECT_EQ(grid.CellColors(2, 3, true).background, QColor(Qt::red));
}

} // namespace
