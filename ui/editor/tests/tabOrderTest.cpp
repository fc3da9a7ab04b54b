// Tab goes round every component form in reading order, its OK and Cancel buttons included.
#include "ui/editor/aqueductForm.h"
#include "ui/editor/boreholeForm.h"
#include "ui/editor/componentForms.h"
#include "ui/editor/inflowForm.h"
#include "ui/editor/junctionForm.h"
#include "ui/editor/nameOnlyForms.h"
#include "ui/editor/reservoirForm.h"
#include "ui/editor/riverForm.h"
#include "ui/editor/targetForm.h"
#include "ui/editor/tests/formFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The shown button of the form with that caption; null when there is none.
QAbstractButton* buttonOf(const QWidget& form, const QString& caption) {
    for (QAbstractButton* button : form.findChildren<QAbstractButton*>())
        if (button->text() == caption && button->isVisible())
            return button;
    return nullptr;
}

// The control's place on its window.
QRect placeOf(const QWidget& control) {
    return {control.mapTo(control.window(), QPoint(0, 0)), control.size()};
}

// `next` comes after `before` when read line by line: on a lower line, or on the same line to its
// right.
bool readAfter(const QRect& before, const QRect& next) {
    if (next.center().y() > before.bottom())
        return true;
    return next.center().y() >= before.top() && next.left() > before.left();
}

// `next` comes after `before` when read part by part: a group (a group box, a page) is read whole before
// the one beside it, so the two are compared by their ancestors just below the one they share.
bool readAfter(const QWidget& before, const QWidget& next) {
    std::vector<const QWidget*> above;
    for (const QWidget* widget = &before; widget; widget = widget->parentWidget())
        above.push_back(widget);
    for (const QWidget* widget = &next; widget->parentWidget(); widget = widget->parentWidget())
        if (const auto shared = std::find(above.begin(), above.end(), widget->parentWidget());
            shared != above.end() && shared != above.begin())
            return readAfter(placeOf(**(shared - 1)), placeOf(*widget));
    return false;
}

class TabOrderTest : public ui_test::FormTest {
protected:
    ui::TComponentForms forms{nullptr};
};

TEST_F(TabOrderTest, TabGoesRoundEveryComponentFormInReadingOrderWithOkAndCancel) {
    const std::vector<QDialog*> all{&forms.JunctionForm(), &forms.WTPForm(),       &forms.RiverNodeForm(),
                                    &forms.RiverForm(),    &forms.AqueductForm(),  &forms.BoreholeForm(),
                                    &forms.InflowForm(),   &forms.ReservoirForm(), &forms.TargetForm()};
    for (QDialog* form : all) {
        const std::string name = form->objectName().toStdString();
        form->show();
        QApplication::processEvents();
        QAbstractButton* ok = buttonOf(*form, "OK");
        QAbstractButton* cancel = buttonOf(*form, "Cancel");
        ASSERT_TRUE(ok && cancel) << name;
        const std::vector<std::string> chain = ui_test::tabChain(*ok);
        ASSERT_TRUE(std::find(chain.begin(), chain.end(), cancel->objectName().toStdString()) != chain.end())
            << name;
        // Round the form from its first control: every control after the one before it.
        std::vector<QWidget*> controls;
        for (const std::string& control : chain)
            controls.push_back(form->findChild<QWidget*>(QString::fromStdString(control)));
        ASSERT_EQ(std::count(controls.begin(), controls.end(), nullptr), 0) << name;
        std::rotate(controls.begin(), std::find(controls.begin(), controls.end(), cancel) + 1,
                    controls.end());
        EXPECT_EQ(controls[controls.size() - 2], ok) << name;
        EXPECT_EQ(controls.back(), cancel) << name;
        for (std::size_t index = 1; index < controls.size(); ++index)
            EXPECT_TRUE(readAfter(*controls[index - 1], *controls[index]))
                << name << ": " << chain.size() << " controls; "
                << controls[index - 1]->objectName().toStdString() << " then "
                << controls[index]->objectName().toStdString();
        form->hide();
    }
}

} // namespace
