#pragma once

#include "ui/common/placedForms.h"

#include <QPointer>
#include <array>
#include <memory>
#include <vector>

class QCategoryAxis;
class QChartView;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace model {
class TReservoir;
class TNetScenario;
} // namespace model

namespace Ui {
class TProbCurvesResForm;
}

namespace app {

// The five drawn non-exceedance probabilities of the equal-probability curves.
inline constexpr std::array<double, 7> kCurveProbabilities{0.01, 0.05, 0.2, 0.5, 0.8, 0.95, 0.99};

// The 1-based rank of each probability among H sorted values: H x p to the nearest integer, halves to
// the even one; the lower five are at least 1.
std::array<int, 7> CurveRanks(int hydroScenarios);

// Per drawn level (p[1] .. p[5]) and month 1..horizon: the value of that rank among the month's values
// of all hydrologic scenarios, as levels or as storage plus spill.
std::array<std::vector<double>, 5> EqualProbabilityCurves(const model::TNetScenario& scenario,
                                                          const model::TReservoir& reservoir, int horizon,
                                                          bool levelMode);

// "Equal-probability curves" of one reservoir's storage or level over a forecast horizon.
class TProbCurvesResForm : public ui::TIForm {
    Q_OBJECT

public:
    explicit TProbCurvesResForm(QWidget* owner = nullptr);
    ~TProbCurvesResForm() override;

    // True when it drew: results ready and a positive horizon. The caller then shows the form.
    bool DrawCurves(model::TReservoir* reservoir, int horizon, bool levelMode, bool showValues, bool system);

    model::TReservoir* Reservoir() const { return reservoir_; }
    QChartView& Chart1() const;
    QLineEdit& Edit1() const;
    QScrollBar& ScrollBar1() const;
    QPushButton& Panel3() const;
    QPushButton& Panel4() const;
    QPushButton& Panel7() const;
    QPushButton& Button4() const;
    QPushButton& Button5() const;

private:
    void Step(int direction);
    void LabelMonths();
    void Print();

    model::TReservoir* reservoir_ = nullptr;
    bool levelMode_ = true;
    bool showValues_ = false;
    bool system_ = false;
    bool drawing_ = false;
    // The date axis of the last drawing, its months and the step of its ticks.
    QPointer<QCategoryAxis> monthAxis_;
    int months_ = 0;
    int monthStep_ = 0;
    std::unique_ptr<Ui::TProbCurvesResForm> ui_;
};

} // namespace app
