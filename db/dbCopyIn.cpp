#include "db/dbCopyIn.h"

#include "db/dbErrors.h"
#include "platform/catalogue.h"

#include <limits>
#include <utility>

namespace db {

namespace {

// The signature, the flags and the length of the header extension that open the binary form.
constexpr std::string_view kHeader("PGCOPY\n\377\r\n\0\0\0\0\0\0\0\0\0", 19);
// The rows go to the client library in pieces of about this size: few calls, and the server works on
// the first rows while the later ones are made.
constexpr std::size_t kPieceSize = 64 * 1024;

} // namespace

TDBCopyIn::TDBCopyIn(TDBConnection& connection, std::string_view table, std::string_view columns)
    : connection_(connection) {
    connection_.ensureOpen();
    connection_.beginIfNeeded();
    const std::string sql =
        "COPY " + std::string(table) + " (" + std::string(columns) + ") FROM STDIN (FORMAT binary)";
    connection_.announce(sql);
    if (!PQsendQuery(connection_.connection_.get(), sql.c_str()) || !connection_.flush())
        connection_.failedWait();
    const TDBResult result = connection_.answer();
    if (PQresultStatus(result.get()) != PGRES_COPY_IN)
        connection_.fail(result.get());
    open_ = true;
    buffer_.reserve(2 * kPieceSize);
    buffer_.append(kHeader);
}

TDBCopyIn::~TDBCopyIn() {
    if (!open_)
        return;
    try {
        end("the program abandoned the copy");
    } catch (...) {
        // The exception that left the copy unfinished is the one that counts.
    }
}

void TDBCopyIn::appendNumber(std::uint32_t value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        buffer_.push_back(static_cast<char>((value >> shift) & 0xff));
}

void TDBCopyIn::StartRow(int fields) {
    if (buffer_.size() >= kPieceSize)
        send();
    appendNumber(static_cast<std::uint32_t>(fields), 2);
}

void TDBCopyIn::AddInteger(std::int32_t value) {
    appendNumber(sizeof value, 4);
    appendNumber(static_cast<std::uint32_t>(value), 4);
}

void TDBCopyIn::AddBytes(std::optional<std::string_view> bytes) {
    if (!bytes) {
        appendNumber(std::numeric_limits<std::uint32_t>::max(), 4); // -1: NULL
        return;
    }
    // A longer value would not fit its length field and would garble every row after it.
    if (bytes->size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw EDatabaseError(platform::tr("A value is larger than the database can store"));
    appendNumber(static_cast<std::uint32_t>(bytes->size()), 4);
    buffer_.append(*bytes);
}

void TDBCopyIn::Finish() {
    appendNumber(0xffff, 2); // -1: no more rows
    send();
    end(nullptr);
}

void TDBCopyIn::send() {
    PGconn* handle = connection_.connection_.get();
    const int queued = PQputCopyData(handle, buffer_.data(), static_cast<int>(buffer_.size()));
    buffer_.clear();
    // Sent at once, piece by piece: the client library's buffer stays small, and a server that stops
    // reading is waited for here, under the connection's watch.
    if (queued != 1)
        end("the rows could not be sent");
    if (!connection_.flush()) {
        open_ = false;
        connection_.failedWait();
    }
}

void TDBCopyIn::end(const char* abandon) {
    open_ = false;
    PGconn* handle = connection_.connection_.get();
    // A failure to end shows in the results.
    if (PQputCopyEnd(handle, abandon) == 1 && !connection_.flush())
        connection_.failedWait();
    std::optional<TDBResult> failure;
    for (;;) {
        PGresult* next = nullptr;
        if (!connection_.nextResult(next))
            connection_.failedWait();
        if (!next)
            break;
        TDBResult result(next);
        const auto status = PQresultStatus(next);
        // Still copying: the end did not reach the server, and nothing else can end the copy; the
        // connection is of no further use, so it is told as lost (the status bar forgets it too).
        if (status == PGRES_COPY_IN)
            connection_.lost(PQerrorMessage(handle));
        if (status != PGRES_COMMAND_OK && !failure)
            failure.emplace(std::move(result));
    }
    if (failure || abandon)
        connection_.fail(failure ? failure->get() : nullptr);
}

} // namespace db
