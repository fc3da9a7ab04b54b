#include "ui/editor/aqueductForm.h"

#include "model/network/aqueductStructures.h"
#include "model/network/nodes.h"
#include "platform/formatSettings.h"
#include "tests/support/recordingPorts.h"
#include "tslib/dates.h"
#include "ui/common/kvStringGrid.h"
#include "ui/editor/curveChart.h"
#include "ui/editor/tests/formFixture.h"
#include "ui_aqueductDataForm.h"
#include "ui_aqueductForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

using ui_test::errorLines;
using ui_test::whenShown;

// The texts of the catalogue template that translators work from (one msgid a line, quotes and
// backslashes escaped).
std::set<std::string> templateMessages() {
    std::ifstream pot(std::filesystem::path(MORVANE_SOURCE_DIR) / "locale" / "pelorin.pot");
    std::set<std::string> messages;
    for (std::string line; std::getline(pot, line);) {
        if (!line.starts_with("msgid \"") || !line.ends_with("\""))
            continue;
        std::string text;
        for (std::size_t i = 7; i + 1 < line.size(); ++i)
            text += line[i] == '\\' ? line[++i] : line[i];
        messages.insert(text);
    }
    return messages;
}

// Every number the form reads or writes, as bits, so that a comparison sees the smallest change.
std::vector<std::uint64_t> storedBits(const model::TAqueductStructure& structure) {
    std::vector<double> values{structure.INLETLEVEL,
                               structure.OUTLETLEVEL,
                               structure.DECREASE_COEFF,
                               structure.ACTIVATION_COST,
                               double(structure.OUTLET_VAR),
                               double(structure.vis_virtual_element),
                               double(structure.vis_show_text_name)};
    const auto addTable = [&](const std::vector<model::TDatedCurve>& table) {
        values.push_back(double(table.size()));
        for (const model::TDatedCurve& curve : table) {
            values.push_back(curve.Date);
            values.insert(values.end(), curve.HEAD.begin(), curve.HEAD.end());
            values.insert(values.end(), curve.VAL.begin(), curve.VAL.end());
        }
    };
    addTable(structure.discharge_capacity);
    if (const auto* aqueduct = dynamic_cast<const model::TAqueduct*>(&structure)) {
        values.push_back(aqueduct->UNIT_WATER_COST);
        for (const model::TLeakageRecord& record : aqueduct->leakage_conduit)
            values.insert(values.end(), {record.DATE_LEAK, record.VAL});
    }
    if (const auto* transformer = dynamic_cast<const model::TETrans*>(&structure))
        addTable(transformer->psi_curve);
    if (const auto* pump = dynamic_cast<const model::TPump*>(&structure))
        values.insert(values.end(), {pump->UNIT_PUMP_COST, double(pump->BOOSTER)});
    if (const auto* turbine = dynamic_cast<const model::TTurbine*>(&structure))
        values.insert(values.end(), {turbine->INST_CAPACITY, double(turbine->UNITS), turbine->FIRM_PROFIT,
                                     turbine->SECOND_PROFIT, turbine->PARAM_E});
    std::vector<std::uint64_t> bits;
    for (double value : values)
        bits.push_back(std::bit_cast<std::uint64_t>(value));
    return bits;
}

// The date format of the record form's hint.
platform::FormatSettings dayFirstDates() {
    platform::FormatSettings settings = platform::formatSettings();
    settings.shortDateFormat = "dd/mm/yyyy";
    return settings;
}

class AqueductFormTest : public ui_test::FormTest {
protected:
    AqueductFormTest() {
        upstream->SetNAME("Mornos");
        downstream->SetNAME("Evinos");
        aqueduct->NODE_UP = upstream;
        aqueduct->NODE_DOWN = downstream;
        aqueduct->SetNAME("Mornos aqueduct");
        aqueduct->INLETLEVEL = 280.123456789;
        aqueduct->OUTLETLEVEL = 200;
        aqueduct->DECREASE_COEFF = 0.1;
        aqueduct->discharge_capacity = {{0, {0, 10.5, 20.25}, {1.234567, 12.5, 15}},
                                        {tslib::EncodeDate(2005, 1, 1), {5}, {7.125}}};
        aqueduct->leakage_conduit = {{0, 0.0125}, {tslib::EncodeDate(2010, 6, 1), 0.02}};
        aqueduct->UNIT_WATER_COST = model::kMissingValue;
        reverse->NODE_UP = downstream;
        reverse->NODE_DOWN = upstream;
        reverse->SetNAME("Evinos return");
    }

    ui::TKvStringGrid& grid(QTabWidget& pages, int index) {
        return *pages.widget(index)->findChild<ui::TKvStringGrid*>();
    }

    platform::FormatSettingsGuard guard{dayFirstDates()};
    testing_support::RecordingMessageBox messageBox;
    platform::ScopedUserPorts boxes{&messageBox, nullptr, nullptr};
    model::TJunction* upstream = new model::TJunction(*scenario);
    model::TJunction* downstream = new model::TJunction(*scenario);
    model::TAqueduct* aqueduct = new model::TAqueduct(*scenario);
    model::TAqueduct* reverse = new model::TAqueduct(*scenario);
    ui::TAqueductForm form;
    Ui::TAqueductForm& design = form.Design();
};

TEST_F(AqueductFormTest, AnAqueductShowsItsValuesCurvesAndLeakage) {
    form.ObjectToForm(*aqueduct);
    EXPECT_EQ(form.windowTitle(), "Aqueduct");
    EXPECT_EQ(design.EdtUpstream->text(), "Mornos");
    EXPECT_EQ(design.EdtInletLevel->text(), "280.123456789");
    EXPECT_EQ(design.EdtRedCoeff->text(), "0.1");
    EXPECT_EQ(design.EdtRedCoeffDC->text(), "0.1");
    EXPECT_FALSE(design.CheckBoxFixDC->isChecked());
    EXPECT_TRUE(design.PageControl1->isTabVisible(1));
    ASSERT_EQ(design.PageControlDC->count(), 2);
    EXPECT_EQ(design.PageControlDC->tabText(1), "01/01/2005");
    EXPECT_EQ(design.StrGrdDCInit->RowCount(), 5);
    EXPECT_EQ(design.StrGrdDCInit->Cells(1, 1), "1.23"); // heads and discharges with 2 decimals
    EXPECT_EQ(design.StrGrdDCInit->Cells(0, 3), "20.25");
    EXPECT_EQ(design.StrGrdDCInit->Cells(0, 4), "");
    EXPECT_FALSE(design.CheckBoxFixLeak->isChecked());
    EXPECT_EQ(design.StrGrdLeak->Cells(0, 1), "Initial value");
    EXPECT_EQ(design.StrGrdLeak->Cells(1, 1), "0.013"); // fixed notation, 3 decimals
    EXPECT_EQ(design.StrGrdLeak->Cells(0, 2), "01/06/2010");
    EXPECT_EQ(design.StrGrdLeak->Cells(1, 2), "0.020");
    EXPECT_EQ(design.edtUnitWaterCost->text(), "");
    EXPECT_FALSE(design.PageControl1->isTabVisible(3)); // energy
    ASSERT_EQ(design.CmbBoxReverseAq->count(), 2);
    EXPECT_EQ(design.CmbBoxReverseAq->itemText(1), "Evinos return");
    EXPECT_TRUE(design.CmbBoxReverseAq->isVisibleTo(&form));
    form.show();
    ui_test::keepScreenshot(form, "aqueductFormMain");
    design.PageControl1->setCurrentIndex(1);
    ui_test::keepScreenshot(form, "aqueductFormDischarge");
    design.PageControl1->setCurrentIndex(2);
    ui_test::keepScreenshot(form, "aqueductFormLeakage");
    form.hide();
}

// The leakage grid shows every coefficient in fixed notation with 3 decimals; a cell still as shown keeps
// its stored coefficient, even where two round alike, and a typed one is read as typed.
TEST_F(AqueductFormTest, TheLeakageGridShowsThreeDecimalsAndKeepsTheStoredValues) {
    const struct {
        double stored;
        const char* shown;
    } cases[] = {{0.0012, "0.001"}, {0.0014, "0.001"}, {0.5, "0.500"}, {1, "1.000"}, {0.0004999, "0.000"}};
    aqueduct->leakage_conduit = {{0, cases[0].stored}};
    for (int i = 1; i < std::ssize(cases); ++i)
        aqueduct->leakage_conduit.push_back({tslib::EncodeDate(2010, i, 1), cases[i].stored});
    const auto before = aqueduct->leakage_conduit;
    form.ObjectToForm(*aqueduct);
    for (int i = 0; i < std::ssize(cases); ++i)
        EXPECT_EQ(design.StrGrdLeak->Cells(1, i + 1), cases[i].shown) << cases[i].stored;
    form.FormToObject(*aqueduct);
    ASSERT_EQ(aqueduct->leakage_conduit.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(aqueduct->leakage_conduit[i].VAL, before[i].VAL) << i;

    design.StrGrdLeak->SetCells(1, 2, "0.25");
    design.StrGrdLeak->SetCells(1, 3, "0.5");
    form.FormToObject(*aqueduct);
    EXPECT_EQ(aqueduct->leakage_conduit[1].VAL, 0.25);
    EXPECT_EQ(aqueduct->leakage_conduit[2].VAL, 0.5);
    EXPECT_EQ(aqueduct->leakage_conduit[0].VAL, 0.0012);
    form.show();
    design.PageControl1->setCurrentIndex(2);
    ui_test::keepScreenshot(form, "aqueductFormLeakageDecimals");
    form.hide();
}

TEST_F(AqueductFormTest, OkWithoutEditsLeavesEveryValueBitIdentical) {
    const auto before = storedBits(*aqueduct);
    whenShown(form, [&] { design.BitBtnOK->click(); });
    EXPECT_TRUE(form.EditAqueduct(*aqueduct));
    EXPECT_EQ(storedBits(*aqueduct), before);
}

TEST_F(AqueductFormTest, EditsReachTheAqueductOnOkAndCancelLeavesItAsItWas) {
    const auto before = storedBits(*aqueduct);
    whenShown(form, [&] {
        design.EdtInletLevel->setText("300");
        design.BitBtnCancel->click();
    });
    EXPECT_FALSE(form.EditAqueduct(*aqueduct));
    EXPECT_EQ(storedBits(*aqueduct), before);

    whenShown(form, [&] {
        design.EdtInletLevel->setText("300");
        design.EdtOutletLevel->clear();
        design.CmbBoxReverseAq->setCurrentIndex(1);
        design.rbVirtualElement->setChecked(true);
        design.CheckBoxFixDC->click();
        design.EdtFixDC->setText("9.5");
        design.CheckBoxFixLeak->click();
        design.EdtFixLeak->setText("0.05");
        design.edtUnitWaterCost->setText("0.02");
        design.BitBtnOK->click();
    });
    EXPECT_TRUE(form.EditAqueduct(*aqueduct));
    EXPECT_EQ(aqueduct->INLETLEVEL, 300);
    EXPECT_EQ(aqueduct->OUTLETLEVEL, model::kMissingValue);
    EXPECT_EQ(aqueduct->PairedStructure(), reverse);
    EXPECT_EQ(reverse->PairedStructure(), aqueduct);
    EXPECT_TRUE(aqueduct->vis_virtual_element);
    ASSERT_EQ(aqueduct->discharge_capacity.size(), 1u);
    EXPECT_EQ(aqueduct->discharge_capacity[0].HEAD, std::vector<double>{0});
    EXPECT_EQ(aqueduct->discharge_capacity[0].VAL, std::vector<double>{9.5});
    ASSERT_EQ(aqueduct->leakage_conduit.size(), 1u);
    EXPECT_EQ(aqueduct->leakage_conduit[0].VAL, 0.05);
    EXPECT_EQ(aqueduct->UNIT_WATER_COST, 0.02);
}

TEST_F(AqueductFormTest, AnEmptyConstantCapacityEmptiesTheTable) {
    aqueduct->discharge_capacity = {{0, {3}, {12}}};
    form.ObjectToForm(*aqueduct);
    EXPECT_TRUE(design.CheckBoxFixDC->isChecked());
    EXPECT_EQ(design.EdtFixDC->text(), "12");
    design.EdtFixDC->clear();
    form.FormToObject(*aqueduct);
    EXPECT_TRUE(aqueduct->discharge_capacity.empty());
}

TEST_F(AqueductFormTest, EveryRuleIsOneErrorInTheOrderOfTheRules) {
    struct Case {
        std::function<void()> input;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {[] {}, {}},
        {[&] { design.EdtName->clear(); }, {"The item should have a name"}},
        {[&] { design.EdtName->setText(QString("A") + QChar(0) + "1"); },
         {"The value for the property NAME is not valid"}},
        {[&] { design.EdtInletLevel->setText("high"); }, {"Inlet level should have a real value"}},
        {[&] { design.EdtOutletLevel->setText("1,5"); }, {"Outlet level should have a real value"}},
        {[&] { form.SetConstantDC(true), design.EdtFixDC->setText("-1"); },
         {"Constant discharge capacity should have a positive real value"}},
        {[&] { design.EdtRedCoeff->setText("1"); }, {}},
        {[&] { design.EdtRedCoeff->setText("1.01"); },
         {"Discharge capacity reduction coefficient should have a real value between 0..1"}},
        {[&] { design.StrGrdDCInit->SetRowCount(2), design.StrGrdDCInit->SetCells(0, 1, ""); },
         {"Variable discharge capacity should have at least one value"}},
        {[&] { form.SetConstantLeakage(true), design.EdtFixLeak->setText("2"); },
         {"Constant Leakage coefficient should have a real value between 0..1"}},
        {[&] { design.StrGrdLeak->SetCells(0, 2, "31/02/2010"), design.StrGrdLeak->SetCells(1, 1, ""); },
         {"Variable Leakage coefficient should have a real value between 0..1",
          "Leakage Date value not valid"}},
        {[&] { design.edtActivationCost->setText("-5"), design.edtUnitWaterCost->setText("x"); },
         {"The fixed cost should have a positive real value",
          "The transportation cost should have a real value"}},
    };
    for (const Case& c : cases) {
        messageWindow.shown.clear();
        form.ObjectToForm(*aqueduct);
        c.input();
        EXPECT_EQ(form.CheckForm(), c.messages.empty());
        EXPECT_EQ(shownLines(), errorLines(c.messages)) << (c.messages.empty() ? "" : c.messages[0]);
    }
}

TEST_F(AqueductFormTest, ACircularAqueductIsRefused) {
    aqueduct->NODE_DOWN = upstream;
    form.ObjectToForm(*aqueduct);
    EXPECT_FALSE(form.CheckForm());
    EXPECT_EQ(shownLines(), errorLines({"Circular aqueduct is not permitted"}));
}

TEST_F(AqueductFormTest, WithoutAReverseStructureTheListIsHidden) {
    reverse->NODE_UP = upstream;
    form.ObjectToForm(*aqueduct);
    EXPECT_FALSE(design.CmbBoxReverseAq->isVisibleTo(&form));
    EXPECT_EQ(design.CmbBoxReverseAq->currentIndex(), 0);
}

class CurvePagesTest : public AqueductFormTest {
protected:
    CurvePagesTest() { form.ObjectToForm(*aqueduct); }
    ui::TCurvePages& pages = form.DischargePages();
};

TEST_F(CurvePagesTest, DatedPointsGetTabsInDateOrderAndDuplicateHeadsAreRefused) {
    EXPECT_TRUE(pages.NewPoint(false, "01/01/2010", "10", "4"));
    EXPECT_TRUE(pages.NewPoint(false, "1/1/2005", "10", "3"));
    ASSERT_EQ(design.PageControlDC->count(), 3);
    EXPECT_EQ(design.PageControlDC->tabText(1), "01/01/2005");
    EXPECT_EQ(design.PageControlDC->tabText(2), "01/01/2010");
    EXPECT_EQ(grid(*design.PageControlDC, 1).Cells(0, 1), "5.00");
    EXPECT_EQ(grid(*design.PageControlDC, 1).Cells(0, 2), "10"); // as typed

    EXPECT_FALSE(pages.NewPoint(true, "", "10.5", "1"));
    EXPECT_FALSE(pages.NewPoint(true, "", "10.50", "1"));
    ASSERT_EQ(messageBox.messages().size(), 2u);
    EXPECT_EQ(messageBox.messages()[0].text, "Head value already exists");
    EXPECT_EQ(messageBox.messages()[0].kind, platform::MessageKind::Error);
    EXPECT_EQ(design.StrGrdDCInit->RowCount(), 5);

    // Editing a point onto the head of another point of its curve is refused as adding is.
    EXPECT_FALSE(pages.EditPoint(*design.StrGrdDCInit, 1, "20.25", "2"));
    EXPECT_EQ(design.StrGrdDCInit->Cells(0, 1), "0.00");
    EXPECT_TRUE(pages.EditPoint(*design.StrGrdDCInit, 1, "30", "2"));
    EXPECT_EQ(design.StrGrdDCInit->Cells(0, 3), "30");
    EXPECT_EQ(ui_test::FormTest::scenario->Aqueducts()[0]->discharge_capacity[0].HEAD.size(), 3u);
}

// Heads and discharges show with 2 decimals, psi with 4; a point whose text is as shown keeps its
// stored number, also when only its other cell was edited, and two heads that show alike stay two
// points that each can be edited.
TEST_F(CurvePagesTest, PointsShowFixedDecimalsAndKeepTheirStoredNumbers) {
    aqueduct->discharge_capacity = {{0, {10.001, 10.004, 20.126}, {1.234567, 3.14159, 9}}};
    form.ObjectToForm(*aqueduct);
    const struct {
        int column, row;
        const char* text;
    } shown[] = {{0, 1, "10.00"}, {0, 2, "10.00"}, {0, 3, "20.13"},
                 {1, 1, "1.23"},  {1, 2, "3.14"},  {1, 3, "9.00"}};
    for (const auto& cell : shown)
        EXPECT_EQ(design.StrGrdDCInit->Cells(cell.column, cell.row), cell.text) << cell.row;
    EXPECT_TRUE(pages.EditPoint(*design.StrGrdDCInit, 2, "10.00", "3.5"));
    EXPECT_TRUE(messageBox.messages().empty());
    // The check compares numbers: a head typed as 10.004 is that of the second point.
    EXPECT_FALSE(pages.EditPoint(*design.StrGrdDCInit, 3, "10.004", "9"));
    EXPECT_EQ(messageBox.messages().size(), 1u);
    form.FormToObject(*aqueduct);
    ASSERT_EQ(aqueduct->discharge_capacity.size(), 1u);
    EXPECT_EQ(aqueduct->discharge_capacity[0].HEAD, (std::vector<double>{10.001, 10.004, 20.126}));
    EXPECT_EQ(aqueduct->discharge_capacity[0].VAL, (std::vector<double>{1.234567, 3.5, 9}));

    auto* pump = new model::TPump(*ui_test::FormTest::scenario);
    pump->NODE_UP = upstream;
    pump->NODE_DOWN = downstream;
    pump->psi_curve = {{0, {0, 12.3456}, {0.3333333, 0.41}}};
    form.ObjectToForm(*pump);
    EXPECT_EQ(design.StrGrdPsiInit->Cells(0, 2), "12.35");
    EXPECT_EQ(design.StrGrdPsiInit->Cells(1, 1), "0.3333");
    EXPECT_EQ(design.StrGrdPsiInit->Cells(1, 2), "0.4100");
    form.FormToObject(*pump);
    EXPECT_EQ(pump->psi_curve[0].HEAD, (std::vector<double>{0, 12.3456}));
    EXPECT_EQ(pump->psi_curve[0].VAL, (std::vector<double>{0.3333333, 0.41}));
}

// An "Initial" page alone without a point writes an empty energy table, but a discharge table of one
// curve without points.
TEST_F(CurvePagesTest, ABarePageSetWritesAnEmptyCurveOnlyForTheDischarge) {
    aqueduct->discharge_capacity.clear();
    form.ObjectToForm(*aqueduct);
    const std::vector<model::TDatedCurve> discharge = pages.Write();
    ASSERT_EQ(discharge.size(), 1u);
    EXPECT_EQ(discharge[0].Date, 0);
    EXPECT_TRUE(discharge[0].HEAD.empty());
    EXPECT_TRUE(discharge[0].VAL.empty());
    EXPECT_TRUE(form.EnergyPages().Write().empty());
}

// Curves without a point, as a bare page set writes them, are no data: the form opens them as a variable
// table and OK refuses them as it refuses an empty one, the stored table left as it was.
TEST_F(CurvePagesTest, CurvesWithoutPointsAreRefusedOnOk) {
    aqueduct->discharge_capacity = {{0, {}, {}}};
    bool stayed = false;
    whenShown(form, [&] {
        EXPECT_FALSE(design.CheckBoxFixDC->isChecked());
        design.BitBtnOK->click();
        stayed = form.isVisible();
        design.BitBtnCancel->click();
    });
    EXPECT_FALSE(form.EditAqueduct(*aqueduct));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(shownLines(), errorLines({"Variable discharge capacity should have at least one value"}));
    ASSERT_EQ(aqueduct->discharge_capacity.size(), 1u);
    EXPECT_TRUE(aqueduct->discharge_capacity[0].HEAD.empty());
}

TEST_F(CurvePagesTest, AStoredCurveWithMoreHeadsThanValuesShowsOnlyWholePoints) {
    aqueduct->discharge_capacity = {{0, {1, 2, 3}, {10, 20}}, {tslib::EncodeDate(2001, 1, 1), {4}, {}}};
    form.ObjectToForm(*aqueduct);
    EXPECT_EQ(design.StrGrdDCInit->RowCount(), 4);
    EXPECT_EQ(design.StrGrdDCInit->Cells(0, 2), "2.00");
    EXPECT_EQ(grid(*design.PageControlDC, 1).RowCount(), 2);
}

TEST_F(AqueductFormTest, ANumberOfUnitsBeyondTheStoredRangeIsRefusedByTheCheck) {
    auto* turbine = new model::TTurbine(*scenario);
    turbine->NODE_UP = upstream;
    turbine->NODE_DOWN = downstream;
    form.ObjectToForm(*turbine);
    design.edtNrUnits->setText("4294967296");
    EXPECT_FALSE(form.CheckForm());
    EXPECT_EQ(
        shownLines(),
        errorLines({"The number of installed units of the turbine should have a positive integer value"}));
}

TEST_F(CurvePagesTest, DeletingTheLastPointOfADatedCurveRemovesItsTab) {
    design.PageControlDC->setCurrentIndex(1);
    ui::TKvStringGrid& dated = grid(*design.PageControlDC, 1);
    dated.SetSelection({0, 1, 1, 1});
    pages.DeleteSelectedPoints();
    EXPECT_EQ(design.PageControlDC->count(), 1);

    design.PageControlDC->setCurrentIndex(0);
    design.StrGrdDCInit->SetSelection({0, 1, 1, 4});
    pages.DeleteSelectedPoints();
    EXPECT_EQ(design.PageControlDC->count(), 1);
    EXPECT_EQ(design.StrGrdDCInit->RowCount(), 2);
}

TEST_F(CurvePagesTest, TheChartFollowsTheShownCurve) {
    // The points as the grid shows them, with 2 decimals (7.125 rounds half to even).
    const std::vector<QPointF> initial{{1.23, 0}, {12.5, 10.5}, {15, 20.25}};
    design.PageControlDC->setCurrentIndex(0);
    EXPECT_EQ(design.HSVBChart->Points(), initial);
    design.PageControlDC->setCurrentIndex(1);
    EXPECT_EQ(design.HSVBChart->Points(), (std::vector<QPointF>{{7.12, 5}}));
}

TEST_F(CurvePagesTest, TheNewButtonEntersAPointThroughTheRecordForm) {
    ui::TFormAqueductData& record = form.RecordForm();
    whenShown(record, [&] {
        EXPECT_EQ(record.windowTitle(), "Discharge data entry");
        EXPECT_TRUE(record.Design().RadioButton1->isChecked());
        EXPECT_FALSE(record.Design().EdtDate->isEnabled());
        record.Design().RadioButton2->click();
        record.Design().EdtDate->setText("15/03/2020");
        record.Design().EdtHead->setText("2");
        record.Design().EdtValue->setText("3");
        ui_test::keepScreenshot(record, "aqueductDataForm");
        record.Design().Button1->click();
    });
    design.ToolBtnNewDCRec->click();
    ASSERT_EQ(design.PageControlDC->count(), 3);
    EXPECT_EQ(design.PageControlDC->tabText(2), "15/03/2020");
    EXPECT_EQ(design.PageControlDC->currentIndex(), 2);
    form.FormToObject(*aqueduct);
    ASSERT_EQ(aqueduct->discharge_capacity.size(), 3u);
    EXPECT_EQ(aqueduct->discharge_capacity[2].Date, tslib::EncodeDate(2020, 3, 15));
    EXPECT_EQ(aqueduct->discharge_capacity[2].HEAD, std::vector<double>{2});
}

// A double click on a point edits it through the record form, which shows the curve's date greyed.
TEST_F(CurvePagesTest, ADoubleClickOnAPointEditsItAndRefusesAnotherPointsHead) {
    form.show();
    design.PageControl1->setCurrentIndex(1);
    design.PageControlDC->setCurrentIndex(1);
    ui::TKvStringGrid& dated = grid(*design.PageControlDC, 1);
    ui::TFormAqueductData& record = form.RecordForm();
    const auto doubleClickRow = [&](ui::TKvStringGrid& target, int row) {
        const QPoint point = target.visualRect(target.model()->index(row, 0)).center();
        QTest::mouseDClick(target.viewport(), Qt::LeftButton, {}, point);
    };
    whenShown(record, [&] {
        EXPECT_FALSE(record.Design().GroupBox1->isEnabled());
        EXPECT_TRUE(record.Design().RadioButton2->isChecked());
        EXPECT_EQ(record.Design().EdtDate->text(), "01/01/2005");
        EXPECT_EQ(record.Design().EdtHead->text(), "5.00");
        record.Design().EdtValue->setText("8");
        record.Design().Button1->click();
    });
    doubleClickRow(dated, 1);
    EXPECT_EQ(dated.Cells(1, 1), "8");

    design.PageControlDC->setCurrentIndex(0);
    whenShown(record, [&] {
        record.Design().EdtHead->setText("10.5");
        record.Design().Button1->click();
    });
    doubleClickRow(*design.StrGrdDCInit, 1);
    ASSERT_EQ(messageBox.messages().size(), 1u);
    EXPECT_EQ(messageBox.messages()[0].text, "Head value already exists");
    EXPECT_EQ(design.StrGrdDCInit->Cells(0, 1), "0.00");
    form.hide();
}

TEST_F(AqueductFormTest, UnlimitedCapacityWarnsOnTheDischargeTabAndGreysItsPanel) {
    scenario->actual_discharge_capacity = false;
    form.ObjectToForm(*aqueduct);
    EXPECT_FALSE(design.Panel6->isHidden());
    EXPECT_FALSE(design.Panel2->isEnabled());
    design.PageControl1->setCurrentIndex(1);
    ASSERT_EQ(messageBox.messages().size(), 1u);
    EXPECT_EQ(messageBox.messages()[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(messageBox.messages()[0].text.substr(0, 9), "WARNING\n\r");

    scenario->actual_discharge_capacity = true;
    form.ObjectToForm(*aqueduct);
    EXPECT_TRUE(design.Panel6->isHidden());
    EXPECT_TRUE(design.Panel2->isEnabled());
}

TEST_F(CurvePagesTest, TheLeakageGridTakesNewRowsAndKeepsItsInitialRow) {
    EXPECT_FALSE(design.StrGrdLeak->item(1, 0)->flags() & Qt::ItemIsSelectable);
    EXPECT_TRUE(design.StrGrdLeak->item(2, 0)->flags() & Qt::ItemIsEditable);
    form.ToolBtnNewLeakRecClick();
    EXPECT_EQ(design.StrGrdLeak->RowCount(), 4);
    design.StrGrdLeak->SetSelection({0, 1, 1, 3});
    form.ToolBtnDelLeakRecClick();
    EXPECT_EQ(design.StrGrdLeak->RowCount(), 2);
    EXPECT_EQ(design.StrGrdLeak->Cells(0, 1), "Initial value");
}

TEST_F(CurvePagesTest, TheRecordFormChecksItsFieldsByMode) {
    ui::TFormAqueductData& record = form.RecordForm();
    using Mode = ui::TFormAqueductData::TMode;
    struct Case {
        Mode mode;
        int kind;
        bool initial;
        QString date, head, value;
        std::vector<std::string> messages;
    };
    const std::string turbine = "The psi value must be a real number between 0 and 0.2725";
    const std::string pump = "The psi value must be a real number greater than 0.2725";
    const Case cases[] = {
        {Mode::Discharge, 0, true, "", "10", "2", {}},
        {Mode::Discharge,
         0,
         false,
         "32/01/2010",
         "-1",
         "x",
         {"Date not valid", "The head must be a positive real number",
          "The discharge value  must be a positive real number"}},
        {Mode::Energy, ui::kTurbineKind, true, "", "0", "0.3", {turbine}},
        {Mode::Energy, ui::kTurbineKind, true, "", "0", "0.2725", {}},
        {Mode::Energy, ui::kPumpKind, true, "", "0", "0.2", {pump}},
        {Mode::Energy, ui::kPumpKind, true, "", "0", "0.2725", {}},
        {Mode::Energy, ui::kPumpKind, true, "", "0", "", {pump}},
    };
    for (const Case& c : cases) {
        messageWindow.shown.clear();
        record.PrepareNew(c.mode, c.kind, c.initial);
        record.Design().EdtDate->setText(c.date);
        record.Design().EdtHead->setText(c.head);
        record.Design().EdtValue->setText(c.value);
        EXPECT_EQ(record.CheckForm(), c.messages.empty());
        EXPECT_EQ(shownLines(), errorLines(c.messages)) << c.value.toStdString();
    }
}

// The hint beside the date names the format the date field reads, whichever short date format is set.
TEST_F(CurvePagesTest, TheDateHintNamesTheFormatTheFieldTakes) {
    ui::TFormAqueductData& record = form.RecordForm();
    const struct {
        std::string format;
        QString hint, asHinted, otherWay;
    } cases[] = {
        {"yyyy/mm/dd", "(yyyy/mm/dd)", "2020/03/15", "15/03/2020"},
        {"dd/mm/yyyy", "(dd/mm/yyyy)", "15/03/2020", "2020/03/15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        platform::FormatSettings settings = platform::formatSettings();
        settings.shortDateFormat = c.format;
        const platform::FormatSettingsGuard dates{settings};
        record.PrepareNew(ui::TFormAqueductData::TMode::Discharge, 0, false);
        EXPECT_EQ(record.Design().Label1->text(), c.hint);
        record.Design().EdtHead->setText("1");
        record.Design().EdtValue->setText("2");
        record.Design().EdtDate->setText(c.asHinted);
        messageWindow.shown.clear();
        EXPECT_TRUE(record.CheckForm());
        ui_test::keepScreenshot(record,
                                QString::fromStdString("aqueductDataFormHint-" + c.format.substr(0, 2)));
        record.Design().EdtDate->setText(c.otherWay);
        EXPECT_FALSE(record.CheckForm());
        EXPECT_EQ(shownLines(), errorLines({"Date not valid"}));
    }
}

class EnergyFormTest : public AqueductFormTest {
protected:
    EnergyFormTest() {
        pump->NODE_UP = upstream;
        pump->NODE_DOWN = downstream;
        pump->psi_curve = {{0, {0, 50}, {0.35, 0.4}}, {tslib::EncodeDate(2012, 1, 1), {10}, {0.3}}};
        pump->UNIT_PUMP_COST = 0.08;
        pump->BOOSTER = true;
        turbine->NODE_UP = upstream;
        turbine->NODE_DOWN = downstream;
        turbine->UNITS = model::kMissingInteger;
        turbine->INST_CAPACITY = 120;
        turbine->psi_curve = {{0, {0}, {0.2}}};
    }
    model::TPump* pump = new model::TPump(*scenario);
    model::TTurbine* turbine = new model::TTurbine(*scenario);
};

TEST_F(EnergyFormTest, APumpShowsItsEnergyCurvesAndPanels) {
    form.ObjectToForm(*pump);
    EXPECT_EQ(form.windowTitle(), "Pump");
    EXPECT_FALSE(design.GroupBox2->isVisibleTo(&form));
    EXPECT_TRUE(design.PageControl1->isTabVisible(3));
    EXPECT_FALSE(design.PageControl1->isTabVisible(2));
    EXPECT_FALSE(design.PanelPump->isHidden());
    EXPECT_TRUE(design.PanelTurbine->isHidden());
    EXPECT_TRUE(design.CheckBoxBooster->isChecked());
    EXPECT_EQ(design.PageControlPsi->count(), 2);
    EXPECT_EQ(design.StrGrdPsiInit->Cells(1, 2), "0.4000"); // psi with 4 decimals
    form.show();
    design.PageControl1->setCurrentIndex(3);
    ui_test::keepScreenshot(form, "aqueductFormPumpEnergy");
    design.PageControl1->setCurrentIndex(4);
    EXPECT_EQ(design.edtCostEnergyUnit->text(), "0.08");
    ui_test::keepScreenshot(form, "aqueductFormPumpEconomy");
    form.hide();

    const auto before = storedBits(*pump);
    form.FormToObject(*pump);
    EXPECT_EQ(storedBits(*pump), before);
}

TEST_F(EnergyFormTest, ATurbineChecksItsOwnRules) {
    form.ObjectToForm(*turbine);
    EXPECT_EQ(form.windowTitle(), "Turbine");
    EXPECT_EQ(design.edtNrUnits->text(), "");
    EXPECT_FALSE(design.PanelTurbineEconomy->isHidden());
    form.show();
    design.PageControl1->setCurrentIndex(3);
    ui_test::keepScreenshot(form, "aqueductFormTurbineEnergy");
    form.hide();
    design.edtInstCapacity->setText("-1");
    design.edtNrUnits->setText("2.5");
    design.edtParameterE->setText("e");
    design.edtFirmEnergy->setText("-1");
    design.edtSecondEnergy->setText("-2");
    EXPECT_FALSE(form.CheckForm());
    const std::vector<std::string> rules = {
        "The installed capacity of the turbine should have a positive real value",
        "The number of installed units of the turbine should have a positive integer value",
        "The parameter E of the turbine should have a real value",
        "The profit from firm energy production per energy unit should have a positive real value",
        "The profit from secondary energy production per energy unit should have a positive real value"};
    EXPECT_EQ(shownLines(), errorLines(rules));
    // Each message can be translated: the template holds it.
    const std::set<std::string> translatable = templateMessages();
    ASSERT_FALSE(translatable.empty());
    for (const std::string& rule : rules)
        EXPECT_TRUE(translatable.contains(rule)) << rule;
    design.edtNrUnits->clear();
    design.edtInstCapacity->setText("80");
    design.edtParameterE->clear();
    design.edtFirmEnergy->clear();
    design.edtSecondEnergy->clear();
    form.FormToObject(*turbine);
    EXPECT_EQ(turbine->UNITS, model::kMissingInteger);
    EXPECT_EQ(turbine->INST_CAPACITY, 80);
}

TEST_F(EnergyFormTest, DatedEnergyCurvesWithoutAnInitialOneAreRefused) {
    form.ObjectToForm(*pump);
    design.StrGrdPsiInit->SetRowCount(2);
    design.StrGrdPsiInit->SetCells(0, 1, "");
    design.StrGrdPsiInit->SetCells(1, 1, "");
    EXPECT_FALSE(form.CheckForm());
    EXPECT_EQ(shownLines(), errorLines({"The initial energy curve should have at least one value"}));

    // Without any energy point the table is simply empty.
    design.PageControlPsi->setCurrentIndex(1);
    grid(*design.PageControlPsi, 1).SetSelection({0, 1, 1, 1});
    form.EnergyPages().DeleteSelectedPoints();
    messageWindow.shown.clear();
    EXPECT_TRUE(form.CheckForm());
    form.FormToObject(*pump);
    EXPECT_TRUE(pump->psi_curve.empty());
}

// Opening every aqueduct, pump and turbine of the example scenario and pressing OK changes no number.
using AqueductFormExample = ui_test::ExampleScenarioTest;

TEST_F(AqueductFormExample, OpenAndOkLeavesTheExampleStructuresBitIdentical) {
    ui::TAqueductForm form;
    int checked = 0;
    for (model::TAqueductStructure* structure : opened().AqueductStructures()) {
        const auto before = storedBits(*structure);
        form.ObjectToForm(*structure);
        ASSERT_TRUE(form.CheckForm()) << structure->NAME();
        form.FormToObject(*structure);
        EXPECT_EQ(storedBits(*structure), before) << structure->NAME();
        ++checked;
    }
    EXPECT_GT(checked, 10);
    EXPECT_TRUE(messageWindow.shown.empty());
}

} // namespace
