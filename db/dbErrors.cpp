#include "db/dbErrors.h"

#include "platform/catalogue.h"

#include <sstream>

namespace db {

namespace {

// The first text of the client library's message: its first line with the lines indented under it.
// After a loss the library may add what the next calls met (the socket already closed), which says
// nothing more.
std::string firstMessage(const std::string& message) {
    std::istringstream lines(message);
    std::string text;
    for (std::string line; std::getline(lines, line);) {
        if (!text.empty() && !line.empty() && line.front() != '\t' && line.front() != ' ')
            break;
        text += line + "\n";
    }
    return text;
}

} // namespace

std::string OneLine(const std::string& message) {
    std::istringstream lines(message);
    std::string text;
    for (std::string line; std::getline(lines, line);) {
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos)
            continue;
        const auto last = line.find_last_not_of(" \t\r");
        if (!text.empty())
            text += ' ';
        text += line.substr(first, last - first + 1);
    }
    return text;
}

std::string WithServerText(const std::string& headline, const std::string& serverText) {
    return serverText.empty() ? headline : headline + "\n" + serverText;
}

EClientFailure::EClientFailure(const std::string& clientText)
    : EDatabaseError(WithServerText(platform::tr("The database client in the program failed (for example, "
                                                 "it ran out of memory for the answer of the database): "
                                                 "the statement was not completed."),
                                    OneLine(firstMessage(clientText)))) {}

EConnectionLost::EConnectionLost(const std::string& serverText, bool duringCommit)
    : EDatabaseError(WithServerText(
          platform::tr("The connection to the database was lost. Log in again with File > Database."),
          OneLine(firstMessage(serverText)))),
      serverText_(OneLine(firstMessage(serverText))), duringCommit_(duringCommit) {}

EConnectionLost::EConnectionLost(const EConnectionLost& loss, const std::string& headline)
    : EDatabaseError(WithServerText(headline, loss.serverText_)), serverText_(loss.serverText_),
      duringCommit_(loss.duringCommit_) {}

ELockNotAvailable::ELockNotAvailable(const std::string& serverText)
    : EDatabaseError(WithServerText(platform::tr("Another connection to the database is using these data. "
                                                 "Try again in a moment."),
                                    OneLine(firstMessage(serverText)))),
      serverText_(OneLine(firstMessage(serverText))) {}

ELockNotAvailable::ELockNotAvailable(const ELockNotAvailable& busy, const std::string& headline)
    : EDatabaseError(WithServerText(headline, busy.serverText_)), serverText_(busy.serverText_) {}

} // namespace db
