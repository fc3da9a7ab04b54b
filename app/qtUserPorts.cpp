#include "app/qtUserPorts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <array>
#include <utility>

namespace app {

namespace {

using platform::MessageButton;

constexpr std::array<std::pair<MessageButton, QMessageBox::StandardButton>, 8> kButtons{{
    {MessageButton::Yes, QMessageBox::Yes},
    {MessageButton::All, QMessageBox::YesToAll},
    {MessageButton::No, QMessageBox::No},
    {MessageButton::Ok, QMessageBox::Ok},
    {MessageButton::Cancel, QMessageBox::Cancel},
    {MessageButton::Abort, QMessageBox::Abort},
    {MessageButton::Retry, QMessageBox::Retry},
    {MessageButton::Ignore, QMessageBox::Ignore},
}};

QMessageBox::Icon iconOf(platform::MessageKind kind) {
    switch (kind) {
    case platform::MessageKind::Information:
        return QMessageBox::Information;
    case platform::MessageKind::Warning:
        return QMessageBox::Warning;
    case platform::MessageKind::Error:
        return QMessageBox::Critical;
    case platform::MessageKind::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

Qt::CursorShape qtShapeOf(platform::CursorShape shape) {
    return shape == platform::CursorShape::Wait ? Qt::WaitCursor : Qt::BusyCursor;
}

} // namespace

MessageButton TQtMessageBox::show(platform::MessageKind kind, std::string_view text, std::string_view caption,
                                  platform::MessageButtons buttons) {
    QMessageBox box(iconOf(kind),
                    caption.empty()
                        ? QCoreApplication::applicationName()
                        : QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())),
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                    QMessageBox::NoButton, QApplication::activeWindow());
    for (const auto& [button, standard] : kButtons)
        if (buttons.contains(button))
            box.addButton(standard);
    if (buttons.empty())
        box.addButton(QMessageBox::Ok);
    box.exec();
    const auto chosen = box.standardButton(box.clickedButton());
    for (const auto& [button, standard] : kButtons)
        if (standard == chosen)
            return button;
    // Closed without a button: the answer that changes nothing.
    for (MessageButton answer : {MessageButton::Cancel, MessageButton::No, MessageButton::Abort})
        if (buttons.contains(answer))
            return answer;
    return MessageButton::Ok;
}

TQtCursor::~TQtCursor() {
    setCursor(platform::CursorShape::Default);
}

void TQtCursor::setCursor(platform::CursorShape shape) {
    const bool overridden = shape_ != platform::CursorShape::Default;
    if (shape == platform::CursorShape::Default) {
        if (overridden)
            QApplication::restoreOverrideCursor();
    } else if (overridden) {
        QApplication::changeOverrideCursor(qtShapeOf(shape));
    } else {
        QApplication::setOverrideCursor(qtShapeOf(shape));
    }
    shape_ = shape;
}

void TQtEventPump::processPendingEvents() {
    if (sinceRound_.isValid() && sinceRound_.elapsed() < kRoundIntervalMs)
        return;
    QCoreApplication::processEvents();
    sinceRound_.start();
}

void TQtEventPump::waitForEvents() {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    sinceRound_.start();
}

} // namespace app
