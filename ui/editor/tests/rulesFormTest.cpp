#include "ui/editor/rulesForm.h"

#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/rules/rulesSet.h"
#include "ui/common/kvStringGrid.h"
#include "ui/editor/ruleRowForms.h"
#include "ui/editor/tests/formFixture.h"
#include "ui_ruleBHGroupForm.h"
#include "ui_ruleReservoirForm.h"
#include "ui_rulesForm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

using ui_test::errorLines;
using ui_test::whenShown;

class CompletedRun : public model::TRulesSetSimulation {
public:
    bool Aborted() const override { return false; }
};

class RulesFormTest : public ui_test::FormTest {
protected:
    RulesFormTest() {
        mornos->SetNAME("Mornos");
        evinos->SetNAME("Evinos");
        group->SetNAME("Boreholes of Viotikos");
        group->NODE = junction;
        set->SetNAME("Dry years");
        set->DESCR = "Tighter rules";
        set->ReservoirRules = {{{{mornos, true, "0.1", "0.2", ""}, {mornos, true, "0.3", "0.4", ""}}},
                               {{{evinos, false, "", "", "50"}, {evinos, false, "", "", "60"}}}};
        set->BHGroupRules = {{group, "0.8", "0.2"}};
    }

    ui::TKvStringGrid& reservoirs() { return *design.StrGrdResRules; }
    ui::TKvStringGrid& groups() { return *design.StrGrdBHRules; }

    model::TReservoir* mornos = new model::TReservoir(*scenario);
    model::TReservoir* evinos = new model::TReservoir(*scenario);
    model::TJunction* junction = new model::TJunction(*scenario);
    model::TBoreholeGroup* group = new model::TBoreholeGroup(*scenario);
    model::TRulesSet* set = new model::TRulesSet(*scenario);
    ui::TRulesForm form;
    Ui::TRulesForm& design = form.Design();
};

TEST_F(RulesFormTest, EditShowsTheSetAsTwoTables) {
    whenShown(form, [&] {
        EXPECT_EQ(design.EdtName->text(), "Dry years");
        EXPECT_EQ(design.Memo1->toPlainText(), "Tighter rules");
        EXPECT_FALSE(design.chckBoxSim->isChecked());
        EXPECT_TRUE(design.chckBoxNoEval->isChecked());
        EXPECT_TRUE(reservoirs().isEnabled());
        ASSERT_EQ(reservoirs().RowCount(), 3);
        EXPECT_EQ(reservoirs().Cells(0, 0), "Reservoir name");
        EXPECT_EQ(reservoirs().Cells(4, 0), "B dry");
        EXPECT_EQ(reservoirs().Cells(0, 1), "Mornos");
        EXPECT_EQ(reservoirs().Cells(4, 1), "0.4");
        // A target-volume rule shows no parameters.
        EXPECT_EQ(reservoirs().Cells(0, 2), "Evinos");
        EXPECT_TRUE(reservoirs().Cells(1, 2).isEmpty());
        EXPECT_EQ(groups().Cells(1, 0), "Upper Threshold");
        EXPECT_EQ(groups().Cells(1, 1), "0.8");
        EXPECT_EQ(groups().Cells(2, 1), "0.2");
        ui_test::keepScreenshot(form, "rulesForm");
        design.PageControl1->setCurrentIndex(1);
        ui_test::keepScreenshot(form, "rulesFormReservoirs");
        design.PageControl1->setCurrentIndex(2);
        ui_test::keepScreenshot(form, "rulesFormBoreholes");
        whenShown(form.ReservoirRuleForm(), [&] {
            auto& rule = form.ReservoirRuleForm().Design();
            EXPECT_EQ(rule.EdtA->text(), "0.1");
            EXPECT_EQ(rule.EdtBDry->text(), "0.4");
            ui_test::keepScreenshot(form.ReservoirRuleForm(), "ruleReservoirForm");
            rule.EdtB->setText("0.25");
            rule.BitBtnOK->click();
        });
        form.EditReservoirRow(1);
        EXPECT_EQ(reservoirs().Cells(2, 1), "0.25");
        whenShown(form.BHGroupRuleForm(), [&] {
            auto& rule = form.BHGroupRuleForm().Design();
            EXPECT_EQ(rule.EdtLoThresh->text(), "0.2");
            EXPECT_EQ(rule.EdtUpThresh->text(), "0.8");
            ui_test::keepScreenshot(form.BHGroupRuleForm(), "ruleBHGroupForm");
            rule.EdtLoThresh->setText("0.1");
            rule.BitBtnOK->click();
        });
        form.EditBHGroupRow(1);
        EXPECT_EQ(groups().Cells(2, 1), "0.1");
        design.Memo1->setPlainText("Tighter rules for dry years");
        design.Button2->click();
    });
    EXPECT_TRUE(form.EditRulesSet(*set));
    EXPECT_EQ(set->ReservoirRules[0][0].B, "0.25");
    EXPECT_EQ(set->ReservoirRules[0][1].A, "0.3");
    EXPECT_EQ(set->BHGroupRules[0].LowerThreshold, "0.1");
    EXPECT_EQ(set->DESCR, "Tighter rules for dry years");
    // Evinos stays a target-volume rule with its volumes.
    EXPECT_FALSE(set->ReservoirRules[1][0].Parametric);
    EXPECT_EQ(set->ReservoirRules[1][1].TargetVolume, "60");
    EXPECT_TRUE(shown().empty());
}

TEST_F(RulesFormTest, EmptyWetCellsMakeBothSeasonsNonParametricAndKeepTheirTexts) {
    form.ObjectToForm(*set);
    reservoirs().SetCells(1, 1, "");
    reservoirs().SetCells(2, 1, "");
    reservoirs().SetCells(3, 1, "0.9");
    form.FormToObject(*set);
    const model::TReservoirRulePair& pair = set->ReservoirRules[0];
    EXPECT_FALSE(pair[0].Parametric);
    EXPECT_FALSE(pair[1].Parametric);
    EXPECT_EQ(pair[0].A, "0.1");
    EXPECT_EQ(pair[1].A, "0.3");
}

TEST_F(RulesFormTest, ANewReservoirGetsItsPairAppended) {
    auto* kremasta = new model::TReservoir(*scenario);
    form.ObjectToForm(*set);
    reservoirs().SetCells(2, 3, "0.5");
    form.FormToObject(*set);
    ASSERT_EQ(set->ReservoirRules.size(), 3u);
    EXPECT_EQ(set->ReservoirRules[2][0].Reservoir, kremasta);
    EXPECT_TRUE(set->ReservoirRules[2][1].Parametric);
    EXPECT_EQ(set->ReservoirRules[2][0].B, "0.5");
    EXPECT_TRUE(set->ReservoirRules[2][1].B.empty());
}

TEST_F(RulesFormTest, WithoutBoreholeGroupsTheirTabIsHiddenAndTheirRulesStay) {
    delete group;
    const auto rules = set->BHGroupRules.size();
    form.ObjectToForm(*set);
    EXPECT_FALSE(design.PageControl1->isTabVisible(2));
    EXPECT_TRUE(design.PageControl1->isTabVisible(1));
    form.FormToObject(*set);
    EXPECT_EQ(set->BHGroupRules.size(), rules);
}

TEST_F(RulesFormTest, ASetOfACompletedRunIsReadOnlyButKeepsItsNameEditable) {
    CompletedRun run;
    set->Simulation = &run;
    form.ObjectToForm(*set);
    EXPECT_TRUE(design.chckBoxSim->isChecked());
    EXPECT_FALSE(design.chckBoxNoEval->isChecked());
    EXPECT_FALSE(reservoirs().isEnabled());
    EXPECT_FALSE(groups().isEnabled());
    form.EditReservoirRow(1); // no row form opens on a disabled grid
    design.EdtName->setText("Used");
    form.FormToObject(*set);
    EXPECT_EQ(set->NAME(), "Used");
    set->Simulation = nullptr;
}

TEST_F(RulesFormTest, ANewSetIsNamedAfterTheNextIdAndCancelCreatesNone) {
    const int sets = scenario->RulesSets().Count();
    whenShown(form, [&] {
        EXPECT_EQ(design.EdtName->text(),
                  "RS" + QString::number(model::LastUsedID(*scenario, model::kRulesSetsSequence) + 1));
        design.EdtName->clear();
        design.Button2->click();
        EXPECT_EQ(shownLines(), errorLines({"The item should have a name"}));
        design.Button3->click();
    });
    model::TRulesSet* created = set;
    EXPECT_FALSE(form.NewRulesSet(created));
    EXPECT_EQ(created, nullptr);
    EXPECT_EQ(scenario->RulesSets().Count(), sets);

    whenShown(form, [&] {
        reservoirs().SetCells(1, 2, "0.5");
        design.Button2->click();
    });
    ASSERT_TRUE(form.NewRulesSet(created));
    EXPECT_EQ(scenario->RulesSets().Count(), sets + 1);
    ASSERT_EQ(created->ReservoirRules.size(), 2u);
    EXPECT_FALSE(created->ReservoirRules[0][0].Parametric);
    EXPECT_TRUE(created->ReservoirRules[1][0].Parametric);
    ASSERT_EQ(created->BHGroupRules.size(), 1u);
    EXPECT_EQ(created->BHGroupRules[0].BoreholeGroup, group);
}

TEST_F(RulesFormTest, TheReservoirRowRulesInTheirOrder) {
    const char* aWet = "The Parameter A (for the wet season) should have a positive real value";
    const char* aDry = "The Parameter A for the dry season should have a positive real value";
    const char* bWet = "The Parameter B (for the wet season) should have a positive real value";
    const char* bDry = "The Parameter B for the dry season should have a positive real value";
    struct Case {
        QString a, b, aDry, bDry;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"", "", "", "", {}},
        {"0", "1.5", "0", "2", {}},
        {"-1", "x", "-0.1", "y", {aWet, aDry, bWet, bDry}},
        {"1", "", "", "-3", {bDry}},
    };
    ui::TFormRuleReservoir& rule = form.ReservoirRuleForm();
    for (const Case& c : cases) {
        messageWindow.shown.clear();
        rule.ShowRule(true, c.a, c.b, c.aDry, c.bDry);
        EXPECT_EQ(rule.CheckForm(), c.messages.empty());
        EXPECT_EQ(shownLines(), errorLines(c.messages)) << c.a.toStdString();
    }
}

TEST_F(RulesFormTest, TheBoreholeRowRulesInTheirOrder) {
    const char* upper = "The upper threshold should be blank or have a real value between 0..1";
    const char* lower = "The lower threshold should be blank or have a real value between 0..1";
    const char* order =
        "The value of the upper threshold should be greater than the value of the lower threshold";
    struct Case {
        QString lowerText, upperText;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"", "", {}},
        {"0", "1", {}},
        {"0.4", "0.4", {order}},
        {"", "abc", {upper}},
        {"1.5", "-1", {upper, lower, order}},
        {"x", "", {lower}},
        {"0.9", "0.1", {order}},
    };
    ui::TFormRuleBHGroup& rule = form.BHGroupRuleForm();
    for (const Case& c : cases) {
        messageWindow.shown.clear();
        rule.ShowRule(c.lowerText, c.upperText);
        EXPECT_EQ(rule.CheckForm(), c.messages.empty());
        EXPECT_EQ(shownLines(), errorLines(c.messages))
            << c.lowerText.toStdString() << c.upperText.toStdString();
    }
}

TEST_F(RulesFormTest, CancelInARowFormLeavesTheRow) {
    form.ObjectToForm(*set);
    whenShown(form.ReservoirRuleForm(), [&] {
        form.ReservoirRuleForm().Design().EdtA->setText("9");
        form.ReservoirRuleForm().Design().BitBtnCancel->click();
    });
    form.EditReservoirRow(1);
    EXPECT_EQ(reservoirs().Cells(1, 1), "0.1");
}

} // namespace
