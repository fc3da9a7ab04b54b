#include "app/tests/mainFormFixture.h"

#include "app/programForms.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"

#include <QCoreApplication>

namespace app_test {

MainFormTest::MainFormTest() {
    QCoreApplication::setApplicationName("Morvane");
    app::CreateProgramForms();
}

MainFormTest::~MainFormTest() {
    app::FreeProgramForms();
}

app::TMvMainForm& MainFormTest::window() const {
    return *app::MvMainForm;
}

model::TMorvaneScenario& MainFormTest::current() const {
    return *window().Session().GetCurrentScenario();
}

} // namespace app_test
