#include "ui/common/propertiesDialog.h"

#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "model/objectives/controlVariables.h"
#include "model/testing/modelFixture.h"
#include "tests/support/activeWindow.h"
#include "tests/support/recordingPorts.h"
#include "ui/common/kvStringGrid.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using model::TReservoir;
using model::TTarget;
using ui::TKvStringGrid;

class PropertiesDialogTest : public model_testing::ScenarioTest {
protected:
    TReservoir* addReservoir(const std::string& name, double subcarea) {
        auto* reservoir = new TReservoir(*scenario);
        reservoir->SetNAME(name);
        reservoir->SUBCAREA = subcarea;
        return reservoir;
    }

    void showReservoirs() { dialog.executeDontShow(TReservoir::Properties(), scenario->Reservoirs()); }
    void showTargets() { dialog.executeDontShow(TTarget::Properties(), scenario->Targets()); }

    TKvStringGrid& grid() const { return dialog.Form().StrGrdProp(); }
    int columnOf(const QString& name) const {
        for (int c = 1; c < grid().ColCount(); ++c)
            if (grid().Cells(c, 0) == name)
                return c;
        ADD_FAILURE() << "no column " << name.toStdString();
        return -1;
    }
    QString cell(const QString& property, int row) const { return grid().Cells(columnOf(property), row); }
    void selectRow(int row) { grid().SetSelection({1, row, grid().ColCount() - 1, row}); }
    QStringList names() const {
        QStringList result;
        for (TReservoir* reservoir : scenario->Reservoirs())
            result << QString::fromStdString(reservoir->NAME());
        return result;
    }
    QStringList column(int c) const {
        QStringList texts;
        for (int row = 1; row < grid().RowCount(); ++row)
            texts << grid().Cells(c, row);
        return texts;
    }

    testing_support::RecordingUserPorts ports;
    ui::TPropertiesDialog dialog;
};

TEST_F(PropertiesDialogTest, ReservoirsShowTheirPublishedPropertiesAsTheModelHoldsThem) {
    TReservoir* mornos = addReservoir("Mornos", 1.25e3);
    TReservoir* evinos = addReservoir("Evinos", model::kMissingValue);
    showReservoirs();

    QStringList titles;
    for (int c = 0; c < grid().ColCount(); ++c)
        titles << grid().Cells(c, 0);
    QStringList expected{""};
    for (const auto& property : TReservoir::Properties())
        expected << QString::fromUtf8(property.Name.data(), static_cast<qsizetype>(property.Name.size()));
    EXPECT_EQ(titles, expected);
    EXPECT_EQ(titles.mid(0, 3), (QStringList{"", "ID", "NAME"}));
    EXPECT_EQ(grid().RowCount(), 3);
    EXPECT_EQ(grid().FixedRows(), 1);
    EXPECT_EQ(grid().FixedCols(), 1);

    EXPECT_EQ(column(0), (QStringList{"1", "2"}));
    EXPECT_EQ(grid().Objects<TReservoir>(0, 1), mornos);
    EXPECT_EQ(grid().Objects<TReservoir>(0, 2), evinos);
    EXPECT_EQ(cell("ID", 1), QString::number(mornos->ID()));
    EXPECT_EQ(cell("NAME", 2), "Evinos");
    EXPECT_EQ(cell("SUBCAREA", 1), "1250");
    EXPECT_EQ(cell("SUBCAREA", 2), "");  // missing
    EXPECT_EQ(cell("MIN_LEVEL", 1), ""); // a new reservoir's levels are missing
    EXPECT_EQ(cell("hasRunoffTS", 1), "0");
    EXPECT_EQ(cell("SpillNode", 1), QString::fromStdString(mornos->SpillNode()));
}

TEST_F(PropertiesDialogTest, TargetsShowIntegersFloatsAndTextsAndBlankForAMissingInteger) {
    auto* supply = new TTarget(*scenario);
    supply->CATEGORY = model::TTargetCategory::WaterSupply;
    supply->RETURN_RATIO = 0.35;
    auto* irrigation = new TTarget(*scenario);
    irrigation->CATEGORY = model::TTargetCategory::Irrigation;
    irrigation->PRIORITY = model::kMissingInteger;
    showTargets();

    EXPECT_EQ(cell("NAME", 1), QString::fromStdString(supply->NAME()));
    EXPECT_EQ(cell("CategoryName", 1), "Water supply");
    EXPECT_EQ(cell("CategoryName", 2), "Irrigation");
    EXPECT_EQ(cell("PRIORITY", 1), "4");
    EXPECT_EQ(cell("PRIORITY", 2), "");
    EXPECT_EQ(cell("RETURN_RATIO", 1), "0.35");
    EXPECT_EQ(cell("RETURN_RATIO", 2), "0");
}

// Values change only through the object's own form, which checks them: the table takes no typing.
TEST_F(PropertiesDialogTest, NoCellTakesTypingAndTheObjectOpensThroughItsCallback) {
    TReservoir* mornos = addReservoir("Mornos", 10);
    TReservoir* opened = nullptr;
    dialog.EditItemCallback = [&opened](TReservoir& item) {
        opened = &item;
        return true;
    };
    showReservoirs();
    dialog.Form().show();
    // Active, so that F2 would open an editor if a cell let it.
    ASSERT_TRUE(testing_support::waitUntilActive(dialog.Form()));
    scenario->SetModified(false);

    for (int c = 0; c < grid().ColCount(); ++c)
        for (int row = 0; row < grid().RowCount(); ++row)
            if (const QTableWidgetItem* item = grid().item(row, c)) {
                EXPECT_FALSE(item->flags().testFlag(Qt::ItemIsEditable)) << c << "," << row;
            }
    QTableWidgetItem* subcarea = grid().item(1, columnOf("SUBCAREA"));
    ASSERT_NE(subcarea, nullptr);
    grid().setCurrentItem(subcarea);
    QTest::keyClick(grid().viewport(), Qt::Key_F2);
    QTest::keyClicks(grid().viewport(), "77");
    QTest::keyClick(grid().viewport(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid().findChild<QLineEdit*>(), nullptr);
    EXPECT_EQ(mornos->SUBCAREA, 10);
    EXPECT_EQ(cell("SUBCAREA", 1), "10");
    EXPECT_FALSE(scenario->Modified());

    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, grid().visualItemRect(subcarea).center());
    EXPECT_EQ(grid().findChild<QLineEdit*>(), nullptr);
    dialog.Form().EditSelected();
    EXPECT_EQ(opened, mornos);
    dialog.Form().hide();
}

TEST_F(PropertiesDialogTest, TitleClicksSortAscendingDescendingAscendingAndTheListFollowsOnlyWhenAllowed) {
    addReservoir("b", 1);
    addReservoir("a", 2);
    addReservoir("c", 3);
    showReservoirs();
    const int nameColumn = columnOf("NAME");

    dialog.Form().StrGrdPropMouseDown(nameColumn, 0);
    dialog.Form().StrGrdPropMouseUp();
    EXPECT_EQ(column(nameColumn), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(column(0), (QStringList{"2", "1", "3"})); // not reordering: old numbers, list as it was
    EXPECT_EQ(names(), (QStringList{"b", "a", "c"}));
    dialog.Form().StrGrdPropMouseDown(nameColumn, 0);
    EXPECT_EQ(column(nameColumn), (QStringList{"c", "b", "a"}));
    dialog.Form().StrGrdPropMouseDown(nameColumn, 0);
    EXPECT_EQ(column(nameColumn), (QStringList{"a", "b", "c"}));

    dialog.ReorderAllowed = true;
    showReservoirs();
    dialog.Form().StrGrdPropMouseDown(nameColumn, 0); // the one flag goes on: descending now
    dialog.Form().StrGrdPropMouseUp();
    EXPECT_EQ(column(nameColumn), (QStringList{"c", "b", "a"}));
    EXPECT_EQ(column(0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(names(), (QStringList{"c", "b", "a"}));
}

TEST_F(PropertiesDialogTest, DraggingTheThirdRowToTheTopPutsItsObjectFirstInTheList) {
    addReservoir("first", 1);
    addReservoir("second", 2);
    addReservoir("third", 3);
    dialog.ReorderAllowed = true;
    showReservoirs();
    EXPECT_TRUE(grid().RowMoving());
    dialog.Form().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog.Form()));
    const auto centre = [&](int c, int row) {
        return grid().visualRect(grid().model()->index(row, c)).center();
    };

    QTest::mousePress(grid().viewport(), Qt::LeftButton, {}, centre(0, 3));
    QTest::mouseRelease(grid().viewport(), Qt::LeftButton, {}, centre(0, 1));
    EXPECT_EQ(names(), (QStringList{"third", "first", "second"}));
    EXPECT_EQ(column(0), (QStringList{"1", "2", "3"}));
    dialog.Form().hide();

    dialog.ReorderAllowed = false;
    showReservoirs();
    EXPECT_FALSE(grid().RowMoving());
}

TEST_F(PropertiesDialogTest, DeleteFreesTheSelectedObjectAndTheRowsBelowMoveUp) {
    addReservoir("first", 1);
    TReservoir* second = addReservoir("second", 2);
    addReservoir("third", 3);
    showReservoirs();
    selectRow(2);
    EXPECT_EQ(grid().Objects<TReservoir>(0, 2), second);
    dialog.Form().findChild<QToolButton*>("BtnDelete")->click();
    EXPECT_EQ(names(), (QStringList{"first", "third"}));
    EXPECT_EQ(column(columnOf("NAME")), (QStringList{"first", "third"}));
    EXPECT_TRUE(ports.messageBox.messages().empty());
}

TEST_F(PropertiesDialogTest, CallbacksGetTheSelectedObjectAndAnUnsetOrFailingOneIsNotSupported) {
    TReservoir* mornos = addReservoir("Mornos", 1);
    showReservoirs();
    selectRow(1);

    dialog.Form().findChild<QToolButton*>("ToolButton1")->click();
    dialog.Form().findChild<QToolButton*>("BtnNew")->click();
    ASSERT_EQ(ports.messageBox.messages().size(), 2u);
    for (const auto& shown : ports.messageBox.messages()) {
        EXPECT_EQ(shown.kind, platform::MessageKind::Warning);
        EXPECT_EQ(shown.text, "Operation not supported");
    }

    ports.messageBox.clear();
    dialog.EditItemCallback = [&](TReservoir& item) {
        item.SetNAME("edited");
        return true;
    };
    dialog.NewItemCallback = [&](TReservoir*& item) {
        item = addReservoir("new one", 5);
        return true;
    };
    dialog.Form().StrGrdPropMouseDown(1, 1);
    dialog.Form().StrGrdPropDblClick();
    EXPECT_EQ(mornos->NAME(), "edited");
    EXPECT_EQ(cell("NAME", 1), "edited"); // the table is filled anew
    dialog.Form().BtnNewClick();
    EXPECT_EQ(column(columnOf("NAME")), (QStringList{"edited", "new one"}));
    EXPECT_TRUE(ports.messageBox.messages().empty());

    dialog.EditItemCallback = [](TReservoir&) -> bool { throw std::runtime_error("form failed"); };
    selectRow(1);
    dialog.Form().EditSelected();
    ASSERT_EQ(ports.messageBox.messages().size(), 1u);
    EXPECT_EQ(ports.messageBox.messages()[0].text, "Operation not supported");
}

TEST_F(PropertiesDialogTest, AnEmptyListShowsTitlesAndOneEmptyRowAndItsActionsDoNothing) {
    int edits = 0;
    dialog.EditItemCallback = [&](TReservoir&) { return ++edits > 0; };
    showReservoirs();
    EXPECT_EQ(grid().RowCount(), 2);
    EXPECT_EQ(grid().Cells(1, 0), "ID");
    EXPECT_EQ(column(0), (QStringList{""}));
    selectRow(1);
    dialog.Form().EditSelected();
    dialog.Form().StrGrdPropMouseDown(1, 1);
    dialog.Form().StrGrdPropDblClick();
    dialog.Form().BtnDeleteClick();
    EXPECT_EQ(edits, 0);
    EXPECT_TRUE(ports.messageBox.messages().empty());
    EXPECT_EQ(grid().RowCount(), 2);
}

TEST_F(PropertiesDialogTest, ExecuteShowsTheCaptionAndIsTrueOnlyForOk) {
    addReservoir("Mornos", 1);
    EXPECT_EQ(dialog.Caption, "Object Properties");
    EXPECT_EQ(dialog.Form().size(), QSize(762, 681));
    EXPECT_TRUE(dialog.Form().findChild<QToolButton*>("BtnGet")->isHidden());
    EXPECT_TRUE(dialog.Form().findChild<QToolButton*>("BtnRestore")->isHidden());
    EXPECT_EQ(&dialog.Panel(), dialog.Form().findChild<QWidget*>("PanelPropertiesDlg"));

    dialog.Caption = "Reservoirs";
    QString shownTitle;
    QTimer::singleShot(0, [&] {
        shownTitle = dialog.Form().windowTitle();
        dialog.Form().findChild<QPushButton*>("Button1")->click();
    });
    EXPECT_TRUE(dialog.execute(TReservoir::Properties(), scenario->Reservoirs()));
    EXPECT_EQ(shownTitle, "Reservoirs");

    QTimer::singleShot(0, [&] { dialog.Form().close(); });
    EXPECT_FALSE(dialog.execute(TReservoir::Properties(), scenario->Reservoirs()));
}

TEST_F(PropertiesDialogTest, ARunsValuesAreShownAndEmbeddedButNeitherReorderedNorFreed) {
    std::vector<std::unique_ptr<model::TControlVarData>> values;
    values.push_back(std::make_unique<model::TControlVarData>(nullptr, 0));
    values.push_back(std::make_unique<model::TControlVarData>(nullptr, 1));
    values[0]->Value = 0.25;
    values[1]->Value = model::kMissingValue;
    dialog.executeDontShow(model::TControlVarData::Properties(), values);

    QWidget window;
    dialog.Panel().setParent(&window);
    dialog.Form().StrGrdProp().SetFitColToWidth(2);
    EXPECT_EQ(dialog.Panel().parentWidget(), &window);
    EXPECT_EQ(cell("Num", 1), "0");
    EXPECT_EQ(cell("Value", 1), "0.25");
    EXPECT_EQ(cell("Value", 2), "");
    EXPECT_EQ(grid().Objects<model::TControlVarData>(0, 2), values[1].get());

    selectRow(1);
    dialog.Panel().findChild<QToolButton*>("BtnDelete")->click(); // the panel left the form
    ASSERT_EQ(values.size(), 2u);
    ASSERT_EQ(ports.messageBox.messages().size(), 1u);
    EXPECT_EQ(ports.messageBox.messages()[0].text, "Operation not supported");

    // Freeing the dialog frees its panel from the window that shows it.
    QPointer<QWidget> panel = &dialog.Panel();
    {
        ui::TPropertiesDialog embedded;
        embedded.executeDontShow(model::TControlVarData::Properties(), values);
        embedded.Panel().setParent(&window);
        panel = &embedded.Panel();
    }
    EXPECT_TRUE(panel.isNull());
}

// Paints the table and checks its colours; with MORVANE_SCREENSHOTS set the picture is kept there.
TEST_F(PropertiesDialogTest, CellsArePaintedByWritabilityAndTheSelectedRowStandsOut) {
    addReservoir(QStringLiteral("Μόρνος").toStdString(), 1250);
    addReservoir("Evinos", model::kMissingValue);
    addReservoir("Yliki", 2100.5);
    showReservoirs();
    selectRow(2);
    dialog.Form().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog.Form()));
    const QImage image = dialog.Form().grab().toImage();
    if (const QByteArray folder = qgetenv("MORVANE_SCREENSHOTS"); !folder.isEmpty())
        image.save(QDir(QString::fromLocal8Bit(folder)).filePath("propertiesDialog.png"));

    const auto colourAt = [&](int c, int row) {
        const QRect cellRect = grid().visualRect(grid().model()->index(row, c));
        const QPoint inForm = grid().viewport()->mapTo(&dialog.Form(), cellRect.bottomRight() - QPoint(3, 3));
        return image.pixelColor(inForm * image.devicePixelRatio());
    };
    EXPECT_EQ(colourAt(columnOf("SUBCAREA"), 1), QColor(0xFF, 0xFB, 0xF0)); // writable: cream
    EXPECT_NE(colourAt(columnOf("ID"), 1), QColor(0xFF, 0xFB, 0xF0));       // read-only
    EXPECT_EQ(colourAt(columnOf("ID"), 1), grid().palette().color(QPalette::Inactive, QPalette::Window));
    EXPECT_EQ(colourAt(columnOf("SUBCAREA"), 2), QColor(0x00, 0x40, 0x80)); // the selected row
    EXPECT_EQ(colourAt(columnOf("ID"), 0), QColor(0xDD, 0xDD, 0xDD));       // titles
    dialog.Form().hide();
}

} // namespace
