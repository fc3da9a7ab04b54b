#pragma once

#include "ui/common/placedForms.h"

#include <array>
#include <memory>
#include <span>

class QChartView;
class QComboBox;
class QLineEdit;

namespace model {
class TETrans;
class TMorvaneScenario;
} // namespace model

namespace Ui {
class TEnergyForm;
}

namespace app {

struct TMonthEnergy {
    double Firm = 0;      // kWh reached with the reliability
    double Secondary = 0; // what the mean adds on top of it, never negative
};

// Per calendar month, over every year of every hydrologic scenario of a unit's energy array. The mean
// leaves out the month's last value (a single value is its own mean); an empty array gives zeros.
std::array<TMonthEnergy, 12> MonthlyEnergy(std::span<const double> energy, double reliability);

// "Energy production": the firm and secondary energy of each month of one pump or turbine.
class TEnergyForm : public ui::TLForm {
    Q_OBJECT

public:
    explicit TEnergyForm(QWidget* owner = nullptr);
    ~TEnergyForm() override;

    void ShowEnergy(model::TMorvaneScenario& scenario);
    // The steps of ShowEnergy before the modal loop; False when the form does not open.
    bool PrepareEnergy(model::TMorvaneScenario& scenario);
    void DrawEnergy(const model::TETrans* unit);
    void SetReliability(double value);
    double Reliability() const { return reliability_; }
    // The "check" button: a real number 0..100 becomes the reliability; anything else is refused.
    void CheckClick();

    QLineEdit& edtReliability() const;
    QComboBox& cmbxETU() const;
    QChartView& ChartEnergy() const;

private:
    model::TMorvaneScenario* scenario_ = nullptr;
    const model::TETrans* unit_ = nullptr;
    double reliability_ = 0;
    std::unique_ptr<Ui::TEnergyForm> ui_;
};

} // namespace app
