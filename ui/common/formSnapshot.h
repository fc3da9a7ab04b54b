#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <variant>
#include <vector>

namespace ui {

// The values of a form's controls, taken once and written back before each use of the form, so that a
// dialog created at start-up and shown many times starts every entry from its design values.
// Labels, single-line edits, grids, radio buttons, check boxes, combo boxes and memos are kept; other
// controls are not. An entry whose control is gone is skipped.
class FormSnapshot {
public:
    // Replaces the snapshot with the controls of `form`, visited from the last created to the first.
    void save(QWidget& form);
    // Writes every entry back, first to last. Combo boxes get back only their index, and only while they
    // hold as many items as when saved (else no selection); grids get their sizes before their cells.
    void restore() const;
    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }

private:
    struct LabelValue {
        QString text;
    };
    struct EditValue {
        QString text;
    };
    struct GridValue {
        int columns = 0;
        int rows = 0;
        QStringList cells; // columns outer, rows inner
        QStringList columnHeaders;
        QStringList rowHeaders;
    };
    struct RadioValue {
        bool checked = false;
    };
    struct CheckValue {
        Qt::CheckState state = Qt::Unchecked;
    };
    struct ComboValue {
        QStringList items;
        int index = -1;
    };
    struct MemoValue {
        QString text;
    };
    using Value =
        std::variant<LabelValue, EditValue, GridValue, RadioValue, CheckValue, ComboValue, MemoValue>;
    struct Entry {
        QPointer<QWidget> control;
        Value value;
    };

    static void saveControl(QWidget& control, std::vector<Entry>& entries);

    std::vector<Entry> entries_;
};

} // namespace ui
