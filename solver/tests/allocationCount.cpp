#include "solver/tests/allocationCount.h"

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <new>

// Every replaceable form of operator new counts the bytes asked for and hands the request on to the form
// that it hides (the sanitizer's where one runs, else the standard library's), which its own operator
// delete, not replaced here, frees: a sanitizer's check that memory is freed by the form that took it stays
// on.
namespace {

std::atomic<std::size_t> requested{0};

// The next definition of the symbol after this program's own.
template <typename F> F next(const char* symbol) {
    void* found = dlsym(RTLD_NEXT, symbol);
    if (found == nullptr) {
        std::abort();
    }
    return reinterpret_cast<F>(found);
}

using Plain = void* (*)(std::size_t);
using PlainNothrow = void* (*)(std::size_t, const std::nothrow_t&);
using Aligned = void* (*)(std::size_t, std::align_val_t);
using AlignedNothrow = void* (*)(std::size_t, std::align_val_t, const std::nothrow_t&);

} // namespace

std::size_t bytesAllocated() {
    return requested.load();
}

void* operator new(std::size_t size) {
    static const Plain take = next<Plain>("_Znwm");
    requested += size;
    return take(size);
}
void* operator new[](std::size_t size) {
    static const Plain take = next<Plain>("_Znam");
    requested += size;
    return take(size);
}
void* operator new(std::size_t size, const std::nothrow_t& tag) noexcept {
    static const PlainNothrow take = next<PlainNothrow>("_ZnwmRKSt9nothrow_t");
    requested += size;
    return take(size, tag);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    static const PlainNothrow take = next<PlainNothrow>("_ZnamRKSt9nothrow_t");
    requested += size;
    return take(size, tag);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    static const Aligned take = next<Aligned>("_ZnwmSt11align_val_t");
    requested += size;
    return take(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    static const Aligned take = next<Aligned>("_ZnamSt11align_val_t");
    requested += size;
    return take(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t& tag) noexcept {
    static const AlignedNothrow take = next<AlignedNothrow>("_ZnwmSt11align_val_tRKSt9nothrow_t");
    requested += size;
    return take(size, alignment, tag);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t& tag) noexcept {
    static const AlignedNothrow take = next<AlignedNothrow>("_ZnamSt11align_val_tRKSt9nothrow_t");
    requested += size;
    return take(size, alignment, tag);
}
