#include "app/formMObjFkt.h"
#include "app/frmObjFktCriterion.h"
#include "app/tests/runFixture.h"
#include "model/network/nodes.h"
#include "model/network/target.h"
#include "model/objectives/objectiveFunction.h"
#include "model/session/morvaneScenario.h"
#include "model/testing/modelFixture.h"
#include "ui/common/kvStringGrid.h"
#include "ui/editor/tests/formFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace app_test {
namespace {

using model::TCriterionType;

class ObjectiveFormsTest : public RunTest {
protected:
    ObjectiveFormsTest() : RunTest(1) {}

    app::TFormMObjFkt& form() const { return forms().FormMObjFkt(); }
    app::TFormObjFktCriterion& criterionForm() const { return forms().FormObjFktCriterion(); }
    template <typename Control> Control& in(QWidget& parent, const char* name) const {
        return *parent.findChild<Control*>(name);
    }
    // New criterion, answered on the criterion form: the type at `typeIndex` of the offered list.
    void newCriterion(int typeIndex, const char* weight) {
        ui_test::whenShown(criterionForm(), [this, typeIndex, weight] {
            auto& types = in<QComboBox>(criterionForm(), "cmbBoxCritType");
            types.setCurrentIndex(typeIndex);
            emit types.activated(typeIndex);
            in<QLineEdit>(criterionForm(), "edtCoeff").setText(weight);
            in<QPushButton>(criterionForm(), "BitBtnOK").click();
        });
        form().BitBtnNewCritClick();
    }

    model_testing::RecordingMessageWindow messageWindow;

private:
    model::ScopedModelPorts messagePorts_{&messageWindow, nullptr, nullptr};
};

TEST_F(ObjectiveFormsTest, ReferenceLessTypesAreOfferedOnceAndComeBackWhenDeleted) {
    form().ResetForm(opened());
    form().NewTab();
    EXPECT_EQ(form().AvailableTypes().size(), 8u);
    newCriterion(1, "2"); // Total energy consumption
    EXPECT_EQ(form().AvailableTypes().size(), 7u);
    EXPECT_EQ(form().ActiveGrid().Cells(1, 1), "Total energy consumption");
    EXPECT_EQ(form().ActiveGrid().Cells(2, 1), "-");
    EXPECT_EQ(form().ActiveGrid().RowCount(), 3);
    form().ActiveGrid().SetSelection({0, 1, 3, 1});
    form().BitBtnDeleteCritClick();
    EXPECT_EQ(form().AvailableTypes().size(), 8u);
    EXPECT_EQ(form().ActiveGrid().RowCount(), 2);
    form().ClearTabs();
}

TEST_F(ObjectiveFormsTest, AnEmptyTabBlocksOkWithItsCaption) {
    form().ResetForm(opened());
    form().NewTab();
    EXPECT_FALSE(form().CheckForm());
    ASSERT_FALSE(messageWindow.shown.empty());
    EXPECT_EQ(messageWindow.shown.back(),
              ui_test::errorLines({"The objective function Obj. Function  1 has no criteria"}));
    form().ClearTabs();
}

TEST_F(ObjectiveFormsTest, TheReferencesFollowTheCriterionType) {
    criterionForm().Fill(opened(), {7, 10});
    auto& references = in<QComboBox>(criterionForm(), "cmbBoxRef");
    EXPECT_EQ(references.count(), opened().Nodes().Count());
    EXPECT_EQ(references.currentIndex(), references.count() - 1);
    criterionForm().SetCriterionType(10);
    int consumption = 0;
    for (const model::TTarget* target : opened().Targets())
        consumption += target->CATEGORY == model::TTargetCategory::Irrigation ||
                       target->CATEGORY == model::TTargetCategory::WaterSupply;
    EXPECT_EQ(references.count(), consumption);
    criterionForm().SetCriterionType(4);
    EXPECT_EQ(references.count(), 0);
    EXPECT_FALSE(references.isEnabled());
}

TEST_F(ObjectiveFormsTest, ANewFunctionIsStoredOnOkAndAnEditChangesOnlyTheWeight) {
    ui_test::whenShown(form(), [this] {
        in<QLineEdit>(form(), "EdtName").setText("Costs");
        newCriterion(0, "1.5"); // Total power generation benefit
        newCriterion(2, "4");   // Annual withdrawal of the last node, once type 3 is taken
        in<QPushButton>(form(), "Button2").click();
    });
    model::TMultiObjectiveFunction* item = nullptr;
    ASSERT_TRUE(forms().NewObjectiveFunctionCallback(item));
    auto& function = *item;
    EXPECT_EQ(function.NAME(), "Costs");
    ASSERT_EQ(function.Count(), 1);
    const model::TObjectiveFunction& criteria = *function.GetObjectiveFunction(0);
    ASSERT_EQ(criteria.Count(), 2);
    EXPECT_EQ(criteria.GetCriterion(0)->Type,
              static_cast<std::uint8_t>(TCriterionType::TotalPowerGenerationBenefit));
    EXPECT_EQ(criteria.GetCriterion(0)->Weight, 1.5);
    EXPECT_EQ(criteria.GetCriterion(1)->Type, static_cast<std::uint8_t>(TCriterionType::AnnualWithdrawal));
    EXPECT_EQ(criteria.GetCriterion(1)->Reference, opened().Nodes().Get(opened().Nodes().Count() - 1));

    ui_test::whenShown(form(), [this] {
        ui_test::whenShown(criterionForm(), [this] {
            EXPECT_FALSE(in<QComboBox>(criterionForm(), "cmbBoxCritType").isEnabled());
            EXPECT_FALSE(in<QComboBox>(criterionForm(), "cmbBoxRef").isEnabled());
            in<QLineEdit>(criterionForm(), "edtCoeff").setText("9");
            ui_test::keepScreenshot(criterionForm(), "formObjFktCriterion");
            in<QPushButton>(criterionForm(), "BitBtnOK").click();
        });
        form().EditCriterionRow(2);
        ui_test::keepScreenshot(form(), "formMObjFkt");
        in<QPushButton>(form(), "Button2").click();
    });
    ASSERT_TRUE(forms().EditObjectiveFunctionCallback(function));
    const model::TObjectiveFunction& edited = *function.GetObjectiveFunction(0);
    ASSERT_EQ(edited.Count(), 2);
    EXPECT_EQ(edited.GetCriterion(1)->Weight, 9);
    EXPECT_EQ(edited.GetCriterion(1)->Reference, opened().Nodes().Get(opened().Nodes().Count() - 1));
}

TEST_F(ObjectiveFormsTest, TheCriterionFormChecksItsWeightAndReference) {
    struct Case {
        std::uint8_t type;
        const char* weight;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {4, "0", {"The weight coefficient should have a positive real value"}},
        {4, "x", {"The weight coefficient should have a positive real value"}},
        {4, "0.5", {}},
        {7, "1", {}},
    };
    for (const Case& entry : cases) {
        criterionForm().Fill(opened(), {entry.type});
        in<QLineEdit>(criterionForm(), "edtCoeff").setText(entry.weight);
        messageWindow.shown.clear();
        criterionForm().CheckForm();
        EXPECT_EQ(messageWindow.shown.empty() ? std::vector<std::string>{} : messageWindow.shown.back(),
                  ui_test::errorLines(entry.errors))
            << int(entry.type) << " " << entry.weight;
    }
    model::TObjFktCriterion* criterion = nullptr;
    EXPECT_FALSE(criterionForm().NewCriterion(opened(), {}, criterion));
    EXPECT_EQ(ports.messageBox.messages().back().text, "There are no remaining criteria to use");
}

TEST_F(ObjectiveFormsTest, PropertiesObjectiveFunctionsListsTheScenariosFunctions) {
    new model::TMultiObjectiveFunction(opened());
    const ShownTable shown = tableShownBy("Objectivefunctions1");
    EXPECT_EQ(shown.rows, 1);
    EXPECT_EQ(shown.caption, "Multiobjective Function Properties");
}

} // namespace
} // namespace app_test
