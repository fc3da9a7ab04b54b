#include "ui/common/tsGridPaste.h"

#include "platform/catalogue.h"
#include "platform/exception.h"
#include "ui/common/gridText.h"

#include <QStringList>
#include <algorithm>
#include <cctype>

namespace ui {

using tslib::TDateTime;

TClipboardTable ParseClipboardTable(const QString& text) {
    TClipboardTable table;
    for (const TPastedCell& cell : LayOutPastedText(text, 0, 0).cells) {
        if (cell.row >= static_cast<int>(table.Lines.size()))
            table.Lines.resize(cell.row + 1);
        auto& line = table.Lines[cell.row];
        if (cell.column >= static_cast<int>(line.size()))
            line.resize(cell.column + 1);
        line[cell.column] = cell.text.toStdString();
    }
    for (const auto& line : table.Lines)
        table.FieldCount = std::max(table.FieldCount, static_cast<int>(line.size()));
    for (auto& line : table.Lines)
        line.resize(table.FieldCount);
    return table;
}

platform::FormatSettings WidenedPasteFormat(platform::FormatSettings settings) {
    std::string lower = settings.shortDateFormat;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (lower == "d/m/yyyy" || lower == "d-m-yyyy")
        settings.shortDateFormat = "dd/mm/yyyy";
    else if (lower == "m/d/yyyy" || lower == "m-d-yyyy")
        settings.shortDateFormat = "mm/dd/yyyy";
    return settings;
}

std::string PastedDateFormat(const std::string& field, bool bareYearAllowed) {
    const std::string format = tslib::GuessDateFormat(field, tslib::gdoHydrologicalYear);
    if (format == "yyyy" && !bareYearAllowed)
        return {};
    return format;
}

TDateTime ParsePastedDate(const std::string& text, const std::string& format) {
    if (format == tslib::kHydrologicalYearFormat)
        return tslib::StrToHydrologicalYear(text);
    return tslib::StrToDateTimeByFormat(format, text);
}

void CheckPastedDatesConsecutive(const tslib::TTimeseries& target, const std::vector<TDateTime>& dates) {
    if (dates.empty())
        return;
    std::vector<std::int64_t> pasted;
    pasted.reserve(dates.size());
    for (TDateTime date : dates)
        pasted.push_back(tslib::DateTimeDiffSeconds(date, 0));
    std::sort(pasted.begin(), pasted.end());
    const int first = target.FirstIndexOnOrAfter(tslib::FromLinear(pasted.front() / 86400.0));
    const int last = target.LastIndexOnOrBefore(tslib::FromLinear(pasted.back() / 86400.0));
    if (first < 0 || last < first)
        return;
    for (int i = first; i <= last; ++i)
        if (!std::binary_search(pasted.begin(), pasted.end(),
                                tslib::DateTimeDiffSeconds(target.Items(i).Date(), 0)))
            throw platform::Exception(platform::tr("When pasting dates, all dates must be consecutive."));
}

bool PasteDatedRecords(tslib::TTimeseries& target, const TClipboardTable& table,
                       const std::vector<TDateTime>& dates) {
    bool overwrite = false;
    tslib::TTimeseries::TUpdateScope scope(target);
    for (std::size_t i = 0; i < table.Lines.size(); ++i) {
        const auto& fields = table.Lines[i];
        int index = target.IndexOf(dates[i]);
        if (index < 0)
            index = target.Insert({.Date = dates[i], .IsNull = true, .Status = tslib::TTsRecordStatus::New});
        else
            overwrite = true;
        tslib::TTsRecord& record = target.Items(index);
        if (fields.size() >= 2) {
            try {
                record.SetAsString(fields[1]);
            } catch (const platform::EConvertError&) {
                record.SetNull();
            }
        }
        if (fields.size() >= 3)
            record.SetFlagString(QString::fromStdString(fields[2]).toUpper().toStdString());
    }
    return overwrite;
}

} // namespace ui
