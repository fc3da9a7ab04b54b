#include "ui/common/kvAboutInfo.h"

#include "platform/catalogue.h"
#include "tslib/fileVersion.h"
#include "ui/common/bgrColor.h"
#include "ui/common/kvUrlLabel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>

namespace ui {

namespace {

QString trq(const char* english) {
    return QString::fromStdString(platform::tr(english));
}

QFrame* bevel(QWidget* parent, const QRect& bounds, QFrame::Shadow shadow) {
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Box | shadow);
    frame->setGeometry(bounds);
    frame->lower();
    return frame;
}

// Places `widget` below `previous`: x further right than its left edge, `gap` below its bottom.
void placeBelow(QWidget& widget, const QWidget& previous, int x, int gap) {
    widget.adjustSize();
    widget.move(previous.x() + x, previous.geometry().bottom() + 1 + gap);
}

// The virtual-key code of a key: letters, digits and the space bar as their capitals, the modifiers
// as 16, 17 and 18.
int virtualKeyOf(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return 27;
    default:
        return event.key() < 256 ? event.key() : 0;
    }
}

// The program's version; a build number of 0 means none was given, and its part is left out rather
// than shown empty.
QString VersionText() {
    const tslib::TFileVersion version = tslib::ProgramVersion();
    return QString::fromStdString(tslib::FormatFileVersion(version, version.Build == 0 ? 1 : 3));
}

} // namespace

TKvAboutInfo::TKvAboutInfo(QObject* owner) : QObject(owner) {
    Partner1.Show = true;
    Partner2.Show = true;
}

TKvAboutInfo::~TKvAboutInfo() {
    delete form_;
}

bool TKvAboutInfo::CreditsShowing() const {
    return creditsShown_;
}

bool TKvAboutInfo::Execute() {
    Build();
    struct Release {
        TKvAboutInfo& about;
        ~Release() {
            // The animations belong to the window and end with it.
            about.stop_ = true;
            about.chasing_ = false;
            delete about.form_;
            about.letters_.clear();
            about.ok_ = about.creditsButton_ = nullptr;
            about.scrollBox_ = nullptr;
            about.memo_ = nullptr;
            about.chaseTimer_ = about.creditsTimer_ = nullptr;
        }
    } release{*this};
    QApplication::processEvents();
    form_->exec();
    return true;
}

void TKvAboutInfo::Build() {
    delete form_;
    auto* form = new QDialog(qobject_cast<QWidget*>(parent()));
    form_ = form;
    form->setObjectName(QStringLiteral("KvAboutForm"));
    form->setWindowTitle(trq(platform::N_("About")) + QStringLiteral(": ") + ApplicationName);
    form->resize(260, 370);
    form->installEventFilter(this);
    typed_.clear();
    stop_ = false;
    chasing_ = false;
    creditsShown_ = false;
    letters_.clear();

    int height = 370;
    int margin = 3;
    QLabel* image = nullptr;
    if (ImageShow && !BigImage.isNull()) {
        image = new QLabel(form);
        image->setPixmap(QPixmap::fromImage(BigImage));
        image->setGeometry(5, 5, BigImage.width(), BigImage.height());
        height = std::max(BigImage.height() + 50, height);
        margin = BigImage.width() + 5;
    }
    const QImage shownIcon = !IconShow       ? QImage()
                             : Icon.isNull() ? QApplication::windowIcon().pixmap(32, 32).toImage()
                                             : Icon;
    auto* icon = new QLabel(form);
    icon->setObjectName(QStringLiteral("AboutIcon"));
    if (!shownIcon.isNull())
        icon->setPixmap(QPixmap::fromImage(shownIcon));
    icon->setGeometry(margin + 10, 5, 32, 32);

    QFont titleFont(QStringLiteral("Arial"), 18, QFont::Bold);
    QWidget* previous = icon;
    int left = icon->x();
    for (const QChar letter : ApplicationName) {
        auto* label = new QLabel(QString(letter), form);
        label->setFont(titleFont);
        label->setCursor(Qt::PointingHandCursor);
        label->adjustSize();
        label->move(left, icon->geometry().bottom() + 1 + 5);
        label->installEventFilter(this);
        left += label->width();
        letters_.push_back(label);
    }
    if (!letters_.empty())
        previous = letters_.front();

    auto* version = new QLabel(trq(platform::N_("Version: ")) + VersionText(), form);
    version->setObjectName(QStringLiteral("AboutVersion"));
    version->setStyleSheet(QStringLiteral("color: %1;").arg(colorFromBgr(0x800000).name()));
    placeBelow(*version, *previous, 0, 5);
    auto* description = new QLabel(AppDescription, form);
    description->setObjectName(QStringLiteral("AboutDescription"));
    description->setWordWrap(true);
    description->setFixedWidth(250);
    description->setStyleSheet(QStringLiteral("color: palette(mid);"));
    placeBelow(*description, *version, 0, 5);
    auto* firstBevel = new QFrame(form);
    firstBevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    firstBevel->setGeometry(margin + 10, description->geometry().bottom() + 3, 50, 2);
    previous = firstBevel;

    std::vector<QWidget*> controls{icon, version, description};
    bool anyPartner = false;
    const Tpartner* partners[] = {&Partner1, &Partner2, &Partner3};
    for (int k = 0; k < 3; ++k) {
        const Tpartner& partner = *partners[k];
        if (!partner.Show)
            continue;
        anyPartner = true;
        auto* name = new QLabel(partner.Name, form);
        placeBelow(*name, *previous, 0, k == 0 ? 15 : 10);
        name->move(margin + 10, name->y());
        auto* rights = new QLabel(partner.Copyrights, form);
        placeBelow(*rights, *name, 0, 3);
        auto* link = new TKvURLLabel(form);
        link->setObjectName(QStringLiteral("Partner%1URL").arg(k + 1));
        link->SetCaption(partner.URL);
        link->SetURL(partner.URL);
        placeBelow(*link, *rights, 0, 3);
        controls.insert(controls.end(), {name, rights, link});
        previous = link;
    }

    int width = 0;
    for (const QWidget* control : controls)
        width = std::max(width, control->width());
    if (letters_.size() > 1) {
        const int span =
            letters_.back()->x() - letters_.front()->x() + letters_[letters_.size() - 2]->width();
        width = std::max(width, span);
    }
    const int formWidth = width + margin + 20;

    ok_ = new QPushButton(QStringLiteral("OK"), form);
    ok_->setObjectName(QStringLiteral("AboutOK"));
    ok_->setDefault(true);
    ok_->setGeometry(formWidth - 70, previous->geometry().bottom() + 1 + 12, 60, 25);
    connect(ok_, &QPushButton::clicked, this, [this] { CloseAction(); });
    // The lines keep the design's widths as far as the window reaches: beside a picture they would run
    // past its right edge.
    const int lineRoom = formWidth - (margin + 10) - 10;
    firstBevel->resize(std::min(std::max(formWidth - 100, 50), lineRoom), 2);
    height = std::max(ok_->geometry().bottom() + 1 + 50, image ? BigImage.height() + 50 : 0);
    form->setFixedSize(formWidth, height);

    if (anyPartner) {
        auto* line = new QFrame(form);
        line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
        line->setGeometry(margin + 10, previous->geometry().bottom() + 5, std::min(formWidth - 30, lineRoom),
                          2);
    }
    if (image)
        bevel(form, image->geometry(), QFrame::Sunken);
    QFrame* iconBevel = bevel(form, icon->geometry(), QFrame::Raised);

    ok_->move(ok_->x(), form->height() - 28);
    if (CreditsButtonShow) {
        creditsButton_ = new QPushButton(trq(platform::N_("Credits")), form);
        creditsButton_->setObjectName(QStringLiteral("AboutCredits"));
        creditsButton_->setGeometry(iconBevel->x(), ok_->y(), 50, 25);
        connect(creditsButton_, &QPushButton::clicked, this, [this] { ShowCredits(); });
    }
    scrollBox_ = new QScrollArea(form);
    scrollBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollBox_->setFrameShape(QFrame::NoFrame);
    scrollBox_->hide();
    memo_ = new QTextEdit(scrollBox_);
    memo_->setReadOnly(true);
    memo_->hide();
    chaseTimer_ = new QTimer(form);
    chaseTimer_->setInterval(10);
    connect(chaseTimer_, &QTimer::timeout, this, [this] { ChaseStep(); });
    creditsTimer_ = new QTimer(form);
    connect(creditsTimer_, &QTimer::timeout, this, [this] { CreditsStep(); });
    if (QWidget* owner = form->parentWidget())
        form->move(owner->geometry().center() - form->rect().center());
    // The window previews the keys: they reach the key-down handler from whichever of its controls has
    // the focus (OK, as a rule).
    for (QWidget* control : form->findChildren<QWidget*>())
        control->installEventFilter(this);
}

void TKvAboutInfo::ShowCredits() {
    if (!form_)
        return;
    typed_.clear();
    stop_ = false;
    if (CreditsButtonShow && creditsButton_ && creditsButton_->text() == QStringLiteral("Hide")) {
        HideCredits();
        return;
    }
    if (creditsButton_) {
        creditsButton_->setText(QStringLiteral("Hide"));
        creditsButton_->hide();
    }
    const QColor cream = colorFromBgr(15780518);
    scrollBox_->setGeometry(0, 0, form_->width(), 1);
    scrollBox_->setStyleSheet(QStringLiteral("background-color: %1;").arg(cream.name()));
    scrollBox_->show();
    scrollBox_->raise();
    memo_->setStyleSheet(
        QStringLiteral("background-color: %1; color: palette(highlight); border: none;").arg(cream.name()));
    QFont font = memo_->font();
    font.setBold(true);
    font.setPixelSize(11);
    memo_->setFont(font);
    memo_->setPlainText(Credits.join(QLatin1Char('\n')));
    for (QTextBlock block = memo_->document()->begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        QTextBlockFormat format = block.blockFormat();
        format.setAlignment(Qt::AlignHCenter);
        cursor.setBlockFormat(format);
    }
    const int memoHeight = memo_->fontMetrics().height() * (static_cast<int>(Credits.size()) + 6);
    memo_->setGeometry(0, 1, form_->width(), memoHeight);
    memo_->show();
    memoSteps_ = std::max(0, memoHeight - form_->height());
    creditsShown_ = true;
    ok_->setText(QStringLiteral("Hide"));
    ok_->raise();
    creditsTimer_->setInterval(1);
    creditsTimer_->start();
}

void TKvAboutInfo::CreditsStep() {
    if (stop_ || !scrollBox_) {
        creditsTimer_->stop();
        return;
    }
    if (scrollBox_->height() < form_->height() - 30) {
        scrollBox_->resize(scrollBox_->width(), scrollBox_->height() + 3);
        return;
    }
    // Grown: the credits roll up one pixel at a time.
    creditsTimer_->setInterval(18);
    if (memoSteps_-- <= 0) {
        creditsTimer_->stop();
        return;
    }
    memo_->move(memo_->x(), memo_->y() - 1);
}

void TKvAboutInfo::HideCredits() {
    if (!form_)
        return;
    creditsShown_ = false;
    ok_->setText(QStringLiteral("OK"));
    if (CreditsButtonShow && creditsButton_) {
        creditsButton_->setText(trq(platform::N_("Credits")));
        creditsButton_->show();
    }
    creditsTimer_->stop();
    if (!memo_->isHidden()) {
        disconnect(creditsTimer_, nullptr, this, nullptr);
        connect(creditsTimer_, &QTimer::timeout, this, [this] { ShrinkStep(); });
        creditsTimer_->setInterval(3);
        creditsTimer_->start();
    }
}

void TKvAboutInfo::ShrinkStep() {
    if (scrollBox_->height() > 4) {
        scrollBox_->resize(scrollBox_->width(), std::max(1, scrollBox_->height() - 2));
        return;
    }
    creditsTimer_->stop();
    disconnect(creditsTimer_, nullptr, this, nullptr);
    connect(creditsTimer_, &QTimer::timeout, this, [this] { CreditsStep(); });
    memo_->hide();
    scrollBox_->resize(scrollBox_->width(), 1);
    scrollBox_->hide();
    form_->update();
}

void TKvAboutInfo::CloseAction() {
    stop_ = true;
    if (ok_->text() != QStringLiteral("Hide"))
        ok_->setText(QStringLiteral("OK"));
    if (CreditsShowing()) {
        HideCredits();
        return;
    }
    closing_ = true;
    form_->accept();
    closing_ = false;
}

void TKvAboutInfo::KeyDown(int virtualKey) {
    if (virtualKey == 27) {
        // Escape takes the credits away, or else closes the window as every dialog does.
        if (!CreditsShowing()) {
            typed_.clear();
            CloseAction();
            return;
        }
        stop_ = true;
        typed_.clear();
        if (ok_->text() != QStringLiteral("Hide"))
            ok_->setText(QStringLiteral("OK"));
        HideCredits();
        stop_ = false;
        return;
    }
    if (virtualKey == 20)
        return;
    typed_ += QChar(virtualKey).toUpper();
    const QString egg = EasternEggString.toUpper();
    if (typed_.toUpper() == egg) {
        ShowCredits();
        return;
    }
    const int last = static_cast<int>(typed_.size()) - 1;
    if (typed_.size() >= egg.size() || typed_.at(last).toUpper() != egg.at(last))
        typed_.clear();
}

void TKvAboutInfo::ToggleChase() {
    chasing_ = !chasing_;
    if (!chasing_ || letters_.empty()) {
        chaseTimer_->stop();
        return;
    }
    chaseOffset_ = form_->mapFromGlobal(QCursor::pos()) - letters_.front()->pos();
    chaseTimer_->start();
}

void TKvAboutInfo::ChaseStep() {
    if (!chasing_ || stop_) {
        chaseTimer_->stop();
        return;
    }
    letters_.front()->move(form_->mapFromGlobal(QCursor::pos()) - chaseOffset_);
    for (std::size_t i = 1; i < letters_.size(); ++i) {
        QLabel& letter = *letters_[i];
        const QLabel& before = *letters_[i - 1];
        const int down = (letters_.front()->y() - letter.y()) / static_cast<int>(i + 3);
        const int right = (before.x() + before.width() - letter.x()) / 4;
        letter.move(letter.x() + right, letter.y() + down);
    }
}

bool TKvAboutInfo::PreviewKey(QObject* watched, const QKeyEvent& key) {
    // A key goes first to the focused control, or to the window when none has the focus; what reaches
    // the window after its control let it pass was seen already.
    QWidget* first = form_->focusWidget() ? form_->focusWidget() : form_.data();
    if (watched != first || key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab)
        return false;
    KeyDown(virtualKeyOf(key));
    // The keys of the sequence are the window's: a focused OK button would take the space bar as a
    // click and close the window half-way through. Enter still presses the button.
    return key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter;
}

bool TKvAboutInfo::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && form_)
        return PreviewKey(watched, static_cast<QKeyEvent&>(*event));
    if (watched == form_) {
        if (event->type() == QEvent::Close && !closing_) {
            // The title-bar button: the same close action as OK.
            stop_ = true;
            if (CreditsShowing()) {
                HideCredits();
                event->ignore();
                return true;
            }
        }
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress &&
        std::find(letters_.begin(), letters_.end(), watched) != letters_.end()) {
        ToggleChase();
        return true;
    }
    return false;
}

} // namespace ui
