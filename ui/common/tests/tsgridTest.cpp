#include "ui/common/tsgrid.h"

#include "platform/exception.h"
#include "platform/formatSettings.h"
#include "tests/support/activeWindow.h"
#include "tests/support/recordingPorts.h"
#include "tests/support/screenshot.h"
#include "tslib/builtInFlags.h"
#include "tslib/timeseries.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHeaderView>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

using namespace ui;
using tslib::EncodeDate;
using tslib::TTimeseries;
using tslib::TTimeStep;

std::unique_ptr<TTimeseries> MakeSeries(TTimeStep step, int year, int month, int day,
                                        const std::vector<double>& values, const std::string& title) {
    auto series = std::make_unique<TTimeseries>(tslib::TBuiltInFlags());
    series->SetTimeStep(step);
    series->SetTitle(title);
    tslib::TDateTime date = EncodeDate(year, month, day);
    for (double value : values) {
        series->Add({.Date = date,
                     .Value = std::isnan(value) ? 0 : value,
                     .IsNull = std::isnan(value),
                     .Status = tslib::TTsRecordStatus::Unmodified});
        date = TTimeseries::AdvanceByTimeStep(step, 1, date);
    }
    series->SetModified(false);
    return series;
}

void SaveScreenshot(QWidget& widget, const QString& name) {
    if (const QByteArray folder = qgetenv("MORVANE_SCREENSHOTS"); !folder.isEmpty())
        widget.grab().toImage().save(QDir(QString::fromLocal8Bit(folder)).filePath(name));
}

struct RecordState {
    tslib::TDateTime date;
    float value;
    bool isNull;
    std::uint32_t flags;
    tslib::TTsRecordStatus status;
    bool operator==(const RecordState&) const = default;
};

std::vector<RecordState> StateOf(const TTimeseries& series) {
    std::vector<RecordState> state;
    for (int i = 0; i < series.Count(); ++i) {
        const tslib::TTsRecord& r = series.Items(i);
        state.push_back({r.Date(), r.IsNull() ? 0 : r.Value(), r.IsNull(), r.Flags(), r.Status()});
    }
    return state;
}

class TsGridTest : public ::testing::Test {
protected:
    TsGridTest() {
        a = MakeSeries(TTimeStep::Monthly, 2005, 1, 1, {1.5, NAN, 3.25, 4, 5, 6}, "Inflow");
        b = MakeSeries(TTimeStep::Monthly, 2005, 3, 1, {10, 20, 30, 40, 50, 60}, "Demand");
        a->Items(2).SetFlagString("SUSPECT");
        a->SetModified(false);
        grid.resize(520, 300);
        grid.AddTimeseries(a.get());
        grid.AddTimeseries(b.get());
        grid.Rebuild();
    }

    void SetClipboard(const QString& text) { QApplication::clipboard()->setText(text); }
    std::string LastMessage() const {
        return ports.messageBox.messages().empty() ? std::string() : ports.messageBox.messages().back().text;
    }
    // Runs a paste that must fail with `message` and change nothing.
    void ExpectPasteRefused(const TGridRect& rect, const std::string& message) {
        const auto beforeA = StateOf(*a), beforeB = StateOf(*b);
        try {
            grid.Paste(rect);
            ADD_FAILURE() << "no error, expected " << message;
        } catch (const platform::Exception& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
        EXPECT_EQ(StateOf(*a), beforeA);
        EXPECT_EQ(StateOf(*b), beforeB);
        EXPECT_FALSE(grid.CanUndo(0) && grid.UndoDescription(0) == "Paste");
    }

    testing_support::RecordingUserPorts ports;
    std::unique_ptr<TTimeseries> a, b;
    TTimeseriesGrid grid;
};

TEST_F(TsGridTest, SimpleViewShowsEverySeriesOnTheUnionOfTheirDates) {
    grid.SetFlagsVisible(true);
    grid.SetHighlightMode(hlFlag);
    grid.Rebuild();
    ASSERT_EQ(grid.ColCount(), 5);
    ASSERT_EQ(grid.RowCount(), 9); // January 2005 to August 2005
    const std::vector<std::vector<QString>> expected = {
        {"", "Inflow", "Flags", "Demand", "Flags"},
        {"2005/01", "1.50", "", "", ""},
        {"2005/02", "", "", "", ""},
        {"2005/03", "3.25", "SUSPECT", "10.00", ""},
        {"2005/04", "4.00", "", "20.00", ""},
        {"2005/07", "", "", "50.00", ""},
    };
    const int rows[] = {0, 1, 2, 3, 4, 7};
    for (std::size_t i = 0; i < expected.size(); ++i)
        for (int column = 0; column < 5; ++column)
            EXPECT_EQ(grid.CellText(column, rows[i]), expected[i][column]) << column << "," << rows[i];
    // Cells where a series has no record are crossed out; the flagged value is highlighted.
    EXPECT_TRUE(grid.model()->index(0, 2).data(Qt::UserRole + 1).toBool());
    EXPECT_FALSE(grid.model()->index(1, 0).data(Qt::UserRole + 1).toBool());
    EXPECT_EQ(grid.model()->index(2, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), "Inflow");
    EXPECT_EQ(grid.model()->headerData(2, Qt::Vertical).toString(), "2005/03");

    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    SaveScreenshot(grid, "tsGridSimple.png");
}

// A highlight shows over the shading of a statistics series, and cells without a record stay unshaded.
TEST_F(TsGridTest, AStatisticsSeriesIsShadedBelowTheHighlightsAndOnlyWhereItHasARecord) {
    a->SetCalculated(true);
    grid.SetHighlightMode(hlNull);
    grid.Rebuild();
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const QImage painted = grid.viewport()->grab().toImage();
    // A point of the cell's background, away from the cross of a cell without a record.
    const auto background = [&](int row) {
        const QRect cell = grid.visualRect(grid.model()->index(row - 1, 0));
        return painted.pixelColor(cell.bottomLeft() + QPoint(3, -3));
    };
    const QColor shade(0xD0, 0xD0, 0xD0);
    EXPECT_EQ(background(4), shade);              // 2005/04, a value
    EXPECT_EQ(background(2), QColor(Qt::yellow)); // 2005/02, null
    EXPECT_NE(background(7), shade);              // 2005/07, no record of the series
    SaveScreenshot(grid, "tsGridStatisticsSeries.png");
}

TEST_F(TsGridTest, AnEditIsOneUndoStepAndAnUnchangedEditNone) {
    const QModelIndex march = grid.model()->index(2, 0);
    ASSERT_TRUE(grid.model()->flags(march).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(grid.model()->flags(grid.model()->index(0, 1)).testFlag(Qt::ItemIsEditable)); // no record
    EXPECT_EQ(march.data(Qt::EditRole).toString(), "3.25");

    EXPECT_TRUE(grid.model()->setData(march, "3.25", Qt::EditRole));
    EXPECT_FALSE(grid.CanUndo(0));
    EXPECT_FALSE(a->Modified());

    EXPECT_TRUE(grid.model()->setData(march, " 7.5 ", Qt::EditRole));
    EXPECT_EQ(a->Items(2).Value(), 7.5f);
    EXPECT_TRUE(a->Modified());
    EXPECT_EQ(a->Items(2).Status(), tslib::TTsRecordStatus::Modified);
    EXPECT_EQ(grid.CellText(1, 0), "Inflow (Modified)");
    EXPECT_EQ(grid.UndoDescription(0), "Edit value");

    grid.Undo(0);
    EXPECT_EQ(a->Items(2).Value(), 3.25f);
    EXPECT_FALSE(a->Modified());
    EXPECT_EQ(a->Items(2).Status(), tslib::TTsRecordStatus::Unmodified);
    EXPECT_EQ(grid.RedoDescription(0), "Edit value");
    grid.Redo(0);
    EXPECT_EQ(a->Items(2).Value(), 7.5f);
    EXPECT_TRUE(a->Modified());

    // A value that is no number is refused with the conversion message and leaves no step; begun after
    // an undo, it was a new change all the same, so the redo history is gone.
    grid.Undo(0);
    EXPECT_FALSE(grid.model()->setData(march, "abc", Qt::EditRole));
    EXPECT_EQ(LastMessage(), "'abc' is not a valid floating point value");
    EXPECT_EQ(a->Items(2).Value(), 3.25f);
    EXPECT_FALSE(grid.CanUndo(0));
    EXPECT_FALSE(grid.CanRedo(0));
}

// Undo rebuilds the grid; the cursor stays on the series and date it was on, that cell alone selected
// while the Ctrl of Ctrl+Z is still down, so that Redo finds the step again.
TEST_F(TsGridTest, ARebuildKeepsTheCurrentCell) {
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.SetCell(2, 5); // Demand, 2005/05: 30
    ASSERT_TRUE(grid.model()->setData(grid.model()->index(4, 1), "33", Qt::EditRole));
    QTest::keyPress(grid.windowHandle(), Qt::Key_Control, Qt::ControlModifier);
    grid.Undo(1);
    QApplication::processEvents();
    QTest::keyRelease(grid.windowHandle(), Qt::Key_Control);
    ASSERT_FALSE(grid.RebuildNeeded());
    EXPECT_EQ(b->Items(2).Value(), 30.0f);
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.ActiveIndex(), 1);
    EXPECT_DOUBLE_EQ(grid.CurrentRecordDate(), EncodeDate(2005, 5, 1));
    EXPECT_EQ(grid.Selection(), (TGridRect{2, 5, 2, 5}));
    EXPECT_TRUE(grid.CanRedo(grid.ActiveIndex()));
    grid.hide();
}

TEST_F(TsGridTest, PastingValuesFillsTheClipboardsBlockAcrossSeries) {
    const auto beforeA = StateOf(*a), beforeB = StateOf(*b);
    SetClipboard("7\t70\r\n\tx\r\n");
    const TGridRect filled = grid.Paste({1, 3, 1, 3});
    EXPECT_EQ(filled, (TGridRect{1, 3, 2, 4}));
    EXPECT_EQ(a->Items(2).Value(), 7.0f);
    EXPECT_TRUE(a->Items(3).IsNull());
    EXPECT_EQ(b->Items(0).Value(), 70.0f);
    EXPECT_TRUE(b->Items(1).IsNull()); // "x" is no number: null
    // One group across both series: the owner undoes them together.
    ASSERT_EQ(grid.UndoID(0), grid.UndoID(1));
    const int group = grid.UndoID(0);
    for (int index = 0; index < grid.Count(); ++index)
        while (grid.CanUndo(index) && grid.UndoID(index) == group)
            grid.Undo(index);
    EXPECT_EQ(StateOf(*a), beforeA);
    EXPECT_EQ(StateOf(*b), beforeB);
    EXPECT_FALSE(a->Modified());
    EXPECT_EQ(grid.RedoID(1), group);
}

TEST_F(TsGridTest, PastesThatCannotFitChangeNothing) {
    SetClipboard("1\t2\n3\t4");
    ExpectPasteRefused({1, 3, 3, 4},
                       "Either the size of the selection does not match the size of text in the "
                       "clipboard, or pasting the clipboard would exceed the limits of the grid.");
    SetClipboard("1\r2\r3");
    ExpectPasteRefused(
        {2, 2, 2, 2}, "Cannot paste to nonexistent cells (maybe you selected \"Copy\" instead of \"Copy with "
                      "dates\"?)");
    SetClipboard("2005/03\t1\r\n2005/05\t2");
    ExpectPasteRefused({1, 1, 1, 1}, "When pasting dates, all dates must be consecutive.");
    SetClipboard("2005/07\t1\r\n2005/13\t2");
    ExpectPasteRefused({1, 1, 1, 1},
                       "'2005/13' is not a valid date and time according to the format 'yyyy-mm'.");
    SetClipboard("2005/07\t1\t\t4");
    ExpectPasteRefused({1, 1, 1, 1},
                       "When pasting dates, either dates only may be pasted, or dates plus values, "
                       "or, if flags are shown, dates plus values plus flags.");
    SetClipboard("2005/07\t1");
    ExpectPasteRefused({1, 1, 1, 2}, "When pasting dates, one cell only must be selected.");
    grid.SetDisplayFormat(dfTable);
    grid.Rebuild();
    ExpectPasteRefused(
        {1, 1, 1, 1},
        "You cannot paste in this display format. You can only paste in simple display format.");
}

TEST_F(TsGridTest, DatedPasteOverwritesAndExtendsAndUndoRestoresTheRecords) {
    const auto before = StateOf(*a);
    // The last three records of Inflow and two months after its end; CR, LF and CR LF line ends.
    SetClipboard("2005/04\t40\r2005/05\t\n2005/06\t60\tsuspect\r\n2005/07\t70\r\n2005/08\t80\r\n");
    ports.messageBox.queueAnswer(platform::MessageButton::Cancel);
    EXPECT_EQ(grid.Paste({1, 1, 1, 1}), (TGridRect{1, 1, 1, 1}));
    EXPECT_EQ(StateOf(*a), before);
    ASSERT_EQ(ports.messageBox.messages().size(), 1u);
    EXPECT_EQ(LastMessage(),
              "This paste operation will overwrite some records of the time series. Press OK to "
              "proceed or Cancel to abort paste operation");

    ports.messageBox.queueAnswer(platform::MessageButton::Ok);
    const TGridRect filled = grid.Paste({1, 1, 1, 1});
    ASSERT_EQ(a->Count(), 8);
    EXPECT_EQ(a->Items(3).Value(), 40.0f);
    EXPECT_TRUE(a->Items(4).IsNull());
    EXPECT_EQ(a->Items(5).GetFlagString(), "SUSPECT");
    EXPECT_EQ(a->Items(7).Value(), 80.0f);
    EXPECT_EQ(a->Items(7).Status(), tslib::TTsRecordStatus::New);
    EXPECT_EQ(filled.Left, 1);
    EXPECT_EQ(grid.CellText(0, filled.Top), "2005/04");
    EXPECT_EQ(grid.CellText(0, filled.Bottom), "2005/08");
    const auto pasted = StateOf(*a);

    grid.Undo(0);
    EXPECT_EQ(StateOf(*a), before);
    EXPECT_FALSE(a->Modified());
    grid.Redo(0);
    EXPECT_EQ(StateOf(*a), pasted);
}

TEST_F(TsGridTest, CopyWithDatesGivesWhatADatedPasteTakes) {
    grid.CopyWithDates({1, 1, 1, 4});
    EXPECT_EQ(QApplication::clipboard()->text(),
              "2005/01\t1.50\t\r\n2005/02\t\t\r\n2005/03\t3.25\tSUSPECT\r\n2005/04\t4.00\t\r\n");
    grid.CopyToClipboard({1, 1, 2, 3});
    EXPECT_EQ(QApplication::clipboard()->text(), "1.50\t\r\t\r3.25\t10.00");
    // Dates copied from one series pasted into another append records there.
    grid.CopyWithDates({1, 1, 1, 2});
    const TGridRect filled = grid.Paste({2, 1, 2, 1});
    EXPECT_EQ(filled.Left, 2);
    ASSERT_EQ(b->Count(), 8);
    EXPECT_EQ(b->Items(0).Date(), EncodeDate(2005, 1, 1));
    EXPECT_EQ(b->Items(0).Value(), 1.5f);
    EXPECT_TRUE(b->Items(1).IsNull());
}

TEST_F(TsGridTest, TableViewShowsTheMonthlyValuesAndReturnsToTheCurrentDate) {
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.setColumnWidth(1, 123);
    grid.SelectTimeseries(1);
    grid.SetCell(2, 5); // Demand, May 2005
    EXPECT_EQ(grid.CurrentDate(), EncodeDate(2005, 5, 1));
    grid.ShowTableStatistics(true);
    grid.SetHighlightMode(hlMax);
    grid.SetDisplayFormat(dfTable);
    grid.Rebuild();
    EXPECT_EQ(grid.ActiveIndex(), 1);
    ASSERT_EQ(grid.Table().DataRows, 1);
    for (int i = 0; i < b->Count(); ++i)
        EXPECT_EQ(grid.CellText(3 + i, 1).toStdString(), b->Items(i).GetAsString());
    EXPECT_EQ(grid.CellText(0, 1), "2005");
    EXPECT_EQ(grid.Col(), 5);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.CurrentDate(), EncodeDate(2005, 5, 1));
    EXPECT_EQ(grid.model()->index(0, 7).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    SaveScreenshot(grid, "tsGridTable.png");
    grid.CopyWithDates({1, 1, 3, 1});
    EXPECT_EQ(QApplication::clipboard()->text(), "\t1\t2\t3\r2005\t\t\t10.00");

    grid.SetDisplayFormat(dfSimple);
    grid.Rebuild();
    EXPECT_EQ(grid.columnWidth(1), 123);
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.CellText(0, grid.Row()), "2005/05");
}

TEST_F(TsGridTest, TypingADigitStartsAnEditThatEnterCommitsAndMovesDown) {
    grid.show();
    ASSERT_TRUE(testing_support::waitUntilActive(grid));
    grid.setFocus();
    grid.SetCell(1, 3); // Inflow, March 2005
    QTest::keyClick(grid.viewport(), Qt::Key_5);
    ASSERT_TRUE(grid.Editing());
    auto* editor = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "5");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the delegate commits in a queued call
    EXPECT_EQ(a->Items(2).Value(), 5.0f);
    EXPECT_EQ(grid.UndoDescription(0), "Edit value");
    EXPECT_EQ(grid.Row(), 4);
    // Escape leaves the value and the history as they were.
    QTest::keyClick(grid.viewport(), Qt::Key_7);
    editor = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(a->Items(3).Value(), 4.0f);
    grid.Undo(0);
    EXPECT_FALSE(grid.CanUndo(0));
    // A read-only grid takes no edits.
    grid.SetReadOnly(true);
    QTest::keyClick(grid.viewport(), Qt::Key_5);
    EXPECT_FALSE(grid.Editing());
}

// An edit begun after an undo is a new change: it drops the redo history even when Escape cancels it.
// Typing begins an edit only with a blank, "-", a digit, a letter or the decimal separator.
TEST_F(TsGridTest, AnEditBegunAfterAnUndoDropsRedoAndOnlyStartingCharactersBeginOne) {
    grid.show();
    ASSERT_TRUE(testing_support::waitUntilActive(grid));
    grid.setFocus();
    grid.SetCell(1, 3); // Inflow, March 2005: 3.25
    ASSERT_TRUE(grid.model()->setData(grid.model()->index(2, 0), "7", Qt::EditRole));
    grid.Undo(0);
    ASSERT_TRUE(grid.CanRedo(0));
    for (const char* typed : {"+", "*", "/", "=", "#", "("}) {
        QTest::keyClicks(grid.viewport(), typed);
        EXPECT_FALSE(grid.Editing()) << typed;
    }
    EXPECT_TRUE(grid.CanRedo(0));
    EXPECT_EQ(grid.Row(), 3);

    QTest::keyClick(grid.viewport(), Qt::Key_4);
    ASSERT_TRUE(grid.Editing());
    auto* editor = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(grid.Editing());
    EXPECT_EQ(a->Items(2).Value(), 3.25f);
    EXPECT_FALSE(grid.CanUndo(0));
    EXPECT_FALSE(grid.CanRedo(0));

    const QString separator(QChar(platform::formatSettings().decimalSeparator));
    for (const QString& typed :
         {QString(" "), QString("-"), QString("9"), QString("K"), QString("z"), separator}) {
        QTest::keyClicks(grid.viewport(), typed);
        ASSERT_TRUE(grid.Editing()) << typed.toStdString();
        editor = grid.viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), typed);
        QTest::keyClick(editor, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed editor goes
    }
    EXPECT_EQ(a->Items(2).Value(), 3.25f);
    EXPECT_FALSE(grid.CanUndo(0));
}

// A dated paste takes a group number of its own, so the owner never undoes the next step together with it.
TEST_F(TsGridTest, ADatedPasteAndTheNextEditHaveGroupsOfTheirOwn) {
    SetClipboard("2005/07\t70\r\n");
    grid.Paste({1, 1, 1, 1});
    ASSERT_EQ(a->Count(), 7);
    const int paste = grid.UndoID(0);
    EXPECT_EQ(grid.UndoIDPointer(), paste);
    ASSERT_TRUE(grid.model()->setData(grid.model()->index(4, 1), "33", Qt::EditRole)); // Demand, 2005/05
    EXPECT_NE(grid.UndoID(1), paste);
    EXPECT_EQ(grid.UndoID(1), grid.UndoIDPointer());
}

// An arrow key ends an edit where the typist goes: one row, not two. Leaving an edit this way is one
// undo step even when the text stayed as it was; Enter on an unchanged text leaves none.
TEST_F(TsGridTest, AnArrowKeyEndsAnEditOneRowOnAndLeavesOneUndoStep) {
    grid.show();
    ASSERT_TRUE(testing_support::waitUntilActive(grid));
    grid.setFocus();
    grid.SetCell(1, 3); // Inflow, March 2005
    QTest::keyClick(grid.viewport(), Qt::Key_8);
    auto* editor = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_FALSE(grid.Editing());
    EXPECT_EQ(a->Items(2).Value(), 8.0f);
    EXPECT_EQ(grid.Row(), 4);
    grid.Undo(0);
    EXPECT_FALSE(grid.CanUndo(0));

    QTest::keyClick(grid.viewport(), Qt::Key_F2);
    editor = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(grid.CanUndo(0)) << "Enter on an unchanged text";
    EXPECT_EQ(grid.Row(), 5);

    QTest::keyClick(grid.viewport(), Qt::Key_F2);
    editor = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(grid.Row(), 4);
    EXPECT_TRUE(grid.CanUndo(0)) << "an arrow on an unchanged text";
    EXPECT_EQ(grid.UndoDescription(0), "Edit value");
    EXPECT_FALSE(a->Modified());
}

// Every navigation key ends an edit: the typed value is one undo step and the editor closes, also
// for the keys a line edit would keep for its caret and where the key cannot move the current cell.
TEST_F(TsGridTest, EveryNavigationKeyCommitsTheEditAndClosesTheEditor) {
    // Where the current cell goes from Demand, April 2005 at (2, 4). A page key goes a page, up to the
    // first or last row that shows the date of a Demand record: only its direction is fixed. Right and End
    // cannot leave the last column.
    enum class Move { None, Up, Down, PageUp, PageDown };
    struct Case {
        Qt::Key key;
        int column;
        Move move;
    };
    const Case cases[] = {
        {Qt::Key_Up, 2, Move::Up},         {Qt::Key_Down, 2, Move::Down},
        {Qt::Key_PageUp, 2, Move::PageUp}, {Qt::Key_PageDown, 2, Move::PageDown},
        {Qt::Key_Left, 1, Move::None},     {Qt::Key_Right, 2, Move::None},
        {Qt::Key_Home, 1, Move::None},     {Qt::Key_End, 2, Move::None},
    };
    const auto rowAfter = [](Move move, int row) {
        switch (move) {
        case Move::Up:
            return row == 3;
        case Move::Down:
            return row == 5;
        case Move::PageUp:
            return row < 4;
        case Move::PageDown:
            return row > 4;
        case Move::None:
            break;
        }
        return row == 4;
    };
    grid.show();
    ASSERT_TRUE(testing_support::waitUntilActive(grid));
    for (const Case& c : cases) {
        const QString key = QKeySequence(c.key).toString();
        grid.setFocus();
        grid.SetCell(2, 4);
        QTest::keyClick(grid.viewport(), Qt::Key_8);
        auto* editor = grid.viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr) << key.toStdString();
        QTest::keyClick(editor, Qt::Key_8);
        // The caret inside the text, where a line edit would take every one of these keys.
        editor->setCursorPosition(1);
        QTest::keyClick(editor, c.key);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(grid.Editing()) << key.toStdString();
        EXPECT_EQ(b->Items(1).Value(), 88.0f) << key.toStdString();
        EXPECT_EQ(grid.UndoDescription(1), "Edit value") << key.toStdString();
        EXPECT_EQ(grid.Col(), c.column) << key.toStdString();
        EXPECT_TRUE(rowAfter(c.move, grid.Row())) << key.toStdString() << ": row " << grid.Row();
        grid.Undo(1);
        EXPECT_EQ(b->Items(1).Value(), 20.0f) << key.toStdString();
        EXPECT_FALSE(grid.CanUndo(1)) << key.toStdString();
    }
}

TEST_F(TsGridTest, ALongSeriesBuildsAndGoesToItsLastDate) {
    auto daily = std::make_unique<TTimeseries>(tslib::TBuiltInFlags());
    daily->SetTimeStep(TTimeStep::Daily);
    {
        TTimeseries::TUpdateScope scope(*daily);
        for (int i = 0; i < 100000; ++i)
            daily->Add({.Date = EncodeDate(1800, 1, 1) + i, .Value = i * 0.5});
    }
    TTimeseriesGrid big;
    big.resize(400, 300);
    big.AddTimeseries(daily.get());
    big.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&big));
    big.Rebuild();
    ASSERT_EQ(big.RowCount(), 100001);
    big.GoToDate(daily->Last().Date());
    EXPECT_EQ(big.Row(), 100000);
    EXPECT_EQ(big.CellText(1, big.Row()), "49999.50");
}

TEST_F(TsGridTest, DroppingAColumnMovesItsSeriesWithItsWidth) {
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.setColumnWidth(0, 77);
    grid.setColumnWidth(1, 111);
    std::vector<std::pair<int, int>> moves;
    QObject::connect(&grid, &TTimeseriesGrid::ColumnMoved,
                     [&](int from, int to) { moves.emplace_back(from, to); });
    grid.horizontalHeader()->moveSection(0, 1);
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_EQ(&grid.Timeseries(0), b.get());
    EXPECT_EQ(grid.CellText(1, 0), "Demand");
    EXPECT_EQ(grid.CellText(2, 3), "3.25");
    EXPECT_EQ(grid.columnWidth(0), 111);
    EXPECT_EQ(grid.columnWidth(1), 77);
    EXPECT_EQ(grid.horizontalHeader()->logicalIndex(0), 0); // the header itself did not move
}

TEST_F(TsGridTest, SwitchesThatCannotApplyAreRefused) {
    auto annual = MakeSeries(TTimeStep::Annual, 2000, 1, 1, {1, 2}, "Yearly");
    grid.AddTimeseries(annual.get());
    grid.Rebuild();
    grid.SelectTimeseries(2);
    try {
        grid.SetDisplayFormat(dfTable);
        ADD_FAILURE();
    } catch (const platform::Exception& error) {
        EXPECT_STREQ(error.what(), "Cannot display table for this time step.");
    }
    EXPECT_THROW(grid.SetBaseDate(EncodeDate(2000, 1, 1)), platform::Exception);
    EXPECT_THROW(grid.SelectTimeseries(3), platform::Exception);
    grid.RemoveTimeseries(2);
}

// ---- record fonts

class TsGridFontTest : public TsGridTest {
protected:
    TsGridFontTest() {
        // Inflow: January modified, March new, April as loaded.
        a->Items(0).SetStatus(tslib::TTsRecordStatus::Modified);
        a->Items(2).SetStatus(tslib::TTsRecordStatus::New);
    }

    QFont CellFont(int column, int row) const {
        return grid.model()->index(row - 1, column - 1).data(Qt::FontRole).value<QFont>();
    }
    static TFontStyles StyleOf(const QFont& font) {
        TFontStyles style;
        style.setFlag(fsBold, font.bold());
        style.setFlag(fsItalic, font.italic());
        style.setFlag(fsUnderline, font.underline());
        style.setFlag(fsStrikeOut, font.strikeOut());
        return style;
    }
    // Inflow's rows by status.
    static constexpr int kModifiedRow = 1, kNewRow = 3, kUnmodifiedRow = 4;
};

TEST_F(TsGridFontTest, RecordsAreItalicWhenModifiedBoldWhenNewAndPlainOtherwise) {
    EXPECT_EQ(grid.FontForModified().Style(), TFontStyles(fsItalic));
    EXPECT_EQ(grid.FontForNew().Style(), TFontStyles(fsBold));
    EXPECT_EQ(grid.FontForUnmodified().Style(), TFontStyles());
    grid.SetFlagsVisible(true);
    grid.Rebuild();
    // The value and the flag cell of a record alike.
    for (int column : {1, 2}) {
        EXPECT_EQ(StyleOf(CellFont(column, kModifiedRow)), TFontStyles(fsItalic)) << column;
        EXPECT_EQ(StyleOf(CellFont(column, kNewRow)), TFontStyles(fsBold)) << column;
        EXPECT_EQ(StyleOf(CellFont(column, kUnmodifiedRow)), TFontStyles()) << column;
    }
    grid.resize(420, 200);
    testing_support::keepScreenshot(grid, "tsGridRecordFonts");
}

TEST_F(TsGridFontTest, AChangedStyleShowsOnlyInTheCellsOfItsStatus) {
    struct Case {
        TTimeseriesGridFont& (TTimeseriesGrid::*font)();
        int row;
        TFontStyles style;
    };
    const Case cases[] = {
        {&TTimeseriesGrid::FontForModified, kModifiedRow, fsBold | fsUnderline},
        {&TTimeseriesGrid::FontForNew, kNewRow, fsStrikeOut},
        {&TTimeseriesGrid::FontForUnmodified, kUnmodifiedRow, fsItalic | fsBold},
    };
    for (const Case& c : cases) {
        std::map<int, TFontStyles> before;
        for (int row : {kModifiedRow, kNewRow, kUnmodifiedRow})
            before[row] = StyleOf(CellFont(1, row));
        (grid.*c.font)().SetStyle(c.style);
        EXPECT_EQ((grid.*c.font)().Style(), c.style);
        for (int row : {kModifiedRow, kNewRow, kUnmodifiedRow})
            EXPECT_EQ(StyleOf(CellFont(1, row)), row == c.row ? c.style : before[row]) << row;
    }
    // Only the style of an assigned font is drawn: the cells keep the grid's face and size.
    QFont large(QStringLiteral("Courier"), 31);
    large.setUnderline(true);
    grid.FontForNew().Assign(large);
    EXPECT_EQ(grid.FontForNew().Font().pointSize(), 31);
    EXPECT_EQ(grid.FontForNew().Style(), TFontStyles(fsUnderline));
    const QFont cell = CellFont(1, kNewRow);
    EXPECT_EQ(StyleOf(cell), TFontStyles(fsUnderline));
    EXPECT_EQ(cell.pointSize(), grid.font().pointSize());
    EXPECT_EQ(cell.family(), grid.font().family());
}

TEST_F(TsGridFontTest, ChangingAStyleOrAssigningAFontRepaintsWithoutARebuild) {
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    grid.viewport()->installEventFilter(&counter);
    const auto paintsAfter = [&](const std::function<void()>& change) {
        QApplication::processEvents();
        counter.paints = 0;
        change();
        QApplication::processEvents();
        return counter.paints;
    };
    // The plain April value drawn bold covers more of its cell.
    const QRect april = grid.visualRect(grid.model()->index(kUnmodifiedRow - 1, 0));
    const auto inkIn = [&](const QRect& rect) {
        const QImage image = grid.viewport()->grab(rect).toImage();
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += qGray(image.pixel(x, y)) < 128;
        return ink;
    };
    const int plainInk = inkIn(april);
    ASSERT_GT(plainInk, 0);

    EXPECT_GT(paintsAfter([&] { grid.FontForUnmodified().SetStyle(fsBold); }), 0);
    EXPECT_GT(inkIn(april), plainInk);
    EXPECT_EQ(paintsAfter([&] { grid.FontForUnmodified().SetStyle(fsBold); }), 0);
    EXPECT_GT(paintsAfter([&] { grid.FontForModified().Assign(grid.FontForModified().Font()); }), 0);

    // The table draws no record fonts, but is repainted all the same and keeps its layout.
    grid.SetDisplayFormat(dfTable);
    grid.Rebuild();
    grid.setColumnWidth(2, 99);
    EXPECT_GT(paintsAfter([&] { grid.FontForNew().SetStyle(fsItalic); }), 0);
    EXPECT_FALSE(grid.RebuildNeeded());
    EXPECT_EQ(grid.columnWidth(2), 99);
}

} // namespace
