#pragma once

#include <QDialog>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

class QKeyEvent;
class QLabel;
class QPushButton;
class QScrollArea;
class QTextEdit;
class QTimer;

namespace ui {

// One partner line of the about box: its name, rights text and web link.
struct Tpartner {
    bool Show = false;
    QString Name;
    QString Copyrights;
    QString URL;
};

// The about box: built at each Execute from its properties, shown modally and freed when it closes.
// A hidden key sequence typed in the window, or the Credits button, rolls the credits; a click on a
// title letter starts or stops the letters chasing the mouse.
class TKvAboutInfo : public QObject {
    Q_OBJECT

public:
    explicit TKvAboutInfo(QObject* owner = nullptr);
    ~TKvAboutInfo() override;

    Tpartner Partner1;
    QStringList Credits;
    QString EasternEggString = QStringLiteral("Hollow pine nest");
    Tpartner Partner2;
    Tpartner Partner3;
    QImage BigImage;
    QImage Icon;
    bool ImageShow = false;
    bool IconShow = false;
    bool CreditsButtonShow = false;
    QString ApplicationName = QStringLiteral("Enter application name here");
    QString AppDescription = QStringLiteral("Application Description");

    // Builds and shows the window modally; returns True.
    bool Execute();

    // The window while Execute runs, and what the tests drive on it; null otherwise.
    QDialog* AboutForm() const { return form_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CreditsButton() const { return creditsButton_; }
    const std::vector<QLabel*>& TitleLetters() const { return letters_; }
    bool CreditsShowing() const;
    bool Chasing() const { return chasing_; }
    const QString& TypedKeys() const { return typed_; }

    // Run from the window's key-down handler with the key's virtual-key code.
    void KeyDown(int virtualKey);
    void ShowCredits();
    void HideCredits();
    // The OK button and the window's close: stop the animations; hide the credits or close.
    void CloseAction();
    // A click on a title letter.
    void ToggleChase();

protected:
    // The window's key-down and close events, and the clicks on the title letters.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window's key preview: true when the key is the window's alone.
    bool PreviewKey(QObject* watched, const QKeyEvent& key);
    void Build();
    void ChaseStep();
    void CreditsStep();
    void ShrinkStep();

    QPointer<QDialog> form_;
    QPushButton* ok_ = nullptr;
    QPushButton* creditsButton_ = nullptr;
    QScrollArea* scrollBox_ = nullptr;
    QTextEdit* memo_ = nullptr;
    QTimer* chaseTimer_ = nullptr;
    QTimer* creditsTimer_ = nullptr;
    std::vector<QLabel*> letters_;
    QString typed_;
    bool stop_ = false;
    bool chasing_ = false;
    bool closing_ = false;
    bool creditsShown_ = false; // until the credits are told to hide, while they shrink away too
    QPoint chaseOffset_;
    int memoSteps_ = 0;
};

} // namespace ui
