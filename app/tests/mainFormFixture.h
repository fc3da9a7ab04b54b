#pragma once

#include "app/mvMainForm.h"
#include "app/programForms.h"
#include "tests/support/recordingPorts.h"
#include "ui/editor/componentForms.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace model {
class TMorvaneScenario;
}

namespace app_test {

// The program's forms as the entry creates them, with the user ports recorded.
class MainFormTest : public ::testing::Test {
protected:
    MainFormTest();
    ~MainFormTest() override;

    app::TMvMainForm& window() const;
    model::TMorvaneScenario& current() const;
    const app::TProgramForms& forms() const { return *forms_; }

    // A control of the main window by its design name; the test fails when there is none.
    template <typename Control> Control& control(const char* name) const {
        auto* found = window().findChild<Control*>(QString::fromLatin1(name));
        if (!found)
            throw std::logic_error(std::string("no control ") + name);
        return *found;
    }

    testing_support::RecordingUserPorts ports;
    std::unique_ptr<app::TProgramForms> forms_;
};

} // namespace app_test
