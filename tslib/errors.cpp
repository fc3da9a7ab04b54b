#include "tslib/errors.h"

#include "platform/textFormat.h"

#include <cmath>
#include <filesystem>

namespace tslib {

namespace {

template <typename E> [[noreturn]] void throwPrefixed(std::string_view prefix, const std::exception& e) {
    throw E(std::string(prefix) + e.what());
}

} // namespace

void AssertionFailure(std::string_view message, std::source_location where) {
    const std::string module = std::filesystem::path(where.file_name()).filename().string();
    throw EAssertionFailed(platform::formatText("%s (%s, line %d)", message, module, where.line()));
}

double FiniteOrRaise(double value) {
    if (std::isnan(value))
        throw platform::EInvalidOp();
    if (std::isinf(value))
        throw platform::EOverflow();
    return value;
}

void ListIndexError(long long index) {
    throw EListError(platform::formatText("List index out of bounds (%d)", index));
}

void RethrowWithMessagePrefix(std::string_view prefix) {
    // Most derived classes first, so the caller can still tell the kind of failure.
    try {
        throw;
    } catch (const EValueIsNull& e) {
        throwPrefixed<EValueIsNull>(prefix, e);
    } catch (const platform::EConvertError& e) {
        throwPrefixed<platform::EConvertError>(prefix, e);
    } catch (const platform::ERangeError& e) {
        throwPrefixed<platform::ERangeError>(prefix, e);
    } catch (const EListError& e) {
        throwPrefixed<EListError>(prefix, e);
    } catch (const EAssertionFailed& e) {
        throwPrefixed<EAssertionFailed>(prefix, e);
    } catch (const ERecordAlreadyExists& e) {
        throwPrefixed<ERecordAlreadyExists>(prefix, e);
    } catch (const EInvalidArgument& e) {
        throwPrefixed<EInvalidArgument>(prefix, e);
    } catch (const EMathError& e) {
        throwPrefixed<EMathError>(prefix, e);
    } catch (const EZlibError& e) {
        throwPrefixed<EZlibError>(prefix, e);
    } catch (const platform::EOverflow& e) {
        throwPrefixed<platform::EOverflow>(prefix, e);
    } catch (const platform::EInvalidOp& e) {
        throwPrefixed<platform::EInvalidOp>(prefix, e);
    } catch (const platform::EZeroDivide& e) {
        throwPrefixed<platform::EZeroDivide>(prefix, e);
    } catch (const std::exception& e) {
        throwPrefixed<platform::Exception>(prefix, e);
    }
}

} // namespace tslib
