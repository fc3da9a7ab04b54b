#pragma once

#include "platform/exception.h"

namespace db {

// An error the database server or the client library reported, or a connection that is not open.
// The message is the server's own text, for the user.
class EDatabaseError : public platform::Exception {
public:
    using platform::Exception::Exception;
};

// A row asked for by id does not exist.
class ENoRecordError : public platform::Exception {
public:
    using platform::Exception::Exception;
};

} // namespace db

namespace db {

// An operation that mixes ordinary and synthetic series.
class EInvalidTSDBOperation : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};

} // namespace db
