#include "ui/editor/rulesSetForm.h"

#include "model/network/reservoir.h"
#include "model/rules/rulesSet.h"
#include "model/run/simulation.h"
#include "ui/common/kvStringGrid.h"
#include "ui/editor/rulesChartForm.h"
#include "ui/editor/rulesForm.h"
#include "ui/editor/tests/formFixture.h"
#include "ui_rulesForm.h"
#include "ui_rulesSetForm.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using ui_test::whenShown;

class RulesSetFormTest : public ui_test::FormTest {
protected:
    RulesSetFormTest() {
        first->SetNAME("Wet years");
        second->SetNAME("Dry years");
        form.SetScenario(*scenario);
    }

    ui::TKvStringGrid& list() { return *design.StrGrdRulesSet; }
    void selectRow(int row) { list().SetSelection({0, row, 2, row}); }

    model::TReservoir* reservoir = new model::TReservoir(*scenario);
    model::TRulesSet* first = new model::TRulesSet(*scenario);
    model::TRulesSet* second = new model::TRulesSet(*scenario);
    ui::TRulesForm rulesForm;
    ui::TRulesReservoirChartForm chartForm;
    ui::TRulesSetForm form{rulesForm, chartForm};
    Ui::TRulesSetForm& design = form.Design();
};

TEST_F(RulesSetFormTest, TheListShowsEverySetWithItsStatus) {
    ASSERT_EQ(list().RowCount(), 3);
    EXPECT_EQ(list().Cells(0, 0), "Nr");
    EXPECT_EQ(list().Cells(2, 0), "Last status");
    EXPECT_EQ(list().Cells(0, 2), "2");
    EXPECT_EQ(list().Cells(1, 2), "Dry years");
    EXPECT_EQ(list().Cells(2, 2), "Not evaluated");
    EXPECT_EQ(form.SetOfRow(1), first);
    ui_test::keepScreenshot(form, "rulesSetForm");
}

TEST_F(RulesSetFormTest, OpenAndDeleteOnARowWithoutASetDoNothing) {
    delete second;
    delete first;
    form.FillList();
    ASSERT_EQ(list().RowCount(), 2);
    selectRow(1);
    form.BitBtn3Click(); // no form opens: a modal loop would hang here
    form.BitBtn4Click();
    form.BitBtn1Click();
    EXPECT_EQ(scenario->RulesSets().Count(), 0);
    EXPECT_TRUE(list().Cells(1, 1).isEmpty());
}

TEST_F(RulesSetFormTest, DeleteFreesTheSelectedSetAndTheRunForgetsIt) {
    auto* run = new model::TSimulation(*scenario, second);
    ASSERT_EQ(run->RulesSet, second);
    selectRow(2);
    form.BitBtn4Click();
    EXPECT_EQ(scenario->RulesSets().Count(), 1);
    EXPECT_EQ(run->RulesSet, nullptr);
    EXPECT_EQ(list().Cells(1, 1), "Wet years");
    EXPECT_TRUE(list().Cells(1, 2).isEmpty());
}

TEST_F(RulesSetFormTest, OpenEditsTheSelectedSetAndRefillsTheList) {
    selectRow(2);
    whenShown(rulesForm, [&] {
        EXPECT_EQ(rulesForm.Design().EdtName->text(), "Dry years");
        rulesForm.Design().EdtName->setText("Very dry years");
        rulesForm.Design().Button2->click();
    });
    design.BitBtn3->click();
    EXPECT_EQ(second->NAME(), "Very dry years");
    EXPECT_EQ(list().Cells(1, 2), "Very dry years");
}

TEST_F(RulesSetFormTest, NewAddsASetToTheList) {
    whenShown(rulesForm, [&] { rulesForm.Design().Button2->click(); });
    design.BitBtn2->click();
    EXPECT_EQ(scenario->RulesSets().Count(), 3);
    EXPECT_EQ(list().RowCount(), 4);
}

TEST_F(RulesSetFormTest, SimulateRunsTheSelectedSetThroughTheHook) {
    std::vector<model::TRulesSet*> runs;
    form.SimulateWithRules = [&](model::TRunScenario& runScenario, model::TRulesSet& set) {
        EXPECT_EQ(&runScenario, scenario);
        runs.push_back(&set);
        return true;
    };
    selectRow(1);
    design.BitBtn1->click();
    EXPECT_EQ(runs, std::vector<model::TRulesSet*>{first});
}

TEST_F(RulesSetFormTest, ARunRefusedByValidationIsFreedAndTheListStays) {
    // The reservoir has no curve and no levels: the validation refuses the run.
    selectRow(1);
    design.BitBtn1->click();
    EXPECT_EQ(scenario->Simulations().Count(), 0);
    EXPECT_FALSE(shown().empty());
    EXPECT_EQ(list().Cells(2, 1), "Not evaluated");
}

} // namespace
