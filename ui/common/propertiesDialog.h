#pragma once

#include "ui/common/itemCallbacks.h"
#include "ui/common/propertyRows.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace Ui {
class TFrmPropertiesDlg;
}

namespace ui {

class TKvStringGrid;
class TPropertiesDialog;
struct TCellColors;

// The window of the properties table: one row per object, one column per published property.
class TFrmPropertiesDlg : public QDialog {
    Q_OBJECT

public:
    explicit TFrmPropertiesDlg(TPropertiesDialog& dialog);
    ~TFrmPropertiesDlg() override;

    TKvStringGrid& StrGrdProp() const;
    QWidget& PanelPropertiesDlg() const;

    // Takes the rows to show, clears the grid and fills the table.
    void ShowRows(std::unique_ptr<TPropertyRows> rows);
    void FillTable();
    // The edit action: the selected row's object to the edit callback, then the table anew.
    void EditSelected();
    void BtnNewClick();
    void BtnDeleteClick();
    void BtnGetClick();
    void BtnRestoreClick();
    void StrGrdPropMouseDown(int column, int row);
    void StrGrdPropMouseUp();
    void StrGrdPropDblClick();

private:
    QVariant selectedItem() const;
    void ApplyRowOrder();
    void refreshRow(int row);
    void StrGrdPropDrawCell(int column, int row, TCellColors& colors) const;
    // Runs a callback; an unset one, or one that fails, is "Operation not supported". The table is
    // filled again in any case.
    template <typename Action> void runCallback(Action action);

    TPropertiesDialog& dialog_;
    std::unique_ptr<Ui::TFrmPropertiesDlg> ui_;
    // The panel belongs to this window even while a caller shows it in a window of its own.
    QPointer<QWidget> panel_;
    std::unique_ptr<TPropertyRows> rows_;
    bool ascending_ = true;
    int mouseRow_ = -1;
};

// A table of any list of scenario items by their published properties. Creating, opening, deleting and
// the two hidden actions go to callbacks the caller sets before each use, so one dialog serves every
// kind of item. The table itself takes no typing: values change through the objects' own forms.
class TPropertiesDialog : public QObject {
    Q_OBJECT

public:
    explicit TPropertiesDialog(QObject* owner = nullptr);
    ~TPropertiesDialog() override;

    QString Caption;
    bool ReorderAllowed = false;
    // Each typed on the listed class: a new-item callback sets its variable to the object it made (null
    // when cancelled), the others take the selected object.
    TNewItemCallback NewItemCallback;
    TItemCallback EditItemCallback;
    TItemCallback RestoreItemCallback;
    TNewItemCallback GetItemCallback;

    TFrmPropertiesDlg& Form() const { return *form_; }
    QWidget& Panel() const;

    // Shows the objects of `list` by the properties of `table` modally; True when closed with "OK".
    template <typename T, typename List>
    requires requires(List& list) { list.Count(); }
    bool execute(const model::TPropertyTable<T>& table, List& list) {
        prepare(std::make_unique<TListPropertyRows<T, List>>(table, list));
        return showModal();
    }
    // Fills the table without showing it, for callers that embed Panel() in a window of their own.
    template <typename T, typename List>
    requires requires(List& list) { list.Count(); }
    void executeDontShow(const model::TPropertyTable<T>& table, List& list) {
        prepare(std::make_unique<TListPropertyRows<T, List>>(table, list));
    }

    // The same over values a run keeps and owns; such a table can neither reorder nor delete.
    template <typename T>
    void executeDontShow(const model::TPropertyTable<T>& table,
                         const std::vector<std::unique_ptr<T>>& items) {
        prepare(std::make_unique<TVectorPropertyRows<T>>(table, items));
    }

    // The steps of execute before the modal loop, for tests and embedding callers.
    void prepare(std::unique_ptr<TPropertyRows> rows);

private:
    bool showModal();

    std::unique_ptr<TFrmPropertiesDlg> form_;
};

} // namespace ui
