#include "ui/common/kvAboutInfo.h"

#include "tests/support/activeWindow.h"
#include "ui/common/kvUrlLabel.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

namespace ui_test {
namespace {

// Runs `act` on the about window once Execute shows it and it is active, so that typing reaches it;
// the window is closed afterwards if `act` left it open.
void whileShown(ui::TKvAboutInfo& about, const std::function<void(QDialog&)>& act) {
    QTimer timer;
    bool done = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QDialog* form = about.AboutForm();
        if (done || !form || !form->isVisible())
            return;
        done = true;
        if (testing_support::waitUntilActive(*form))
            act(*form);
        else
            ADD_FAILURE() << "the about window never became active";
        if (about.AboutForm() && about.AboutForm()->isVisible())
            about.AboutForm()->reject();
    });
    timer.start(5);
    EXPECT_TRUE(about.Execute());
    EXPECT_TRUE(done);
}

// A key pressed and released where a user's typing goes: to the control of the window that has the
// focus.
void type(QDialog& form, Qt::Key key) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && (focus == &form || form.isAncestorOf(focus)));
    QTest::keyClick(focus, key);
}

void typeText(QDialog& form, const QString& text) {
    for (const QChar c : text)
        type(form, c == ' ' ? Qt::Key_Space : static_cast<Qt::Key>(c.toUpper().unicode()));
}

// Lets the credits roll for a moment and keeps a picture when MORVANE_SCREENSHOTS names a folder.
void keepRolledCredits(QDialog& form) {
    QEventLoop loop;
    QTimer::singleShot(600, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray folder = qgetenv("MORVANE_SCREENSHOTS");
    if (!folder.isEmpty())
        form.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath("about-credits.png"));
}

class AboutInfoTest : public ::testing::Test {
protected:
    AboutInfoTest() {
        about.ApplicationName = "Morvane";
        about.AppDescription = "Water resources management";
        about.Partner1 = {true, "Partner", "All rights", "https://example.org/one"};
        about.Partner2 = {true, "Second", "Some rights", "https://example.org/two"};
        about.Credits = {"One", "Two", "Three"};
        about.CreditsButtonShow = true;
    }

    ui::TKvAboutInfo about;
};

TEST_F(AboutInfoTest, WithoutAPictureTheTextsStartThirteenPixelsFromTheLeft) {
    whileShown(about, [this](QDialog& form) {
        EXPECT_EQ(form.windowTitle(), "About: Morvane");
        ASSERT_EQ(about.TitleLetters().size(), 7u);
        EXPECT_EQ(about.TitleLetters().front()->x(), 13);
        for (std::size_t i = 1; i < about.TitleLetters().size(); ++i)
            EXPECT_EQ(about.TitleLetters()[i]->x(),
                      about.TitleLetters()[i - 1]->x() + about.TitleLetters()[i - 1]->width());
        auto* link = form.findChild<ui::TKvURLLabel*>("Partner2URL");
        ASSERT_TRUE(link);
        EXPECT_GE(form.height(), link->geometry().bottom() + 50);
        EXPECT_EQ(about.OkButton()->y(), form.height() - 28);
    });
    EXPECT_FALSE(about.AboutForm());
}

TEST_F(AboutInfoTest, APictureMovesTheTextsRightOfIt) {
    about.BigImage = QImage(100, 420, QImage::Format_RGB32);
    about.BigImage.fill(Qt::darkBlue);
    about.ImageShow = true;
    whileShown(about, [this](QDialog& form) {
        EXPECT_EQ(about.TitleLetters().front()->x(), 100 + 5 + 10);
        EXPECT_GE(form.height(), 420 + 50);
    });
}

// Typed as a user types it, into OK, which has the focus: the space bar presses no button.
TEST_F(AboutInfoTest, TheHiddenSequenceInLowerCaseRollsTheCredits) {
    whileShown(about, [this](QDialog& form) {
        EXPECT_EQ(QApplication::focusWidget(), about.OkButton());
        typeText(form, "hollow pine nest");
        EXPECT_TRUE(about.CreditsShowing());
        EXPECT_EQ(about.OkButton()->text(), "Hide");
        keepRolledCredits(form);
        // OK hides the credits first and closes the window only then.
        about.OkButton()->click();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(about.OkButton()->text(), "OK");
        EXPECT_EQ(about.CreditsButton()->text(), "Credits");
        // Enter is no key of the sequence: it presses OK.
        type(form, Qt::Key_Return);
        EXPECT_FALSE(form.isVisible());
    });
}

TEST_F(AboutInfoTest, AWrongCharacterOrShiftRestartsTheMatch) {
    whileShown(about, [this](QDialog& form) {
        typeText(form, "holl");
        EXPECT_EQ(about.TypedKeys(), "HOLL");
        typeText(form, "x");
        EXPECT_EQ(about.TypedKeys(), "");
        typeText(form, "hollow");
        type(form, Qt::Key_Shift);
        EXPECT_EQ(about.TypedKeys(), "");
        typeText(form, " pine nest");
        EXPECT_FALSE(about.CreditsShowing());
        type(form, Qt::Key_CapsLock);
        typeText(form, "hollow pine nest");
        EXPECT_TRUE(about.CreditsShowing());
        // Escape hides the credits and keeps the window; with the credits gone it closes the window.
        type(form, Qt::Key_Escape);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(about.OkButton()->text(), "OK");
        type(form, Qt::Key_Escape);
        EXPECT_FALSE(form.isVisible());
    });
}

// The version reads major.minor.release, and the build in brackets only where there is one.
TEST_F(AboutInfoTest, TheVersionHasNoEmptyPart) {
    whileShown(about, [](QDialog& form) {
        const auto* version = form.findChild<QLabel*>("AboutVersion");
        ASSERT_TRUE(version);
        EXPECT_TRUE(QRegularExpression(R"(^Version: \d+\.\d+\.\d+( \(\.[1-9]\d*\))?$)")
                        .match(version->text())
                        .hasMatch())
            << version->text().toStdString();
    });
}

// The letters' chase runs on a timer of the window: closing the window ends it.
TEST_F(AboutInfoTest, TheLetterChaseEndsWithItsWindow) {
    QPointer<QTimer> chase;
    whileShown(about, [&](QDialog& form) {
        QLabel& letter = *about.TitleLetters()[2];
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), letter.mapToGlobal(QPointF(2, 2)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&letter, &press);
        EXPECT_TRUE(about.Chasing());
        for (QTimer* timer : form.findChildren<QTimer*>())
            if (timer->isActive() && timer->interval() == 10)
                chase = timer;
        ASSERT_TRUE(chase);
        about.OkButton()->click();
    });
    EXPECT_FALSE(about.Chasing());
    EXPECT_TRUE(chase.isNull());
}

// Receives what the label asks the system's browser to open.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

TEST(URLLabel, CaptionFollowsTheUrlAndAClickOpensIt) {
    ui::TKvURLLabel label;
    label.SetURL("https://example.org");
    EXPECT_EQ(label.text(), "https://example.org");
    label.SetURL("https://example.org/new");
    EXPECT_EQ(label.text(), "https://example.org/new") << "a caption showing the old URL follows";
    label.SetCaption("Example");
    label.SetURL("https://example.org/other");
    EXPECT_EQ(label.text(), "Example");
    label.SetCaption("");
    EXPECT_EQ(label.text(), "https://example.org/other");
    EXPECT_TRUE(label.font().underline());
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);

    UrlRecorder recorder;
    QDesktopServices::setUrlHandler("https", &recorder, "open");
    int clicks = 0;
    QObject::connect(&label, &ui::TKvURLLabel::clicked, [&clicks] { ++clicks; });
    label.resize(200, 20);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&label, &press);
    QApplication::sendEvent(&label, &release);
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_EQ(recorder.opened, QList<QUrl>{QUrl("https://example.org/other")});
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace ui_test

#include "kvAboutInfoTest.moc"
