#include "ui/editor/reservoirForm.h"

#include "model/network/nodes.h"
#include "model/network/reservoir.h"
#include "platform/numberText.h"
#include "tests/support/recordingPorts.h"
#include "ui/common/kvStringGrid.h"
#include "ui/editor/curveChart.h"
#include "ui/editor/reservoirDataForm.h"
#include "ui/editor/tests/formFixture.h"
#include "ui_reservoirDataForm.h"
#include "ui_reservoirForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtCharts/QChart>
#include <QtCharts/QValueAxis>
#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

namespace {

using ui_test::errorLines;
using ui_test::whenShown;

// Every number the form reads or writes, as bits, so that a comparison sees the smallest change.
std::vector<std::uint64_t> storedBits(const model::TReservoir& reservoir) {
    std::vector<double> values{reservoir.SUBCAREA,
                               reservoir.MAX_LEVEL(),
                               reservoir.MIN_LEVEL(),
                               reservoir.INIT_LEVEL(),
                               double(reservoir.OPER_RULE_TYPE),
                               reservoir.TargetVolumes[0],
                               reservoir.TargetVolumes[1],
                               double(reservoir.ALLOW_DOWNSTREAM_FLOW),
                               double(reservoir.vis_show_text_name)};
    for (const model::TRuleParameters& season : reservoir.SeasonParameters)
        values.insert(values.end(), {season.A, season.B});
    const model::THsvCurve& curve = reservoir.reservoir_hsvb;
    for (const auto* column : {&curve.H, &curve.V, &curve.S}) {
        values.push_back(double(column->size()));
        values.insert(values.end(), column->begin(), column->end());
    }
    values.push_back(double(reservoir.reservoir_leakage.size()));
    for (const model::TLeakageRow& row : reservoir.reservoir_leakage)
        values.insert(values.end(), {row.a, row.b, row.c, row.d, row.sigma});
    std::vector<std::uint64_t> bits;
    for (double value : values)
        bits.push_back(std::bit_cast<std::uint64_t>(value));
    bits.push_back(reinterpret_cast<std::uintptr_t>(reservoir.SPILL_NODE));
    return bits;
}

class ReservoirFormTest : public ui_test::FormTest {
protected:
    ReservoirFormTest() {
        spillNode->SetNAME("Evinos weir");
        reservoir->SetNAME("Mornos");
        reservoir->reservoir_hsvb = {{380, 400, 440.123456789}, {0, 10.5, 40}, {0, 120.25, 700.5}};
        reservoir->SetMAX_LEVEL(440);
        reservoir->SetMIN_LEVEL(384.5);
        reservoir->SetINIT_LEVEL(420);
        reservoir->SUBCAREA = 588.1;
        reservoir->SPILL_NODE = spillNode;
        reservoir->SeasonParameters = {{{0.25, 0.5}, {0.75, 1}}};
        reservoir->reservoir_leakage.assign(12, {});
        reservoir->reservoir_leakage[2] = {0.1, 0.2, 0.3, 0.4, 0.123456789012345678};
    }

    ui::TKvStringGrid& curve() { return *design.StrGrdHSV; }
    ui::TKvStringGrid& leakage() { return *design.StrGrdLeak; }

    testing_support::RecordingMessageBox messageBox;
    platform::ScopedUserPorts boxes{&messageBox, nullptr, nullptr};
    model::TRiverNode* spillNode = new model::TRiverNode(*scenario);
    model::TReservoir* reservoir = new model::TReservoir(*scenario);
    ui::TReservoirForm form;
    Ui::TReservoirForm& design = form.Design();
};

TEST_F(ReservoirFormTest, ANewReservoirHasTwelveLeakageRowsOfZerosAndNoRecords) {
    form.ResetForm(nullptr);
    EXPECT_EQ(design.EdtName->text().left(3), "Res");
    EXPECT_TRUE(design.chkBoxAllowFlow->isChecked());
    EXPECT_FALSE(design.chkBoxAllowFlow->isHidden());
    ASSERT_EQ(leakage().RowCount(), 13);
    EXPECT_EQ(leakage().Cells(0, 0), "Month");
    EXPECT_EQ(leakage().Cells(5, 0), "Std. dev. σ");
    EXPECT_EQ(leakage().Cells(0, 12), "12");
    EXPECT_EQ(leakage().Cells(3, 7), "0");
    EXPECT_EQ(curve().RowCount(), 2);
    EXPECT_EQ(curve().Cells(1, 0), "Volume[hm3]");
    EXPECT_EQ(design.CmbBoxSpillNode->count(), 2);
    EXPECT_EQ(design.CmbBoxSpillNode->currentText(), "None");
    EXPECT_EQ(design.EdtMaxVol->text(), "-");
    // One season: the dry-season controls are hidden.
    EXPECT_TRUE(design.EdtADry->isHidden());
    EXPECT_EQ(design.labSeason->text(), "No Season");
    EXPECT_TRUE(design.PanelOptimRes->isHidden());

    scenario->SetTimeStep(model::TScenarioTimeStep::Year);
    form.ResetForm(nullptr);
    ASSERT_EQ(leakage().RowCount(), 2);
    EXPECT_EQ(leakage().Cells(0, 0), "Year");
}

TEST_F(ReservoirFormTest, EditShowsTheReservoirAndOkStoresTheEdits) {
    whenShown(form, [&] {
        EXPECT_EQ(design.PageControl1->currentIndex(), 0);
        EXPECT_EQ(design.EdtName->text(), "Mornos");
        EXPECT_EQ(design.CmbBoxSpillNode->currentText(), "Evinos weir");
        EXPECT_EQ(design.EdtMaxLevel->text(), "440");
        EXPECT_EQ(design.EdtMaxLevel2->text(), "440");
        EXPECT_EQ(design.EdtMinLevel2->text(), "384.5");
        EXPECT_EQ(design.EdtCatchment->text(), "588.1");
        EXPECT_EQ(design.EdtA->text(), "0.25");
        ASSERT_EQ(curve().RowCount(), 5);
        EXPECT_EQ(curve().Cells(0, 3), "440.123456789");
        EXPECT_EQ(curve().Cells(1, 2), "120.25");
        EXPECT_EQ(curve().Cells(2, 2), "10.5");
        EXPECT_TRUE(curve().Cells(0, 4).isEmpty());
        EXPECT_EQ(leakage().Cells(5, 3), "0.123456789012346");
        ui_test::keepScreenshot(form, "reservoirForm");
        for (int tab = 1; tab < design.PageControl1->count(); ++tab) {
            design.PageControl1->setCurrentIndex(tab);
            ui_test::keepScreenshot(form, QString("reservoirForm%1").arg(tab));
        }
        design.EdtCatchment->setText("600");
        design.EdtMaxLevel2->setText("430");
        design.CmbBoxSpillNode->setCurrentIndex(0);
        leakage().SetCells(1, 1, "0.5");
        design.BitBtnOK->click();
    });
    EXPECT_TRUE(form.EditReservoir(*reservoir));
    EXPECT_EQ(reservoir->SUBCAREA, 600.0);
    EXPECT_EQ(reservoir->MAX_LEVEL(), 430.0);
    EXPECT_EQ(reservoir->SPILL_NODE, nullptr);
    EXPECT_EQ(reservoir->reservoir_leakage[0].a, 0.5);
    EXPECT_EQ(reservoir->reservoir_leakage[2].sigma, 0.123456789012345678);
    EXPECT_EQ(reservoir->Capacity(), reservoir->LevelToVolume(430));
    EXPECT_TRUE(shown().empty());
}

// Tab goes round the form in reading order: the page tabs, the first page's fields, OK and Cancel.
TEST_F(ReservoirFormTest, TabReachesEveryFieldThenOkAndCancel) {
    std::vector<std::string> chain;
    whenShown(form, [&] {
        chain = ui_test::tabChain(*design.EdtName);
        design.BitBtnCancel->click();
    });
    form.EditReservoir(*reservoir);
    EXPECT_EQ(chain,
              (std::vector<std::string>{"EdtName", "chkShowName", "chkBoxAllowFlow", "EdtCatchment",
                                        "CmbBoxSpillNode", "EdtMinLevel", "EdtMaxLevel", "EdtInitLevel",
                                        "BitBtnOK", "BitBtnCancel", "qt_tabwidget_tabbar"}));
}

// A spill level of 1e308 is a real number like any other: the curve's axes reach it and say so in
// short labels, none of them "inf".
TEST_F(ReservoirFormTest, TheCurveChartLabelsItsAxesForTheLargestLevels) {
    std::vector<QString> labels;
    std::vector<double> ends;
    whenShown(form, [&] {
        design.EdtMaxLevel->setText("1e308");
        design.PageControl1->setCurrentIndex(1);
        design.PanelLV->click();
        QApplication::processEvents();
        ui_test::keepScreenshot(form, "reservoirFormLargestLevel");
        for (QAbstractAxis* axis : design.HSVBChart->chart()->axes())
            ends.push_back(static_cast<QValueAxis*>(axis)->max());
        for (QGraphicsItem* item : design.HSVBChart->scene()->items())
            if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item))
                labels.push_back(text->text());
            else if (auto* rich = dynamic_cast<QGraphicsTextItem*>(item))
                labels.push_back(rich->toPlainText());
        design.BitBtnCancel->click();
    });
    form.EditReservoir(*reservoir);
    ASSERT_EQ(ends.size(), 2u);
    for (double end : ends)
        EXPECT_TRUE(std::isfinite(end)) << end;
    EXPECT_GE(*std::max_element(ends.begin(), ends.end()), 1e308);
    ASSERT_FALSE(labels.empty());
    for (const QString& label : labels) {
        EXPECT_FALSE(label.contains("inf")) << label.toStdString();
        EXPECT_LE(label.size(), 20) << label.toStdString();
    }
}

TEST_F(ReservoirFormTest, CancelLeavesTheReservoirAsItWas) {
    const auto before = storedBits(*reservoir);
    whenShown(form, [&] {
        design.EdtName->clear();
        design.EdtMaxLevel->setText("1");
        form.DeleteSelectedRecords();
        design.BitBtnCancel->click();
    });
    EXPECT_FALSE(form.EditReservoir(*reservoir));
    EXPECT_EQ(storedBits(*reservoir), before);
    EXPECT_EQ(reservoir->NAME(), "Mornos");
}

TEST_F(ReservoirFormTest, EveryFailedRuleIsOneErrorAndTheReservoirStaysAsItWas) {
    const char* name = "The item should have a name";
    const char* spill = "The spill level should have a real value";
    const char* initial = "The initial level should have a positive real value";
    const char* intake = "The intake level should have a real value";
    const char* catchment = "The catchment area should have a positive real value";
    const char* spillBelow = "The spill level should be greater than the initial level";
    const char* initialBelow = "The initial level should be greater than the intake level";
    const char* leak = "The leakage coefficients should have a real value";
    const char* aWet = "The Parameter A (for the wet season) should have a positive real value";
    const char* aDry = "The Parameter A for the dry season should have a positive real value";
    const char* bWet = "The Parameter B (for the wet season) should have a positive real value";
    const char* bDry = "The Parameter B for the dry season should have a positive real value";
    struct Case {
        QString name, spill, initial, intake, catchment, leakA, leakSigma, a, b, aDry, bDry;
        int seasons;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"R", "440", "420", "380", "5", "0", "0", "0", "0", "0", "0", 2, {}},
        {"R", "", "", "", "", "", "", "", "", "", "", 2, {}},
        {"R", "440", "440", "440", "0", "0", "0", "0", "0", "0", "0", 2, {}},
        {"", "x", "y", "z", "-1", "0", "0", "0", "0", "0", "0", 2, {name, spill, initial, intake, catchment}},
        {"R", "430", "440", "380", "", "0", "0", "0", "0", "0", "0", 2, {spillBelow}},
        {"R", "440", "370", "380", "", "0", "0", "0", "0", "0", "0", 2, {initialBelow}},
        {"R", "", "", "", "", "a", "b", "0", "0", "0", "0", 2, {leak, leak}},
        {"R", "", "", "", "", "0", "0", "-1", "-1", "-1", "x", 2, {aWet, aDry, bWet, bDry}},
        {"R", "", "", "", "", "0", "0", "-1", "0", "-1", "x", 1, {aWet}},
    };
    const auto before = storedBits(*reservoir);
    for (const Case& c : cases) {
        messageWindow.shown.clear();
        scenario->seasons = c.seasons;
        form.ObjectToForm(*reservoir);
        design.EdtName->setText(c.name);
        design.EdtMaxLevel->setText(c.spill);
        design.EdtInitLevel->setText(c.initial);
        design.EdtMinLevel->setText(c.intake);
        design.EdtCatchment->setText(c.catchment);
        leakage().SetCells(1, 4, c.leakA);
        leakage().SetCells(5, 2, c.leakSigma);
        design.EdtA->setText(c.a);
        design.EdtB->setText(c.b);
        design.EdtADry->setText(c.aDry);
        design.EdtBDry->setText(c.bDry);
        EXPECT_EQ(form.CheckForm(), c.messages.empty()) << c.name.toStdString() << c.a.toStdString();
        EXPECT_EQ(shownLines(), errorLines(c.messages)) << c.spill.toStdString() << c.a.toStdString();
    }
    EXPECT_EQ(storedBits(*reservoir), before);
}

TEST_F(ReservoirFormTest, TargetVolumeRulesAreCheckedOnlyForThatRuleAndItsTypeIsKept) {
    reservoir->OPER_RULE_TYPE = model::kTargetVolumeRule;
    reservoir->TargetVolumes = {120.5, 80};
    scenario->seasons = 2;
    form.ObjectToForm(*reservoir);
    EXPECT_FALSE(design.GrpBoxParamRule->isEnabled());
    design.EdtA->setText("-1");
    design.EdtTarget->setText("-2");
    design.EdtTargetDry->setText("x");
    EXPECT_FALSE(form.CheckForm());
    EXPECT_EQ(shownLines(),
              errorLines({"The target volume (for the wet season) should have a positive real value",
                          "The target volume for the dry season should have a positive real value"}));
    form.ObjectToForm(*reservoir);
    EXPECT_TRUE(form.CheckForm());
    form.FormToObject(*reservoir);
    EXPECT_EQ(reservoir->OPER_RULE_TYPE, model::kTargetVolumeRule);
    EXPECT_EQ(reservoir->TargetVolumes[0], 120.5);
    EXPECT_EQ(reservoir->TargetVolumes[1], 80.0);
    EXPECT_EQ(reservoir->SeasonParameters[1].A, 0.75);
}

// The hidden dry-season edits neither lose the stored dry values nor give a new reservoir any.
TEST_F(ReservoirFormTest, WithOneSeasonTheDryParametersAreKeptAndANewReservoirHasNone) {
    form.ObjectToForm(*reservoir);
    EXPECT_TRUE(design.EdtBDry->isHidden());
    design.EdtADry->setText("-5");
    EXPECT_TRUE(form.CheckForm());
    form.FormToObject(*reservoir);
    EXPECT_EQ(reservoir->SeasonParameters[1].A, 0.75);
    EXPECT_EQ(reservoir->SeasonParameters[1].B, 1.0);
    EXPECT_EQ(reservoir->SeasonParameters[0].B, 0.5);

    model::TReservoir* created = nullptr;
    whenShown(form, [&] { design.BitBtnOK->click(); });
    ASSERT_TRUE(form.NewReservoir(created));
    EXPECT_EQ(created->SeasonParameters[1].A, model::kMissingValue);
    EXPECT_EQ(created->SeasonParameters[1].B, model::kMissingValue);
    EXPECT_EQ(created->TargetVolumes[1], model::kMissingValue);
    EXPECT_EQ(created->OPER_RULE_TYPE, model::kParametricRule);
    EXPECT_EQ(created->reservoir_leakage.size(), 12u);
}

TEST_F(ReservoirFormTest, RecordsStaySortedRefuseADuplicateLevelAndKeepTheEmptyRow) {
    form.ResetForm(nullptr);
    EXPECT_TRUE(form.AddRecord("110", "50", "5"));
    EXPECT_TRUE(form.AddRecord("100", "0", "0"));
    EXPECT_FALSE(form.AddRecord("100", "3", "3"));
    ASSERT_EQ(messageBox.messages().size(), 1u);
    EXPECT_EQ(messageBox.messages()[0].text, "Level value already exists");
    EXPECT_EQ(messageBox.messages()[0].kind, platform::MessageKind::Error);
    ASSERT_EQ(form.RecordCount(), 2);
    EXPECT_EQ(curve().Cells(0, 1), "100");
    EXPECT_EQ(curve().Cells(0, 2), "110");
    EXPECT_TRUE(curve().Cells(0, 3).isEmpty());
    // Editing a record without changing its level never refuses it.
    EXPECT_TRUE(form.ChangeRecord(2, "110", "50", "6"));
    EXPECT_FALSE(form.ChangeRecord(2, "100", "50", "6"));
    EXPECT_EQ(messageBox.messages().size(), 2u);

    design.EdtMaxLevel->setText("120");
    design.EdtMinLevel2->setText("90");
    EXPECT_EQ(design.EdtMinLevel->text(), "90");
    EXPECT_EQ(design.EdtMaxVol->text(), "50.000");
    EXPECT_EQ(design.EdtMinVol->text(), "0.000");
    EXPECT_EQ(design.EdtInitVol->text(), "-");
    const auto& points = design.HSVBChart->Points();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1], QPointF(50, 110));
    const std::vector<QLineF> guides{{0, 120, 50, 120}, {0, 90, 50, 90}};
    EXPECT_EQ(design.HSVBChart->Guides(), guides);
    EXPECT_EQ(design.HSVBChart->chart()->title(), "Level-Volume-Curve");
    form.SetCurveMode(1);
    EXPECT_EQ(design.HSVBChart->Points()[1], QPointF(6, 110));
    EXPECT_EQ(design.HSVBChart->chart()->title(), "Level-Surface-Curve");

    curve().SetSelection({0, 1, 2, 3});
    form.DeleteSelectedRecords();
    EXPECT_EQ(form.RecordCount(), 0);
    EXPECT_EQ(curve().RowCount(), 2);
    EXPECT_EQ(design.EdtMaxVol->text(), "-");
}

// A table of another time step (daily rows in a monthly scenario) fills only the grid's rows.
TEST_F(ReservoirFormTest, ALongerLeakageTableFillsOnlyTheRowsOfTheYear) {
    reservoir->reservoir_leakage.assign(365, {0.5, 0, 0, 0, 0});
    form.ObjectToForm(*reservoir);
    ASSERT_EQ(leakage().RowCount(), 13);
    EXPECT_EQ(leakage().Cells(1, 12), "0.5");
    form.FormToObject(*reservoir);
    EXPECT_EQ(reservoir->reservoir_leakage.size(), 12u);
}

TEST_F(ReservoirFormTest, TheFormsVolumeAtALevelIsTheModelsVolume) {
    form.ObjectToForm(*reservoir);
    for (double level : {370.0, 380.0, 385.5, 399.9, 400.0, 421.25, 440.123456789, 460.0})
        EXPECT_DOUBLE_EQ(form.VolumeAtLevel(level), reservoir->LevelToVolume(level)) << level;
    EXPECT_EQ(design.EdtInitVol->text().toStdString(),
              platform::formatFixed(reservoir->LevelToVolume(420), 3));
}

TEST_F(ReservoirFormTest, TheRecordFormRefusesTextsThatAreNotNumbers) {
    ui::TFormReservoirHSVBData& record = form.RecordForm();
    struct Case {
        QString level, volume, surface;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"100", "0", "0", {}},
        {"-5", "1.5", "2", {}},
        {"",
         "-1",
         "x",
         {"The level should have a real value", "The volume should have a positive real value",
          "The surface should have a positive real value"}},
    };
    for (const Case& c : cases) {
        messageWindow.shown.clear();
        record.Prepare(c.level, c.volume, c.surface);
        EXPECT_EQ(record.CheckForm(), c.messages.empty());
        EXPECT_EQ(shownLines(), errorLines(c.messages));
    }
    whenShown(record, [&] {
        ui_test::keepScreenshot(record, "reservoirRecordForm");
        record.Design().EdtLevel->setText("105");
        record.Design().Button1->click();
    });
    QString level = "100", volume = "1", surface = "2";
    EXPECT_TRUE(record.EditRecord(level, volume, surface));
    EXPECT_EQ(level, "105");
    EXPECT_EQ(volume, "1");
}

// Opening every reservoir of the example scenario and pressing OK changes no number.
using ReservoirFormExample = ui_test::ExampleScenarioTest;

TEST_F(ReservoirFormExample, OpenAndOkLeavesTheExampleReservoirsBitIdentical) {
    ui::TReservoirForm form;
    int checked = 0;
    for (model::TReservoir* reservoir : opened().Reservoirs()) {
        const auto before = storedBits(*reservoir);
        form.ObjectToForm(*reservoir);
        ASSERT_TRUE(form.CheckForm()) << reservoir->NAME();
        form.FormToObject(*reservoir);
        EXPECT_EQ(storedBits(*reservoir), before) << reservoir->NAME();
        ++checked;
    }
    EXPECT_GT(checked, 0);
    EXPECT_TRUE(messageWindow.shown.empty());
}

} // namespace
