#include "model/network/conduits.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "ui/editor/boreholeForm.h"
#include "ui/editor/inflowForm.h"
#include "ui/editor/riverForm.h"
#include "ui/editor/tests/formFixture.h"
#include "ui_boreholeForm.h"
#include "ui_inflowForm.h"
#include "ui_riverForm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using ui_test::errorLines;
using ui_test::whenShown;

class RiverFormTest : public ui_test::FormTest {
protected:
    RiverFormTest() {
        upstream->SetNAME("Mornos");
        downstream->SetNAME("Evinos");
        river->NODE_UP = upstream;
        river->NODE_DOWN = downstream;
        river->SetNAME("Lower Mornos");
        river->LeakageCoefficient = 0.125;
        river->vis_virtual_element = true;
    }

    model::TJunction* upstream = new model::TJunction(*scenario);
    model::TJunction* downstream = new model::TJunction(*scenario);
    model::TRiver* river = new model::TRiver(*scenario);
    ui::TRiverForm form;
    Ui::TRiverForm& design = form.Design();
};

TEST_F(RiverFormTest, EditShowsTheSegmentAndOkStoresTheEdits) {
    whenShown(form, [&] {
        EXPECT_EQ(design.EdtName->text(), "Lower Mornos");
        EXPECT_EQ(design.EdtUpstream->text(), "Mornos");
        EXPECT_EQ(design.EdtDownstream->text(), "Evinos");
        EXPECT_FALSE(design.EdtUpstream->isEnabled());
        EXPECT_EQ(design.EdtFixLeak->text(), "0.125");
        EXPECT_TRUE(design.rbVirtualElement->isChecked());
        EXPECT_FALSE(design.BitBtnOK->isDefault());
        ui_test::keepScreenshot(form, "riverForm");
        design.EdtFixLeak->setText("1");
        design.rbRealElement->setChecked(true);
        design.BitBtnOK->click();
    });
    EXPECT_TRUE(form.EditRiver(*river));
    EXPECT_EQ(river->LeakageCoefficient, 1.0);
    EXPECT_FALSE(river->vis_virtual_element);
    EXPECT_EQ(river->NODE_UP, upstream);
    EXPECT_TRUE(shown().empty());
}

TEST_F(RiverFormTest, EveryFailedRuleIsOneErrorAndTheSegmentStaysAsItWas) {
    const char* leakage = "The leakage coefficient should have a real value between 0..1";
    struct Case {
        QString name, coefficient;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"R", "0", {}},          {"R", "", {}},           {"R", "-0.1", {leakage}},
        {"R", "1.5", {leakage}}, {"R", "abc", {leakage}}, {"", "2", {"The item should have a name", leakage}},
    };
    for (const Case& c : cases) {
        messageWindow.shown.clear();
        form.ObjectToForm(*river);
        design.EdtName->setText(c.name);
        design.EdtFixLeak->setText(c.coefficient);
        EXPECT_EQ(form.CheckForm(), c.messages.empty()) << c.coefficient.toStdString();
        EXPECT_EQ(shownLines(), errorLines(c.messages)) << c.coefficient.toStdString();
    }
    EXPECT_EQ(river->LeakageCoefficient, 0.125);
    EXPECT_EQ(river->NAME(), "Lower Mornos");
}

TEST_F(RiverFormTest, AnEmptyCoefficientStoresTheMissingValue) {
    form.ObjectToForm(*river);
    design.EdtFixLeak->clear();
    form.FormToObject(*river);
    EXPECT_EQ(river->LeakageCoefficient, -31111.0);
    form.ObjectToForm(*river);
    EXPECT_EQ(design.EdtFixLeak->text(), "");
}

class BoreholeFormTest : public ui_test::FormTest {
protected:
    BoreholeFormTest() {
        node->SetNAME("Yliki");
        group->NODE = node;
        group->SetNAME("Yliki boreholes");
        group->SPEC_ENERGY = 0.45;
        group->THRESHOLD_UP = 0.6;
        group->THRESHOLD_LO = 0.2;
        group->PUMP_CAPACITY = 3.5;
        group->ACTIVATION_COST = model::kMissingValue;
        group->UNIT_PUMP_COST = 0.07;
    }

    model::TJunction* node = new model::TJunction(*scenario);
    model::TBoreholeGroup* group = new model::TBoreholeGroup(*scenario);
    ui::TBoreholeForm form;
    Ui::TBoreholeForm& design = form.Design();
};

TEST_F(BoreholeFormTest, EditShowsTheGroupAndOkStoresTheEdits) {
    scenario->common_bh_threshold = true;
    whenShown(form, [&] {
        EXPECT_EQ(design.EdtNode->text(), "Yliki");
        EXPECT_EQ(design.EdtEnCons->text(), "0.45");
        EXPECT_EQ(design.EdtUpThresh->text(), "0.6");
        EXPECT_EQ(design.EdtLoThresh->text(), "0.2");
        EXPECT_EQ(design.EdtMaxDis->text(), "3.5");
        EXPECT_EQ(design.edtActivationCost->text(), "");
        EXPECT_EQ(design.edtCostEnergyUnit->text(), "0.07");
        EXPECT_TRUE(design.Panel2->isVisible());
        EXPECT_EQ(design.PageControl1->currentIndex(), 0);
        ui_test::keepScreenshot(form, "boreholeForm");
        design.EdtUpThresh->clear();
        design.EdtLoThresh->clear();
        design.edtActivationCost->setText("12");
        design.Button2->click();
    });
    EXPECT_TRUE(form.EditBorehole(*group));
    EXPECT_EQ(group->THRESHOLD_UP, -31111.0);
    EXPECT_EQ(group->THRESHOLD_LO, -31111.0);
    EXPECT_EQ(group->ACTIVATION_COST, 12.0);
    EXPECT_EQ(group->SPEC_ENERGY, 0.45);
    EXPECT_TRUE(shown().empty());

    scenario->common_bh_threshold = false;
    form.ObjectToForm(*group);
    EXPECT_FALSE(design.Panel2->isVisibleTo(&form));
}

TEST_F(BoreholeFormTest, EveryFailedRuleIsOneErrorInTheOrderOfTheRules) {
    const std::string order =
        "The value of the upper threshold should be greater than the value of the lower threshold";
    struct Case {
        QString upper, lower, energy, activation, unitCost, discharge;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"0.6", "0.5", "", "", "", "", {}},
        {"0.5", "0.5", "", "", "", "", {order}},
        {"1.2", "0.5", "", "", "", "", {"The upper threshold should have a real value between 0..1"}},
        {"1.2",
         "1.5",
         "",
         "",
         "",
         "",
         {"The upper threshold should have a real value between 0..1",
          "The lower threshold should have a real value between 0..1", order}},
        {"",
         "",
         "-1",
         "x",
         "-0.5",
         "-2",
         {"The specific energy should have a positive real value",
          "The activation cost should have a positive real value",
          "The cost per energy unit should have a positive real value",
          "The maximum discharge should have a positive real value"}},
        {"", "", "0", "0", "0", "0", {}},
    };
    for (const Case& c : cases) {
        messageWindow.shown.clear();
        form.ObjectToForm(*group);
        design.EdtUpThresh->setText(c.upper);
        design.EdtLoThresh->setText(c.lower);
        design.EdtEnCons->setText(c.energy);
        design.edtActivationCost->setText(c.activation);
        design.edtCostEnergyUnit->setText(c.unitCost);
        design.EdtMaxDis->setText(c.discharge);
        EXPECT_EQ(form.CheckForm(), c.messages.empty());
        EXPECT_EQ(shownLines(), errorLines(c.messages))
            << c.upper.toStdString() << " " << c.lower.toStdString();
    }
    EXPECT_EQ(group->THRESHOLD_UP, 0.6);
}

TEST(InflowFormStandalone, CaptionAndSeriesRowHeaders) {
    ui::TInflowForm form;
    EXPECT_EQ(form.windowTitle(), "Inflow");
    EXPECT_EQ(form.Design().TSStrGrid->ColCount(), 3);
}

class InflowFormTest : public ui_test::FormTest {
protected:
    InflowFormTest() {
        node->SetNAME("Mornos");
        inflow->NODE = node;
        inflow->SetNAME("Mornos inflow");
    }

    model::TJunction* node = new model::TJunction(*scenario);
    model::TInflow* inflow = new model::TInflow(*scenario);
    ui::TInflowForm form;
    Ui::TInflowForm& design = form.Design();
};

TEST_F(InflowFormTest, EditShowsNodeAndSeriesRowAndOkStoresTheName) {
    whenShown(form, [&] {
        EXPECT_EQ(design.EdtName->text(), "Mornos inflow");
        EXPECT_EQ(design.EdtNode->text(), "Mornos");
        EXPECT_EQ(design.TSStrGrid->Cells(0, 0), "Code");
        EXPECT_EQ(design.TSStrGrid->Cells(1, 0), "Name");
        EXPECT_EQ(design.TSStrGrid->Cells(2, 0), "Start date");
        EXPECT_EQ(design.TSStrGrid->RowCount(), 2);
        ui_test::keepScreenshot(form, "inflowForm");
        design.EdtName->clear();
        design.Button2->click();
        EXPECT_EQ(shownLines(), errorLines({"The item should have a name"}));
        EXPECT_TRUE(form.isVisible());
        design.EdtName->setText("Upper Mornos inflow");
        design.Button2->click();
    });
    EXPECT_TRUE(form.EditInflow(*inflow));
    EXPECT_EQ(inflow->NAME(), "Upper Mornos inflow");
    EXPECT_EQ(inflow->NODE, node);
}

} // namespace
