#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

// The application's side of help: the help file, the one handler every help request goes to, and the
// F1 key. Requests keep the command numbers of the WinHelp interface; a keyword travels as a pointer
// to its NUL-terminated UTF-8 text in the data argument.
namespace ui {

inline constexpr std::uint16_t HELP_CONTEXT = 1;
inline constexpr std::uint16_t HELP_QUIT = 2;
inline constexpr std::uint16_t HELP_CONTENTS = 3;
inline constexpr std::uint16_t HELP_CONTEXTPOPUP = 8;
inline constexpr std::uint16_t HELP_FINDER = 11;
inline constexpr std::uint16_t HELP_SETPOPUP_POS = 13;
inline constexpr std::uint16_t HELP_TAB = 15;
inline constexpr std::uint16_t HELP_KEY = 257;
inline constexpr std::uint16_t HELP_PARTIALKEY = 261;

// A help handler: its result is the request's result; clearing `callHelp` says the request was handled.
using THelpEvent = std::function<bool(std::uint16_t command, std::intptr_t data, bool& callHelp)>;

// The handler that receives every help request of the application; empty when none is installed.
const THelpEvent& ApplicationHelpHandler();
void SetApplicationHelpHandler(THelpEvent handler);

// The application's own help file, used when neither the router nor the active form names one.
const QString& ApplicationHelpFile();
void SetApplicationHelpFile(const QString& file);

// Hands a request to the installed handler. The platform has no help system of its own, so a request
// that no handler took is simply not shown; the result is the handler's.
bool HelpCommand(std::uint16_t command, std::intptr_t data);
bool HelpContext(int context);
bool HelpKeyword(const QString& keyword);

// The help request F1 makes in `widget`: the context or keyword of the nearest control or form, going
// outwards up to the widget's window, that has one. False when none has.
bool RequestHelpFor(QWidget* widget);

// Installed on the application, turns F1 into the help request of the control that has the focus.
class THelpKeyFilter : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace ui
