#include "app/menuCommands.h"
#include "app/tests/mainFormFixture.h"
#include "model/network/aqueductStructures.h"
#include "model/network/nodes.h"
#include "model/network/target.h"
#include "model/rules/rulesSet.h"
#include "model/session/morvaneScenario.h"
#include "platform/numberText.h"
#include "ui/common/propertiesDialog.h"
#include "ui/editor/childElements.h"
#include "ui/editor/elementData.h"
#include "ui/editor/graphicNetwork.h"
#include "ui/editor/rulesChartForm.h"
#include "ui/editor/rulesForm.h"
#include "ui/editor/rulesSetForm.h"
#include "ui/editor/targetForm.h"
#include "ui_rulesForm.h"
#include "ui_targetForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace app_test {
namespace {

using platform::MessageKind;

// Acts on a modal form once it shows, as a user would.
void whenShown(QWidget& form, std::function<void()> answer) {
    QTimer::singleShot(0, &form, [&form, answer = std::move(answer)] {
        if (form.isVisible())
            answer();
        else
            whenShown(form, answer);
    });
}

// The target tool and the target's double click on the design canvas, and the rules commands of the
// Tools and Properties menus.
class RuleCommandsTest : public MainFormTest {
protected:
    RuleCommandsTest() {
        junction->SetNAME("Athens");
        junction->SetCanvasX(120);
        junction->SetCanvasY(120);
        other->SetCanvasX(320);
        other->SetCanvasY(120);
        pump->NODE_UP = junction;
        pump->NODE_DOWN = other;
        window().RefreshNetwork();
    }

    ui::TGraphicNetwork& canvas() const { return window().DesignCanvas(); }
    ui::TGraphicNetworkElement& drawn(const model::TNet& object) const {
        return *canvas().FindElement(platform::formatInteger(object.ID()));
    }
    void trigger(const char* name) { control<QAction>(name).trigger(); }
    void select(const model::TNet& object, ui::TNetworkElementType type) {
        canvas().OnElementSelected(drawn(object), type);
    }

    model::TJunction* junction = new model::TJunction(current());
    model::TJunction* other = new model::TJunction(current());
    model::TPump* pump = new model::TPump(current());
    Ui::TTargetForm& targetDesign = forms().ComponentForms().TargetForm().Design();
};

TEST_F(RuleCommandsTest, TheTargetToolAttachesANewTargetToTheElement) {
    trigger("tbnNewTarget");
    EXPECT_EQ(window().EditMode(), 9);
    whenShown(forms().ComponentForms().TargetForm(), [&] {
        EXPECT_EQ(targetDesign.CmbBoxRef->currentText(), "Athens");
        EXPECT_FALSE(targetDesign.CmbBoxRef->isEnabled());
        targetDesign.cmbBoxPriority->setCurrentIndex(1);
        targetDesign.EdtName->setText("Athens supply");
        targetDesign.BitBtnOK->click();
    });
    select(*junction, ui::gnNode);
    ASSERT_EQ(current().Targets().Count(), 1);
    model::TTarget& target = *current().Targets()[0];
    EXPECT_EQ(target.REF, junction);
    EXPECT_EQ(window().EditMode(), 0);
    ASSERT_EQ(canvas().GetTargetCount(), 1);
    ui::TGraphicTarget& element = *canvas().GetTarget(0);
    EXPECT_EQ(ui::ElementData(element), &target);
    EXPECT_EQ(element.Caption(), "Athens supply (2)");
    EXPECT_EQ(drawn(*junction).GetTargetCount(), 1);
    if (const QByteArray folder = qgetenv("MORVANE_SCREENSHOTS"); !folder.isEmpty()) {
        window().resize(800, 500);
        window().show();
        QApplication::processEvents();
        window().grab().save(QDir(QString::fromLocal8Bit(folder)).filePath("mainWindowTarget.png"));
    }
}

TEST_F(RuleCommandsTest, ACancelledOrRefusedTargetLeavesNothingAndKeepsTheTool) {
    trigger("tbnNewTarget");
    whenShown(forms().ComponentForms().TargetForm(), [&] { targetDesign.BitBtnCancel->click(); });
    select(*junction, ui::gnNode);
    EXPECT_EQ(window().EditMode(), 9);
    select(*pump, ui::gnPump);
    EXPECT_EQ(window().EditMode(), 9);
    ASSERT_FALSE(ports.messageBox.messages().empty());
    EXPECT_EQ(ports.messageBox.messages().back().kind, MessageKind::Error);
    EXPECT_EQ(ports.messageBox.messages().back().text,
              "No target can be associated with this network element");
    EXPECT_EQ(current().Targets().Count(), 0);
    EXPECT_EQ(canvas().GetTargetCount(), 0);
}

TEST_F(RuleCommandsTest, ADoubleClickOnATargetOpensTheTargetForm) {
    auto* target = new model::TTarget(current());
    target->CATEGORY = model::TTargetCategory::WaterSupply;
    target->REF = junction;
    target->PRIORITY = 3;
    window().RefreshNetwork();
    ui::TGraphicNetworkElement& element = drawn(*target);
    whenShown(forms().ComponentForms().TargetForm(), [&] {
        EXPECT_FALSE(targetDesign.CmbBoxCat->isEnabled());
        targetDesign.EdtName->setText("Renamed");
        targetDesign.cmbBoxPriority->setCurrentIndex(0);
        targetDesign.BitBtnOK->click();
    });
    canvas().OnElementDoubleClick(element, ui::gnTarget);
    EXPECT_EQ(target->NAME(), "Renamed");
    EXPECT_EQ(element.Caption(), "Renamed (1)");
    EXPECT_EQ(window().EditMode(), 0);
}

TEST_F(RuleCommandsTest, MakeRulesKeepsTheNewSetOnlyOnOk) {
    whenShown(forms().ComponentForms().RulesForm(),
              [this] { forms().ComponentForms().RulesForm().Design().Button3->click(); });
    trigger("Makerules1");
    EXPECT_EQ(current().RulesSets().Count(), 0);
    whenShown(forms().ComponentForms().RulesForm(),
              [this] { forms().ComponentForms().RulesForm().Design().Button2->click(); });
    trigger("Makerules1");
    EXPECT_EQ(current().RulesSets().Count(), 1);
}

TEST_F(RuleCommandsTest, ShowReservoirRulesFreesItsSetAfterwards) {
    bool shown = false;
    whenShown(forms().ComponentForms().RulesReservoirChartForm(), [this, &shown] {
        shown = true;
        forms().ComponentForms().RulesReservoirChartForm().reject();
    });
    trigger("Reservoirrules1");
    EXPECT_TRUE(shown);
    EXPECT_EQ(current().RulesSets().Count(), 0);
}

TEST_F(RuleCommandsTest, RulesShowsTheListOfRulesSets) {
    new model::TRulesSet(current());
    bool shown = false;
    whenShown(forms().ComponentForms().RulesSetForm(), [this, &shown] {
        shown = true;
        EXPECT_NE(forms().ComponentForms().RulesSetForm().SetOfRow(1), nullptr);
        forms().ComponentForms().RulesSetForm().reject();
    });
    trigger("Rules1");
    EXPECT_TRUE(shown);
}

TEST_F(RuleCommandsTest, TheTargetsTableListsTheTargetsAndRedrawsAfterwards) {
    auto* target = new model::TTarget(current());
    target->REF = junction;
    // The window's one properties table.
    ui::TPropertiesDialog* table = &app::PropDlg(window());
    // A target removed in the table vanishes from the drawing.
    whenShown(table->Form(), [&] {
        EXPECT_EQ(table->Form().windowTitle(), "Target Properties");
        EXPECT_FALSE(table->ReorderAllowed);
        delete target;
        table->Form().reject();
    });
    window().RefreshNetwork();
    ASSERT_EQ(canvas().GetTargetCount(), 1);
    trigger("Targets1");
    EXPECT_EQ(canvas().GetTargetCount(), 0);
}

} // namespace
} // namespace app_test
