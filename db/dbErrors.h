#pragma once

#include "platform/exception.h"

#include <string>
#include <utility>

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

// The client library failed on its own, on a connection it still calls good: its failure has no SQLSTATE
// (no answer of the server's). It ran out of memory for the answer, or would not send the statement; the
// statement did not complete, but the connection is still there. The message says so in the program's
// words on its first line; the client library's own text, in the user's language, follows on the second.
class EClientFailure : public EDatabaseError {
public:
    explicit EClientFailure(const std::string& clientText);
};

// The server went away under a statement (stopped, restarted, the network cut): the connection counts
// as closed from then on and the statement did not happen - unless it was a commit, whose answer was
// lost with the connection. The message says so in the program's words on its first line; the client
// library's own text follows on the second.
class EConnectionLost : public EDatabaseError {
public:
    EConnectionLost(const std::string& serverText, bool duringCommit);
    // The same loss told by what it stopped: `headline` in place of the first line.
    EConnectionLost(const EConnectionLost& loss, const std::string& headline);

    const std::string& ServerText() const { return serverText_; }
    bool DuringCommit() const { return duringCommit_; }

private:
    std::string serverText_;
    bool duringCommit_;
};

// A statement waited its bounded time for rows another connection holds (its own save or deletion, or a
// connection that vanished and whose transaction the server has not ended yet) and was given up; its
// transaction was rolled back and the connection stays open. The message says so in the program's words
// on its first line, with the server's text on the second.
class ELockNotAvailable : public EDatabaseError {
public:
    explicit ELockNotAvailable(const std::string& serverText);
    // The same told by what it stopped: `headline` in place of the first line.
    ELockNotAvailable(const ELockNotAvailable& busy, const std::string& headline);

private:
    std::string serverText_;
};

// Runs `body`, which may end with a commit; a lost connection passes on told by `notDone`, or by
// `maybeDone` when the commit had gone out and its answer never came.
template <typename Body>
decltype(auto) TellingLoss(const std::string& notDone, const std::string& maybeDone, Body&& body) {
    try {
        return std::forward<Body>(body)();
    } catch (const EConnectionLost& loss) {
        throw EConnectionLost(loss, loss.DuringCommit() ? maybeDone : notDone);
    }
}

// Runs `body`, which commits nothing; a lost connection passes on told by `headline`.
template <typename Body> decltype(auto) TellingLoss(const std::string& headline, Body&& body) {
    return TellingLoss(headline, headline, std::forward<Body>(body));
}

// Runs `body`; a lock another connection held passes on told by `headline`.
template <typename Body> decltype(auto) TellingBusy(const std::string& headline, Body&& body) {
    try {
        return std::forward<Body>(body)();
    } catch (const ELockNotAvailable& busy) {
        throw ELockNotAvailable(busy, headline);
    }
}

// The client library's message on one line: its lines, indented with tabs, joined by single blanks.
std::string OneLine(const std::string& message);
// The program's sentence with the client library's text on the line below, when there is one.
std::string WithServerText(const std::string& headline, const std::string& serverText);

// An operation that mixes ordinary and synthetic series.
class EInvalidTSDBOperation : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};

} // namespace db
