#include "ui/common/frmTSeriesGraph.h"

#include "tests/support/recordingPorts.h"
#include "tslib/timeseries.h"
#include "ui/common/bgrColor.h"
#include "ui/common/helpApplication.h"
#include "ui/common/tests/dialogDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace ui;
using tslib::EncodeDate;
using tslib::TTimeseries;
using tslib::TTimeStep;

std::unique_ptr<TTimeseries> Monthly(const std::vector<double>& values, const std::string& unit,
                                     const std::string& title = "Inflow") {
    auto series = std::make_unique<TTimeseries>();
    series->SetTimeStep(TTimeStep::Monthly);
    series->SetTitle(title);
    series->SetMUnit(unit);
    tslib::TDateTime date = EncodeDate(2001, 1, 1);
    for (double value : values) {
        series->Add({.Date = date, .Value = std::isnan(value) ? 0 : value, .IsNull = std::isnan(value)});
        date = tslib::IncMonth(date);
    }
    return series;
}

// Pixels that are neither white nor transparent.
int InkedPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor c = image.pixelColor(x, y); c.alpha() > 0 && c != Qt::white)
                ++count;
    return count;
}

class FrmTSeriesGraphTest : public ::testing::Test {
protected:
    FrmTSeriesGraphTest() {
        form.show();
        form.resize(640, 420);
    }
    testing_support::RecordingUserPorts ports;
    TFrmTSeriesGraph form;
};

TEST_F(FrmTSeriesGraphTest, PlottedPointsAreTheSeriesWithGapsAtNulls) {
    EXPECT_EQ(form.windowTitle(), "Time series graph");
    EXPECT_TRUE(form.findChild<QToolButton*>("tbtnLegent")->isChecked());
    const auto series = Monthly({3, 5, NAN, 2, 8, 1}, "hm3");
    series->SetComment("Variable: Inflow\r\nAt the dam\r\nthird line");
    ASSERT_TRUE(form.AddSeries(series.get()));
    EXPECT_FALSE(form.AddSeries(series.get()));
    ASSERT_EQ(form.Count(), 1);
    const TTimeseriesGraphSeries& graph = form.GraphSeries(0);
    QList<QPointF> expected;
    for (int i = 0; i < series->Count(); ++i)
        if (!series->Items(i).IsNull())
            expected.append({ChartMsecs(series->Items(i).Date()), series->Items(i).Value()});
    EXPECT_EQ(graph.Points(), expected);
    // The chart's own series hold the points, split at the null.
    ASSERT_EQ(graph.Lines().size(), 2u);
    EXPECT_EQ(graph.Lines()[0]->points() + graph.Lines()[1]->points(), expected);
    EXPECT_EQ(graph.Lines()[0]->name(), "Inflow  Inflow, At the dam");
    EXPECT_EQ(graph.Color(), QColor(Qt::black));
    EXPECT_EQ(form.ValueAxis()->titleText(), "hm3");
    EXPECT_EQ(form.DateAxis()->format(), "MMM yyyy");
    EXPECT_EQ(form.DateAxis()->labelsAngle(), 90);
}

// Nulls are invisible points at the mean of the values (4 here): the date axis spans the nulls at
// both ends, and the value axis is the one the values alone give.
TEST_F(FrmTSeriesGraphTest, NullsAreGapsAtTheMeanThatTheDateAxisSpans) {
    const auto series = Monthly({NAN, 3, 5, NAN, 4, NAN}, "hm3");
    ASSERT_TRUE(form.AddSeries(series.get()));
    QList<QPointF> all;
    for (int i = 0; i < series->Count(); ++i)
        all.append({ChartMsecs(series->Items(i).Date()),
                    series->Items(i).IsNull() ? 4.0 : series->Items(i).Value()});
    EXPECT_EQ(form.GraphSeries(0).AllPoints(), all);
    EXPECT_EQ(form.GraphSeries(0).Points().size(), 3);
    EXPECT_EQ(form.DateAxis()->min().toMSecsSinceEpoch(),
              static_cast<qint64>(ChartMsecs(EncodeDate(2001, 1, 1))));
    EXPECT_EQ(form.DateAxis()->max().toMSecsSinceEpoch(),
              static_cast<qint64>(ChartMsecs(EncodeDate(2001, 6, 1))));
    EXPECT_LE(form.ValueAxis()->min(), 3);
    EXPECT_GE(form.ValueAxis()->max(), 5);
    EXPECT_GT(form.ValueAxis()->min(), 0) << "the gaps do not pull the axis to 0";

    // A series of nulls only has its gaps at 0, over its own period.
    form.ClearGraph();
    const auto empty = Monthly({NAN, NAN, NAN}, "hm3");
    ASSERT_TRUE(form.AddSeries(empty.get()));
    EXPECT_EQ(form.GraphSeries(0).Points().size(), 0);
    EXPECT_EQ(form.GraphSeries(0).AllPoints()[1].y(), 0.0);
    EXPECT_EQ(form.DateAxis()->min().toMSecsSinceEpoch(),
              static_cast<qint64>(ChartMsecs(EncodeDate(2001, 1, 1))));
    EXPECT_EQ(form.DateAxis()->max().toMSecsSinceEpoch(),
              static_cast<qint64>(ChartMsecs(EncodeDate(2001, 3, 1))));
}

TEST_F(FrmTSeriesGraphTest, UnitsColoursAndWidths) {
    const auto first = Monthly({1, 2}, "hm3");
    const auto other = Monthly({1, 2}, "m3/s");
    ASSERT_TRUE(form.AddSeries(first.get()));
    try {
        form.AddSeries(other.get());
        ADD_FAILURE();
    } catch (const EIncompatible& error) {
        EXPECT_STREQ(error.what(), "Time series with incompatible units.");
    }
    EXPECT_EQ(form.Count(), 1);
    form.SetAllowDifferentUnits(true);
    EXPECT_TRUE(form.AddSeries(other.get()));
    EXPECT_EQ(form.ValueAxis()->titleText(), "hm3");
    EXPECT_EQ(form.GraphSeries(1).Color(), colorFromBgr(0x008000));

    std::vector<std::unique_ptr<TTimeseries>> more;
    for (int i = 0; i < 11; ++i) {
        more.push_back(Monthly({1, 2}, "hm3"));
        form.AddSeries(more.back().get());
    }
    ASSERT_EQ(form.Count(), 13);
    EXPECT_EQ(form.GraphSeries(12).Color(), colorFromBgr(0x000000)); // the thirteenth starts again
    form.CycleColors();
    EXPECT_EQ(form.GraphSeries(0).Color(), colorFromBgr(0x008000));
    EXPECT_EQ(form.GraphSeries(11).Color(), colorFromBgr(0x000000));

    for (int i = 0; i < 20; ++i)
        form.ThickLines();
    EXPECT_EQ(form.Width(), 13);
    EXPECT_EQ(form.GraphSeries(3).Lines()[0]->pen().width(), 13);
    for (int i = 0; i < 20; ++i)
        form.ThinLines();
    EXPECT_EQ(form.Width(), 1);

    EXPECT_TRUE(form.RemoveSeries(other.get()));
    EXPECT_FALSE(form.RemoveSeries(other.get()));
    EXPECT_EQ(form.Count(), 12);

    auto annual = std::make_unique<TTimeseries>();
    annual->SetTimeStep(TTimeStep::Annual);
    annual->Add({.Date = EncodeDate(2000, 1, 1), .Value = 1});
    EXPECT_FALSE(form.AddSeries(annual.get()));
}

TEST_F(FrmTSeriesGraphTest, ZoomPanAndResetAndBars) {
    const auto series = Monthly({3, 5, 4, 2, 8, 1, 6, 7}, "hm3");
    const auto second = Monthly({1, 2, 3, 4, 5, 6, 7, 8}, "hm3", "Demand");
    form.AddSeries(series.get());
    form.AddSeries(second.get());
    const QDateTime min = form.DateAxis()->min(), max = form.DateAxis()->max();
    EXPECT_EQ(min.toMSecsSinceEpoch(), static_cast<qint64>(ChartMsecs(EncodeDate(2001, 1, 1))));
    EXPECT_EQ(max.toMSecsSinceEpoch(), static_cast<qint64>(ChartMsecs(EncodeDate(2001, 8, 1))));
    form.ZoomIn();
    EXPECT_GT(form.DateAxis()->min(), min);
    EXPECT_LT(form.DateAxis()->max(), max);
    form.UndoZoom();
    EXPECT_EQ(form.DateAxis()->min(), min);
    EXPECT_EQ(form.DateAxis()->max(), max);
    QTest::keyClick(&form, Qt::Key_Right);
    EXPECT_GT(form.DateAxis()->min(), min);
    form.UndoZoom();

    form.findChild<QToolButton*>("tbtnSideBars")->click();
    EXPECT_FALSE(form.findChild<QToolButton*>("tbtnLineSeries")->isChecked());
    ASSERT_NE(form.GraphSeries(0).Bars(), nullptr);
    EXPECT_TRUE(form.GraphSeries(0).Lines().empty());
    EXPECT_EQ(form.GraphSeries(0).Points().size(), 8);
    // Side by side: the bars of the two series at one date do not overlap.
    const QList<QPointF> a = form.GraphSeries(0).Bars()->upperSeries()->points();
    const QList<QPointF> b = form.GraphSeries(1).Bars()->upperSeries()->points();
    EXPECT_LE(a[2].x(), b[0].x());
    // Bars are most of a month wide: 0.8 of the shortest month (February) split between the two series.
    EXPECT_NEAR(a[2].x() - a[0].x(), 0.4 * 28 * 86400000.0, 1.0);
    QApplication::processEvents();
    if (const QByteArray shots = qgetenv("MORVANE_SCREENSHOTS"); !shots.isEmpty())
        form.grab().save(QDir(QString::fromLocal8Bit(shots)).filePath("tsGraphBars.png"));
    form.findChild<QToolButton*>("tbtnLegent")->click();
    EXPECT_FALSE(form.Chart()->legend()->isVisible());
    form.findChild<QToolButton*>("tbtnLegent")->click();
    form.findChild<QToolButton*>("tbtnLineSeries")->click();
    EXPECT_EQ(form.GraphSeries(1).Lines().size(), 1u);
}

TEST_F(FrmTSeriesGraphTest, SavedBitmapAndPrintedPdfAreNotBlank) {
    const auto series = Monthly({3, 5, NAN, 2, 8, 1, 6, 7, 4, 5, 3, 2}, "hm3");
    const auto second = Monthly({1, 2, 3, 4, 5, 6, 7, 8, 7, 6, 5, 4}, "hm3", "Demand");
    form.AddSeries(series.get());
    form.AddSeries(second.get());
    form.ThickLines();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTemporaryDir folder;
    const QString bitmap = folder.filePath("graph.bmp");
    form.SaveBitmap(bitmap);
    const QImage saved(bitmap);
    ASSERT_FALSE(saved.isNull());
    EXPECT_GT(InkedPixels(saved), 500);
    // The black line of the first series is on the picture.
    bool black = false;
    for (int y = 0; y < saved.height() && !black; ++y)
        for (int x = 0; x < saved.width() && !black; ++x)
            black = saved.pixelColor(x, y) == Qt::black;
    EXPECT_TRUE(black);
    try {
        form.SaveBitmap(folder.filePath("missing/graph.bmp"));
        ADD_FAILURE();
    } catch (const platform::Exception& error) {
        EXPECT_STREQ(error.what(), "Could not save the bitmap");
    }

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath("graph.pdf"));
    form.PrintTo(printer);
    QFile pdf(folder.filePath("graph.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_GT(bytes.size(), 5000);
    // Ghostscript, where installed, renders the page so that the ink on it can be counted.
    if (const QString gs = QStandardPaths::findExecutable("gs"); !gs.isEmpty()) {
        QProcess render;
        render.start(gs, {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=png16m", "-r40",
                          "-sOutputFile=" + folder.filePath("page.png"), folder.filePath("graph.pdf")});
        render.waitForFinished(60000);
        EXPECT_GT(InkedPixels(QImage(folder.filePath("page.png"))), 500);
    }
    if (const QByteArray shots = qgetenv("MORVANE_SCREENSHOTS"); !shots.isEmpty()) {
        form.grab().save(QDir(QString::fromLocal8Bit(shots)).filePath("tsGraph.png"));
        QFile::copy(folder.filePath("graph.pdf"),
                    QDir(QString::fromLocal8Bit(shots)).filePath("tsGraph.pdf"));
    }
}

TEST_F(FrmTSeriesGraphTest, TheFirstAndLastBarsAreWhole) {
    const auto series = Monthly({3, 5, 4, 2, 8, 1, 6, 7}, "hm3");
    const auto second = Monthly({1, 2, 3, 4, 5, 6, 7, 8}, "hm3", "Demand");
    form.AddSeries(series.get());
    form.AddSeries(second.get());
    const qint64 first = static_cast<qint64>(ChartMsecs(EncodeDate(2001, 1, 1)));
    const qint64 last = static_cast<qint64>(ChartMsecs(EncodeDate(2001, 8, 1)));
    for (const char* button : {"tbtnSideBars", "tbtnStackedBars"}) {
        form.findChild<QToolButton*>(button)->click();
        double left = 0, right = 0;
        for (int i = 0; i < form.Count(); ++i)
            for (const QPointF& point : form.GraphSeries(i).Bars()->upperSeries()->points()) {
                left = i == 0 && left == 0 ? point.x() : std::min(left, point.x());
                right = std::max(right, point.x());
            }
        EXPECT_LT(left, first) << button;
        EXPECT_LE(form.DateAxis()->min().toMSecsSinceEpoch(), static_cast<qint64>(left)) << button;
        EXPECT_GE(form.DateAxis()->max().toMSecsSinceEpoch(), static_cast<qint64>(right)) << button;
        form.UndoZoom(); // the same range again
        EXPECT_LE(form.DateAxis()->min().toMSecsSinceEpoch(), static_cast<qint64>(left)) << button;
    }
    form.findChild<QToolButton*>("tbtnLineSeries")->click();
    EXPECT_EQ(form.DateAxis()->min().toMSecsSinceEpoch(), first);
    EXPECT_EQ(form.DateAxis()->max().toMSecsSinceEpoch(), last);
    EXPECT_TRUE(form.Chart()->animationOptions().testFlag(QChart::GridAxisAnimations));
    form.findChild<QToolButton*>("tbtnSideBars")->click();
    QTest::qWait(300); // the axes glide to their range
    if (const QByteArray shots = qgetenv("MORVANE_SCREENSHOTS"); !shots.isEmpty())
        form.grab().save(QDir(QString::fromLocal8Bit(shots)).filePath("tsGraphWholeBars.png"));
}

TEST(FrmTSeriesGraph, OwnTaskbarButtonAndHelp) {
    QWidget owner;
    owner.show();
    TFrmTSeriesGraph graph(&owner);
    graph.show();
    ASSERT_NE(graph.windowHandle(), nullptr);
    EXPECT_EQ(graph.windowHandle()->transientParent(), nullptr);

    std::vector<std::pair<std::uint16_t, std::intptr_t>> requests;
    SetApplicationHelpHandler([&](std::uint16_t command, std::intptr_t data, bool& callHelp) {
        requests.emplace_back(command, data);
        callHelp = false;
        return true;
    });
    ui_test::Action(graph, "Time series graph help")->trigger();
    SetApplicationHelpHandler({});
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].first, HELP_CONTEXT);
    EXPECT_EQ(requests[0].second, 195);
}

TEST_F(FrmTSeriesGraphTest, PrintUsesThePageChosenInPrintSetup) {
    const auto series = Monthly({3, 5, 4, 2, 8, 1, 6, 7}, "hm3");
    form.AddSeries(series.get());
    QTemporaryDir folder;
    ui_test::Answer<QPageSetupDialog>(form, "Print setup", [](QPageSetupDialog& dialog) {
        dialog.findChild<QRadioButton*>("landscape")->click();
        dialog.accept();
    });
    QPageLayout::Orientation printed = QPageLayout::Portrait;
    ui_test::Answer<QPrintDialog>(form, "Print", [&](QPrintDialog& dialog) {
        printed = dialog.printer()->pageLayout().orientation();
        auto* printers = dialog.findChild<QComboBox*>("printers");
        printers->setCurrentIndex(printers->count() - 1); // print to a PDF file
        dialog.findChild<QLineEdit*>("filename")->setText(folder.filePath("graph.pdf"));
        dialog.accept();
    });
    EXPECT_EQ(printed, QPageLayout::Landscape);
    QFile pdf(folder.filePath("graph.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
}

TEST_F(FrmTSeriesGraphTest, HidingClearsTheGraph) {
    const auto series = Monthly({1, 2}, "hm3");
    form.AddSeries(series.get());
    form.hide();
    EXPECT_EQ(form.Count(), 0);
    EXPECT_TRUE(form.Chart()->series().isEmpty());
    form.show();
    EXPECT_TRUE(form.AddSeries(series.get()));
    EXPECT_EQ(form.GraphSeries(0).Color(), QColor(Qt::black));
}

} // namespace
