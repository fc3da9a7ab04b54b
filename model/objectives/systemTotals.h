#pragma once

namespace model {

// Totals of the whole system over the last run, per year; the run's statistics fill them and the
// criteria of the objective functions read them.
struct TSystemTotals {
    double TotalTransportationCost = 0;
    double TotalPumpingCost = 0;
    double TotalPowerGenerationBenefit = 0;
    double TotalEnergyConsumption = 0;   // kWh
    double TotalFirmPowerGeneration = 0; // kWh
    double TotalWaterLosses = 0;         // hm3 spilled
};

} // namespace model
