#include "model/network/mvTSeries.h"

#include "model/network/netScenario.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "platform/catalogue.h"
#include "platform/exception.h"
#include "platform/formatSettings.h"
#include "platform/numberText.h"
#include "tslib/dateTimeList.h"

namespace model {

namespace {

// The six series fields of a reservoir with the setters that empty them.
struct ReservoirSeriesField {
    TMvTSeries* (TReservoir::*get)() const;
    void (TReservoir::*set)(TMvTSeries*);
};

constexpr ReservoirSeriesField kReservoirSeriesFields[] = {
    {&TReservoir::runoff, &TReservoir::SetRunoffTS},
    {&TReservoir::rain, &TReservoir::SetRainTS},
    {&TReservoir::evaporation, &TReservoir::SetEvaporationTS},
    {&TReservoir::runoff_hist, &TReservoir::SetRunoffHistTS},
    {&TReservoir::rain_hist, &TReservoir::SetRainHistTS},
    {&TReservoir::evaporation_hist, &TReservoir::SetEvaporationHistTS},
};

std::string shortDate(tslib::TDateTime date) {
    return tslib::FormatDateTime(platform::formatSettings().shortDateFormat, date);
}

} // namespace

TMvTSeries::TMvTSeries(TNetScenario& scenario, const tslib::TFlags& flags, TNet* owner)
    : TMultiTimeseries(flags), scenario_(scenario), owner_(owner) {
    scenario.TimeSeries().Add(this);
}

TMvTSeries::~TMvTSeries() {
    for (TInflow* inflow : scenario_.Inflows())
        if (inflow->TS() == this)
            inflow->SetTS(nullptr);
    for (TReservoir* reservoir : scenario_.Reservoirs())
        for (const auto& field : kReservoirSeriesFields)
            if ((reservoir->*field.get)() == this)
                (reservoir->*field.set)(nullptr);
    scenario_.TimeSeries().Remove(this);
}

std::int32_t TMvTSeries::calcSimOffset() const {
    if (scenario_.TimeStep() != TScenarioTimeStep::Month)
        throw platform::Exception(
            platform::tr("f. TMvTSeries.calcSimOffset: The calculation of the offset is "
                         "not implemented for the given time step"));
    int startYear = 0, startMonth = 0, startDay = 0;
    tslib::DecodeDate(scenario_.sim_start_date(), startYear, startMonth, startDay);
    int firstYear = 0, firstMonth = 0, firstDay = 0;
    tslib::DecodeDate(Sections(1).First().Date(), firstYear, firstMonth, firstDay);
    return (startYear - firstYear) * 12 + (startMonth - firstMonth);
}

double TMvTSeries::MonthlyMean(std::int32_t month) const {
    if (month < 1)
        return 0;
    const int calendarMonth = (month - 1) % 12 + 1;
    const tslib::TTimeseries& section = Sections(1);
    tslib::TDateTimeList dates;
    for (int i = 0; i < section.Count(); ++i) {
        const tslib::TTsRecord& record = section.Items(i);
        int year = 0, recordMonth = 0, day = 0;
        tslib::DecodeDate(record.Date(), year, recordMonth, day);
        if (!record.IsNull() && recordMonth == calendarMonth)
            dates.Add(record.Date());
    }
    return section.MeanOfDates(dates);
}

std::string TMvTSeries::ObjectType() const {
    if (dynamic_cast<const TReservoir*>(owner_))
        return platform::tr("Reservoir");
    if (dynamic_cast<const TInflow*>(owner_))
        return platform::tr("Inflow");
    return platform::tr("Unknown");
}

std::string TMvTSeries::Reference() const {
    return NameOf(owner_);
}

std::string TMvTSeries::NrSections() const {
    return platform::formatInteger(SectionCount());
}

std::string TMvTSeries::StartDate() const {
    return shortDate(Sections(1).First().Date());
}

std::string TMvTSeries::EndDate() const {
    return shortDate(Sections(1).Last().Date());
}

const TPropertyTable<TMvTSeries>& TMvTSeries::Properties() {
    static const TPropertyTable<TMvTSeries> table{
        ReadOnlyString<TMvTSeries>("Name",
                                   [](const TMvTSeries& series) { return series.Sections(1).Name(); }),
        ReadOnlyString<TMvTSeries>("ObjectType", std::mem_fn(&TMvTSeries::ObjectType)),
        ReadOnlyString<TMvTSeries>("Reference", std::mem_fn(&TMvTSeries::Reference)),
        ReadOnlyString<TMvTSeries>("NrSections", std::mem_fn(&TMvTSeries::NrSections)),
        ReadOnlyString<TMvTSeries>("StartDate", std::mem_fn(&TMvTSeries::StartDate)),
        ReadOnlyString<TMvTSeries>("EndDate", std::mem_fn(&TMvTSeries::EndDate)),
    };
    return table;
}

void AssignSeries(TMvTSeries*& field, TMvTSeries* series, TNet& element) {
    field = series;
    if (series)
        series->SetOwnerElement(&element);
}

void FreeSeriesOf(TNet& element) {
    // A series leaves every field that holds it as it goes, so each field is read afresh.
    if (auto* reservoir = dynamic_cast<TReservoir*>(&element))
        for (const auto& field : kReservoirSeriesFields)
            delete (reservoir->*field.get)();
    if (auto* inflow = dynamic_cast<TInflow*>(&element))
        delete inflow->TS();
    for (TMvTSeries* series : element.Scenario().TimeSeries())
        if (series->OwnerElement() == &element)
            series->SetOwnerElement(nullptr);
}

} // namespace model
