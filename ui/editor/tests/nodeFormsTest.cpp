#include "model/network/conduits.h"
#include "model/network/nodes.h"
#include "ui/editor/aqueductForm.h"
#include "ui/editor/boreholeForm.h"
#include "ui/editor/componentForms.h"
#include "ui/editor/inflowForm.h"
#include "ui/editor/junctionForm.h"
#include "ui/editor/nameOnlyForms.h"
#include "ui/editor/riverForm.h"
#include "ui/editor/tests/formFixture.h"
#include "ui_junctionForm.h"
#include "ui_riverNodeForm.h"
#include "ui_wtpForm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

using ui_test::errorLines;
using ui_test::whenShown;

class JunctionFormTest : public ui_test::FormTest {
protected:
    JunctionFormTest() {
        junction = new model::TJunction(*scenario);
        junction->SetNAME("Mornos junction");
        junction->vis_show_text_name = false;
        junction->ALLOW_DOWNSTREAM_FLOW = false;
        scenario->SetModified(false);
    }

    ui::TJunctionForm form;
    Ui::TJunctionForm& design = form.Design();
    model::TJunction* junction = nullptr;
};

TEST_F(JunctionFormTest, EditShowsTheValuesAndOkStoresTheEdits) {
    whenShown(form, [&] {
        EXPECT_EQ(design.EdtName->text(), "Mornos junction");
        EXPECT_FALSE(design.chkShowName->isChecked());
        EXPECT_TRUE(design.chkBoxAllowFlow->isVisibleTo(&form)); // no conduit leaves it
        EXPECT_FALSE(design.chkBoxAllowFlow->isChecked());
        ui_test::keepScreenshot(form, "junctionForm");
        design.EdtName->setText("Evinos junction");
        design.chkShowName->setChecked(true);
        design.chkBoxAllowFlow->setChecked(true);
        design.BitBtnOK->click();
    });
    EXPECT_TRUE(form.EditJunction(*junction));
    EXPECT_EQ(junction->NAME(), "Evinos junction");
    EXPECT_TRUE(junction->vis_show_text_name);
    EXPECT_TRUE(junction->ALLOW_DOWNSTREAM_FLOW);
    EXPECT_TRUE(scenario->Modified());
    EXPECT_TRUE(shown().empty());
}

TEST_F(JunctionFormTest, CancelLeavesTheJunctionAsItWas) {
    whenShown(form, [&] {
        design.EdtName->setText("Evinos junction");
        design.chkBoxAllowFlow->setChecked(true);
        design.BitBtnCancel->click();
    });
    EXPECT_FALSE(form.EditJunction(*junction));
    EXPECT_EQ(junction->NAME(), "Mornos junction");
    EXPECT_FALSE(junction->ALLOW_DOWNSTREAM_FLOW);
    EXPECT_FALSE(scenario->Modified());
}

TEST_F(JunctionFormTest, AnEmptyNameKeepsTheFormOpenWithTheValuesAsTyped) {
    whenShown(form, [&] {
        design.EdtName->clear();
        design.chkBoxAllowFlow->setChecked(true);
        design.BitBtnOK->click();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(shownLines(), errorLines({"The item has no name"}));
        EXPECT_TRUE(design.chkBoxAllowFlow->isChecked());
        design.BitBtnCancel->click();
    });
    EXPECT_FALSE(form.EditJunction(*junction));
    EXPECT_EQ(junction->NAME(), "Mornos junction");
    EXPECT_EQ(shown().size(), 1u);
}

TEST_F(JunctionFormTest, ConfirmingWithoutChangesStillMarksTheScenarioModified) {
    whenShown(form, [&] { design.BitBtnOK->click(); });
    EXPECT_TRUE(form.EditJunction(*junction));
    EXPECT_EQ(junction->NAME(), "Mornos junction");
    EXPECT_TRUE(scenario->Modified());
}

TEST_F(JunctionFormTest, AJunctionThatAConduitLeavesHidesTheFlowOptionAndKeepsItsFlag) {
    auto* downstream = new model::TJunction(*scenario);
    auto* river = new model::TRiver(*scenario);
    river->NODE_UP = junction;
    river->NODE_DOWN = downstream;
    ASSERT_FALSE(junction->IsSinkNode());

    form.ObjectToForm(*junction);
    EXPECT_FALSE(design.chkBoxAllowFlow->isVisibleTo(&form));
    form.FormToObject(*junction);
    EXPECT_FALSE(junction->ALLOW_DOWNSTREAM_FLOW);
    form.ObjectToForm(*downstream);
    EXPECT_TRUE(design.chkBoxAllowFlow->isVisibleTo(&form));
}

TEST_F(JunctionFormTest, ANewJunctionTakesTheDefaultNameAndTheFormsShowOption) {
    const int before = scenario->Junctions().Count();
    const QString expected =
        "J" + QString::number(model::LastUsedID(*scenario, model::kGentitiesSequence) + 1);
    const ui::TComponentForms forms(nullptr);
    ui::TJunctionForm& shown = forms.JunctionForm();
    Ui::TJunctionForm& shownDesign = shown.Design();
    whenShown(shown, [&] {
        EXPECT_EQ(shownDesign.EdtName->text(), expected);
        EXPECT_FALSE(shownDesign.chkShowName->isChecked());
        EXPECT_TRUE(shownDesign.chkBoxAllowFlow->isVisibleTo(&shown));
        shownDesign.BitBtnOK->click();
    });
    model::TJunction* created = nullptr;
    EXPECT_TRUE(forms.NewJunctionCallback(created));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(scenario->Junctions().Count(), before + 1);
    EXPECT_EQ(QString::fromStdString(created->NAME()), expected);
    EXPECT_FALSE(created->vis_show_text_name);
    EXPECT_TRUE(created->ALLOW_DOWNSTREAM_FLOW);
}

TEST_F(JunctionFormTest, ANewJunctionCancelledCreatesNothing) {
    const int before = scenario->Junctions().Count();
    whenShown(form, [&] { design.BitBtnCancel->click(); });
    model::TJunction* created = junction;
    EXPECT_FALSE(form.NewJunction(created));
    EXPECT_EQ(created, nullptr);
    EXPECT_EQ(scenario->Junctions().Count(), before);
}

TEST_F(JunctionFormTest, NothingOfAnEarlierOpeningLeaksIntoTheNext) {
    form.ObjectToForm(*junction);
    design.EdtName->setText("typed but cancelled");
    design.chkShowName->setChecked(true);
    auto* other = new model::TJunction(*scenario);
    other->vis_show_text_name = false;
    form.ObjectToForm(*other);
    EXPECT_EQ(design.EdtName->text().toStdString(), other->NAME());
    EXPECT_FALSE(design.chkShowName->isChecked());
}

// The plant and river node forms differ only in their design.
class NameOnlyFormTest : public ui_test::FormTest {
public:
    model::TMorvaneScenario& current() { return *scenario; }
    std::vector<std::string> lines() const { return shownLines(); }
};

template <typename Form, typename Node>
void checkNameOnlyForm(NameOnlyFormTest& test, const QString& caption, const QString& screenshot,
                       bool (Form::*edit)(Node&)) {
    Form form;
    auto& design = form.Design();
    EXPECT_EQ(form.windowTitle(), caption);
    auto* node = new Node(test.current());
    node->SetNAME("Plant A");
    whenShown(form, [&] {
        EXPECT_EQ(design.EdtName->text(), "Plant A");
        EXPECT_TRUE(design.chkShowName->isChecked());
        EXPECT_EQ(form.template findChild<QCheckBox*>("chkBoxAllowFlow"), nullptr);
        ui_test::keepScreenshot(form, screenshot);
        design.EdtName->clear();
        design.BitBtnOK->click();
        EXPECT_TRUE(form.isVisible());
        design.EdtName->setText("Plant B");
        design.chkShowName->setChecked(false);
        design.BitBtnOK->click();
    });
    EXPECT_TRUE((form.*edit)(*node));
    EXPECT_EQ(node->NAME(), "Plant B");
    EXPECT_FALSE(node->vis_show_text_name);
    EXPECT_EQ(test.lines(), errorLines({"The item has no name"}));
}

TEST_F(NameOnlyFormTest, TheWaterTreatmentPlantFormEditsNameAndShowOption) {
    checkNameOnlyForm(*this, "Water Treatment Plant", "wtpForm", &ui::TWTPForm::EditWaterTreatmentPlant);
}

TEST_F(NameOnlyFormTest, TheRiverNodeFormEditsNameAndShowOption) {
    checkNameOnlyForm(*this, "River node", "riverNodeForm", &ui::TRiverNodeForm::EditRiverNode);
}

} // namespace

namespace {

TEST(ComponentForms, OneInstanceOfEachFormLivesBetweenStartAndExit) {
    auto forms = std::make_unique<ui::TComponentForms>(nullptr);
    const QPointer<QWidget> junction = &forms->JunctionForm();
    const QPointer<QWidget> inflow = &forms->InflowForm();
    EXPECT_NE(junction, nullptr);
    EXPECT_NE(QPointer<QWidget>(&forms->WTPForm()), nullptr);
    EXPECT_NE(QPointer<QWidget>(&forms->RiverNodeForm()), nullptr);
    EXPECT_NE(QPointer<QWidget>(&forms->RiverForm()), nullptr);
    EXPECT_NE(QPointer<QWidget>(&forms->AqueductForm()), nullptr);
    EXPECT_NE(QPointer<QWidget>(&forms->BoreholeForm()), nullptr);
    EXPECT_NE(inflow, nullptr);
    forms.reset();
    EXPECT_EQ(junction, nullptr);
    EXPECT_EQ(inflow, nullptr);
}

} // namespace
