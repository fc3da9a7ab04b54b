#include "ui/dbdialogs/tests/promptDriver.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace db_testing {

PromptDriver::PromptDriver() {
    qApp->installEventFilter(this);
}

PromptDriver::~PromptDriver() {
    qApp->removeEventFilter(this);
}

bool PromptDriver::eventFilter(QObject* watched, QEvent* event) {
    auto* form = qobject_cast<db::TFrmLoginPrompt*>(watched);
    if (event->type() == QEvent::Show && form) {
        ++shown_;
        Step step =
            steps_.empty() ? Step([](db::TFrmLoginPrompt& f) { f.reject(); }) : std::move(steps_.front());
        if (!steps_.empty())
            steps_.pop_front();
        QPointer<db::TFrmLoginPrompt> target(form);
        QTimer::singleShot(0, [target, step] {
            if (target)
                step(*target);
        });
    }
    return QObject::eventFilter(watched, event);
}

PromptDriver::Step PromptDriver::fillAndConfirm(const QString& user, const QString& password,
                                                const QString& database, const QString& server,
                                                const QString& port) {
    return [=](db::TFrmLoginPrompt& form) {
        form.edtUsername()->setText(user);
        form.edtPassword()->setText(password);
        form.edtDatabase()->setText(database);
        form.edtDatabaseServer()->setText(server);
        form.edtDatabasePort()->setText(port);
        form.findChild<QPushButton*>("btnOK")->click();
    };
}

PromptDriver::Step PromptDriver::confirm() {
    return [](db::TFrmLoginPrompt& form) { form.findChild<QPushButton*>("btnOK")->click(); };
}

} // namespace db_testing
