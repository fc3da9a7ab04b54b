#include "testForms.h"
#include "ui/common/iComponent.h"

#include <QComboBox>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

using ui_test::ComponentTestForm;

QStringList comboItems(const QComboBox& combo) {
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

QString cell(const QTableWidget& grid, int row, int column) {
    const QTableWidgetItem* item = grid.item(row, column);
    return item ? item->text() : QString();
}

TEST(KvFormTest, RestoreStateBringsBackTheDesignValuesOfEverySnapshotKind) {
    ComponentTestForm form;
    auto& d = form.design;
    d.lblGridSize->setText("Changed");
    d.edtName->setText("J12");
    d.edtMinLevel->setText("99");
    d.grdValues->setItem(0, 0, new QTableWidgetItem("1"));
    d.grdValues->setItem(0, 1, new QTableWidgetItem("2"));
    d.grdValues->setHorizontalHeaderItem(0, new QTableWidgetItem("Head"));
    d.rbTargetVolume->setChecked(true);
    d.chkActive->setChecked(true);
    d.cmbCategory->setCurrentIndex(2);
    d.memDescr->setPlainText("other");
    d.spnUnits->setValue(8);

    form.RestoreState();

    EXPECT_EQ(d.lblGridSize->text(), "Grid size:");
    EXPECT_EQ(d.edtName->text(), "");
    EXPECT_EQ(d.edtMinLevel->text(), "12.5"); // inside a group box
    EXPECT_EQ(cell(*d.grdValues, 0, 0), "100");
    EXPECT_EQ(cell(*d.grdValues, 0, 1), "");
    EXPECT_EQ(cell(*d.grdValues, 1, 2), "7.5");
    EXPECT_EQ(d.grdValues->horizontalHeaderItem(0)->text(), "Level");
    EXPECT_TRUE(d.rbParametric->isChecked());
    EXPECT_FALSE(d.rbTargetVolume->isChecked());
    EXPECT_FALSE(d.chkActive->isChecked());
    EXPECT_EQ(d.cmbCategory->currentIndex(), 1);
    EXPECT_EQ(d.memDescr->toPlainText(), "one\ntwo\nthree");
    EXPECT_EQ(d.spnUnits->value(), 8); // spin boxes are not snapshot
    EXPECT_EQ(d.btnApply->text(), "Apply");

    d.edtName->setText("again");
    form.RestoreState(); // the snapshot stays
    EXPECT_EQ(d.edtName->text(), "");
}

TEST(KvFormTest, ASecondSaveStateReplacesTheFirst) {
    ComponentTestForm form;
    form.design.edtName->setText("first");
    form.SaveState();
    form.design.edtName->setText("typed");
    form.RestoreState();
    EXPECT_EQ(form.design.edtName->text(), "first");
}

TEST(KvFormTest, AComboGetsItsIndexBackOnlyWhileItHoldsAsManyItems) {
    struct Case {
        QStringList refill;
        int expectedIndex;
    };
    const Case cases[] = {
        {{"a", "b", "c"}, 1},      // same count, other texts: the saved index, whatever the items say
        {{"a", "b"}, -1},          // fewer items: no selection
        {{"a", "b", "c", "d"}, -1} // more items: no selection
    };
    for (const Case& c : cases) {
        ComponentTestForm form;
        auto& combo = *form.design.cmbCategory;
        combo.clear();
        combo.addItems(c.refill);
        combo.setCurrentIndex(0);
        form.RestoreState();
        EXPECT_EQ(combo.currentIndex(), c.expectedIndex) << c.refill.join(',').toStdString();
        EXPECT_EQ(comboItems(combo), c.refill); // items are never written back
    }
}

TEST(KvFormTest, AMemoAndAGridShrinkBackToTheirSavedContent) {
    ComponentTestForm form;
    auto& d = form.design;
    QStringList tenLines;
    for (int i = 0; i < 10; ++i)
        tenLines << QString::number(i);
    d.memDescr->setPlainText(tenLines.join('\n'));
    d.grdValues->setRowCount(10);
    d.grdValues->setItem(9, 2, new QTableWidgetItem("x"));

    form.RestoreState();

    EXPECT_EQ(d.memDescr->toPlainText().split('\n'), (QStringList{"one", "two", "three"}));
    EXPECT_EQ(d.grdValues->rowCount(), 2);
    EXPECT_EQ(d.grdValues->columnCount(), 3);
    EXPECT_EQ(cell(*d.grdValues, 0, 0), "100");
}

TEST(KvFormTest, AnEntryWhoseControlIsGoneIsSkipped) {
    ComponentTestForm form;
    delete form.design.edtName;
    form.design.chkActive->setChecked(true);
    form.RestoreState();
    EXPECT_FALSE(form.design.chkActive->isChecked());
}

TEST(KvFormTest, WithoutASnapshotRestoreStateChangesNothing) {
    ui::TKvForm form;
    auto* edit = new QLineEdit("typed", &form);
    form.RestoreState();
    EXPECT_EQ(edit->text(), "typed");
}

TEST(KvFormTest, HelpKeywordAndContextSwitchTheHelpType) {
    ui::TKvForm form;
    EXPECT_EQ(form.HelpType(), ui::THelpType::htContext);
    form.SetHelpKeyword("reservoir");
    EXPECT_EQ(form.HelpType(), ui::THelpType::htKeyword);
    form.SetHelpContext(40);
    EXPECT_EQ(form.HelpType(), ui::THelpType::htContext);
    EXPECT_EQ(form.HelpKeyword(), "reservoir");
}

// A dialog component whose Execute opens a window, as the time-series components do.
class TestDialogComponent : public ui::TIComponent {
public:
    std::unique_ptr<ui::TKvForm> CreateWindow() const {
        auto window = std::make_unique<ui::TKvForm>();
        HandHelpTo(*window);
        return window;
    }
};

TEST(IComponentTest, StartsWithContextHelpAndNoSettings) {
    TestDialogComponent component;
    EXPECT_EQ(component.HelpType, ui::THelpType::htContext);
    EXPECT_EQ(component.HelpContext, 0);
    EXPECT_TRUE(component.HelpFile.isEmpty());
    EXPECT_TRUE(component.HelpKeyword.isEmpty());
}

TEST(IComponentTest, TheWindowEndsWithContextHelpAndTheComponentsContext) {
    TestDialogComponent component;
    component.HelpContext = 130;
    component.HelpType = ui::THelpType::htKeyword;
    component.HelpKeyword = "timeseries";
    component.HelpFile = "Morvane.chm";

    const auto window = component.CreateWindow();

    EXPECT_EQ(window->HelpType(), ui::THelpType::htContext);
    EXPECT_EQ(window->HelpContext(), 130);
    EXPECT_EQ(window->HelpKeyword(), "timeseries");
    EXPECT_EQ(window->HelpFile(), "Morvane.chm");
}

} // namespace
