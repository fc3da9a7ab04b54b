#include "tslib/tsText.h"

#include "platform/catalogue.h"
#include "platform/formatSettings.h"
#include "platform/numberText.h"
#include "platform/temporaryFiles.h"
#include "platform/textFormat.h"
#include "tslib/compression.h"
#include "tslib/errors.h"
#include "tslib/multiTimeseries.h"
#include "tslib/textHelpers.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tslib {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr int kProgressEvery = 1000;

// Lines of a text held in memory, with the same line ends as ReadLine.
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : text_(text) { FindFeed(); }
    bool AtEnd() const { return pos_ >= text_.size(); }
    std::size_t Position() const { return pos_; }
    std::string_view ReadLine() {
        // The next line feed is looked for once and kept: in a text of lines ended by CR alone, searching
        // for it at every line would read the rest of the text each time.
        if (feed_ < pos_)
            FindFeed();
        const char* begin = text_.data() + pos_;
        std::size_t length = feed_ - pos_;
        // A carriage return ends a line too, alone or before the line feed.
        if (const void* ret = std::memchr(begin, '\r', length))
            length = static_cast<std::size_t>(static_cast<const char*>(ret) - begin);
        const std::string_view line(begin, length);
        pos_ += length;
        if (pos_ < text_.size()) {
            const char end = text_[pos_++];
            if (end == '\r' && pos_ < text_.size() && text_[pos_] == '\n')
                ++pos_;
        }
        return line;
    }

private:
    void FindFeed() {
        // An empty view may have no memory at all to search.
        const void* found =
            pos_ < text_.size() ? std::memchr(text_.data() + pos_, '\n', text_.size() - pos_) : nullptr;
        feed_ =
            found ? static_cast<std::size_t>(static_cast<const char*>(found) - text_.data()) : text_.size();
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    // The position of the first line feed at or after pos_, or the text's size when none is left;
    // looked for again once pos_ has passed it.
    std::size_t feed_ = 0;
};

// The line feeds in `text`: as many lines as it holds, give or take the last.
std::size_t CountLineFeeds(std::string_view text) {
    std::size_t count = 0;
    const char* end = text.data() + text.size();
    for (const char* p = text.data(); (p = static_cast<const char*>(std::memchr(p, '\n', end - p))); ++p)
        ++count;
    return count;
}

std::string ReadRest(std::istream& stream) {
    std::string text;
    std::array<char, 65536> block{};
    for (std::streamsize read = 0; (read = stream.rdbuf()->sgetn(block.data(), block.size())) > 0;)
        text.append(block.data(), static_cast<std::size_t>(read));
    return text;
}

void CheckWritten(const std::ostream& stream) {
    if (!stream)
        throw platform::Exception(platform::tr("Stream write error"));
}

// The record's date as FormatDateTime("yyyy-mm-dd hh:nn") writes it, appended to `out` without a text
// of its own (sixteen characters are more than a short text holds): a file has one per record.
void AppendRecordDate(std::string& out, TDateTime date, char timeSeparator) {
    const TDateParts p = DecodeDateTime(date);
    const auto twoDigits = [&out](int value) {
        out += static_cast<char>('0' + value / 10);
        out += static_cast<char>('0' + value % 10);
    };
    twoDigits(p.Year / 100);
    twoDigits(p.Year % 100);
    out += '-';
    twoDigits(p.Month);
    out += '-';
    twoDigits(p.Day);
    out += ' ';
    twoDigits(p.Hour);
    out += timeSeparator;
    twoDigits(p.Minute);
}

// Whether `value` written with `decimals` decimals reads back as itself (the sign of a zero aside),
// told without a text where it can be: up to 12 decimals a single times the power of ten is exact in a
// double, so the text's digits are that product rounded half to even (as the writer rounds) and the
// reader's double is their quotient by the power, correctly rounded. Nothing where it cannot be told so.
std::optional<bool> ReadsBackByArithmetic(float value, int decimals) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3,  1e4,  1e5, 1e6,
                                              1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
    constexpr int kExactDecimals = 12;
    constexpr double kExactIntegers = 9007199254740992.0; // 2^53
    if (decimals > kExactDecimals)
        return std::nullopt;
    const double scaled = static_cast<double>(value) * kPowersOfTen[decimals];
    if (std::fabs(scaled) >= kExactIntegers)
        return std::nullopt;
    return static_cast<float>(std::nearbyint(scaled) / kPowersOfTen[decimals]) == value;
}

// Whether the text written from `start` on in `out` reads back as `value`.
bool TextReadsBack(const std::string& out, std::size_t start, float value) {
    const std::optional<double> read = platform::parseDouble(std::string_view(out).substr(start), '.');
    return read && static_cast<float>(*read) == value;
}

// The decimals of the shortest text that names `value` ("1.5e-07": 8).
int ShortestDecimals(float value) {
    std::array<char, 32> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    const std::size_t e = text.find('e');
    const std::size_t point = text.find('.');
    const int fraction = point == std::string_view::npos ? 0 : static_cast<int>(e - point - 1);
    int exponent = 0;
    const std::string_view digits = text.substr(e + 1);
    std::from_chars(digits.data() + (digits.front() == '+' ? 1 : 0), digits.data() + digits.size(), exponent);
    return std::max(0, fraction - exponent);
}

// A value with the series' decimals, or with the fewest more that read back as the value itself: the
// precision says how values show, it never rounds one away ("1E-5" would be saved as 0.00). Every
// single has an exact decimal text of at most 149 decimals, so the search ends.
void AppendRecordValue(std::string& out, float value, int decimals) {
    constexpr int kExactDecimals = 149;
    int more = decimals;
    for (std::optional<bool> kept; (kept = ReadsBackByArithmetic(value, more)); ++more)
        if (*kept) {
            platform::appendFixed(out, value, more, '.');
            return;
        }
    const std::size_t start = out.size();
    platform::appendFixed(out, value, more, '.');
    if (TextReadsBack(out, start, value))
        return;
    for (more = std::max(more + 1, ShortestDecimals(value)); more <= kExactDecimals; ++more) {
        out.resize(start);
        platform::appendFixed(out, value, more, '.');
        if (TextReadsBack(out, start, value))
            return;
    }
}

// The decimals a value text was written with: the digits after its separator, up to an exponent.
int WrittenDecimals(std::string_view text, char decimalSeparator) {
    const std::size_t point = text.find(decimalSeparator);
    if (point == std::string_view::npos)
        return 0;
    std::size_t end = point + 1;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    return static_cast<int>(end - point - 1);
}

struct RecordFields {
    std::string_view date;
    std::string_view value;
    std::string_view flags;
};

// Items 1, 2 and 3 of a record line, as views into it.
RecordFields SplitRecordLine(std::string_view line, char delimiter) {
    const std::size_t first = line.find(delimiter);
    const std::size_t second = first == std::string_view::npos ? first : line.find(delimiter, first + 1);
    if (second == std::string_view::npos)
        GetDelimitedItem(line, 3, delimiter); // raises the item-count error
    const std::string_view rest = line.substr(second + 1);
    return {line.substr(0, first), line.substr(first + 1, second - first - 1),
            rest.substr(0, rest.find(delimiter))};
}

std::string LinePrefix(int lineNumber) {
    return "(" + platform::formatInteger(lineNumber) + "): ";
}

// Splits a comment into its lines at CR LF, CR or LF.
std::vector<std::string_view> CommentLines(std::string_view comment) {
    std::vector<std::string_view> lines;
    LineCursor cursor(comment);
    while (!cursor.AtEnd())
        lines.push_back(cursor.ReadLine());
    return lines;
}

class HeaderLines {
public:
    explicit HeaderLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    std::optional<std::string> Find(std::string_view key) const {
        for (const std::string& line : lines_) {
            const std::size_t equals = line.find('=');
            if (equals != std::string::npos && SameText(std::string_view(line).substr(0, equals), key))
                return Unquoted(line.substr(equals + 1));
        }
        return std::nullopt;
    }

    std::string Value(std::string_view key) const {
        if (auto value = Find(key))
            return *value;
        throw platform::Exception(std::string(key) + ": " + platform::tr("Property not found."));
    }

    char Character(std::string_view key) const {
        const std::string value = Value(key);
        if (value.size() != 1)
            throw platform::EConvertError(value + " " + platform::tr("should have exactly one character."));
        return value[0];
    }

    std::string Comment() const {
        std::string comment;
        bool first = true;
        for (const std::string& line : lines_) {
            const std::size_t equals = line.find('=');
            if (equals == std::string::npos || !SameText(std::string_view(line).substr(0, equals), "Comment"))
                continue;
            if (!first)
                comment += kLineEnd;
            comment += Unquoted(line.substr(equals + 1));
            first = false;
        }
        return comment;
    }

private:
    static std::string Unquoted(std::string value) {
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            return value.substr(1, value.size() - 2);
        return value;
    }

    std::vector<std::string> lines_;
};

// Writes a file through a temporary file in the same folder, renamed over the target at the end.
void WriteFileAtomically(const std::string& fileName, std::string_view content) {
    const platform::TemporaryFile temporary = platform::CreateTemporaryBeside(fileName);
    const auto fail = [&](const std::string& text, int error) {
        throw platform::Exception(platform::formatText(text, fileName, std::string(std::strerror(error))));
    };
    if (temporary.handle < 0)
        fail(platform::tr("Cannot create file \"%s\". %s"), errno);
    const int fd = temporary.handle;
    // From here on the file exists: a failure is one of writing it (a full disk, say).
    const auto failWriting = [&](int error) {
        ::close(fd);
        std::remove(temporary.path.c_str());
        fail(platform::tr("Cannot write file \"%s\". %s"), error);
    };
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failWriting(errno);
        }
        written += static_cast<std::size_t>(n);
    }
    // Keep the permissions of the file replaced, or those an ordinary new file gets (not mkstemp's 0600).
    struct stat existing {};
    if (::stat(fileName.c_str(), &existing) == 0) {
        ::fchmod(fd, existing.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    if (::fsync(fd) != 0)
        failWriting(errno);
    // Renamed while it is still open, and so locked: no clean-up of another save takes it for a leftover.
    if (std::rename(temporary.path.c_str(), fileName.c_str()) != 0) {
        const int error = errno;
        ::close(fd);
        std::remove(temporary.path.c_str());
        fail(platform::tr("Cannot create file \"%s\". %s"), error);
    }
    if (::close(fd) != 0)
        fail(platform::tr("Cannot write file \"%s\". %s"), errno);
}

} // namespace

// ---- line primitives

std::string ReadLine(std::istream& stream) {
    std::string line;
    std::streambuf* buffer = stream.rdbuf();
    for (;;) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof() || c == '\n')
            break;
        if (c == '\r') {
            if (buffer->sgetc() == '\n')
                buffer->sbumpc();
            break;
        }
        line.push_back(static_cast<char>(c));
    }
    return line;
}

void WriteLine(std::ostream& stream, std::string_view text) {
    stream << text << kLineEnd;
    CheckWritten(stream);
}

bool AtEnd(std::istream& stream) {
    return stream.rdbuf()->sgetc() == std::char_traits<char>::eof();
}

// ---- header

void WriteHeader(const TTimeseries& series, std::ostream& stream) {
    const auto quoted = [](std::string_view value) { return "\"" + std::string(value) + "\""; };
    const TTimeStep step = series.TimeStep();
    std::string text;
    const auto line = [&text](std::string_view key, std::string_view value) {
        text.append(key).append("=").append(value).append(kLineEnd);
    };
    line("Delimiter", quoted(","));
    line("FlagDelimiter", quoted(" "));
    line("DecimalSeparator", quoted("."));
    line("DateFormat", quoted("yyyy-mm-dd hh:nn"));
    line("MUnit", quoted(series.MUnit()));
    line("Count", platform::formatInteger(series.Count()));
    line("TimeStep", platform::formatInteger(static_cast<int>(step)));
    if (step == TTimeStep::Monthly || step == TTimeStep::Annual)
        line("DateOffset", series.DateOffsetUnspecified()
                               ? std::string()
                               : platform::formatGeneral(series.GetDateOffset(), '.'));
    if (IsFixedTimeStep(step))
        line("TimeStepStrict", BooleanToStr(series.TimeStepStrict()));
    if (step == TTimeStep::Annual)
        line("HydrologicalYear", BooleanToStr(series.GetHydrologicalYear()));
    line("Flags", quoted(series.GetFlagDefinitions()));
    line("Variable", platform::formatInteger(series.Variable()));
    line("VariableType", VariableTypeToText(series.VariableType()));
    line("Title", quoted(series.Title()));
    for (std::string_view commentLine : CommentLines(series.Comment()))
        line("Comment", quoted(commentLine));
    text.append(kLineEnd);
    stream << text;
    CheckWritten(stream);
}

namespace {

// Reads the header from `lines` (the header's lines, without the empty line that ends it, which has
// number `emptyLineNumber`) into the cleared series.
THeaderReadResult ReadHeaderLines(TTimeseries& series, std::vector<std::string> lines, int emptyLineNumber) {
    THeaderReadResult result;
    result.LineNumber = emptyLineNumber;
    try {
        series.Clear();
        const HeaderLines header(std::move(lines));
        TRecordFormat& format = result.Format;
        format.Delimiter = header.Character("Delimiter");
        format.FlagDelimiter = header.Character("FlagDelimiter");
        format.DecimalSeparator = header.Character("DecimalSeparator");
        format.DateFormat = header.Value("DateFormat");
        const TTimeStep step = TimeStepFromCode(platform::toInteger(header.Value("TimeStep")));
        series.SetTimeStep(step);
        series.SetMUnit(header.Value("MUnit"));
        if (step == TTimeStep::Monthly || step == TTimeStep::Annual) {
            const std::string offset = header.Value("DateOffset");
            if (offset.empty())
                series.SetDateOffsetUnspecified(true);
            else
                series.SetDateOffset(platform::toDouble(offset, format.DecimalSeparator));
        }
        series.SetFlagDefinitions(header.Value("Flags"));
        if (step == TTimeStep::Annual)
            series.SetHydrologicalYear(StrToBoolean(header.Value("HydrologicalYear")));
        if (IsFixedTimeStep(step))
            series.SetStrictTimeStep(StrToBoolean(header.Value("TimeStepStrict")));
        series.SetVariable(platform::toInteger(header.Value("Variable")));
        series.SetVariableType(VariableTypeFromText(header.Value("VariableType")));
        series.SetComment(header.Comment());
        series.SetTitle(header.Value("Title"));
    } catch (...) {
        try {
            series.Clear();
        } catch (...) {
        }
        RethrowWithMessagePrefix(LinePrefix(result.LineNumber));
    }
    return result;
}

} // namespace

THeaderReadResult ReadHeader(TTimeseries& series, std::istream& stream, int firstLineNumber) {
    std::vector<std::string> lines;
    int lineNumber = firstLineNumber;
    for (std::string line = ReadLine(stream); !line.empty(); line = ReadLine(stream), ++lineNumber)
        lines.push_back(std::move(line));
    return ReadHeaderLines(series, std::move(lines), lineNumber);
}

// ---- records of one series

void TTimeseries::WriteRecordRange(std::ostream& stream, int first, int last,
                                   const TProgressEvent& progress) const {
    // Values always with a point, whatever the process's separator: the settings are read, not changed.
    const char timeSeparator = platform::formatSettings().timeSeparator;
    const int decimals = std::max(Precision(), 0);
    std::string text;
    text.reserve(static_cast<std::size_t>(last >= first ? last - first + 1 : 0) * 32);
    for (int i = first; i <= last; ++i) {
        if (progress && i % kProgressEvery == 0)
            progress(i, Count());
        const TTsRecord& record = Items(i);
        AppendRecordDate(text, record.Date(), timeSeparator);
        text += ',';
        if (!record.IsNull())
            AppendRecordValue(text, record.Value(), decimals);
        text += ',';
        if (record.Flags() != 0)
            text += record.GetFlagsText(' ');
        text += kLineEnd;
    }
    stream << text;
    CheckWritten(stream);
    if (progress)
        progress(Count(), Count());
}

void TTimeseries::WriteRecords(std::ostream& stream, const TProgressEvent& progress) const {
    WriteRecordRange(stream, 0, Count() - 1, progress);
}

int TTimeseries::LoadRecordsFromText(std::string_view text, int lineNumber, const TRecordFormat& format,
                                     const TProgressEvent& progress, const TDateBounds& bounds,
                                     std::vector<TDateTime>* leftOut) {
    // One structure change for the whole load, not one per record.
    TUpdateScope batch(*this);
    int decimals = 0;
    {
        const int totalKiB = static_cast<int>(text.size() / 1024);
        LineCursor cursor(text);
        int linesRead = 0;
        bool added = false;
        const bool usualDates = format.DateFormat == "yyyy-mm-dd hh:nn";
        try {
            // A record a line: room for all of them at once.
            ReserveRecords(CountLineFeeds(text));
            while (!cursor.AtEnd()) {
                const std::string_view line = cursor.ReadLine();
                ++lineNumber;
                if (progress && ++linesRead % kProgressEvery == 0)
                    progress(static_cast<int>(cursor.Position() / 1024), totalKiB);
                const RecordFields fields = SplitRecordLine(line, format.Delimiter);
                // A date in the usual shape is read from its places, and its parts serve the checks.
                const std::optional<TDateParts> parts =
                    usualDates ? RecordLineDateParts(fields.date) : std::nullopt;
                const TDateTime date =
                    RoundToSeconds(parts ? EncodeDateTime(parts->Year, parts->Month, parts->Day, parts->Hour,
                                                          parts->Minute, 0)
                                         : StrToDateTimeByFormat(format.DateFormat, fields.date));
                if ((bounds.StartDate != kNoDateBound && DateTimeDiffSeconds(date, bounds.StartDate) < 0) ||
                    (bounds.EndDate != kNoDateBound && DateTimeDiffSeconds(date, bounds.EndDate) > 0))
                    continue;
                if (!records_.empty() && DateTimeDiffSeconds(date, records_.back()->Date()) < 1)
                    throw platform::Exception(platform::tr("Records in file are incorrectly ordered."));
                CheckDateMatchesConstraints(date, true, parts ? &*parts : nullptr);
                const std::string_view value = TrimBlanks(fields.value);
                if (IsNonFiniteText(value)) {
                    if (!leftOut)
                        RaiseBadValue(TBadValue::NotFinite, this, date, value);
                    leftOut->push_back(date);
                    continue;
                }
                TTsRecord* record = pool_.Create(
                    this,
                    {.Date = date,
                     .Value = value.empty() ? 0.0
                                            : RecordValueFromText(value, format.DecimalSeparator, this, date),
                     .IsNull = value.empty(),
                     .Status = TTsRecordStatus::Unmodified});
                records_.push_back(record);
                added = true;
                if (records_.size() == 1)
                    UpdateDateOffset();
                decimals = std::max(decimals, WrittenDecimals(value, format.DecimalSeparator));
                if (!TrimBlanks(fields.flags).empty()) {
                    record->SetFlagsText(fields.flags, format.FlagDelimiter);
                    record->SetStatus(TTsRecordStatus::Unmodified);
                }
            }
            if (added) {
                SetModified(true);
                NotifyStructureChange();
            }
            if (progress)
                progress(totalKiB, totalKiB);
            SetModified(false);
        } catch (...) {
            try {
                Clear();
                batch.End();
            } catch (...) {
            }
            RethrowWithMessagePrefix(LinePrefix(lineNumber));
        }
    }
    batch.End();
    return decimals;
}

void TTimeseries::LoadRecordsFromStream(std::istream& stream, int lineNumber, const TRecordFormat& format,
                                        const TProgressEvent& progress, const TDateBounds& bounds) {
    LoadRecordsFromText(ReadRest(stream), lineNumber, format, progress, bounds);
}

// ---- compressed record blocks

void TTimeseries::WriteCompressedRecords(std::ostream& stream, int first, int last,
                                         const TProgressEvent& progress) const {
    std::ostringstream lines;
    WriteRecordRange(lines, first, last, progress);
    std::istringstream source(std::move(lines).str());
    CompressStream(source, stream);
}

void TTimeseries::LoadFromCompressedStream(std::istream& stream, int lineNumber, const TRecordFormat& format,
                                           const TProgressEvent& progress, const TDateBounds& bounds,
                                           std::vector<TDateTime>* leftOut) {
    std::ostringstream lines;
    DecompressStream(stream, lines);
    LoadRecordsFromText(std::move(lines).str(), lineNumber, format, progress, bounds, leftOut);
}

// ---- multi-section series

void TMultiTimeseries::WriteToStream(std::ostream& stream, const TProgressEvent& progress) const {
    if (sections_.empty())
        return;
    WriteHeader(Sections(1), stream);
    for (int i = 1; i <= SectionCount(); ++i) {
        Sections(i).WriteRecords(stream, progress);
        if (i < SectionCount())
            WriteLine(stream, "");
    }
}

void TMultiTimeseries::WriteToFile(const std::string& fileName, const TProgressEvent& progress) const {
    std::ostringstream text;
    WriteToStream(text, progress);
    WriteFileAtomically(fileName, std::move(text).str());
}

int TMultiTimeseries::LoadFromStream(std::istream& stream, const TProgressEvent& progress) {
    return LoadFromText(ReadRest(stream), progress);
}

int TMultiTimeseries::LoadFromText(std::string_view text, const TProgressEvent& progress) {
    RemoveAllSections();
    int decimals = 0;
    auto section = std::make_unique<TTimeseries>();
    LineCursor cursor(text);
    std::vector<std::string> headerLines;
    int linesBefore = 1;
    for (std::string_view line = cursor.ReadLine(); !line.empty(); line = cursor.ReadLine(), ++linesBefore)
        headerLines.emplace_back(line);
    const THeaderReadResult header = ReadHeaderLines(*section, std::move(headerLines), linesBefore);
    while (!cursor.AtEnd()) {
        // A section runs up to an empty line or the end of the text; its lines are read where they are.
        const std::size_t start = cursor.Position();
        std::size_t end = start;
        int lines = 0;
        bool endedByEmptyLine = false;
        while (!cursor.AtEnd()) {
            if (cursor.ReadLine().empty()) {
                endedByEmptyLine = true;
                break;
            }
            end = cursor.Position();
            ++lines;
        }
        if (!section) {
            section = std::make_unique<TTimeseries>();
            section->AssignProperties(Sections(1));
        }
        decimals = std::max(decimals, section->LoadRecordsFromText(text.substr(start, end - start),
                                                                   linesBefore, header.Format, progress, {}));
        linesBefore += lines + (endedByEmptyLine ? 1 : 0);
        AddSection(std::move(section));
    }
    if (section) {
        // A header without records is one empty section.
        section->SetModified(false);
        AddSection(std::move(section));
    }
    return decimals;
}

void TMultiTimeseries::LoadFromFile(const std::string& fileName, const TProgressEvent& progress) {
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        throw platform::Exception(platform::formatText(platform::tr("Cannot open file \"%s\". %s"), fileName,
                                                       std::string(std::strerror(errno))));
    LoadFromStream(file, progress);
}

} // namespace tslib
