#include "solver/messages.h"

#include "solver/parameters.h"

#include <cstdio>
#include <mutex>

namespace lindral {
namespace {

int writeToStandardError(void*, const char* caption, const char* text, int) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return LINDRAL_IDOK;
}

struct Handler {
    LindralMessageHandler function;
    void* context;
};

std::mutex handlerMutex;
Handler installed{&writeToStandardError, nullptr};

} // namespace

void setMessageHandler(LindralMessageHandler handler, void* context) {
    const std::lock_guard lock(handlerMutex);
    installed = handler ? Handler{handler, context} : Handler{&writeToStandardError, nullptr};
}

int showMessage(const char* caption, const char* text, int buttons) {
    if (!messageBoxesOn()) {
        return LINDRAL_IDOK;
    }
    Handler handler;
    {
        const std::lock_guard lock(handlerMutex);
        handler = installed;
    }
    return handler.function(handler.context, caption, text, buttons);
}

int fail(const char* caption, int code, const char* text) {
    showMessage(caption, text, LINDRAL_MB_OK);
    return code;
}

} // namespace lindral
