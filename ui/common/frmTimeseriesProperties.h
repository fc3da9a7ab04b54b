#pragma once

#include "ui/common/placedForms.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace Ui {
class TFrmTimeseriesProperties;
}

namespace ui {

// The small window of a series' header: time step and its strictness, hydrological year, date
// offset, variable type, unit, title, comment and precision.
class TFrmTimeseriesProperties : public TLForm {
    Q_OBJECT

public:
    explicit TFrmTimeseriesProperties(QWidget* owner = nullptr);
    ~TFrmTimeseriesProperties() override;

    // Time-step list position <-> time step code: five-minute (7) stands first, unspecified (0) last.
    static int TimeStepOfPosition(int position);
    static int PositionOfTimeStep(int code);

    // Enables the boxes that make sense for the chosen time step; disabled boxes keep their state.
    void SetControlStatus();
    // Checks the numbers; the window stays open with the message while one is wrong.
    void BtnOkClick();

    QComboBox* CmbTimeStep;
    QCheckBox* ChkStrictTimeStep;
    QCheckBox* ChkHydrologicalYear;
    QLabel* LblDateOffset;
    QLineEdit* EdtDateOffset;
    QComboBox* CmbVariableType;
    QLineEdit* EdtMUnit;
    QLineEdit* EdtTitle;
    QPlainTextEdit* MemComment;
    QLineEdit* EdtPrecision;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TFrmTimeseriesProperties> design_;
};

// The integer a trimmed text holds; the number-conversion error "'text' is not a valid integer value"
// otherwise.
int StrToInt(const QString& text);

// Decimal digits a series may be shown with.
inline constexpr int kMaxPrecision = 18;
// The precision a text gives, refused with a message outside 0..18.
int PrecisionOfText(const QString& text);

} // namespace ui
