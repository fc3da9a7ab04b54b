#pragma once

#include "archive/arkivo.h"

#include <string>

// What the archiver asks the user when the host set no handler for an event: through the platform's
// message box, so that the archive layer opens no window itself, and the headless stand-in answers
// Cancel or Abort.
namespace archive {

// True when the user pressed OK on `text` with the buttons OK and Cancel.
bool AskOkCancel(const std::string& text);

// The answer to a failure while an entry was processed: a cancelled volume request aborts at once, a
// name too long is shown with Abort and Ignore, anything else as a possibly full disk with Abort,
// Retry and Ignore.
TAKFailureAction AskFailureAction(const class EAKException& error);

} // namespace archive
