#include "ui/editor/legendForm.h"

#include "canvasFixture.h"
#include "tests/support/catalogueTest.h"

#include <QLabel>
#include <QTest>
#include <algorithm>

namespace ui_test {
namespace {

QStringList labelTexts(const QWidget& form) {
    QStringList texts;
    for (const QLabel* label : form.findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts;
}

class LegendTest : public CanvasTest {};

TEST_F(LegendTest, ShownOnlyInDisplayModeAndHiddenOnLeavingIt) {
    canvas->SetLegendVisible(true);
    EXPECT_FALSE(canvas->GetLegendVisible());

    canvas->SetDisplayMode(true);
    canvas->SetLegendVisible(true);
    EXPECT_TRUE(canvas->GetLegendVisible());
    canvas->SetDisplayMode(false);
    EXPECT_FALSE(canvas->GetLegendVisible());
}

TEST_F(LegendTest, EverySectionHasItsHeadingItsSymbolAndItsSamples) {
    ui::TFrmLegend legend;
    legend.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&legend));
    EXPECT_EQ(legend.windowTitle(), "Legend");
    const QStringList texts = labelTexts(legend);
    for (const char* heading : {"Junctions:", "Reservoirs:", "Water Treatment Plants:", "Aqueducts:",
                                "Pumps:", "Turbines:", "Boreholes:", "Inflows:", "River segments:"})
        EXPECT_TRUE(texts.contains(heading)) << heading;
    EXPECT_EQ(texts.count("Actual discharge"), 3);
    EXPECT_EQ(texts.count("Failure"), 3);
    EXPECT_TRUE(texts.contains("Minimum/maximum target storage"));
    // Each section's symbol is drawn: none of the nine pictures is blank.
    int symbols = 0;
    for (const QLabel* label : legend.findChildren<QLabel*>()) {
        const QPixmap picture = label->pixmap();
        if (picture.size() != QSize(32, 32))
            continue;
        ++symbols;
        const QImage image = picture.toImage();
        bool drawn = false;
        for (int y = 0; y < image.height() && !drawn; ++y)
            for (int x = 0; x < image.width() && !drawn; ++x)
                drawn = qAlpha(image.pixel(x, y)) > 0;
        EXPECT_TRUE(drawn) << symbols;
    }
    EXPECT_EQ(symbols, 9);
    if (const QByteArray folder = qgetenv("MORVANE_SCREENSHOTS"); !folder.isEmpty())
        legend.grab().save(QString::fromLocal8Bit(folder) + "/legend.png");
}

class LegendTranslationTest : public testing_support::GreekCatalogueTest {};

TEST_F(LegendTranslationTest, TheWholeFormIsTranslated) {
    useGreekCatalogue({{"Legend", "Υπόμνημα"}, {"Reservoirs:", "Ταμιευτήρες:"}, {"Leakage", "Διαρροή"}});
    ui::TFrmLegend legend;
    EXPECT_EQ(legend.windowTitle(), "Υπόμνημα");
    const QStringList texts = labelTexts(legend);
    EXPECT_TRUE(texts.contains("Ταμιευτήρες:"));
    EXPECT_TRUE(texts.contains("Διαρροή"));
    EXPECT_TRUE(texts.contains("Pumps:")); // not in the catalogue
}

} // namespace
} // namespace ui_test
