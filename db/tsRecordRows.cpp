#include "db/tsRecordRows.h"

#include "db/dbCopyIn.h"
#include "db/rowValues.h"
#include "platform/numberText.h"
#include "tslib/compression.h"
#include "tslib/workerPool.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <thread>

namespace db {

namespace {

// Records from here on are split into top, compressed middle and bottom.
constexpr int kSplitRecordCount = 40;
constexpr int kEdgeRecords = 5;
// Sections in a round.
constexpr std::size_t kSectionsPerRound = 64;
// Threads for many sections: one writes record lines and three compress, which takes them about three
// times as long; more would only take cores from the server, which stores the rows meanwhile.
constexpr unsigned kThreads = 4;

// Appends what a stream writes to a string of the caller's, without the copies of a string stream.
class TAppendBuffer : public std::streambuf {
public:
    void Target(std::string& text) { text_ = &text; }

protected:
    std::streamsize xsputn(const char* data, std::streamsize count) override {
        text_->append(data, static_cast<std::size_t>(count));
        return count;
    }
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            text_->push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }

private:
    std::string* text_ = nullptr;
};

// The blocks of one section's row; the strings keep their room from one round to the next.
struct TSectionRow {
    std::int32_t id = 0;
    std::int32_t num = 0;
    bool split = false;
    std::string top;
    std::string lines; // the middle records as text lines
    std::string middle;
    std::string bottom;
};

class TRowMaker {
public:
    // The text blocks of the section; the middle one is still to be compressed.
    void Make(const TSeriesSection& section, TSectionRow& row) {
        const tslib::TTimeseries& series = *section.Records;
        const int n = series.Count();
        row.id = section.Id;
        row.num = section.Num;
        row.split = n >= kSplitRecordCount;
        if (row.split) {
            write(series, 0, kEdgeRecords - 1, row.top);
            write(series, kEdgeRecords, n - kEdgeRecords - 1, row.lines);
            write(series, n - kEdgeRecords, n - 1, row.bottom);
            check(row, "top", row.top);
        } else {
            write(series, 0, n - 1, row.bottom);
        }
        check(row, "bottom", row.bottom);
    }

private:
    void write(const tslib::TTimeseries& series, int first, int last, std::string& text) {
        text.clear();
        buffer_.Target(text);
        series.WriteRecordRange(stream_, first, last);
    }

    // The client library would cut a text at a NUL, and the server names neither row nor column when it
    // refuses bytes that are not UTF-8.
    void check(const TSectionRow& row, std::string_view column, const std::string& text) const {
        if (!IsStorableText(text))
            RaiseUnstorableText("ts_records",
                                " (id " + platform::formatInteger(row.id) + ", num " +
                                    platform::formatInteger(row.num) + ")",
                                column, text);
    }

    TAppendBuffer buffer_;
    std::ostream stream_{&buffer_};
};

// The sections made ready at a time: their rows go to the server, which stores them while the next
// ones are made.
struct TRound {
    std::vector<TSectionRow> rows;
    std::size_t made = 0;
};

} // namespace

void InsertTsRecordsSections(TDBConnection& connection, const std::vector<TSeriesSection>& sections) {
    // Without records only the deletion runs, as ever.
    if (std::ranges::none_of(sections,
                             [](const TSeriesSection& section) { return section.Records->Count() > 0; }))
        return;
    TDBCopyIn copy(connection, "ts_records", "id, num, top, middle, bottom");
    tslib::TWorkerPool pool(
        sections.size() > 1 ? static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, kThreads))
                            : 1);
    TRowMaker maker;
    const std::size_t perRound = std::min(sections.size(), kSectionsPerRound);
    TRound rounds[2] = {{std::vector<TSectionRow>(perRound)}, {std::vector<TSectionRow>(perRound)}};
    std::size_t next = 0; // the first section of the round to be made
    const auto make = [&](TRound& round) {
        round.made = 0;
        for (const std::size_t last = std::min(sections.size(), next + perRound); next < last; ++next)
            if (sections[next].Records->Count() > 0)
                maker.Make(sections[next], round.rows[round.made++]);
    };
    make(rounds[0]);
    for (std::size_t current = 0;; current = 1 - current) {
        TRound& ready = rounds[current];
        TRound& following = rounds[1 - current];
        const bool more = next < sections.size();
        // While the middle blocks of one round are compressed, the record lines of the next one are
        // written by one worker, which keeps one line buffer; the two take about as long.
        pool.Run(static_cast<int>(ready.made) + 1, [&](int index, int) {
            if (index == 0) {
                if (more)
                    make(following);
                return;
            }
            TSectionRow& row = ready.rows[static_cast<std::size_t>(index - 1)];
            if (row.split)
                row.middle = tslib::CompressBytes(row.lines);
        });
        for (std::size_t k = 0; k < ready.made; ++k) {
            const TSectionRow& row = ready.rows[k];
            copy.StartRow(5);
            copy.AddInteger(row.id);
            copy.AddInteger(row.num);
            copy.AddBytes(row.split ? std::optional<std::string_view>(row.top) : std::nullopt);
            copy.AddBytes(row.split ? std::optional<std::string_view>(row.middle) : std::nullopt);
            copy.AddBytes(row.bottom);
        }
        if (!more)
            break;
    }
    copy.Finish();
}

} // namespace db
