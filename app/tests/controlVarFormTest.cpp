#include "app/formControlVar.h"
#include "app/tests/mainFormFixture.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "model/objectives/controlVariables.h"
#include "model/session/morvaneScenario.h"
#include "model/testing/modelFixture.h"
#include "ui/common/kvStringGrid.h"
#include "ui/editor/tests/formFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace app_test {
namespace {

using platform::MessageButton;

// One reservoir with parametric rules, one with the target-volume rule, one borehole group, an
// irrigation target and a no-spill target.
class ControlVarFormTest : public MainFormTest {
protected:
    ControlVarFormTest() {
        reservoir = new model::TReservoir(current());
        reservoir->SetNAME("R1");
        auto* other = new model::TReservoir(current());
        other->SetNAME("R2");
        other->OPER_RULE_TYPE = model::kTargetVolumeRule;
        group = new model::TBoreholeGroup(current());
        group->SetNAME("BH1");
        irrigation = new model::TTarget(current());
        irrigation->SetNAME("T1");
        irrigation->CATEGORY = model::TTargetCategory::Irrigation;
        auto* noSpill = new model::TTarget(current());
        noSpill->SetNAME("T2");
        noSpill->CATEGORY = model::TTargetCategory::NoSpill;
    }

    app::TFormControlVar& form() const { return forms().FormControlVar(); }
    template <typename Control> Control& field(const char* name) const {
        return *form().findChild<Control*>(name);
    }
    std::vector<std::string> texts(const std::vector<std::unique_ptr<model::TControlVariable>>& list) const {
        std::vector<std::string> shown;
        for (const auto& variable : list)
            shown.push_back(app::TFormControlVar::DisplayText(*variable));
        return shown;
    }
    // Presses the known variable of `row`, then adds it with its bounds and, if named, a resolution.
    void add(int row, const char* minimum, const char* maximum, const char* resolution = nullptr) {
        auto& known = field<ui::TKvStringGrid>("StrGridKnownControlVars");
        emit known.cellPressed(row, 0);
        if (resolution)
            field<QCheckBox>(resolution).click();
        field<QLineEdit>("edtMinVal").setText(minimum);
        field<QLineEdit>("edtMaxVal").setText(maximum);
        form().BitBtnAddClick();
    }

    model::TReservoir* reservoir = nullptr;
    model::TBoreholeGroup* group = nullptr;
    model::TTarget* irrigation = nullptr;
    model_testing::RecordingMessageWindow messageWindow;

private:
    model::ScopedModelPorts messagePorts_{&messageWindow, nullptr, nullptr};
};

TEST_F(ControlVarFormTest, OffersTheVariablesTheComponentsAllowInTheirOrder) {
    form().Load(current(), nullptr);
    EXPECT_EQ(texts(form().Known()),
              (std::vector<std::string>{"Parameter A reservoir: R1", "Parameter B reservoir: R1",
                                        "Lower threshold BH: BH1", "Upper threshold BH: BH1",
                                        "Annual irrigation node: T1"}));
    EXPECT_TRUE(form().Used().empty());
    EXPECT_EQ(form().Shown(), form().Known().front().get());
    // A rule parameter: constant or seasonal only.
    EXPECT_TRUE(field<QCheckBox>("chckBoxSeason").isEnabled());
    EXPECT_FALSE(field<QCheckBox>("chckBoxUnknownDist").isEnabled());
    form().FreeCandidates();
}

TEST_F(ControlVarFormTest, AddChecksTheBoundsAndRemoveAndClearMoveBack) {
    form().Load(current(), nullptr);
    add(1, "5", "5");
    EXPECT_EQ(ui_test::errorLines(
                  {"The maximum value of the control variable should be greater than the minimum value"}),
              messageWindow.shown.back());
    EXPECT_TRUE(form().Used().empty());
    add(1, "-0.000001", "1");
    ASSERT_EQ(form().Used().size(), 1u);
    EXPECT_EQ(form().Used()[0]->Minimum, -0.000001);
    add(1, "x", "");
    EXPECT_EQ(
        messageWindow.shown.back(),
        ui_test::errorLines({"The minimum value of the control variable should be a positive real number",
                             "The maximum value of the control variable should be a positive real number"}));
    add(4, "0", "100", "chckBoxUnknownDist"); // annual irrigation, twelve values
    ASSERT_EQ(form().Used().size(), 2u);
    EXPECT_EQ(form().Used()[1]->Distribution, 4);

    field<ui::TKvStringGrid>("StrGridUsedControlVars").SetSelection({0, 1, 0, 1});
    form().BitBtnRemoveClick();
    EXPECT_EQ(form().Used().size(), 1u);
    EXPECT_EQ(texts(form().Known()).back(), "Parameter A reservoir: R1");

    ports.messageBox.queueAnswer(MessageButton::No);
    form().BitBtnClearClick();
    EXPECT_EQ(form().Used().size(), 1u);
    ports.messageBox.queueAnswer(MessageButton::Yes);
    form().BitBtnClearClick();
    EXPECT_TRUE(form().Used().empty());
    EXPECT_EQ(ports.messageBox.messages().back().text, "Remove all used control variables?");
    form().FreeCandidates();
}

TEST_F(ControlVarFormTest, ANewSetIsStoredOnOkAndEditingMarksExactlyItsVariables) {
    ui_test::whenShown(form(), [this] {
        field<QLineEdit>("edtName").setText("Thresholds");
        add(3, "0.1", "0.9");
        ui_test::keepScreenshot(form(), "formControlVar");
        field<QPushButton>("BitBtn1").click();
    });
    model::TControlVariablesSet* item = nullptr;
    ASSERT_TRUE(forms().NewControlVariablesSetCallback(item));
    auto& set = *item;
    EXPECT_EQ(set.NAME(), "Thresholds");
    ASSERT_EQ(set.Count(), 1);
    EXPECT_EQ(set.GetItem(0)->Type, 3);
    EXPECT_EQ(set.GetItem(0)->Reference, group);
    EXPECT_EQ(set.GetItem(0)->Maximum, 0.9);

    form().Load(current(), &set);
    ASSERT_EQ(form().Used().size(), 1u);
    EXPECT_EQ(texts(form().Used()), (std::vector<std::string>{"Lower threshold BH: BH1"}));
    EXPECT_EQ(form().Used()[0]->Minimum, 0.1);
    EXPECT_EQ(form().Known().size(), 4u);
    form().FreeCandidates();
}

} // namespace
} // namespace app_test
