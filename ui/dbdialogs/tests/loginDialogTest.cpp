#include "ui/dbdialogs/loginDialog.h"

#include "db/dbConnection.h"
#include "platform/exception.h"
#include "tests/support/activeWindow.h"
#include "tests/support/recordingPorts.h"
#include "tslib/errors.h"
#include "ui/dbdialogs/frmLoginPrompt.h"
#include "ui/dbdialogs/tests/promptDriver.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using db::TFrmLoginPrompt;
using db_testing::PromptDriver;

void saveScreenshot(QWidget& form, const QString& name) {
    QDir().mkpath(MORVANE_SCREENSHOT_DIR);
    form.grab().save(QString(MORVANE_SCREENSHOT_DIR) + "/" + name + ".png");
}

TEST(FrmLoginPromptTest, DesignHasTheNamedControlsWithTheirLabels) {
    TFrmLoginPrompt form;
    EXPECT_EQ(form.windowTitle(), "Connection to database");
    const std::vector<std::pair<const char*, const char*>> labelled = {
        {"edtUsername", "Username:"},          {"edtPassword", "Password:"},
        {"edtDatabase", "Database:"},          {"edtDatabaseServer", "Database sever:"},
        {"edtDatabasePort", "Database port:"},
    };
    for (const auto& [edit, label] : labelled) {
        auto* field = form.findChild<QLineEdit*>(edit);
        ASSERT_NE(field, nullptr) << edit;
        bool found = false;
        for (auto* text : form.findChildren<QLabel*>())
            found = found || (text->buddy() == field && text->text() == label);
        EXPECT_TRUE(found) << edit;
    }
    EXPECT_EQ(form.edtPassword()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.findChild<QPushButton*>("btnOK")->text(), "OK");
    EXPECT_TRUE(form.findChild<QPushButton*>("btnOK")->isDefault());
    EXPECT_EQ(form.findChild<QPushButton*>("btnCancel")->text(), "Cancel");
    EXPECT_EQ(form.ExtendButton()->text(), ">>>");
    EXPECT_FALSE(form.Extended());
}

TEST(FrmLoginPromptTest, ExtendButtonShowsAndHidesTheDatabaseFields) {
    TFrmLoginPrompt form;
    form.edtUsername()->setText("hydro");
    form.edtPassword()->setText("secret");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.height(), TFrmLoginPrompt::NormalClientHeight);
    EXPECT_FALSE(form.edtDatabase()->isEnabled());
    EXPECT_FALSE(form.edtDatabaseServer()->isEnabled());
    EXPECT_FALSE(form.edtDatabasePort()->isEnabled());
    saveScreenshot(form, "login-normal");

    form.ExtendButton()->click();
    EXPECT_TRUE(form.Extended());
    EXPECT_EQ(form.height(), TFrmLoginPrompt::ExtendedClientHeight);
    EXPECT_EQ(form.ExtendButton()->text(), "<<<");
    EXPECT_TRUE(form.edtDatabase()->isEnabled());
    EXPECT_TRUE(form.edtDatabaseServer()->isEnabled());
    EXPECT_TRUE(form.edtDatabasePort()->isEnabled());
    form.edtDatabase()->setText("olvine");
    form.edtDatabaseServer()->setText("localhost");
    form.edtDatabasePort()->setText("5432");
    saveScreenshot(form, "login-extended");

    form.ExtendButton()->click();
    EXPECT_EQ(form.height(), TFrmLoginPrompt::NormalClientHeight);
    EXPECT_EQ(form.ExtendButton()->text(), ">>>");
}

struct FocusCase {
    const char* user;
    const char* password;
    const char* database;
    bool extended;
    const char* focused;
};

class FrmLoginPromptFocusTest : public ::testing::TestWithParam<FocusCase> {};

// The focus goes to the first of user name, password and database that is still empty (the database
// only when the form is extended: otherwise its field is disabled).
TEST_P(FrmLoginPromptFocusTest, FirstEmptyFieldGetsTheFocus) {
    TFrmLoginPrompt form;
    form.edtUsername()->setText(GetParam().user);
    form.edtPassword()->setText(GetParam().password);
    form.edtDatabase()->setText(GetParam().database);
    form.SetExtended(GetParam().extended);
    form.show();
    // The focus is given when the window becomes active.
    ASSERT_TRUE(testing_support::waitUntilActive(form));
    ASSERT_NE(form.focusWidget(), nullptr);
    EXPECT_EQ(form.focusWidget()->objectName(), GetParam().focused);
}

INSTANTIATE_TEST_SUITE_P(Fields, FrmLoginPromptFocusTest,
                         ::testing::Values(FocusCase{"", "pw", "db", false, "edtUsername"},
                                           FocusCase{"hydro", "", "", false, "edtPassword"},
                                           FocusCase{"hydro", "pw", "", true, "edtDatabase"}));

TEST(FrmLoginPromptTest, EscapeInAnEditCancels) {
    TFrmLoginPrompt form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::keyClick(form.edtPassword(), Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

class LoginDialogTest : public ::testing::Test {
protected:
    testing_support::RecordingUserPorts ports;
    db::TDBConnection session;
    db::TLoginDialog dialog;
    PromptDriver driver;

    void SetUp() override {
        dialog.Session = &session;
        session.User = "hydro";
        session.Password = "";
        session.Database = "water";
        session.HostName = "127.0.0.1";
        session.Port = 0;
    }
};

TEST_F(LoginDialogTest, FormStartsFromTheSessionAndCancelChangesNothing) {
    QString shownUser, shownPort, caption;
    driver.then([&](TFrmLoginPrompt& form) {
        shownUser = form.edtUsername()->text();
        shownPort = form.edtDatabasePort()->text();
        caption = form.windowTitle();
        form.edtUsername()->setText("someone else");
        form.reject();
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(shownUser, "hydro");
    EXPECT_EQ(shownPort, "0");
    EXPECT_EQ(caption, "Connect to database");
    EXPECT_EQ(session.User, "hydro");
    EXPECT_TRUE(ports.messageBox.messages().empty());
}

TEST_F(LoginDialogTest, MissingDatabaseOrServerAsksAgainExtended) {
    bool extendedOnSecondShow = false;
    driver.then(PromptDriver::fillAndConfirm("hydro", "pw", "", "127.0.0.1", "1"));
    driver.then([&](TFrmLoginPrompt& form) {
        extendedOnSecondShow = form.Extended() && form.edtDatabase()->isEnabled();
        saveScreenshot(form, "login-asks-for-database");
        form.reject();
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(extendedOnSecondShow);
    ASSERT_EQ(ports.messageBox.messages().size(), 1u);
    EXPECT_EQ(ports.messageBox.messages()[0].text, "Database name and database server should be specified");
    EXPECT_EQ(ports.messageBox.messages()[0].kind, platform::MessageKind::Warning);
}

TEST_F(LoginDialogTest, EveryFailedAttemptWarnsAndAfterTheLastTheConnectionStaysClosed) {
    for (int i = 0; i < 3; ++i)
        driver.then(PromptDriver::fillAndConfirm("hydro", "pw", "water", "127.0.0.1", "1"));
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(driver.shown(), 3);
    EXPECT_FALSE(session.Connected());
    ASSERT_EQ(ports.messageBox.messages().size(), 3u);
    for (const auto& message : ports.messageBox.messages())
        EXPECT_NE(message.text.find("Connection refused"), std::string::npos) << message.text;
    EXPECT_EQ(session.Port, 1);
    // The busy cursor came and went with each attempt.
    EXPECT_EQ(ports.cursor.cursor(), platform::CursorShape::Default);
    EXPECT_EQ(std::count(ports.cursor.history().begin(), ports.cursor.history().end(),
                         platform::CursorShape::SqlWait),
              3);
}

TEST_F(LoginDialogTest, PortThatIsNoNumberEndsTheLogin) {
    driver.then(PromptDriver::fillAndConfirm("hydro", "pw", "water", "127.0.0.1", "54x"));
    EXPECT_THROW(dialog.Execute(), platform::EConvertError);
    EXPECT_FALSE(session.Connected());
}

TEST_F(LoginDialogTest, NeedsASessionAndAtLeastOneTry) {
    dialog.Retries = 0;
    EXPECT_THROW(dialog.Execute(), tslib::EAssertionFailed);
    dialog.Retries = 1;
    dialog.Session = nullptr;
    EXPECT_THROW(dialog.Execute(), tslib::EAssertionFailed);
    EXPECT_EQ(driver.shown(), 0);
}

TEST(LoginFailureMessageTest, PasswordMessagesBecomeOneText) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"FATAL:  password authentication failed for user \"hydro\"", "Invalid username or password"},
        {"fe_sendauth: no password supplied", "Invalid username or password"},
        {"PASSWORD expired", "Invalid username or password"},
        {"FATAL:  database \"x\" does not exist", "FATAL:  database \"x\" does not exist"},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(db::LoginFailureMessage(message), shown);
}

} // namespace
