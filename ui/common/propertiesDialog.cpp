#include "ui/common/propertiesDialog.h"

#include "platform/catalogue.h"
#include "platform/userPorts.h"
#include "ui/common/bgrColor.h"
#include "ui/common/formTranslation.h"
#include "ui/common/kvStringGrid.h"
#include "ui/common/slotGuard.h"
#include "ui_frmPropertiesDlg.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

namespace ui {

namespace {

constexpr std::uint32_t kSelectedRowColor = 0x804000;
constexpr std::uint32_t kSelectedRowFontColor = 0xFFFFFF;
constexpr std::uint32_t kWritableCellColor = 0xF0FBFF;
constexpr int kNumberColumnWidth = 40;

} // namespace

TFrmPropertiesDlg::TFrmPropertiesDlg(TPropertiesDialog& dialog)
    : dialog_(dialog), ui_(std::make_unique<Ui::TFrmPropertiesDlg>()) {
    ui_->setupUi(this);
    panel_ = ui_->PanelPropertiesDlg;
    translateForm(*this);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    ui_->BtnNew->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    ui_->ToolButton1->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    ui_->BtnDelete->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    ui_->BtnGet->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    ui_->BtnRestore->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));

    TKvStringGrid& grid = *ui_->StrGrdProp;
    grid.SetColWidth(0, kNumberColumnWidth);
    grid.OnDrawCell = [this](int column, int row, bool, TCellColors& colors) {
        StrGrdPropDrawCell(column, row, colors);
    };
    connect(&grid, &TKvStringGrid::MouseDown, this,
            [this](int column, int row) { guardSlot([&] { StrGrdPropMouseDown(column, row); }); });
    connect(&grid, &TKvStringGrid::MouseUp, this, [this] { guardSlot([&] { StrGrdPropMouseUp(); }); });
    connect(&grid, &QTableWidget::cellDoubleClicked, this,
            [this] { guardSlot([&] { StrGrdPropDblClick(); }); });
    connect(ui_->BtnNew, &QToolButton::clicked, this, [this] { guardSlot([&] { BtnNewClick(); }); });
    connect(ui_->ToolButton1, &QToolButton::clicked, this, [this] { guardSlot([&] { EditSelected(); }); });
    connect(ui_->BtnDelete, &QToolButton::clicked, this, [this] { guardSlot([&] { BtnDeleteClick(); }); });
    connect(ui_->BtnGet, &QToolButton::clicked, this, [this] { guardSlot([&] { BtnGetClick(); }); });
    connect(ui_->BtnRestore, &QToolButton::clicked, this, [this] { guardSlot([&] { BtnRestoreClick(); }); });
    connect(ui_->Button1, &QPushButton::clicked, this, &QDialog::accept);
}

TFrmPropertiesDlg::~TFrmPropertiesDlg() {
    delete panel_;
}

TKvStringGrid& TFrmPropertiesDlg::StrGrdProp() const {
    return *ui_->StrGrdProp;
}

QWidget& TFrmPropertiesDlg::PanelPropertiesDlg() const {
    return *ui_->PanelPropertiesDlg;
}

void TFrmPropertiesDlg::ShowRows(std::unique_ptr<TPropertyRows> rows) {
    rows_ = std::move(rows);
    StrGrdProp().ClearCells();
    FillTable();
}

void TFrmPropertiesDlg::FillTable() {
    TKvStringGrid& grid = StrGrdProp();
    const int items = rows_ ? rows_->ItemCount() : 0;
    const int properties = rows_ ? rows_->PropertyCount() : 0;
    grid.SetRowCount(std::max(2, items + 1));
    grid.SetColCount(properties + 1);
    grid.ClearCells();
    for (int property = 0; property < properties; ++property)
        grid.SetCells(property + 1, 0, QString::fromStdString(std::string(rows_->PropertyName(property))));
    for (int index = 0; index < items; ++index) {
        const int row = index + 1;
        grid.SetCells(0, row, QString::number(row));
        grid.SetObjects(0, row, rows_->Item(index));
        refreshRow(row);
    }
}

void TFrmPropertiesDlg::refreshRow(int row) {
    TKvStringGrid& grid = StrGrdProp();
    const QVariant item = grid.Objects(0, row);
    if (item.isNull() || !rows_)
        return;
    for (int property = 0; property < rows_->PropertyCount(); ++property)
        grid.SetCells(property + 1, row, QString::fromStdString(rows_->Text(item, property)));
}

QVariant TFrmPropertiesDlg::selectedItem() const {
    const int top = StrGrdProp().Selection().Top;
    return top >= 1 && top < StrGrdProp().RowCount() ? StrGrdProp().Objects(0, top) : QVariant();
}

template <typename Action> void TFrmPropertiesDlg::runCallback(Action action) {
    bool done = false;
    try {
        done = action();
    } catch (...) {
        done = false;
    }
    if (!done)
        platform::showMessage(platform::MessageKind::Warning, platform::tr("Operation not supported"));
    FillTable();
}

void TFrmPropertiesDlg::EditSelected() {
    const QVariant item = selectedItem();
    if (item.isNull())
        return;
    runCallback([&] {
        if (!dialog_.EditItemCallback)
            return false;
        dialog_.EditItemCallback(item);
        return true;
    });
}

void TFrmPropertiesDlg::BtnNewClick() {
    runCallback([&] {
        if (!dialog_.NewItemCallback)
            return false;
        dialog_.NewItemCallback();
        return true;
    });
}

void TFrmPropertiesDlg::BtnDeleteClick() {
    if (const QVariant item = selectedItem(); !item.isNull())
        rows_->FreeItem(item);
    FillTable();
}

void TFrmPropertiesDlg::BtnGetClick() {
    runCallback([&] {
        if (!dialog_.GetItemCallback)
            return false;
        dialog_.GetItemCallback();
        return true;
    });
}

void TFrmPropertiesDlg::BtnRestoreClick() {
    const QVariant item = selectedItem();
    if (item.isNull())
        return;
    runCallback([&] {
        if (!dialog_.RestoreItemCallback)
            return false;
        dialog_.RestoreItemCallback(item);
        return true;
    });
}

void TFrmPropertiesDlg::StrGrdPropMouseDown(int column, int row) {
    mouseRow_ = row;
    if (row == 0 && column >= 1) {
        StrGrdProp().SortByColumn(column, ascending_);
        ascending_ = !ascending_;
    }
}

// The list takes the order the table shows, after a row was dragged or the rows sorted by a title.
void TFrmPropertiesDlg::ApplyRowOrder() {
    if (!dialog_.ReorderAllowed || !rows_)
        return;
    TKvStringGrid& grid = StrGrdProp();
    for (int row = 1; row < grid.RowCount(); ++row) {
        grid.SetCells(0, row, QString::number(row));
        if (const QVariant item = grid.Objects(0, row); !item.isNull()) {
            const int from = rows_->IndexOf(item);
            if (from >= 0)
                rows_->MoveItem(from, row - 1);
        }
    }
}

void TFrmPropertiesDlg::StrGrdPropMouseUp() {
    ApplyRowOrder();
}

void TFrmPropertiesDlg::StrGrdPropDblClick() {
    if (mouseRow_ >= 1)
        EditSelected();
}

void TFrmPropertiesDlg::StrGrdPropDrawCell(int column, int row, TCellColors& colors) const {
    if (row < 1 || column < 1)
        return;
    if (row == StrGrdProp().Selection().Top) {
        colors = {colorFromBgr(kSelectedRowColor), colorFromBgr(kSelectedRowFontColor)};
        return;
    }
    colors.text = StrGrdProp().palette().color(QPalette::Text);
    const bool readOnly = rows_ && !StrGrdProp().Objects(0, row).isNull() &&
                          column - 1 < rows_->PropertyCount() && !rows_->Writable(column - 1);
    colors.background = readOnly ? StrGrdProp().palette().color(QPalette::Inactive, QPalette::Window)
                                 : colorFromBgr(kWritableCellColor);
}

TPropertiesDialog::TPropertiesDialog(QObject* owner)
    : QObject(owner), Caption(QString::fromStdString(platform::tr("Object Properties"))),
      form_(std::make_unique<TFrmPropertiesDlg>(*this)) {}

TPropertiesDialog::~TPropertiesDialog() = default;

QWidget& TPropertiesDialog::Panel() const {
    return form_->PanelPropertiesDlg();
}

void TPropertiesDialog::prepare(std::unique_ptr<TPropertyRows> rows) {
    form_->StrGrdProp().SetRowMoving(ReorderAllowed);
    form_->ShowRows(std::move(rows));
}

bool TPropertiesDialog::showModal() {
    form_->setWindowTitle(Caption);
    return form_->exec() == QDialog::Accepted;
}

} // namespace ui
