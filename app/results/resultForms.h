#pragma once

#include <QObject>

class QWidget;

namespace app {

class TBalanceForm;
class TEnergyForm;
class TFormFailure;
class TFormFailureCurves;
class TMvMainForm;
class TProbCurvesResForm;

// The result windows, created once with the main window, reused for every showing and freed with it.
class TResultForms : public QObject {
    Q_OBJECT

public:
    explicit TResultForms(QWidget& owner);
    ~TResultForms() override;

    TFormFailure* FormFailure;
    TFormFailureCurves* FormFailureCurves;
    TBalanceForm* BalanceForm;
    TProbCurvesResForm* ProbCurvesResForm;
    TEnergyForm* EnergyForm;
};

// The result forms of the program; null before the Results menu is installed.
TResultForms* ResultForms();

// Fills the main window's Results menu; its commands open the result forms on the current scenario.
void InstallResultsMenu(TMvMainForm& window);

} // namespace app
