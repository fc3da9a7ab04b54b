#pragma once

#include "model/network/properties.h"
#include "tslib/multiTimeseries.h"

#include <cstdint>
#include <string>

namespace model {

class TNet;
class TNetScenario;

// An input series of the model (runoff, rainfall or evaporation of a reservoir, the series of an
// inflow), one section per hydrologic scenario. The scenario's time-series list holds every series
// and frees those still in it with the scenario; the element that owns a series frees it before.
class TMvTSeries : public tslib::TMultiTimeseries {
public:
    // One empty section with the flag definitions of `flags`; joins the scenario's time-series list.
    TMvTSeries(TNetScenario& scenario, const tslib::TFlags& flags, TNet* owner);
    // Every reservoir and inflow of the scenario that holds the series lets go of it; then the
    // series leaves the list.
    ~TMvTSeries() override;

    TNetScenario& Scenario() const { return scenario_; }
    // The element whose input the series is: the element it was last assigned to.
    TNet* OwnerElement() const { return owner_; }
    void SetOwnerElement(TNet* owner) { owner_ = owner; }

    // Months from the first record of section 1 to the simulation start; set before each run.
    std::int32_t SimOffset = 0;
    // Only a monthly scenario has an offset; other time steps raise.
    std::int32_t calcSimOffset() const;

    // The mean of section 1's values in calendar month ((m - 1) mod 12) + 1; 0 for m below 1.
    double MonthlyMean(std::int32_t month) const;

    // "Reservoir", "Inflow" or "Unknown" by the owner.
    std::string ObjectType() const;
    // The owner's NAME; empty without one.
    std::string Reference() const;
    std::string NrSections() const;
    // The dates of the first and the last record of section 1, as short dates.
    std::string StartDate() const;
    std::string EndDate() const;

    static const TPropertyTable<TMvTSeries>& Properties();

private:
    TNetScenario& scenario_;
    TNet* owner_;
};

// Stores `series` in the element's series field and makes the element its owner; the series the field
// held before stays as it is.
void AssignSeries(TMvTSeries*& field, TMvTSeries* series, TNet& element);

// Frees the series a reservoir or an inflow holds, as it goes; the others it was once the owner of
// lose their owner.
void FreeSeriesOf(TNet& element);

} // namespace model
