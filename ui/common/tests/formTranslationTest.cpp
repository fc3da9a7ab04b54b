#include "platform/catalogue.h"
#include "testForms.h"
#include "tests/support/catalogueTest.h"

#include <QLineEdit>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// The dialog translates its whole form; the component form keeps its design texts.
class FormTranslationTest : public testing_support::GreekCatalogueTest {
protected:
    void SetUp() override {
        GreekCatalogueTest::SetUp();
        useGreekCatalogue({{"Grid size:", "Μέγεθος κανάβου:"}, {"Apply", "Εφαρμογή"}});
    }
};

TEST_F(FormTranslationTest, ATranslatedDialogBesideAComponentFormThatKeepsItsDesignTexts) {
    ui_test::LayoutTestDialog dialog;
    ui_test::ComponentTestForm componentForm;

    EXPECT_EQ(dialog.design.lblGridSize->text(), "Μέγεθος κανάβου:");
    EXPECT_EQ(dialog.design.btnApply->text(), "Εφαρμογή");
    EXPECT_EQ(dialog.design.btnApply->toolTip(), "Εφαρμογή");
    EXPECT_EQ(dialog.design.chkRectangularGrid->text(), "Same scale"); // not in the catalogue
    EXPECT_EQ(dialog.windowTitle(), "Layout network");

    EXPECT_EQ(componentForm.design.lblGridSize->text(), "Grid size:");
    EXPECT_EQ(componentForm.design.btnApply->text(), "Apply");
}

TEST_F(FormTranslationTest, TabTextsAreTranslatedOnceAndTypedTextsNever) {
    ui::TKvForm form;
    auto* tabs = new QTabWidget(&form);
    tabs->addTab(new QWidget, "Apply");
    auto* edit = new QLineEdit("Apply", &form);
    ui::translateForm(form);
    EXPECT_EQ(tabs->tabText(0), "Εφαρμογή");
    EXPECT_EQ(edit->text(), "Apply");
}

} // namespace
