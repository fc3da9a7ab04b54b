#pragma once

#include <QPoint>
#include <cstdint>
#include <string>
#include <variant>

class QWidget;

// The help entry points of the platform: WinHelp, and the HTML help viewer (the stand-in for HtmlHelpA),
// which is loaded on first use and unloaded at program end. Both are rendered by a back-end that the
// program installs; without one there is no help to show.
namespace ui {

inline constexpr unsigned HH_DISPLAY_TOC = 1;
inline constexpr unsigned HH_DISPLAY_INDEX = 2;
inline constexpr unsigned HH_DISPLAY_TEXT_POPUP = 14;
inline constexpr unsigned HH_HELP_CONTEXT = 15;
inline constexpr unsigned HH_CLOSE_ALL = 18;

inline constexpr std::uint32_t kPopupDefaultColor = 0x1FFFFFFF;

// The text-popup record, filled as the HTML help interface expects it.
struct THHPopup {
    int cbStruct = 52;
    int hinst = 0;
    std::uint32_t idString = 0; // the context id of the popup topic
    std::string pszText;        // none: the text comes from the topic file
    QPoint pt;                  // screen position
    std::uint32_t clrForeground = kPopupDefaultColor;
    std::uint32_t clrBackground = kPopupDefaultColor;
    int marginLeft = -1;
    int marginTop = -1;
    int marginRight = -1;
    int marginBottom = -1;
    std::string pszFont = "MS Sans Serif, 8";

    friend bool operator==(const THHPopup&, const THHPopup&) = default;
};

// The argument of a call: nothing, a number (context id or tab), a keyword, or a popup record.
using THtmlHelpData = std::variant<std::monostate, std::intptr_t, std::string, THHPopup>;

// What renders help.
class THelpBackend {
public:
    virtual ~THelpBackend() = default;
    // True when the viewer can be used.
    virtual bool Load() = 0;
    virtual void Unload() = 0;
    // One HH_ command on `file` (empty for none); true when a help window came back.
    virtual bool HtmlHelp(QWidget* window, const std::string& file, unsigned command,
                          const THtmlHelpData& data) = 0;
    // One WinHelp command on a ".hlp" file; true when it succeeded.
    virtual bool WinHelp(QWidget* window, const std::string& file, std::uint16_t command,
                         std::intptr_t data) = 0;
};

// The program installs its back-end once; tests install a recording one. Null uninstalls; the viewer
// is unloaded first.
void InstallHelpBackend(THelpBackend* backend);

bool HHCtrlLoaded();
// Loads the viewer when it is not loaded; a failed load is tried again on the next call. Whether it is
// loaded now.
bool LoadHHCtrl();
// Always false, as the library's unloader has always answered.
bool UnloadHHCtrl();
// The viewer's entry point; false (no window) while the viewer is not loaded.
bool HtmlHelpA(QWidget* window, const std::string& file, unsigned command, const THtmlHelpData& data);
// False without a back-end.
bool WinHelp(QWidget* window, const std::string& file, std::uint16_t command, std::intptr_t data);

} // namespace ui
