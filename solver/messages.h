#pragma once

#include <lindral.h>

// Failure reporting: every failure of an entry point goes through here with the entry point's name.
namespace lindral {

void setMessageHandler(LindralMessageHandler handler, void* context);

// Shows a message when parameter 990 is on; returns the button chosen (LINDRAL_IDOK when nothing shown).
int showMessage(const char* caption, const char* text, int buttons);

// Reports a failure and returns its code, so that `return fail(...)` ends an entry point.
int fail(const char* caption, int code, const char* text);

} // namespace lindral
