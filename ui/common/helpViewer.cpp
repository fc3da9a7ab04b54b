#include "ui/common/helpViewer.h"

#include "platform/catalogue.h"
#include "platform/textFormat.h"
#include "platform/userPorts.h"
#include "ui/common/helpWindow.h"

#include <QWhatsThis>

namespace ui {

namespace {

// "<help file>::/<topic file>" names a file inside the help file.
constexpr std::string_view kInside = "::/";

} // namespace

THelpViewer::THelpViewer() = default;

THelpViewer::~THelpViewer() = default;

bool THelpViewer::Load() {
    return true;
}

void THelpViewer::Unload() {
    window_.reset();
}

bool THelpViewer::HtmlHelp(QWidget* window, const std::string& file, unsigned command,
                           const THtmlHelpData& data) {
    switch (command) {
    case HH_DISPLAY_TOC:
        if (THelpWindow* help = WindowFor(file)) {
            help->ShowContents();
            return true;
        }
        return false;
    case HH_DISPLAY_INDEX:
        if (THelpWindow* help = WindowFor(file)) {
            const auto* keyword = std::get_if<std::string>(&data);
            help->ShowIndex(keyword ? QString::fromStdString(*keyword) : QString());
            return true;
        }
        return false;
    case HH_HELP_CONTEXT:
        if (THelpWindow* help = WindowFor(file)) {
            const auto* context = std::get_if<std::intptr_t>(&data);
            help->ShowContext(context ? static_cast<int>(*context) : 0);
            return true;
        }
        return false;
    case HH_DISPLAY_TEXT_POPUP:
        if (const auto* popup = std::get_if<THHPopup>(&data))
            return ShowTextPopup(file, *popup, window);
        return false;
    case HH_CLOSE_ALL:
        if (window_)
            window_->close();
        return false;
    default:
        return false;
    }
}

bool THelpViewer::WinHelp(QWidget*, const std::string&, std::uint16_t, std::intptr_t) {
    return false;
}

THelpWindow* THelpViewer::WindowFor(const std::string& helpFile) {
    const auto project = THelpProject::Load(helpFile);
    if (!project) {
        platform::showMessage(platform::MessageKind::Error,
                              platform::formatText(platform::tr("Unable to open the help file '%s'"),
                                                   HelpProjectFileOf(helpFile).string()));
        return nullptr;
    }
    if (!window_)
        window_ = std::make_unique<THelpWindow>();
    window_->SetProject(*project);
    return window_.get();
}

bool THelpViewer::ShowTextPopup(const std::string& file, const THHPopup& popup, QWidget* window) {
    const auto inside = file.find(kInside);
    if (inside == std::string::npos)
        return false;
    const std::filesystem::path helpFile = file.substr(0, inside);
    const auto text =
        PopupTopicText(HelpFolderOf(helpFile) / file.substr(inside + kInside.size()), popup.idString);
    if (!text)
        return false;
    QWhatsThis::showText(popup.pt, *text, window);
    return true;
}

} // namespace ui
