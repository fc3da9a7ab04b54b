#include "ui/common/formSnapshot.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTextEdit>
#include <algorithm>

namespace ui {

namespace {

// Composite controls keep inner widgets (a spin box's edit, a table's scroll bars) that belong to them,
// not to the form.
bool holdsFormControls(const QWidget& widget) {
    if (qobject_cast<const QAbstractSpinBox*>(&widget))
        return false;
    if (qobject_cast<const QAbstractScrollArea*>(&widget) && !qobject_cast<const QScrollArea*>(&widget))
        return false;
    return true;
}

void collectControls(QWidget& parent, std::vector<QWidget*>& controls) {
    for (QObject* child : parent.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow())
            continue;
        controls.push_back(widget);
        if (holdsFormControls(*widget))
            collectControls(*widget, controls);
    }
}

QString cellText(const QTableWidget& grid, int row, int column) {
    const QTableWidgetItem* item = grid.item(row, column);
    return item ? item->text() : QString();
}

void setCellText(QTableWidget& grid, int row, int column, const QString& text) {
    if (QTableWidgetItem* item = grid.item(row, column))
        item->setText(text);
    else if (!text.isEmpty())
        grid.setItem(row, column, new QTableWidgetItem(text));
}

QStringList headerTexts(const QTableWidget& grid, Qt::Orientation orientation) {
    QStringList texts;
    const int count = orientation == Qt::Horizontal ? grid.columnCount() : grid.rowCount();
    for (int i = 0; i < count; ++i) {
        const QTableWidgetItem* item =
            orientation == Qt::Horizontal ? grid.horizontalHeaderItem(i) : grid.verticalHeaderItem(i);
        texts.push_back(item ? item->text() : QString());
    }
    return texts;
}

void setHeaderTexts(QTableWidget& grid, Qt::Orientation orientation, const QStringList& texts) {
    for (int i = 0; i < texts.size(); ++i) {
        QTableWidgetItem* item =
            orientation == Qt::Horizontal ? grid.horizontalHeaderItem(i) : grid.verticalHeaderItem(i);
        if (item)
            item->setText(texts[i]);
        else if (!texts[i].isEmpty())
            orientation == Qt::Horizontal ? grid.setHorizontalHeaderItem(i, new QTableWidgetItem(texts[i]))
                                          : grid.setVerticalHeaderItem(i, new QTableWidgetItem(texts[i]));
    }
}

// An exclusive radio button refuses to be switched off on its own; the saved state must win anyway.
void setRadioChecked(QAbstractButton& radio, bool checked) {
    if (checked || !radio.isChecked()) {
        radio.setChecked(checked);
        return;
    }
    QButtonGroup* group = radio.group();
    const bool groupExclusive = group && group->exclusive();
    const bool autoExclusive = radio.autoExclusive();
    if (groupExclusive)
        group->setExclusive(false);
    radio.setAutoExclusive(false);
    radio.setChecked(false);
    radio.setAutoExclusive(autoExclusive);
    if (groupExclusive)
        group->setExclusive(true);
}

} // namespace

void FormSnapshot::saveControl(QWidget& control, std::vector<Entry>& entries) {
    // The kinds are tested in this order, so a derived control counts as its base kind.
    if (auto* label = qobject_cast<QLabel*>(&control)) {
        entries.push_back({label, LabelValue{label->text()}});
    } else if (auto* edit = qobject_cast<QLineEdit*>(&control)) {
        entries.push_back({edit, EditValue{edit->text()}});
    } else if (auto* grid = qobject_cast<QTableWidget*>(&control)) {
        GridValue value{grid->columnCount(),
                        grid->rowCount(),
                        {},
                        headerTexts(*grid, Qt::Horizontal),
                        headerTexts(*grid, Qt::Vertical)};
        for (int column = 0; column < value.columns; ++column)
            for (int row = 0; row < value.rows; ++row)
                value.cells.push_back(cellText(*grid, row, column));
        entries.push_back({grid, std::move(value)});
    } else if (auto* radio = qobject_cast<QRadioButton*>(&control)) {
        entries.push_back({radio, RadioValue{radio->isChecked()}});
    } else if (auto* check = qobject_cast<QCheckBox*>(&control)) {
        entries.push_back({check, CheckValue{check->checkState()}});
    } else if (auto* combo = qobject_cast<QComboBox*>(&control)) {
        ComboValue value;
        for (int i = 0; i < combo->count(); ++i)
            value.items.push_back(combo->itemText(i));
        value.index = combo->currentIndex();
        entries.push_back({combo, std::move(value)});
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(&control)) {
        entries.push_back({memo, MemoValue{memo->toPlainText()}});
    } else if (auto* richMemo = qobject_cast<QTextEdit*>(&control)) {
        entries.push_back({richMemo, MemoValue{richMemo->toPlainText()}});
    }
}

void FormSnapshot::save(QWidget& form) {
    entries_.clear();
    std::vector<QWidget*> controls;
    collectControls(form, controls);
    std::reverse(controls.begin(), controls.end());
    for (QWidget* control : controls)
        saveControl(*control, entries_);
}

void FormSnapshot::restore() const {
    for (const Entry& entry : entries_) {
        QWidget* control = entry.control.data();
        if (!control)
            continue;
        std::visit(
            [control](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, LabelValue>) {
                    static_cast<QLabel*>(control)->setText(value.text);
                } else if constexpr (std::is_same_v<T, EditValue>) {
                    static_cast<QLineEdit*>(control)->setText(value.text);
                } else if constexpr (std::is_same_v<T, GridValue>) {
                    auto* grid = static_cast<QTableWidget*>(control);
                    grid->setColumnCount(value.columns);
                    grid->setRowCount(value.rows);
                    setHeaderTexts(*grid, Qt::Horizontal, value.columnHeaders);
                    setHeaderTexts(*grid, Qt::Vertical, value.rowHeaders);
                    int cell = 0;
                    for (int column = 0; column < value.columns; ++column)
                        for (int row = 0; row < value.rows; ++row)
                            setCellText(*grid, row, column, value.cells[cell++]);
                } else if constexpr (std::is_same_v<T, RadioValue>) {
                    setRadioChecked(*static_cast<QRadioButton*>(control), value.checked);
                } else if constexpr (std::is_same_v<T, CheckValue>) {
                    static_cast<QCheckBox*>(control)->setCheckState(value.state);
                } else if constexpr (std::is_same_v<T, ComboValue>) {
                    auto* combo = static_cast<QComboBox*>(control);
                    combo->setCurrentIndex(combo->count() == value.items.size() ? value.index : -1);
                } else if constexpr (std::is_same_v<T, MemoValue>) {
                    if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
                        memo->setPlainText(value.text);
                    else
                        static_cast<QTextEdit*>(control)->setPlainText(value.text);
                }
            },
            entry.value);
    }
}

} // namespace ui
