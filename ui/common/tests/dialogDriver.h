#pragma once

// Drives a form's menu items and the modal dialogs they open, as a user would.
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace ui_test {

// The form's action with this text; a test failure when there is none.
inline QAction* Action(QWidget& form, const QString& text) {
    for (QAction* action : form.findChildren<QAction*>())
        if (action->text() == text)
            return action;
    ADD_FAILURE() << "no action " << text.toStdString();
    return nullptr;
}

// Triggers the menu item and hands the modal dialog it opens to `answer`, which must close it.
template <typename Dialog>
void Answer(QWidget& form, const QString& item, std::function<void(Dialog&)> answer) {
    bool answered = false;
    QTimer::singleShot(0, &form, [&] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << item.toStdString();
        answered = true;
        answer(*dialog);
    });
    Action(form, item)->trigger();
    EXPECT_TRUE(answered) << item.toStdString();
}

} // namespace ui_test
