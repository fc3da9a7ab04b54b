#include "ui/editor/targetForm.h"

#include "model/network/aqueductStructures.h"
#include "model/network/nodes.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "tests/support/recordingPorts.h"
#include "ui/common/kvStringGrid.h"
#include "ui/editor/tests/formFixture.h"
#include "ui_targetForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <bit>
#include <cstdint>
#include <gtest/gtest.h>

namespace {

using ui_test::errorLines;
using ui_test::whenShown;

// Every field the form reads or writes, as bits, so that a comparison sees the smallest change.
std::vector<std::uint64_t> storedBits(const model::TTarget& target) {
    std::vector<double> values{double(target.CATEGORY),
                               double(target.PRIORITY),
                               target.RETURN_RATIO,
                               double(target.vis_show_text_name),
                               double(target.USE_CONST_VAL),
                               target.CONST_DATA_VAL,
                               double(target.PatternValues.size())};
    values.insert(values.end(), target.PatternValues.begin(), target.PatternValues.end());
    values.push_back(double(target.curve_target.size()));
    for (const model::TRecPeriod& period : target.curve_target) {
        values.push_back(double(period.YEAR));
        values.push_back(double(period.Values.size()));
        values.insert(values.end(), period.Values.begin(), period.Values.end());
    }
    std::vector<std::uint64_t> bits;
    for (double value : values)
        bits.push_back(std::bit_cast<std::uint64_t>(value));
    bits.push_back(reinterpret_cast<std::uintptr_t>(target.REF));
    bits.push_back(reinterpret_cast<std::uintptr_t>(target.RETURN_NODE));
    bits.push_back(std::hash<std::string>{}(target.NAME() + '\n' + target.DESCR));
    return bits;
}

QStringList itemsOf(const QComboBox& box) {
    QStringList items;
    for (int index = 0; index < box.count(); ++index)
        items << box.itemText(index);
    return items;
}

class TargetFormTest : public ui_test::FormTest {
protected:
    TargetFormTest() {
        junction->SetNAME("Athens");
        reservoir->SetNAME("Mornos");
        aqueduct->SetNAME("Mornos aqueduct");
        aqueduct->NODE_UP = reservoir;
        aqueduct->NODE_DOWN = junction;
        target->SetNAME("Athens supply");
        target->CATEGORY = model::TTargetCategory::WaterSupply;
        target->REF = junction;
        target->PRIORITY = 2;
        target->RETURN_NODE = reservoir;
        target->RETURN_RATIO = 0.123456789012345678;
        target->DESCR = "Domestic use\nand industry";
        target->USE_CONST_VAL = false;
        target->CONST_DATA_VAL = 1.0 / 3;
        target->PatternValues = {30.1, 28.2, 30.3, 29.4, 30.5, 29.6, 31.7, 31.8, 29.9, 30.1, 29.2, 0.1 + 0.2};
        target->curve_target = {{2010, std::vector<double>(12, 35.25)}, {2012, std::vector<double>(12, 40)}};
        target->curve_target[1].Values[11] = model::kMissingValue;
    }

    ui::TKvStringGrid& data() { return *design.StrGrdData; }
    ui::TKvStringGrid& initial() { return *design.StrGrdInit; }
    void chooseCategory(const QString& name) {
        const int index = design.CmbBoxCat->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        design.CmbBoxCat->setCurrentIndex(index);
        emit design.CmbBoxCat->activated(index);
    }

    testing_support::RecordingMessageBox messageBox;
    platform::ScopedUserPorts boxes{&messageBox, nullptr, nullptr};
    model::TJunction* junction = new model::TJunction(*scenario);
    model::TReservoir* reservoir = new model::TReservoir(*scenario);
    model::TAqueduct* aqueduct = new model::TAqueduct(*scenario);
    model::TTarget* target = new model::TTarget(*scenario);
    ui::TTargetForm form;
    Ui::TTargetForm& design = form.Design();
};

TEST_F(TargetFormTest, ANewTargetFromTheTableNeedsAReferenceAndAPriority) {
    whenShown(form, [&] {
        EXPECT_EQ(design.EdtName->text().left(1), "T");
        EXPECT_EQ(design.CmbBoxCat->count(), 9);
        EXPECT_EQ(design.CmbBoxCat->currentText(), "Irrigation");
        EXPECT_TRUE(design.CmbBoxCat->isEnabled());
        EXPECT_FALSE(design.CmbBoxCat->isEditable());
        EXPECT_TRUE(design.CmbBoxRef->isEnabled());
        EXPECT_EQ(design.CmbBoxRef->currentIndex(), -1);
        EXPECT_EQ(design.cmbBoxPriority->currentIndex(), -1);
        EXPECT_EQ(itemsOf(*design.cmbBoxPriority), QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}));
        EXPECT_EQ(design.labFixDCUnits->text(), "hm3/Month");
        EXPECT_EQ(design.PageControl1->currentIndex(), 0);
        EXPECT_FALSE(design.PageControl1->isTabVisible(1));
        EXPECT_FALSE(design.PageControl1->isTabVisible(2));
        ui_test::keepScreenshot(form, "targetFormNew");
        design.BitBtnOK->click();
        EXPECT_EQ(shownLines(),
                  errorLines({"The target should have a reference", "A target priority should be given"}));
        design.CmbBoxRef->setCurrentIndex(design.CmbBoxRef->findText("Athens"));
        design.cmbBoxPriority->setCurrentIndex(2);
        design.EdtConstVal->setText("12.5");
        design.BitBtnOK->click();
    });
    model::TTarget* created = nullptr;
    ASSERT_TRUE(form.NewTarget(created));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->REF, junction);
    EXPECT_EQ(created->CATEGORY, model::TTargetCategory::Irrigation);
    EXPECT_EQ(created->PRIORITY, 3);
    EXPECT_TRUE(created->USE_CONST_VAL);
    EXPECT_EQ(created->CONST_DATA_VAL, 12.5);
    EXPECT_FALSE(created->vis_show_text_name);
    EXPECT_TRUE(created->PatternValues.empty());
    EXPECT_TRUE(created->curve_target.empty());
    EXPECT_EQ(scenario->Targets().Count(), 2);
}

TEST_F(TargetFormTest, CancelCreatesNothingAndLeavesATargetAsItWas) {
    whenShown(form, [&] { design.BitBtnCancel->click(); });
    model::TTarget* created = target;
    EXPECT_FALSE(form.NewTargetForElement(*reservoir, created));
    EXPECT_EQ(created, nullptr);
    EXPECT_EQ(scenario->Targets().Count(), 1);

    const auto before = storedBits(*target);
    whenShown(form, [&] {
        design.EdtName->setText("x");
        data().SetCells(3, 1, "abc");
        design.cmbBoxPriority->setCurrentIndex(7);
        design.BitBtnCancel->click();
    });
    EXPECT_FALSE(form.EditTarget(*target));
    EXPECT_EQ(storedBits(*target), before);
}

TEST_F(TargetFormTest, AReservoirOffersItsCategoriesAndStaysTheReference) {
    form.SetPresetReference(reservoir);
    form.ResetForm();
    EXPECT_EQ(itemsOf(*design.CmbBoxCat),
              QStringList({"Irrigation", "Water supply", "Min. volume", "Max. volume", "No spill"}));
    EXPECT_FALSE(design.CmbBoxRef->isEnabled());
    EXPECT_EQ(design.CmbBoxRef->currentText(), "Mornos");
    EXPECT_EQ(design.labReference->text(), "Node");
    EXPECT_FALSE(design.EdtReturnRatio->isHidden());
    chooseCategory("Min. volume");
    EXPECT_EQ(form.Category(), 6);
    EXPECT_EQ(design.CmbBoxRef->currentText(), "Mornos");
    EXPECT_EQ(design.labReference->text(), "Reservoir");
    EXPECT_EQ(design.labFixDCUnits->text(), "hm3");
    EXPECT_TRUE(design.EdtReturnRatio->isHidden());
    EXPECT_TRUE(design.CmbBoxReturnNode->isHidden());
    chooseCategory("No spill");
    EXPECT_TRUE(design.PanelTargVal->isHidden());
    EXPECT_TRUE(design.MemoUnits->toPlainText().isEmpty());

    form.SetPresetReference(aqueduct);
    form.ResetForm();
    EXPECT_EQ(itemsOf(*design.CmbBoxCat), QStringList({"Min. flow", "Max. flow", "Const. flow"}));
    EXPECT_EQ(design.CmbBoxCat->currentText(), "Min. flow");
    EXPECT_EQ(design.labReference->text(), "Conduit");
    EXPECT_EQ(design.MemoUnits->toPlainText(), " Unit\n------\n m3/s");
}

TEST_F(TargetFormTest, AnElementThatCannotCarryATargetIsRefused) {
    auto* pump = new model::TPump(*scenario);
    auto* plant = new model::TWaterTreatmentPlant(*scenario);
    for (model::TGentity* element : std::initializer_list<model::TGentity*>{pump, plant}) {
        messageBox.clear();
        model::TTarget* created = target;
        EXPECT_FALSE(form.NewTargetForElement(*element, created));
        EXPECT_EQ(created, nullptr);
        ASSERT_EQ(messageBox.messages().size(), 1u);
        EXPECT_EQ(messageBox.messages()[0].kind, platform::MessageKind::Error);
        EXPECT_EQ(messageBox.messages()[0].text, "No target can be associated with this network element");
    }
    EXPECT_EQ(scenario->Targets().Count(), 1);
}

TEST_F(TargetFormTest, EditShowsTheTargetWithBothListsLocked) {
    whenShown(form, [&] {
        EXPECT_EQ(design.EdtName->text(), "Athens supply");
        EXPECT_EQ(design.CmbBoxCat->currentText(), "Water supply");
        EXPECT_FALSE(design.CmbBoxCat->isEnabled());
        EXPECT_FALSE(design.CmbBoxRef->isEnabled());
        EXPECT_EQ(design.CmbBoxRef->currentText(), "Athens");
        EXPECT_EQ(design.CmbBoxReturnNode->currentText(), "Mornos");
        EXPECT_EQ(design.cmbBoxPriority->currentText(), "2");
        EXPECT_EQ(design.EdtReturnRatio->text(), "0.123456789012346");
        EXPECT_FALSE(design.CheckBoxFixDC->isChecked());
        EXPECT_FALSE(design.EdtConstVal->isEnabled());
        EXPECT_TRUE(design.PageControl1->isTabVisible(1));
        EXPECT_EQ(data().RowCount(), 3);
        EXPECT_EQ(data().Cells(0, 0), "Year");
        EXPECT_EQ(data().Cells(12, 0), "December");
        EXPECT_EQ(data().Cells(0, 2), "2012");
        EXPECT_EQ(data().Cells(1, 1), "35.25");
        EXPECT_TRUE(data().Cells(12, 2).isEmpty());
        EXPECT_EQ(initial().Cells(0, 0), "January");
        EXPECT_EQ(initial().Cells(11, 1), "0.3");
        ui_test::keepScreenshot(form, "targetForm");
        design.PageControl1->setCurrentIndex(1);
        ui_test::keepScreenshot(form, "targetFormData");
        design.cmbBoxPriority->setCurrentIndex(0);
        data().SetCells(0, 1, "2014");
        initial().SetCells(0, 1, "");
        design.BitBtnOK->click();
    });
    EXPECT_TRUE(form.EditTarget(*target));
    EXPECT_EQ(target->PRIORITY, 1);
    ASSERT_EQ(target->curve_target.size(), 2u);
    EXPECT_EQ(target->curve_target[0].YEAR, 2012);
    EXPECT_EQ(target->curve_target[1].YEAR, 2014);
    EXPECT_EQ(target->curve_target[1].Values[0], 35.25);
    EXPECT_EQ(target->PatternValues[0], model::kMissingValue);
    EXPECT_EQ(target->PatternValues[11], 0.1 + 0.2);
    EXPECT_EQ(target->RETURN_RATIO, 0.123456789012345678);
    EXPECT_EQ(target->DESCR, "Domestic use\nand industry");
    EXPECT_TRUE(shown().empty());
}

TEST_F(TargetFormTest, SpecificRowsAreStoredByYearAndEmptyRowsDropped) {
    form.ObjectToForm(*target);
    data().SetRowCount(5);
    const QString years[] = {"2012", "2010", "", "2011"};
    for (int row = 1; row <= 4; ++row) {
        data().SetCells(0, row, years[row - 1]);
        for (int column = 1; column <= 12; ++column)
            data().SetCells(column, row, row == 3 ? QString() : QString::number(row));
    }
    ASSERT_TRUE(form.CheckForm());
    form.FormToObject(*target);
    ASSERT_EQ(target->curve_target.size(), 3u);
    EXPECT_EQ(target->curve_target[0].YEAR, 2010);
    EXPECT_EQ(target->curve_target[1].YEAR, 2011);
    EXPECT_EQ(target->curve_target[2].YEAR, 2012);
    EXPECT_EQ(target->curve_target[0].Values, std::vector<double>(12, 2));
    EXPECT_EQ(target->curve_target[2].Values, std::vector<double>(12, 1));
}

TEST_F(TargetFormTest, NewAndDeleteLine) {
    form.ObjectToForm(*target);
    form.NewLineClick();
    EXPECT_EQ(data().RowCount(), 4);
    data().SetSelection({1, 1, 1, 1});
    form.DeleteLineClick();
    ASSERT_EQ(data().RowCount(), 3);
    EXPECT_EQ(data().Cells(0, 1), "2012");
    data().SetSelection({1, 1, 1, 1});
    form.DeleteLineClick();
    form.DeleteLineClick();
    // The last data row is emptied, not removed.
    ASSERT_EQ(data().RowCount(), 2);
    EXPECT_TRUE(data().Cells(0, 1).isEmpty());
    EXPECT_EQ(data().Cells(0, 0), "Year");
}

TEST_F(TargetFormTest, EveryFailedRuleIsOneErrorAndTheTargetStaysAsItWas) {
    const char* name = "The item should have a name";
    const char* reference = "The target should have a reference";
    const char* real = "The target should have real values";
    const char* ratio = "The return ratio should have a real value between 0..0.999";
    const char* priority = "A target priority should be given";
    const char* year = "The target year should have an integer value greater than 1899";
    const char* initialReal = "The initial target should have real values";
    struct Case {
        QString name, constant, ratio, year1, year2, cellA, cellB, initialValue;
        bool constantMode;
        int priorityIndex;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"T", "1", "0.999", "1900", "", "1", "", "", false, 0, {}},
        {"T", "", "0", "", "", "", "", "", false, 7, {}},
        {"",
         "x",
         "1",
         "1899",
         "1800",
         "a",
         "b",
         "c",
         false,
         -1,
         {name, real, ratio, priority, year, real, real, initialReal}},
        {"T", "1", "", "2000", "19x", "1", "1", "1", false, 0, {ratio, year}},
        {"T", "1", "-0.1", "2000", "", "", "", "", false, 0, {ratio}},
        // In constant mode the grids are not checked.
        {"T", "1", "0", "1899", "", "a", "", "c", true, 0, {}},
    };
    const auto before = storedBits(*target);
    for (const Case& c : cases) {
        messageWindow.shown.clear();
        form.ObjectToForm(*target);
        design.EdtName->setText(c.name);
        design.EdtConstVal->setText(c.constant);
        design.EdtReturnRatio->setText(c.ratio);
        form.SetConstantMode(c.constantMode);
        design.cmbBoxPriority->setCurrentIndex(c.priorityIndex);
        data().SetCells(0, 1, c.year1);
        data().SetCells(0, 2, c.year2);
        data().SetCells(1, 1, c.cellA);
        data().SetCells(1, 2, c.cellB);
        data().SetCells(2, 2, c.cellB);
        initial().SetCells(3, 1, c.initialValue);
        EXPECT_EQ(form.CheckForm(), c.messages.empty()) << c.name.toStdString();
        EXPECT_EQ(shownLines(), errorLines(c.messages)) << c.year1.toStdString();
        EXPECT_EQ(storedBits(*target), before);
    }
    // No reference selected.
    messageWindow.shown.clear();
    form.ObjectToForm(*target);
    design.CmbBoxRef->setCurrentIndex(-1);
    EXPECT_FALSE(form.CheckForm());
    EXPECT_EQ(shownLines(), errorLines({reference}));
}

TEST_F(TargetFormTest, AHiddenReturnRatioIsNotCheckedAndKeepsItsValue) {
    target->CATEGORY = model::TTargetCategory::MinFlow;
    target->REF = aqueduct;
    target->RETURN_NODE = nullptr;
    target->RETURN_RATIO = model::kMissingValue;
    const auto before = storedBits(*target);
    form.ObjectToForm(*target);
    EXPECT_TRUE(design.EdtReturnRatio->isHidden());
    ASSERT_TRUE(form.CheckForm());
    form.FormToObject(*target);
    EXPECT_EQ(storedBits(*target), before);
}

TEST_F(TargetFormTest, AConstantTargetWithUnreadableGridsKeepsItsStoredValues) {
    form.ObjectToForm(*target);
    form.SetConstantMode(true);
    design.EdtConstVal->setText("7");
    data().SetCells(4, 1, "not a number");
    initial().SetCells(4, 1, "neither");
    ASSERT_TRUE(form.CheckForm());
    const auto pattern = target->PatternValues;
    const auto specific = target->curve_target;
    form.FormToObject(*target);
    EXPECT_TRUE(target->USE_CONST_VAL);
    EXPECT_EQ(target->CONST_DATA_VAL, 7.0);
    EXPECT_EQ(target->PatternValues, pattern);
    ASSERT_EQ(target->curve_target.size(), specific.size());
    EXPECT_EQ(target->curve_target[0].Values, specific[0].Values);
}

TEST_F(TargetFormTest, StoredArraysOfAnotherTimeStepFillOnlyTheGrid) {
    scenario->SetTimeStep(model::TScenarioTimeStep::Year);
    form.ObjectToForm(*target);
    ASSERT_EQ(initial().ColCount(), 1);
    EXPECT_EQ(initial().Cells(0, 1), "30.1");
    ASSERT_EQ(data().ColCount(), 2);
    EXPECT_EQ(data().Cells(1, 2), "40");
    EXPECT_EQ(design.labFixDCUnits->text(), "hm3/Year");
}

TEST_F(TargetFormTest, ChangingThePriorityReordersTheTargets) {
    auto* second = new model::TTarget(*scenario);
    second->CATEGORY = model::TTargetCategory::Irrigation;
    second->REF = junction;
    second->PRIORITY = 3;
    scenario->SortTargetsByPriority();
    ASSERT_EQ(scenario->Targets()[0], target);
    form.ObjectToForm(*target);
    design.cmbBoxPriority->setCurrentIndex(4);
    ASSERT_TRUE(form.CheckForm());
    form.FormToObject(*target);
    EXPECT_EQ(scenario->Targets()[0], second);
    EXPECT_EQ(scenario->Targets()[1], target);
}

using TargetFormExample = ui_test::ExampleScenarioTest;

TEST_F(TargetFormExample, OpenAndOkLeavesTheExampleTargetsBitIdentical) {
    ui::TTargetForm form;
    const int count = opened().Targets().Count();
    ASSERT_GT(count, 0);
    // OK re-sorts the list by priority, which the opened list already is; walk a copy all the same.
    std::vector<model::TTarget*> targets;
    for (model::TTarget* target : opened().Targets())
        targets.push_back(target);
    for (model::TTarget* target : targets) {
        const auto before = storedBits(*target);
        form.ObjectToForm(*target);
        ASSERT_TRUE(form.CheckForm()) << target->NAME();
        form.FormToObject(*target);
        EXPECT_EQ(storedBits(*target), before) << target->NAME();
    }
    EXPECT_TRUE(messageWindow.shown.empty());
}

} // namespace
