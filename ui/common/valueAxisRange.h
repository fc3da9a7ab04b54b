#pragma once

class QValueAxis;

namespace ui {

// The end of an axis that starts at 0 and shows `largest` with a margin below its frame: `largest`
// grown by that share, or `largest` itself where the grown value is no longer finite; 1 when nothing
// lies above 0.
double AxisEndAbove(double largest, double margin);

// The axis from low to high, with finite ticks however far it reaches. Values too large for fixed
// notation label the axis in exponent form, so that no label grows to hundreds of digits and squeezes
// the chart.
void SetAxisRange(QValueAxis& axis, double low, double high);

} // namespace ui
