#pragma once

#include "model/run/windowPorts.h"

#include <functional>

class QAction;
class QMenu;

namespace app {

// An item of the main window's Window menu, standing for one open scenario.
class TWindowMenuItem : public model::TMenuItem {
public:
    // Appends the item to the menu; `onClick` runs with the item when the user chooses it.
    TWindowMenuItem(QMenu& menu, std::function<void(model::TMenuItem* sender)> onClick);
    // Takes the item out of the menu.
    ~TWindowMenuItem() override;
    TWindowMenuItem(const TWindowMenuItem&) = delete;
    TWindowMenuItem& operator=(const TWindowMenuItem&) = delete;

    void SetCaption(const std::string& caption) override;
    void SetChecked(bool checked) override;

    QAction& Action() const { return *action_; }

private:
    QAction* action_;
};

} // namespace app
