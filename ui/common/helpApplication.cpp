#include "ui/common/helpApplication.h"

#include "ui/common/kvForm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVariant>
#include <QWidget>

namespace ui {

namespace {

struct ApplicationHelp {
    THelpEvent handler;
    QString helpFile;
};

ApplicationHelp& applicationHelp() {
    static ApplicationHelp help;
    return help;
}

} // namespace

const THelpEvent& ApplicationHelpHandler() {
    return applicationHelp().handler;
}

void SetApplicationHelpHandler(THelpEvent handler) {
    applicationHelp().handler = std::move(handler);
}

const QString& ApplicationHelpFile() {
    return applicationHelp().helpFile;
}

void SetApplicationHelpFile(const QString& file) {
    applicationHelp().helpFile = file;
}

bool HelpCommand(std::uint16_t command, std::intptr_t data) {
    // The handler may replace itself while it runs; it runs from a copy.
    const THelpEvent handler = applicationHelp().handler;
    if (!handler)
        return false;
    bool callHelp = true;
    return handler(command, data, callHelp);
}

bool HelpContext(int context) {
    return HelpCommand(HELP_CONTEXT, context);
}

bool HelpKeyword(const QString& keyword) {
    const QByteArray text = keyword.toUtf8();
    return HelpCommand(HELP_KEY, reinterpret_cast<std::intptr_t>(text.constData()));
}

bool RequestHelpFor(QWidget* widget) {
    for (QWidget* control = widget; control; control = control->parentWidget()) {
        if (const auto* form = qobject_cast<const TKvForm*>(control)) {
            if (form->HelpType() == THelpType::htKeyword && !form->HelpKeyword().isEmpty()) {
                HelpKeyword(form->HelpKeyword());
                return true;
            }
            if (form->HelpContext() != 0) {
                HelpContext(form->HelpContext());
                return true;
            }
        } else if (const int context = control->property("HelpContext").toInt(); context != 0) {
            HelpContext(context);
            return true;
        }
        // A window's owner is its parent too; its help is not this window's.
        if (control->isWindow())
            break;
    }
    return false;
}

bool THelpKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || !watched->isWidgetType())
        return false;
    QWidget* focus = QApplication::focusWidget();
    return RequestHelpFor(focus ? focus : static_cast<QWidget*>(watched));
}

} // namespace ui
