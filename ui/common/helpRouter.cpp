#include "ui/common/helpRouter.h"

#include "platform/catalogue.h"
#include "platform/exception.h"
#include "ui/common/helpBinding.h"
#include "ui/common/kvForm.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>
#include <filesystem>

namespace ui {

namespace {

THelpRouter* theRouter = nullptr;

std::filesystem::path toPath(const QString& file) {
    return std::filesystem::path(file.toStdString());
}

QString withExtension(const QString& file, const char* extension) {
    return QString::fromStdString(toPath(file).replace_extension(extension).string());
}

// The data of HELP_SETPOPUP_POS: x in the low and y in the high 16 bits, both signed.
QPoint unpackPoint(std::intptr_t data) {
    const auto packed = static_cast<std::uint32_t>(data);
    return QPoint(static_cast<std::int16_t>(packed & 0xFFFF), static_cast<std::int16_t>(packed >> 16));
}

std::string keywordOf(std::intptr_t data) {
    const auto* text = reinterpret_cast<const char*>(data);
    return text ? std::string(text) : std::string();
}

} // namespace

THelpRouter::THelpRouter(QObject* owner) : QObject(owner) {
    if (theRouter)
        throw platform::Exception(platform::tr("Multiple instances of THelpRouter are not allowed"));
    previousHandler_ = ApplicationHelpHandler();
    SetApplicationHelpHandler([this](std::uint16_t command, std::intptr_t data, bool& callHelp) {
        return ApplicationHelp(command, data, callHelp);
    });
    theRouter = this;
    showType_ = TShowType::stDefault;
    chmPopupTopics_ = QStringLiteral("CSHelp.txt");
}

THelpRouter::~THelpRouter() {
    SetApplicationHelpHandler(previousHandler_);
    theRouter = nullptr;
}

THelpRouter* THelpRouter::Instance() {
    return theRouter;
}

QWidget* THelpRouter::ActiveForm() const {
    if (QWidget* active = QApplication::activeWindow())
        return active;
    if (auto* owner = qobject_cast<QWidget*>(parent()))
        return owner->window();
    return nullptr;
}

QString THelpRouter::GetHelpFile() const {
    if (!helpfile_.isEmpty())
        return helpfile_;
    QString file = ApplicationHelpFile();
    if (const auto* form = qobject_cast<const TKvForm*>(ActiveForm()); form && !form->HelpFile().isEmpty())
        file = form->HelpFile();
    return file;
}

QWidget* THelpRouter::HelpWindowHandle() const {
    return ActiveForm();
}

bool THelpRouter::HtmlHelpAvailable() const {
    return LoadHHCtrl();
}

bool THelpRouter::ShowPopup(int x, int y, int contextId) {
    if (!HtmlHelpAvailable())
        return false;
    THHPopup popup;
    popup.idString = static_cast<std::uint32_t>(contextId);
    popup.pt = QPoint(x, y);
    if (chmPopupTopics_.isEmpty())
        chmPopupTopics_ = QStringLiteral("CSHelp.txt");
    const std::string file = contextId == 0 ? std::string()
                                            : withExtension(GetHelpFile(), ".chm").toStdString() + "::/" +
                                                  chmPopupTopics_.toStdString();
    return HtmlHelpA(HelpWindowHandle(), file, HH_DISPLAY_TEXT_POPUP, popup);
}

bool THelpRouter::ApplicationHelp(std::uint16_t command, std::intptr_t data, bool& callHelp) {
    bool result = false;
    if (OnHelp)
        result = OnHelp(command, data, callHelp);
    if (callHelp && previousHandler_)
        result = previousHandler_(command, data, callHelp);
    if (!callHelp)
        return result;

    const QString helpFile = GetHelpFile();
    if (showType_ == TShowType::stMain) {
        if (command == HELP_CONTEXTPOPUP)
            command = HELP_CONTEXT;
        else if (command == HELP_SETPOPUP_POS)
            command = 0;
    }
    const bool popupCommand = command == HELP_CONTEXTPOPUP || command == HELP_SETPOPUP_POS;
    const bool html =
        helpType_ == THelpType::htHTMLhelp || (helpType_ == THelpType::htMixedMode && !popupCommand);
    if (!html) {
        result = RouteToWinHelp(helpFile, command, data);
        callHelp = false;
        return result;
    }
    if (!HHCtrlLoaded() && command == HELP_QUIT) {
        callHelp = false;
        return true;
    }
    if (!HtmlHelpAvailable())
        return result;
    result = RouteToHtmlHelp(helpFile, command, data);
    callHelp = false;
    return result;
}

bool THelpRouter::RouteToWinHelp(QString helpFile, std::uint16_t command, std::intptr_t data) {
    if (command == 0)
        return true;
    if (command == HELP_CONTEXTPOPUP && helpType_ == THelpType::htMixedMode &&
        QString::fromStdString(toPath(chmPopupTopics_).extension().string()).toLower() == u".hlp") {
        helpFile =
            toPath(chmPopupTopics_).has_parent_path()
                ? chmPopupTopics_
                : QString::fromStdString((toPath(helpFile).parent_path() / toPath(chmPopupTopics_)).string());
    }
    return WinHelp(HelpWindowHandle(), withExtension(helpFile, ".hlp").toStdString(), command, data);
}

bool THelpRouter::RouteToHtmlHelp(const QString& helpFile, std::uint16_t command, std::intptr_t data) {
    const std::string file = withExtension(helpFile, ".chm").toStdString();
    switch (command) {
    case HELP_CONTEXT:
        return HtmlHelpA(HelpWindowHandle(), file, HH_HELP_CONTEXT, data);
    case HELP_QUIT:
        return HtmlHelpA(nullptr, std::string(), HH_CLOSE_ALL, std::monostate());
    case HELP_CONTENTS:
    case HELP_FINDER:
        return HtmlHelpA(HelpWindowHandle(), file, HH_DISPLAY_TOC, std::monostate());
    case HELP_CONTEXTPOPUP: {
        if (popupPosition_.isNull())
            popupPosition_ = QCursor::pos();
        const QPoint at = popupPosition_;
        popupPosition_ = QPoint();
        ShowPopup(at.x(), at.y(), static_cast<int>(data));
        return true;
    }
    case HELP_SETPOPUP_POS:
        popupPosition_ = unpackPoint(data);
        return false;
    case HELP_TAB:
        return HtmlHelpA(HelpWindowHandle(), file, data != 0 ? HH_DISPLAY_INDEX : HH_DISPLAY_TOC,
                         std::monostate());
    case HELP_KEY:
    case HELP_PARTIALKEY:
        return HtmlHelpA(HelpWindowHandle(), file, HH_DISPLAY_INDEX, keywordOf(data));
    default:
        return false;
    }
}

} // namespace ui
