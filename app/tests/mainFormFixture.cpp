#include "app/tests/mainFormFixture.h"

#include "app/programForms.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"

#include <QCoreApplication>

namespace app_test {

MainFormTest::MainFormTest() {
    QCoreApplication::setApplicationName("Morvane");
    forms_ = std::make_unique<app::TProgramForms>();
}

MainFormTest::~MainFormTest() = default;

app::TMvMainForm& MainFormTest::window() const {
    return forms_->MvMainForm();
}

model::TMorvaneScenario& MainFormTest::current() const {
    return *window().Session().GetCurrentScenario();
}

} // namespace app_test
