#pragma once

#include "ui/common/helpBinding.h"

#include <memory>

namespace ui {

class THelpWindow;

// The program's help back-end: HTML help shown from the help folder beside the help file in one help
// window, text popups from the popup topic file in that folder. The platform has no WinHelp, so WinHelp
// requests show nothing.
class THelpViewer : public THelpBackend {
public:
    THelpViewer();
    ~THelpViewer() override;

    bool Load() override;
    void Unload() override;
    bool HtmlHelp(QWidget* window, const std::string& file, unsigned command,
                  const THtmlHelpData& data) override;
    bool WinHelp(QWidget* window, const std::string& file, std::uint16_t command,
                 std::intptr_t data) override;

    // Null until something was shown.
    THelpWindow* Window() const { return window_.get(); }

private:
    // The window with the project of the help file, or null after telling the user it cannot be opened.
    THelpWindow* WindowFor(const std::string& helpFile);
    bool ShowTextPopup(const std::string& file, const THHPopup& popup, QWidget* window);

    std::unique_ptr<THelpWindow> window_;
};

} // namespace ui
