#include "tslib/multiTimeseries.h"

#include "platform/catalogue.h"
#include "platform/exception.h"
#include "platform/textFormat.h"
#include "tslib/errors.h"

namespace tslib {

namespace {
[[noreturn]] void Fail(const std::string& message) {
    throw platform::Exception(message);
}
} // namespace

TMultiTimeseries::TMultiTimeseries() {
    sections_.push_back(std::make_unique<TTimeseries>());
}

TMultiTimeseries::TMultiTimeseries(const TFlags& flags) {
    sections_.push_back(std::make_unique<TTimeseries>());
    SetFlagDefinitions(flags.GetDefinitionsText());
}

TMultiTimeseries::~TMultiTimeseries() = default;

TTimeseries& TMultiTimeseries::Sections(int section) {
    if (section < 1 || section > SectionCount())
        ListIndexError(section - 1);
    return *sections_[static_cast<std::size_t>(section - 1)];
}

const TTimeseries& TMultiTimeseries::Sections(int section) const {
    if (section < 1 || section > SectionCount())
        ListIndexError(section - 1);
    return *sections_[static_cast<std::size_t>(section - 1)];
}

int TMultiTimeseries::TotalRecordCount() const {
    int total = 0;
    for (const auto& section : sections_)
        total += section->Count();
    return total;
}

void TMultiTimeseries::SetTimeStep(TTimeStep step) {
    for (int i = SectionCount(); i >= 1; --i)
        Sections(i).SetTimeStep(step);
}

void TMultiTimeseries::SetStrictTimeStep(bool strict) {
    for (int i = SectionCount(); i >= 1; --i)
        Sections(i).SetStrictTimeStep(strict);
}

void TMultiTimeseries::SetPrecision(int precision) {
    for (int i = SectionCount(); i >= 1; --i)
        Sections(i).SetPrecision(precision);
}

void TMultiTimeseries::SetMUnit(const std::string& unit) {
    for (int i = SectionCount(); i >= 1; --i)
        Sections(i).SetMUnit(unit);
}

void TMultiTimeseries::SetFlagDefinitions(std::string_view text) {
    for (int i = SectionCount(); i >= 1; --i)
        Sections(i).SetFlagDefinitions(text);
}

int TMultiTimeseries::AddSection(std::unique_ptr<TTimeseries>&& series) {
    Assert(series != nullptr);
    if (SectionCount() >= 2) {
        const TTimeseries& first = Sections(1);
        if (series->TimeStep() != first.TimeStep())
            Fail(platform::tr("Time series time step differs when inserting into multi time series"));
        if (series->Count() != first.Count())
            Fail(platform::tr("Time series count differs when inserting into multi time series"));
        if (first.Count() > 0 &&
            std::abs(DateTimeDiffSeconds(series->First().Date(), first.First().Date())) > 1)
            Fail(platform::tr("Time series begining differs when inserting into  multi time series"));
    }
    sections_.push_back(std::move(series));
    if (SectionCount() > 1)
        sections_.back()->AssignProperties(Sections(1));
    return SectionCount();
}

void TMultiTimeseries::DeleteSection(int section) {
    if (section < 1 || section > SectionCount())
        throw EListError(
            platform::formatText("Delete item of multi time series out of bounds (%d)", section));
    sections_.erase(sections_.begin() + (section - 1));
}

void TMultiTimeseries::RemoveAllSections() {
    sections_.clear();
}

std::unique_ptr<TTimeseries> TMultiTimeseries::NewSectionLikeFirst() const {
    auto section = std::make_unique<TTimeseries>();
    if (SectionCount() > 0)
        section->AssignProperties(Sections(1));
    return section;
}

void TMultiTimeseries::SetSectionCount(int count) {
    while (SectionCount() < count)
        sections_.push_back(NewSectionLikeFirst());
}

void TMultiTimeseries::Clear() {
    if (sections_.empty()) {
        sections_.push_back(std::make_unique<TTimeseries>());
        return;
    }
    sections_.resize(1);
    sections_.front()->Clear();
}

int TMultiTimeseries::AddToSection(int section, const TNewRecord& record) {
    SetSectionCount(section);
    return Sections(section).Add(record);
}

int TMultiTimeseries::InsertAtInSection(int section, int index, const TNewRecord& record) {
    SetSectionCount(section);
    return Sections(section).InsertAt(index, record);
}

int TMultiTimeseries::InsertInSection(int section, const TNewRecord& record) {
    SetSectionCount(section);
    return Sections(section).Insert(record);
}

void TMultiTimeseries::Assign(const TMultiTimeseries& source) {
    id_ = source.id_;
    title_ = source.title_;
    name_ = source.name_;
    const int count = source.SectionCount(); // fixed first: the source may be this object
    for (int i = 1; i <= count; ++i) {
        auto copy = std::make_unique<TTimeseries>();
        copy->Assign(source.Sections(i));
        sections_.push_back(std::move(copy));
    }
}

void TMultiTimeseries::CheckSections(int multiple) const {
    // A multiple below 1 means nothing (0 would divide the record count by zero): the caller's mistake,
    // told as a range error.
    if (multiple < 1)
        throw platform::ERangeError();
    for (int i = 1; i <= SectionCount(); ++i) {
        const TTimeseries& section = Sections(i);
        if (section.Count() % multiple != 0)
            Fail(platform::formatText(
                platform::tr("The number of records in section %d is not a multiple of %d."), i, multiple));
        if (section.NotNullCount() != section.Count())
            Fail(platform::formatText(platform::tr("Section %d contains null values."), i));
        if (!section.IsContinuous())
            Fail(platform::formatText(
                platform::tr("Section %d is not continuous; there are missing records."), i));
        if (i == 1)
            continue;
        const TTimeseries& first = Sections(1);
        if (section.Count() != first.Count())
            Fail(platform::formatText(
                platform::tr("Section %d has a different number of records than previous sections."), i));
        if (section.Count() > 0 && DateTimeDiffSeconds(section.First().Date(), first.First().Date()) != 0)
            Fail(platform::formatText(
                platform::tr("Section %d has a different start date than previous sections."), i));
    }
}

// Pads `section` with null records up to the length of section 1 (when there is one) and adds it.
void TMultiTimeseries::FinishSection(std::unique_ptr<TTimeseries>& section, TDateTime& date, TTimeStep step) {
    if (SectionCount() > 0) {
        while (section->Count() < Sections(1).Count()) {
            section->Add({.Date = date, .IsNull = true});
            date = TTimeseries::AdvanceByTimeStep(step, 1, date);
        }
    }
    AddSection(std::move(section));
}

void TMultiTimeseries::Resection(int recordsPerSection) {
    if (SectionCount() == 0 || Sections(1).Count() == 0 || recordsPerSection < 1)
        return;
    TMultiTimeseries copy;
    copy.RemoveAllSections();
    copy.Assign(*this);
    RemoveAllSections();
    try {
        const TTimeseries& model = copy.Sections(1);
        const TTimeStep step = model.TimeStep();
        const TDateTime firstDate = model.First().Date();
        auto current = copy.NewSectionLikeFirst();
        TDateTime date = firstDate;
        for (int s = 1; s <= copy.SectionCount(); ++s) {
            const TTimeseries& source = copy.Sections(s);
            for (int r = 0; r < source.Count(); ++r) {
                if (current->Count() == recordsPerSection) {
                    FinishSection(current, date, step);
                    current = copy.NewSectionLikeFirst();
                    date = firstDate;
                }
                const TTsRecord& record = source.Items(r);
                current->Add({.Date = date,
                              .Value = record.Value(),
                              .IsNull = record.IsNull(),
                              .Flags = record.Flags(),
                              .Status = record.Status()});
                date = TTimeseries::AdvanceByTimeStep(step, 1, date);
            }
        }
        FinishSection(current, date, step);
        while (SectionCount() > 1 && Sections(SectionCount()).NotNullCount() == 0)
            DeleteSection(SectionCount());
    } catch (...) {
        RemoveAllSections();
        Assign(copy);
        throw;
    }
}

void TMultiTimeseries::BuildFromArray(std::span<const double> values, const TDatePeriod& period, int variable,
                                      TTimeStep step, const TFlags* flags) {
    if (!(DateTimeDiffSeconds(period.StartDate, period.EndDate) < 0))
        Fail(platform::tr("Cannot create time series"));
    RemoveAllSections();
    const auto newSection = [&] {
        auto section = flags ? std::make_unique<TTimeseries>(*flags) : std::make_unique<TTimeseries>();
        section->SetTimeStep(step);
        section->SetVariable(variable);
        return section;
    };
    try {
        auto current = newSection();
        TDateTime date = period.StartDate;
        for (double value : values) {
            if (DateTimeDiffSeconds(date, period.EndDate) > 0) {
                FinishSection(current, date, step);
                current = newSection();
                date = period.StartDate;
            }
            current->Insert({.Date = date, .Value = value});
            date = TTimeseries::AdvanceByTimeStep(step, 1, date);
        }
        FinishSection(current, date, step);
    } catch (...) {
        // Keep one empty section, so that the object stays usable.
        RemoveAllSections();
        sections_.push_back(std::make_unique<TTimeseries>());
        throw;
    }
}

} // namespace tslib
