#pragma once

#include "platform/catalogue.h"
#include "platform/exception.h"

#include <string>
#include <string_view>

namespace ui {

// Refusals of the network canvas and its elements.
class EGNException : public platform::Exception {
public:
    using platform::Exception::Exception;
};

class EGNIDError : public EGNException {
public:
    using EGNException::EGNException;
};

class EGNNodeError : public EGNException {
public:
    using EGNException::EGNException;
};

class EGNPipeError : public EGNException {
public:
    using EGNException::EGNException;
};

class EGNBoreholeError : public EGNException {
public:
    using EGNException::EGNException;
};

class EGNInflowError : public EGNException {
public:
    using EGNException::EGNException;
};

class EGNTargetError : public EGNException {
public:
    using EGNException::EGNException;
};

} // namespace ui

namespace ui {

// "Cannot delete element with ID '7'." then a line feed and a carriage return, then the reason.
std::string deletionRefusalMessage(std::string_view pattern, const std::string& id, std::string_view reason);

inline constexpr const char* kCannotDeleteElement = platform::N_("Cannot delete element with ID '%s'.");
inline constexpr const char* kCannotDeleteNode = platform::N_("Cannot delete node with ID '%s'.");

} // namespace ui
