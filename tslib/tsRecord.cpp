#include "tslib/tsRecord.h"

#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "platform/textFormat.h"
#include "tslib/errors.h"
#include "tslib/textHelpers.h"
#include "tslib/timeseries.h"

#include <cmath>
#include <optional>

namespace tslib {

using platform::N_;

namespace {

// A saved value must read back: a NaN or an infinity would be written as a text no reader takes.
float ToSingle(double value, const TTimeseries* owner, TDateTime date) {
    if (!std::isfinite(value))
        RaiseBadValue(TBadValue::NotFinite, owner, date, platform::formatGeneral(value));
    // Rounded to the nearest single: what lies beyond the largest one by less than half its last step
    // becomes it, as "3.4028235e38" does.
    const auto single = static_cast<float>(value);
    if (std::isinf(single))
        RaiseBadValue(TBadValue::TooLarge, owner, date, platform::formatGeneral(value));
    return single;
}

[[noreturn]] void NoSuchFlag(std::string_view name) {
    throw platform::Exception(std::string(name) + ": " + platform::tr("No such flag."));
}

// A text as a message quotes it: a value of a hundred thousand digits is not repeated whole.
std::string Excerpt(std::string_view text) {
    constexpr std::size_t kQuoted = 40;
    if (text.size() <= kQuoted)
        return std::string(text);
    // Not inside a character of several bytes.
    std::size_t cut = kQuoted;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + "...";
}

} // namespace

void RaiseBadValue(TBadValue problem, const TTimeseries* series, TDateTime date, std::string_view text) {
    const std::string when = FormatDateTime("yyyy-mm-dd hh:nn", date);
    const std::string& name = !series                   ? std::string()
                              : !series->Name().empty() ? series->Name()
                                                        : series->Title();
    const std::string quoted = Excerpt(text);
    const auto message = [&](const char* unnamed, const char* named) {
        return name.empty() ? platform::formatText(platform::tr(unnamed), when, quoted)
                            : platform::formatText(platform::tr(named), name, when, quoted);
    };
    switch (problem) {
    case TBadValue::NotFinite:
        throw platform::EConvertError(message(N_("The value at %s is not a finite number: %s"),
                                              N_("The value of the time series '%s' at %s is not a finite "
                                                 "number: %s")));
    case TBadValue::NotANumber:
        throw platform::EConvertError(message(N_("The value at %s is not a number: '%s'"),
                                              N_("The value of the time series '%s' at %s is not a number: "
                                                 "'%s'")));
    case TBadValue::TooLarge:
        break;
    }
    throw platform::EOverflow(
        message(N_("The value at %s is larger than a single-precision value can be: %s"),
                N_("The value of the time series '%s' at %s is larger than a "
                   "single-precision value can be: %s")));
}

float RecordValueFromText(std::string_view text, char decimalSeparator, const TTimeseries* series,
                          TDateTime date) {
    const std::optional<double> value = platform::parseDoubleOrInfinity(text, decimalSeparator);
    if (!value)
        RaiseBadValue(TBadValue::NotANumber, series, date, text);
    const auto single = static_cast<float>(*value);
    if (std::isinf(single))
        RaiseBadValue(TBadValue::TooLarge, series, date, text);
    return single;
}

bool IsNonFiniteText(std::string_view text) {
    // Every value of a file is asked: numbers are told apart by their length or first character.
    if (text.size() < 3 || text.size() > 4 || (text[0] >= '0' && text[0] <= '9'))
        return false;
    return SameText(text, "NAN") || SameText(text, "INF") || SameText(text, "-INF");
}

TTsRecord::TTsRecord(TTimeseries* owner, TTsRecordStatus status, std::uint32_t flags, double value,
                     bool isNull, TDateTime date)
    : owner_(owner), date_(RoundToSeconds(date)), status_(status), flags_(flags),
      value_(isNull && !std::isfinite(value) ? 0.0F : ToSingle(value, owner, date_)), isNull_(isNull) {}

void TTsRecord::NotifyOwnerOfChange() {
    if (!owner_)
        return;
    owner_->SetModified(true);
    owner_->NotifyChange();
}

void TTsRecord::AfterValueChange() {
    if (status_ == TTsRecordStatus::Unmodified)
        SetStatus(TTsRecordStatus::Modified);
    NotifyOwnerOfChange();
}

void TTsRecord::Assign(const TTsRecord& source) {
    date_ = source.date_;
    status_ = source.status_;
    flags_ = source.flags_;
    isNull_ = source.isNull_;
    value_ = source.value_;
    if (owner_) {
        owner_->SetModified(true);
        owner_->NotifyStructureChange();
    }
}

double TTsRecord::AsFloat() const {
    if (isNull_)
        throw EValueIsNull(DateTimeToStr(date_) + ": " + platform::tr("Missing value"));
    return value_;
}

void TTsRecord::SetAsFloat(double value) {
    value_ = ToSingle(value, owner_, date_);
    isNull_ = false;
    AfterValueChange();
}

void TTsRecord::SetAsInteger(std::int32_t value) {
    SetAsFloat(static_cast<double>(value));
}

void TTsRecord::SetNull() {
    isNull_ = true;
    AfterValueChange();
}

std::string TTsRecord::GetAsString() const {
    Assert(owner_ != nullptr, "TTsRecord must have an owner to do this operation.");
    if (isNull_)
        return {};
    return platform::formatFixed(value_, owner_->Precision() > 0 ? owner_->Precision() : 0);
}

void TTsRecord::SetAsString(std::string_view text) {
    const std::string_view trimmed = TrimBlanks(text);
    if (trimmed.empty())
        SetNull();
    else if (IsNonFiniteText(trimmed))
        RaiseBadValue(TBadValue::NotFinite, owner_, date_, trimmed);
    else
        SetAsFloat(platform::toDouble(trimmed));
}

std::string TTsRecord::GetDateString() const {
    if (!owner_)
        throw platform::Exception(platform::tr("TTsRecord must have an owner to do this operation."));
    switch (owner_->TimeStep()) {
    case TTimeStep::TenMinute:
    case TTimeStep::Hourly:
    case TTimeStep::Daily:
    case TTimeStep::FiveMinute:
        return FormatDateTime("yyyy-mm-dd hh:nn", date_);
    case TTimeStep::Monthly:
        return FormatDateTime("yyyy-mm", date_);
    case TTimeStep::Annual: {
        const int year = DecodeDateTime(date_).Year;
        if (owner_->hydrologicalYear_)
            return platform::formatText("%4.4d-%2.2d", year, (year + 1) % 100);
        return platform::formatText("%4d", year);
    }
    default:
        return {};
    }
}

void TTsRecord::SetFlags(std::uint32_t flags) {
    if (flags != flags_ && status_ == TTsRecordStatus::Unmodified)
        SetStatus(TTsRecordStatus::Modified);
    flags_ = flags;
    NotifyOwnerOfChange();
}

const TTimeseries& TTsRecord::FlagOwner() const {
    Assert(owner_ != nullptr, "Cannot manipulate flags on a TTsRecord that has no owner.");
    return *owner_;
}

std::uint32_t TTsRecord::GetFlagValue(std::string_view name) const {
    const TFlagDefinitions& definitions = FlagOwner().FlagDefinitions();
    const int slot = definitions.Find(name);
    if (slot < 0)
        NoSuchFlag(name);
    return definitions.ValueIn(flags_, slot);
}

void TTsRecord::SetFlagValue(std::string_view name, std::int64_t value) {
    const TFlagDefinitions& definitions = FlagOwner().FlagDefinitions();
    const std::string upperName = UpperCase(name);
    const int slot = definitions.Find(upperName);
    if (slot < 0)
        NoSuchFlag(upperName);
    const std::uint32_t mask = definitions.Mask(slot);
    // A negative value would set the bits of every other flag.
    if (value < 0 || value > static_cast<std::int64_t>(mask))
        throw platform::Exception(
            platform::formatText(platform::tr("Flag %s cannot be assigned %d, which is greater than %d."),
                                 upperName, value, mask));
    const int shift = definitions.Offset(slot) % 32;
    SetFlags(flags_ & ~(mask << shift));
    SetFlags(flags_ | (static_cast<std::uint32_t>(value) << shift));
}

std::string TTsRecord::GetFlagsText(char delimiter) const {
    const TFlagDefinitions& definitions = FlagOwner().FlagDefinitions();
    std::string text;
    if (flags_ == 0)
        return text;
    for (int slot = 0; slot < TFlagDefinitions::kSlots; ++slot) {
        const TFlag& flag = definitions[slot];
        if (flag.Name == "UNUSED")
            continue;
        const std::uint32_t value = GetFlagValue(flag.Name);
        if (value == 0)
            continue;
        if (!text.empty())
            text += delimiter;
        text += flag.Name;
        if (flag.Width != 1)
            text += "=" + platform::formatInteger(value);
    }
    return text;
}

void TTsRecord::SetFlagsText(std::string_view text, char delimiter) {
    FlagOwner();
    const std::uint32_t previous = flags_;
    const TTsRecordStatus previousStatus = status_;
    const std::string items = CollapseBlanks(text);
    flags_ = 0;
    owner_->NotifyChange();
    try {
        const int count = DelimitedItemCount(items, delimiter);
        for (int i = 1; i <= count; ++i) {
            const std::string_view item = GetDelimitedItem(items, i, delimiter);
            const std::size_t equals = item.find('=');
            if (equals == std::string_view::npos)
                SetFlagValue(item, 1);
            else
                SetFlagValue(item.substr(0, equals), platform::toInteger(GetDelimitedItem(item, 2, '=')));
        }
    } catch (...) {
        flags_ = previous;
        status_ = previousStatus;
        throw;
    }
}

void TTsRecord::SetDate(TDateTime date) {
    if (owner_)
        throw platform::Exception(platform::tr("The date of the record of a time series cannot be changed."));
    date_ = RoundToSeconds(date);
}

void TTsRecord::SetStatus(TTsRecordStatus status) {
    if (status == status_)
        return;
    status_ = status;
    if (owner_)
        owner_->NotifyChange();
}

TDateTime TTsRecord::GetActualDate(bool useOffset) const {
    if (!owner_)
        throw platform::Exception(
            platform::tr("This operation cannot be performed on a TTsRecord object which is not owned."));
    const TTimeStep step = owner_->TimeStep();
    if (step != TTimeStep::Monthly && step != TTimeStep::Annual)
        return date_;
    const bool monthly = step == TTimeStep::Monthly;
    const TDateTime next = IncMonth(date_, monthly ? 1 : 12);
    const double s = (monthly ? 30.0 : 15.0) / 86400;
    const double shift = useOffset && !owner_->DateOffsetUnspecified() ? owner_->GetDateOffset() + s : -s;
    return DateTimeAddDays(next, shift);
}

} // namespace tslib
