#pragma once

#include <QString>

class QChart;
class QChartView;
class QPushButton;
class QWidget;

namespace model {
class TMorvaneScenario;
}

// What every result window shares: the number format of its tables and the question it asks first.
namespace app {

// Fixed notation with 3 decimals, padded on the left with blanks to `width` characters.
QString PaddedNumber(double value, int width);

// True when the results of the scenario's last run can be shown; otherwise its reason is shown in an
// error box.
bool ResultsReady(const model::TMorvaneScenario& scenario);

// An error box with an OK button.
void ShowResultError(const char* english);

// Gives the view a new, empty chart with the old one's background, title and legend, and frees the old
// one with all its series, axes and drawn items. A chart whose axes were only removed kept their titles
// and labels on its scene, and a window reopened on new results showed them among the new ones.
QChart& RenewChart(QChartView& view);

// The toggle panels of the chart windows: pressed in dark red, raised in the button colour.
void PressPanel(QPushButton& panel, bool down);

// Asks for a printer and prints the window's image scaled to the page, landscape when it is wider
// than high, under the given title. False when the user cancelled.
bool PrintForm(QWidget& form, const QString& title);

} // namespace app
