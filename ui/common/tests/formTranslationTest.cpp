#include "platform/catalogue.h"
#include "testForms.h"
#include "tests/support/tempFolder.h"

#include <QLineEdit>
#include <QTabWidget>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using testing_support::TempFolder;

// A two-entry Greek catalogue compiled into <folder>/el/LC_MESSAGES/pelorin.mo.
void writeGreekCatalogue(const std::filesystem::path& localeFolder) {
    const auto messages = localeFolder / "el" / "LC_MESSAGES";
    std::filesystem::create_directories(messages);
    const auto po = localeFolder / "pelorin.po";
    std::ofstream(po) << "msgid \"\"\n"
                         "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                         "msgid \"Grid size:\"\n"
                         "msgstr \"Μέγεθος κανάβου:\"\n\n"
                         "msgid \"Apply\"\n"
                         "msgstr \"Εφαρμογή\"\n";
    const std::string command = std::string(MSGFMT_EXECUTABLE) + " -o '" +
                                (messages / "pelorin.mo").string() + "' '" + po.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

class FormTranslationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("LC_ALL", "C.UTF-8", 1);
        ::setenv("LANGUAGE", "el", 1);
        writeGreekCatalogue(folder.path());
        platform::initCatalogue(folder.path());
    }
    void TearDown() override {
        ::unsetenv("LANGUAGE");
        platform::initCatalogue(platform::defaultLocaleFolder());
    }
    TempFolder folder;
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
