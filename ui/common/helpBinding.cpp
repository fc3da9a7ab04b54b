#include "ui/common/helpBinding.h"

namespace ui {

namespace {

struct Binding {
    THelpBackend* backend = nullptr;
    bool loaded = false;
};

Binding& binding() {
    static Binding state;
    return state;
}

} // namespace

void InstallHelpBackend(THelpBackend* backend) {
    UnloadHHCtrl();
    binding().backend = backend;
}

bool HHCtrlLoaded() {
    return binding().loaded;
}

bool LoadHHCtrl() {
    Binding& state = binding();
    if (!state.loaded && state.backend) {
        try {
            state.loaded = state.backend->Load();
        } catch (...) {
            // A viewer that fails to start is a viewer that is not there.
            state.loaded = false;
        }
    }
    return state.loaded;
}

bool UnloadHHCtrl() {
    Binding& state = binding();
    if (state.loaded && state.backend)
        state.backend->Unload();
    state.loaded = false;
    return false;
}

bool HtmlHelpA(QWidget* window, const std::string& file, unsigned command, const THtmlHelpData& data) {
    const Binding& state = binding();
    if (!state.loaded || !state.backend)
        return false;
    return state.backend->HtmlHelp(window, file, command, data);
}

bool WinHelp(QWidget* window, const std::string& file, std::uint16_t command, std::intptr_t data) {
    THelpBackend* backend = binding().backend;
    return backend && backend->WinHelp(window, file, command, data);
}

} // namespace ui
