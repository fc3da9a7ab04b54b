#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// Base of every exception the program raises for the user: what() is the message to show,
// already translated where the raising code looked it up in the catalogue.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    const char* message() const noexcept { return what(); }
};

// A text that should have been a number, a date or a Boolean.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// The settings store or another platform service could not do what was asked.
class EPlatformError : public Exception {
public:
    using Exception::Exception;
};

// The run-time errors that the design expects the platform to raise on its own (index out of range,
// invalid floating-point operations). C++ does not: the code checks at those points and raises these.
class ERangeError : public Exception {
public:
    ERangeError() : Exception("Range check error") {}
    using Exception::Exception;
};

class EZeroDivide : public Exception {
public:
    EZeroDivide() : Exception("Floating point division by zero") {}
    using Exception::Exception;
};

class EInvalidOp : public Exception {
public:
    EInvalidOp() : Exception("Invalid floating point operation") {}
    using Exception::Exception;
};

class EOverflow : public Exception {
public:
    EOverflow() : Exception("Floating point overflow") {}
    using Exception::Exception;
};

} // namespace platform
