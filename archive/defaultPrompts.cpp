#include "archive/defaultPrompts.h"

#include "archive/akException.h"
#include "platform/catalogue.h"
#include "platform/textFormat.h"
#include "platform/userPorts.h"

namespace archive {

using platform::MessageButton;

bool AskOkCancel(const std::string& text) {
    return platform::messageBoxPort().show(platform::MessageKind::Confirmation, text, {},
                                           MessageButton::Ok | MessageButton::Cancel) == MessageButton::Ok;
}

TAKFailureAction AskFailureAction(const EAKException& error) {
    if (error.NativeError() == native::VolumeCancelled)
        return TAKFailureAction::fxaAbort;
    const MessageButton answer =
        error.NativeError() == native::NameTooLong
            ? platform::messageBoxPort().show(platform::MessageKind::Error, error.message(), {},
                                              MessageButton::Abort | MessageButton::Ignore)
            : platform::messageBoxPort().show(
                  platform::MessageKind::Error,
                  platform::formatText(platform::tr("%s. File processing error, possibly disk is full"),
                                       std::string(error.message())),
                  {}, MessageButton::Abort | MessageButton::Retry | MessageButton::Ignore);
    switch (answer) {
    case MessageButton::Retry:
        return TAKFailureAction::fxaRetry;
    case MessageButton::Ignore:
        return TAKFailureAction::fxaIgnore;
    default:
        return TAKFailureAction::fxaAbort;
    }
}

} // namespace archive
