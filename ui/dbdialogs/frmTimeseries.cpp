#include "ui/dbdialogs/frmTimeseries.h"

#include "db/dbConnection.h"
#include "db/dbErrors.h"
#include "db/sqlOperations.h"
#include "db/tsDatabase.h"
#include "platform/catalogue.h"
#include "platform/exception.h"
#include "platform/textFormat.h"
#include "platform/userPorts.h"
#include "tslib/builtInFlags.h"
#include "tslib/timeseries.h"
#include "ui/common/formTranslation.h"
#include "ui/common/frmTimeseriesProperties.h"
#include "ui/common/gridRoutines.h"
#include "ui/common/kvStringGrid.h"
#include "ui/common/slotGuard.h"
#include "ui/common/tsDialogs.h"
#include "ui/common/waitCursor.h"
#include "ui/dbdialogs/frmRemarks.h"
#include "ui_frmTimeseries.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTabWidget>
#include <algorithm>
#include <string_view>

namespace db {

namespace {

// The synoptic table's columns: the field each shows, its title, the sort key of that field, its width
// and whether it shows at first.
struct TColumn {
    const char* field;
    const char* title;
    const char* sortKey;
    int width;
    bool visible;
};
constexpr TColumn kColumns[] = {
    {"id", "id", "id", 28, true},
    {"name", platform::N_("Name (Greek)"), "name", 205, true},
    {"name_en", platform::N_("Name (English)"), "name_en", 18, true},
    {"start_date", platform::N_("Start date"), "start_date", 63, true},
    {"end_date", platform::N_("End date"), "end_date", 66, true},
    {"LkpType", platform::N_("Type"), "TTYPE", 65, true},
    {"LkpTStep", platform::N_("Step"), "TSTEP", 60, true},
    {"LkpVar", platform::N_("Variable"), "VAR", 100, true},
    {"public", platform::N_("Public"), "public", 64, false},
    {"hydrological_year", platform::N_("Hydrological year"), "hydrological_year", 64, false},
    {"tstep_strict", platform::N_("Timestep strict"), "tstep_strict", 64, false},
    {"LkpVarType", platform::N_("Variable type"), "VAR_TYPE", 64, false},
    {"LkpMUnit", platform::N_("Unit"), "UNIT", 64, false},
    {"LkpGentity", platform::N_("Gentity"), "GENTITY", 100, true},
    {"LkpGType", platform::N_("Gent.Type"), "GENTITY", 100, false},
};

// The column menu's items and the fields they show or hide; the listing is never one instrument's, so
// there is no instrument column to offer.
struct TColumnItem {
    const char* caption;
    const char* field;
};
constexpr TColumnItem kColumnItems[] = {
    {"id", "id"},
    {platform::N_("Name (Greek)"), "name"},
    {platform::N_("Name (English)"), "name_en"},
    {platform::N_("Start date"), "start_date"},
    {platform::N_("End date"), "end_date"},
    {platform::N_("Type"), "LkpType"},
    {platform::N_("Time step"), "LkpTStep"},
    {platform::N_("Variable"), "LkpVar"},
    {platform::N_("Gentity"), "LkpGentity"},
    {platform::N_("Gentity type"), "LkpGType"},
    {platform::N_("Public"), "public"},
    {platform::N_("Hydrological year"), "hydrological_year"},
    {platform::N_("Time step strict"), "tstep_strict"},
    {platform::N_("Variable type"), "LkpVarType"},
    {platform::N_("Unit"), "LkpMUnit"},
};

// The widest date the synoptic table shows: "2001-01-01 00:00" with the font's widest digit in every
// place.
QString WidestDateText(const QFontMetrics& metrics) {
    QChar widest = u'0';
    for (const QChar digit : QStringLiteral("123456789"))
        if (metrics.horizontalAdvance(digit) > metrics.horizontalAdvance(widest))
            widest = digit;
    return QStringLiteral("0000-00-00 00:00").replace(u'0', widest);
}

QString BooleanText(const std::optional<bool>& value) {
    return value ? QString(*value ? "True" : "False") : QString();
}

template <typename Widget> Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// "Record has been changed by another user" tells the user nothing about what to do.
[[noreturn]] void RethrowEditError(const std::exception& error) {
    if (std::string(error.what()) == "Record has been changed by another user")
        throw platform::Exception(platform::tr(
            "This record has been changed since it was loaded (maybe you updated the time series data from "
            "another window). You must refresh the record before editing the record."));
    throw;
}

} // namespace

std::optional<std::int32_t> ComboKey(const QComboBox& box) {
    const QVariant data = box.currentData();
    if (box.currentIndex() < 0 || !data.isValid())
        return std::nullopt;
    return data.toInt();
}

TFrmTimeseries::TFrmTimeseries(QWidget* owner)
    : ui::TLForm(owner), ui_(std::make_unique<Ui::TFrmTimeseries>()) {
    ui_->setupUi(this);
    setWindowFlag(Qt::Window);
    SetHelpFile("Timeseries.hlp");
    SetHelpContext(130);
    layout()->setMenuBar(ui_->MainMenu);
    auto guarded = [this](std::function<void()> body) { return [body] { ui::guardSlot(body); }; };
    connect(ui_->mnuCopy, &QAction::triggered, this, guarded([this] { CopySynopticTable(); }));
    connect(ui_->mnuGoTo, &QAction::triggered, this, guarded([this] { GoTo(); }));
    int filter = 0;
    for (QAction* action : {ui_->mnuShowAll, ui_->mnuShowReal, ui_->mnuShowSynthetic}) {
        connect(action, &QAction::triggered, this, guarded([this, filter] { SetFilter(filter); }));
        ++filter;
    }

    PageControl = ui_->PageControl1;
    DBEdit1 = ui_->DBEdit1;
    DblcboType = ui_->DblcboType;
    DBEdit2 = ui_->DBEdit2;
    DBEdit9 = ui_->DBEdit9;
    DBLookupComboBox3 = ui_->DBLookupComboBox3;
    DBLookupComboBox5 = ui_->DBLookupComboBox5;
    DblcboTimeStep = ui_->DblcboTimeStep;
    DbchkTimeStepStrict = ui_->DbchkTimeStepStrict;
    DbchkHydrologicalYear = ui_->DbchkHydrologicalYear;
    DbedtDateOffset = ui_->DbedtDateOffset;
    DBLookupComboBox1 = ui_->DBLookupComboBox1;
    DBEdit7 = ui_->DBEdit7;
    chkSynthetic = ui_->chkSynthetic;
    DbchkPublic = ui_->DbchkPublic;
    DBEdit3 = ui_->DBEdit3;
    DBEdit4 = ui_->DBEdit4;
    DBEdit5 = ui_->DBEdit5;
    DBEdit6 = ui_->DBEdit6;
    BtnPost = ui_->BtnPost;
    BtnCancel = ui_->BtnCancel;
    BtnDelete = ui_->BtnDelete;
    BtnData = ui_->BtnData;
    BtnRemarks = ui_->BtnRemarks;
    BtnEvents = ui_->BtnEvents;
    BtnParents = ui_->BtnParents;
    BtnGraph = ui_->BtnGraph;
    StatusBar = ui_->StatusBar1;
    mnuPrint = ui_->mnuPrint;

    // The synoptic table's columns and their menu come from the column table.
    DBGrid1 = ui_->DBGrid1;
    DBGrid1->SetFixedCols(0);
    DBGrid1->SetColCount(static_cast<int>(std::size(kColumns)));
    DBGrid1->SetRowCount(1);
    DBGrid1->SetFixedRows(1);
    DBGrid1->SetRowSelect(true);
    // The design's date widths were made for another font: the dates take the width this one draws.
    const int dateWidth = DBGrid1->ColWidthFor(WidestDateText(DBGrid1->fontMetrics()));
    for (int column = 0; column < DBGrid1->ColCount(); ++column) {
        const TColumn& shown = kColumns[column];
        const bool date = std::string_view(shown.field).ends_with("_date");
        DBGrid1->SetCells(column, 0, QString::fromUtf8(shown.title));
        DBGrid1->SetColWidth(column, date ? std::max(shown.width, dateWidth) : shown.width);
        DBGrid1->setColumnHidden(column, !shown.visible);
    }
    PopupMenu = Named(new QMenu(this), "PopupMenu");
    for (const TColumnItem& item : kColumnItems) {
        QAction* action = PopupMenu->addAction(item.caption);
        action->setCheckable(true);
        action->setChecked(std::ranges::any_of(kColumns, [&](const TColumn& column) {
            return column.visible && std::string_view(column.field) == item.field;
        }));
        const std::string field = item.field;
        connect(action, &QAction::toggled, this,
                [this, field](bool checked) { SetColumnVisible(field, checked); });
    }
    // The column menu takes the place of the grid's own.
    DBGrid1->setContextMenuPolicy(Qt::NoContextMenu);
    DBGrid1->viewport()->installEventFilter(this);
    GraphForm = new ui::TTimeSeriesGraphForm(this);

    ui::translateForm(*this);
    connect(BtnData, &QPushButton::clicked, this, &TFrmTimeseries::DataClicked);
    connect(BtnGraph, &QPushButton::clicked, this, guarded([this] { GraphClick(); }));
    connect(BtnRemarks, &QPushButton::clicked, this, guarded([this] { ShowRemarks(); }));
    connect(BtnEvents, &QPushButton::clicked, this, guarded([this] { NotSupported(); }));
    connect(BtnParents, &QPushButton::clicked, this, guarded([this] { NotSupported(); }));
    connect(BtnPost, &QPushButton::clicked, this, guarded([this] { Post(); }));
    connect(BtnCancel, &QPushButton::clicked, this, guarded([this] {
                editing_ = false;
                ShowCurrent();
            }));
    connect(BtnDelete, &QPushButton::clicked, this, guarded([this] { Delete(); }));
    connect(DblcboTimeStep, &QComboBox::activated, this, [this] { SetControlStatus(); });
    connect(DblcboType, &QComboBox::activated, this,
            [this] { chkSynthetic->setChecked(ComboKey(*DblcboType) == 3); });
    for (QLineEdit* edit : {DBEdit2, DBEdit9, DbedtDateOffset, DBEdit7})
        connect(edit, &QLineEdit::textChanged, this, &TFrmTimeseries::MarkEdited);
    for (QComboBox* box :
         {DblcboType, DBLookupComboBox3, DBLookupComboBox5, DblcboTimeStep, DBLookupComboBox1})
        connect(box, &QComboBox::currentIndexChanged, this, &TFrmTimeseries::MarkEdited);
    for (QCheckBox* box : {DbchkTimeStepStrict, DbchkHydrologicalYear, DbchkPublic})
        connect(box, &QCheckBox::stateChanged, this, &TFrmTimeseries::MarkEdited);
    connect(DBGrid1, &QTableWidget::currentCellChanged, this,
            [this](int row) { ui::guardSlot([this, row] { MoveToRow(row); }); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (row >= 1) {
            PageControl->setCurrentIndex(0);
            emit GridDoubleClicked();
        }
    });
    // The titles are the grid's fixed first row.
    connect(DBGrid1, &ui::TKvStringGrid::MouseDown, this, [this, guarded](int column, int row) {
        if (row == 0)
            guarded([this, column] { SortByColumn(column); })();
    });
    AskText = [this](const QString& prompt) {
        bool ok = false;
        const QString text =
            QInputDialog::getText(this, ui::translated("Go to"), prompt, QLineEdit::Normal, {}, &ok);
        return ok ? std::optional(text) : std::nullopt;
    };
}

TFrmTimeseries::~TFrmTimeseries() {
    delete GraphForm;
}

void TFrmTimeseries::done(int result) {
    if (ui::guardSlot([this] { PostIfEditing(); }))
        ui::TLForm::done(result);
}

void TFrmTimeseries::PostIfEditing() {
    if (editing_)
        Post();
}

void TFrmTimeseries::MarkEdited() {
    if (!showing_ && current_ >= 0 && Live)
        editing_ = true;
}

void TFrmTimeseries::MoveToRow(int gridRow) {
    const int target = gridRow >= 1 && gridRow - 1 < RecordCount() ? gridRow - 1 : -1;
    if (target == current_)
        return;
    if (editing_) {
        const std::int32_t targetId = target >= 0 ? rows_[target].Id : 0;
        try {
            Post();
        } catch (...) {
            // The row that did not post keeps the cursor and its edits.
            const QSignalBlocker quiet(DBGrid1);
            DBGrid1->setCurrentCell(current_ + 1, DBGrid1->currentColumn());
            throw;
        }
        // The post read the rows again: the row moved to is found by its id.
        if (targetId > 0)
            Locate(targetId);
        return;
    }
    current_ = target;
    ShowCurrent();
}

void TFrmTimeseries::Initialize() {
    sql_ = TimeseriesListQuery();
    sortKeys_ = {TSortField{"name", false}, TSortField{}, TSortField{}};
}

bool TFrmTimeseries::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::RightButton) {
            PopupMenu->popup(press->globalPosition().toPoint());
            return true;
        }
    }
    return ui::TLForm::eventFilter(watched, event);
}

std::vector<TLookupEntry> TFrmTimeseries::AddLookup(QComboBox& box, TTimeseriesLookup table) {
    box.clear();
    std::vector<TLookupEntry> entries = ReadTimeseriesLookup(*Connection, table);
    for (const TLookupEntry& entry : entries)
        box.addItem(QString::fromStdString(entry.Text), entry.Id);
    return entries;
}

void TFrmTimeseries::FillLookups() {
    AddLookup(*DblcboType, TTimeseriesLookup::Types);
    AddLookup(*DblcboTimeStep, TTimeseriesLookup::TimeSteps);
    AddLookup(*DBLookupComboBox3, TTimeseriesLookup::Variables);
    unitDescriptions_.clear();
    for (const TLookupEntry& unit : AddLookup(*DBLookupComboBox1, TTimeseriesLookup::Units))
        unitDescriptions_[unit.Id] = QString::fromStdString(unit.Description);
    AddLookup(*DBLookupComboBox5, TTimeseriesLookup::VariableTypes);
}

void TFrmTimeseries::Load() {
    TellingLoss(platform::tr("The time series browser was not opened: the connection to the database was "
                             "lost. Log in again with File > Database."),
                [this] {
                    {
                        const QScopedValueRollback<bool> showing(showing_, true);
                        FillLookups();
                    }
                    OpenQuery();
                });
    if (InitialID > 0)
        Locate(InitialID);
    loaded_ = true;
}

void TFrmTimeseries::showEvent(QShowEvent* event) {
    ui::TLForm::showEvent(event);
    // An empty browser would look like an empty database: one that could not read its rows goes again.
    if (!loaded_ && !ui::guardSlot([this] { Load(); }))
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

void TFrmTimeseries::hideEvent(QHideEvent* event) {
    loaded_ = false;
    GraphForm->Clear();
    GraphForm->Hide();
    plotted_.reset();
    ui::TLForm::hideEvent(event);
}

void TFrmTimeseries::OpenQuery() {
    const std::int32_t keep = CurrentID();
    rows_ = ReadTimeseriesList(*Connection, sql_);
    // Reading is done: the read transaction must not hold locks while the window waits for the user. It
    // changed nothing, so a rollback ends it, which raises nothing: a connection lost meanwhile is told
    // by the next command, not by a list that was read.
    Connection->Rollback();
    ShowRows();
    if (keep <= 0 || !Locate(keep)) {
        const QSignalBlocker quiet(DBGrid1);
        DBGrid1->setCurrentCell(RecordCount() > 0 ? 1 : -1, 0);
    }
    current_ = RecordCount() > 0 ? DBGrid1->currentRow() - 1 : -1;
    ShowCurrent();
}

void TFrmTimeseries::ShowRows() {
    const QSignalBlocker quiet(DBGrid1);
    DBGrid1->SetRowCount(RecordCount() + 1);
    auto text = [](const QComboBox& box, const std::optional<std::int32_t>& key) {
        const int index = key ? box.findData(*key) : -1;
        return index < 0 ? QString() : box.itemText(index);
    };
    for (int index = 0; index < RecordCount(); ++index) {
        const TRow& row = rows_[index];
        const auto unit = row.Unit ? unitDescriptions_.find(*row.Unit) : unitDescriptions_.end();
        const QString cells[] = {QString::number(row.Id),
                                 QString::fromStdString(row.Name),
                                 QString::fromStdString(row.NameEn),
                                 QString::fromStdString(row.StartDate),
                                 QString::fromStdString(row.EndDate),
                                 text(*DblcboType, row.Type),
                                 text(*DblcboTimeStep, row.TimeStep),
                                 text(*DBLookupComboBox3, row.Variable),
                                 BooleanText(row.Public),
                                 BooleanText(row.HydrologicalYear),
                                 BooleanText(row.StrictTimeStep),
                                 text(*DBLookupComboBox5, row.VariableType),
                                 unit == unitDescriptions_.end() ? QString() : unit->second,
                                 QString::fromStdString(row.GentityName),
                                 QString::fromStdString(row.GentityClass)};
        for (int column = 0; column < DBGrid1->ColCount(); ++column)
            DBGrid1->SetCells(column, index + 1, cells[column]);
    }
}

bool TFrmTimeseries::Locate(std::int32_t id) {
    for (int index = 0; index < RecordCount(); ++index)
        if (rows_[index].Id == id) {
            const QSignalBlocker quiet(DBGrid1);
            DBGrid1->setCurrentCell(index + 1, 0);
            current_ = index;
            ShowCurrent();
            return true;
        }
    return false;
}

std::int32_t TFrmTimeseries::CurrentID() const {
    return current_ >= 0 && current_ < RecordCount() ? rows_[current_].Id : 0;
}

void TFrmTimeseries::ShowCurrent() {
    const QScopedValueRollback<bool> showing(showing_, true);
    editing_ = false;
    const bool has = current_ >= 0 && current_ < RecordCount();
    const TRow row = has ? rows_[current_] : TRow{};
    auto choose = [](QComboBox& box, const std::optional<std::int32_t>& key) {
        box.setCurrentIndex(key ? box.findData(*key) : -1);
    };
    DBEdit1->setText(has ? QString::number(row.Id) : QString());
    DBEdit2->setText(QString::fromStdString(row.Name));
    DBEdit9->setText(QString::fromStdString(row.NameEn));
    choose(*DblcboType, row.Type);
    choose(*DblcboTimeStep, row.TimeStep);
    choose(*DBLookupComboBox3, row.Variable);
    choose(*DBLookupComboBox5, row.VariableType);
    choose(*DBLookupComboBox1, row.Unit);
    DbchkTimeStepStrict->setChecked(row.StrictTimeStep.value_or(false));
    DbchkHydrologicalYear->setCheckState(!row.HydrologicalYear   ? Qt::PartiallyChecked
                                         : *row.HydrologicalYear ? Qt::Checked
                                                                 : Qt::Unchecked);
    DbedtDateOffset->setText(row.DateOffset ? QString::number(*row.DateOffset) : QString());
    DBEdit7->setText(row.Precision ? QString::number(*row.Precision) : QString());
    chkSynthetic->setChecked(row.Synthetic);
    DbchkPublic->setChecked(row.Public);
    DBEdit3->setText(QString::fromStdString(row.StartDate));
    DBEdit4->setText(QString::fromStdString(row.EndDate));
    DBEdit5->setText(QString::fromStdString(row.GentityName));
    DBEdit6->setText(QString::fromStdString(row.GentityClass));
    for (QWidget* control :
         std::initializer_list<QWidget*>{DblcboType, DBEdit2, DBEdit9, DBLookupComboBox3, DBLookupComboBox5,
                                         DblcboTimeStep, DbedtDateOffset, DBLookupComboBox1, DBEdit7,
                                         DbchkHydrologicalYear, DbchkPublic, BtnPost, BtnCancel, BtnDelete})
        control->setEnabled(has && Live);
    SetControlStatus();
    if (GraphForm->Visible())
        Plot();
}

void TFrmTimeseries::SetControlStatus() {
    const int step = ComboKey(*DblcboTimeStep).value_or(0);
    DbchkTimeStepStrict->setEnabled(Live && (step == 1 || step == 2 || step == 3 || step == 7));
    // While the row is only browsed the tick shows what is stored; an edited step that leaves no choice
    // takes the stored value back, or True for monthly and annual steps.
    if (editing_ && !DbchkTimeStepStrict->isEnabled() && current_ >= 0)
        DbchkTimeStepStrict->setChecked(step == 4 || step == 5 ||
                                        rows_[current_].StrictTimeStep.value_or(false));
    DbchkHydrologicalYear->setEnabled(Live && step == 5);
    DbedtDateOffset->setEnabled(Live && (step == 4 || step == 5));
}

void TFrmTimeseries::Post() {
    if (current_ < 0 || !Live)
        return;
    // A NUL would cut the name short where it is stored.
    if (DBEdit2->text().contains(QChar(0)))
        throw platform::Exception(platform::tr("The value for the property NAME is not valid"));
    if (DBEdit9->text().contains(QChar(0)))
        throw platform::Exception(platform::tr("The value for the property NAME_EN is not valid"));
    const TRow& row = rows_[current_];
    const int step = ComboKey(*DblcboTimeStep).value_or(0);
    bool strict = DbchkTimeStepStrict->isChecked();
    if (!DbchkTimeStepStrict->isEnabled())
        strict = step == 4 || step == 5;
    if (step == 6)
        strict = false;
    std::optional<bool> hydrological;
    if (step == 5 && DbchkHydrologicalYear->checkState() != Qt::PartiallyChecked)
        hydrological = DbchkHydrologicalYear->checkState() == Qt::Checked;
    std::optional<std::int32_t> precision;
    if (!DBEdit7->text().trimmed().isEmpty())
        precision = ui::PrecisionOfText(DBEdit7->text());
    std::optional<std::int32_t> offset;
    if (!DbedtDateOffset->text().trimmed().isEmpty())
        offset = ui::StrToInt(DbedtDateOffset->text());
    try {
        ui::TWaitCursor wait;
        TRollbackOnFailure rollback(*Connection);
        if (row.TimeStep.value_or(0) != step) {
            bool noRecords = false;
            if (!CheckTimeStepChange(*Connection, row.Id, static_cast<tslib::TTimeStep>(step), noRecords,
                                     static_cast<tslib::TTimeStep>(row.TimeStep.value_or(0))))
                throw platform::Exception(platform::tr(
                    "The properties you have specified for the time step are not consistent with already "
                    "existing data of this time series."));
        }
        UpdateTimeseriesHeader(*Connection, row.Id,
                               {.Name = DBEdit2->text().toStdString(),
                                .NameEn = DBEdit9->text().toStdString(),
                                .Type = ComboKey(*DblcboType),
                                .Synthetic = chkSynthetic->isChecked(),
                                .Public = DbchkPublic->isChecked(),
                                .TimeStep = step,
                                .StrictTimeStep = strict,
                                .Variable = ComboKey(*DBLookupComboBox3),
                                .VariableType = ComboKey(*DBLookupComboBox5),
                                .Unit = ComboKey(*DBLookupComboBox1),
                                .Precision = precision,
                                .DateOffset = offset,
                                .HydrologicalYear = hydrological,
                                .Remarks = row.Remarks,
                                .RemarksEn = row.RemarksEn},
                               0);
    } catch (const std::exception& error) {
        RethrowEditError(error);
    }
    editing_ = false;
    OpenQuery();
}

void TFrmTimeseries::Delete() {
    if (current_ < 0 || !Live)
        return;
    if (platform::messageBoxPort().show(
            platform::MessageKind::Warning,
            platform::tr(
                "This operation will delete the time series and all its data. Do you want to continue?"),
            {}, platform::MessageButton::Yes | platform::MessageButton::No) != platform::MessageButton::Yes)
        return;
    const std::int32_t id = rows_[current_].Id;
    try {
        ui::TWaitCursor wait;
        DeleteTimeseries(*Connection, id, 0);
    } catch (const std::exception& error) {
        RethrowEditError(error);
    }
    current_ = -1;
    OpenQuery();
}

void TFrmTimeseries::SortByColumn(int column) {
    if (column < 0 || column >= static_cast<int>(std::size(kColumns)))
        return;
    PostIfEditing();
    const std::string key = kColumns[column].sortKey;
    if (key == sortKeys_[0].name) {
        sortKeys_[0].descending = !sortKeys_[0].descending;
    } else {
        sortKeys_[2] = sortKeys_[1];
        sortKeys_[1] = sortKeys_[0];
        sortKeys_[0] = {key, false};
    }
    std::vector<std::pair<std::string, bool>> keys;
    for (const TSortField& field : sortKeys_)
        keys.emplace_back(field.name, field.descending);
    sql_.back() = TimeseriesOrderLine(keys);
    if (isVisible())
        OpenQuery();
}

void TFrmTimeseries::SetFilter(int filter) {
    PostIfEditing();
    sql_[sql_.size() - 2] = TimeseriesKindCondition(filter);
    if (isVisible())
        OpenQuery();
}

void TFrmTimeseries::GoTo() {
    const std::optional<QString> text = AskText(ui::translated("Go to record with id:"));
    if (!text)
        return;
    const std::int32_t id = ui::StrToInt(*text);
    PostIfEditing();
    if (!Locate(id))
        throw platform::Exception(platform::tr("No such record exists."));
}

void TFrmTimeseries::GraphClick() {
    if (!GraphForm->Visible()) {
        Plot();
        return;
    }
    if (GraphForm->WindowState() & Qt::WindowMinimized)
        GraphForm->SetWindowState(GraphForm->WindowState() & ~Qt::WindowMinimized);
    GraphForm->BringToFront();
}

void TFrmTimeseries::Plot() {
    bool ok = false;
    const std::int32_t id = DBEdit1->text().toInt(&ok);
    GraphForm->Clear();
    if (!ok)
        return;
    plotted_ = std::make_unique<tslib::TTimeseries>(tslib::TBuiltInFlags());
    {
        ui::TWaitCursor wait;
        ReadOrdinaryTimeseriesFromDb(*Connection, id, *plotted_,
                                     [this](int done, int total) { ShowProgress(done, total); });
        // As after the list: the read changed nothing.
        Connection->Rollback();
    }
    StatusBar->clearMessage();
    if (!GraphForm->Visible())
        GraphForm->Show();
    GraphForm->Add(*plotted_);
}

void TFrmTimeseries::ShowProgress(int done, int total) {
    const int percent = total == 0 ? 100 : done * 100 / total;
    StatusBar->showMessage(QString::fromStdString(
        platform::formatText(platform::tr("%d of %d records completed (%d%%)"), done, total, percent)));
}

void TFrmTimeseries::SetColumnVisible(const std::string& field, bool visible) {
    const auto column =
        std::ranges::find_if(kColumns, [&](const TColumn& each) { return field == each.field; });
    if (column != std::end(kColumns))
        DBGrid1->setColumnHidden(static_cast<int>(column - std::begin(kColumns)), !visible);
}

void TFrmTimeseries::ShowRemarks() {
    if (current_ < 0)
        return;
    TRow& row = rows_[current_];
    std::string remarks = row.Remarks.value_or(""), remarksEn = row.RemarksEn.value_or("");
    TFrmRemarks window(this);
    window.Bind(remarks, remarksEn);
    window.DbmemRemarks->setReadOnly(!Live);
    window.DbmemRemarks_en->setReadOnly(!Live);
    window.setWindowTitle(ui::translated("Remarks") + "-" + ui::translated("Time series") + " (" +
                          QString::number(row.Id) + ")");
    window.exec();
    if (remarks == row.Remarks.value_or("") && remarksEn == row.RemarksEn.value_or(""))
        return;
    if (remarks.find('\0') != std::string::npos || remarksEn.find('\0') != std::string::npos)
        throw platform::Exception(platform::tr("The value for the property REMARKS is not valid"));
    row.Remarks = remarks.empty() ? std::nullopt : std::optional(remarks);
    row.RemarksEn = remarksEn.empty() ? std::nullopt : std::optional(remarksEn);
    Post();
}

void TFrmTimeseries::NotSupported() {
    throw platform::Exception(platform::tr("This function is not supported yet."));
}

void TFrmTimeseries::CopySynopticTable() {
    QStringList displayNames;
    for (const TColumn& column : kColumns)
        displayNames << QString::fromLatin1(column.field);
    ui::CopyDBGridToClipboard(*DBGrid1, displayNames);
}

} // namespace db
