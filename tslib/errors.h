#pragma once

#include "platform/exception.h"

#include <source_location>
#include <string>
#include <string_view>

// The exceptions of the time-series and statistics library. Plain range errors use
// platform::ERangeError; conversion errors platform::EConvertError.
namespace tslib {

// A failure of a numerical routine.
class EMathError : public platform::Exception {
public:
    using Exception::Exception;
};

// A numerical routine was called outside its domain ("Invalid argument (Gamma function)").
class EInvalidArgument : public EMathError {
public:
    using EMathError::EMathError;
};

// An index outside one of the library's containers.
class EListError : public platform::Exception {
public:
    using Exception::Exception;
};

// An internal check failed; the message names the source file and line.
class EAssertionFailed : public platform::Exception {
public:
    using Exception::Exception;
};

// The value of a record was read while the record is null.
class EValueIsNull : public platform::EConvertError {
public:
    using EConvertError::EConvertError;
};

// A record was inserted at a date the series already holds.
class ERecordAlreadyExists : public platform::Exception {
public:
    using Exception::Exception;
};

// zlib refused the data of a compressed block (corrupt or truncated).
class EZlibError : public platform::Exception {
public:
    using Exception::Exception;
};

// C++ does not raise on its own where a numerical formula leaves the real numbers: NaN raises
// platform::EInvalidOp and an infinity platform::EOverflow; a finite value comes back unchanged.
double FiniteOrRaise(double value);

// Runs `step` and tells whether it completed; a mathematical error inside it (EMathError or a
// floating-point error of the platform) is absorbed and reported as false, anything else passes on.
template <typename Step> bool CompletesWithoutMathError(Step&& step) {
    try {
        step();
        return true;
    } catch (const EMathError&) {
    } catch (const platform::EInvalidOp&) {
    } catch (const platform::EOverflow&) {
    } catch (const platform::EZeroDivide&) {
    }
    return false;
}

// Raises EAssertionFailed with `message` followed by the source file name and line.
[[noreturn]] void AssertionFailure(std::string_view message = "Assertion failure",
                                   std::source_location where = std::source_location::current());

inline void Assert(bool condition, std::string_view message = "Assertion failure",
                   std::source_location where = std::source_location::current()) {
    if (!condition)
        AssertionFailure(message, where);
}

// The list-index error of the library's containers: "List index out of bounds (i)".
[[noreturn]] void ListIndexError(long long index);

// Call only inside a catch block: raises the caught exception again, of the same library or platform
// class, with `prefix` put before its message (the readers' "(line): " prefix).
[[noreturn]] void RethrowWithMessagePrefix(std::string_view prefix);

} // namespace tslib
