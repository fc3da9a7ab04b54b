#include "ui/dbdialogs/frmScenarioDlg.h"

#include "db/dbErrors.h"
#include "db/kvRows.h"
#include "platform/catalogue.h"
#include "platform/textFormat.h"
#include "platform/userPorts.h"
#include "tslib/dates.h"
#include "ui/common/formTranslation.h"
#include "ui/common/slotGuard.h"
#include "ui/dbdialogs/frmProjectDlg.h"
#include "ui_frmScenarioDlg.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <utility>

namespace db {

namespace {

using platform::MessageButton;

// The grid's colours ($BBGGRR in the design): the first column light grey, the selected row's blue.
const QColor kFirstColumn(0xEE, 0xEE, 0xEE);
const QColor kSelectedFirstColumn(0x31, 0x6A, 0xC5);

bool AskYes(const std::string& text) {
    return platform::messageBoxPort().show(platform::MessageKind::Warning, text, {},
                                           MessageButton::Yes | MessageButton::No | MessageButton::Cancel) ==
           MessageButton::Yes;
}

void Warn(const char* text) {
    platform::showMessage(platform::MessageKind::Warning, platform::tr(text));
}

// "... the connection to the database was lost ..." after what was not done, with `name` in it.
std::string NotDone(const char* text, const std::string& name = {}) {
    return platform::formatText(platform::tr(text), name);
}

} // namespace

TFrmScenarioDlg::TFrmScenarioDlg(QWidget* owner)
    : TLForm(owner), ui_(std::make_unique<Ui::TFrmScenarioDlg>()) {
    SetupDesign(*ui_);
    translateForm(*this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui_->ComboBox1->clear();
    ui_->ComboBox2->clear();
    QTableWidget& grid = *ui_->StringGrid1;
    grid.setRowCount(1);
    grid.setHorizontalHeaderLabels({QString::fromStdString(platform::tr("scenario name")),
                                    QString::fromStdString(platform::tr("date")),
                                    QString::fromStdString(platform::tr("user"))});
    grid.setColumnWidth(0, 163);
    grid.setColumnWidth(1, 87);
    grid.setColumnWidth(2, 64);
    grid.horizontalHeader()->setStyleSheet(
        "QHeaderView::section { background-color: rgb(128, 128, 128); color: "
        "white; }");
    // Every handler may meet the database (a lost connection, a row another user removed meanwhile):
    // its failure is shown, never let through the event loop.
    auto guarded = [](auto body) {
        return [body](auto&&... args) { ui::guardSlot([&] { body(args...); }); };
    };
    connect(ui_->ComboBox1, &QComboBox::activated, this, guarded([this](int) { ComboBox1Change(); }));
    connect(ui_->ComboBox2, &QComboBox::editTextChanged, this,
            guarded([this](const QString&) { ComboBox2Change(); }));
    connect(ui_->ComboBox2, &QComboBox::activated, this,
            guarded([this](int index) { ComboBox2CloseUp(index); }));
    connect(ui_->ToolButton1, &QToolButton::clicked, this, guarded([this](bool) { NewProject(); }));
    connect(ui_->ToolButton2, &QToolButton::clicked, this, guarded([this](bool) { DeleteProject(); }));
    connect(ui_->ToolButton3, &QToolButton::clicked, this, guarded([this](bool) { DeleteScenario(); }));
    connect(ui_->StringGrid1, &QTableWidget::cellClicked, this,
            guarded([this](int row, int) { SelectRow(row + 1); }));
    connect(ui_->StringGrid1, &QTableWidget::cellDoubleClicked, this, guarded([this](int row, int) {
                SelectRow(row + 1);
                if (ui_->Button1->isEnabled())
                    Button1Click();
            }));
    connect(ui_->Button1, &QPushButton::clicked, this, guarded([this](bool) { Button1Click(); }));
    connect(ui_->Button2, &QPushButton::clicked, this, [this] {
        ShowScenario(nullptr);
        reject();
    });
}

TFrmScenarioDlg::~TFrmScenarioDlg() = default;

QComboBox* TFrmScenarioDlg::ComboBox1() const {
    return ui_->ComboBox1;
}
QComboBox* TFrmScenarioDlg::ComboBox2() const {
    return ui_->ComboBox2;
}
QToolButton* TFrmScenarioDlg::ToolButton1() const {
    return ui_->ToolButton1;
}
QToolButton* TFrmScenarioDlg::ToolButton2() const {
    return ui_->ToolButton2;
}
QToolButton* TFrmScenarioDlg::ToolButton3() const {
    return ui_->ToolButton3;
}
QTableWidget* TFrmScenarioDlg::StringGrid1() const {
    return ui_->StringGrid1;
}
QPlainTextEdit* TFrmScenarioDlg::Memo1() const {
    return ui_->Memo1;
}
QPushButton* TFrmScenarioDlg::Button1() const {
    return ui_->Button1;
}
QPushButton* TFrmScenarioDlg::Button2() const {
    return ui_->Button2;
}

void TFrmScenarioDlg::Centre() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFrmScenarioDlg::showEvent(QShowEvent* event) {
    TLForm::showEvent(event);
    ShowScenario(nullptr);
    Centre();
}

void TFrmScenarioDlg::Prepare(TDBConnection& connection, model::TKvModel model, std::int32_t projectId) {
    connection_ = &connection;
    Model = model;
    LoadProjects(projectId);
}

void TFrmScenarioDlg::LoadProjects(std::int32_t projectId) {
    // A lost connection is told by the list itself.
    try {
        projects_.LoadModelProjects(*connection_, Model, true);
    } catch (...) {
        ShowUnlisted();
        throw;
    }
    model::TKvProject* shown = projects_.Items.empty() ? nullptr : projects_.Items.front().get();
    for (const auto& project : projects_.Items)
        if (project->id == projectId)
            shown = project.get();
    ShowProject(shown);
}

void TFrmScenarioDlg::ShowProject(model::TKvProject* project) {
    scenario_ = nullptr;
    project_ = project;
    ui_->ComboBox1->clear();
    for (const auto& listed : projects_.Items) {
        ui_->ComboBox1->addItem(QString::fromStdString(listed->short_descr));
        if (listed.get() == project)
            ui_->ComboBox1->setCurrentIndex(ui_->ComboBox1->count() - 1);
    }
    try {
        TellingLoss(
            NotDone(platform::N_("The scenarios of the project '%s' were not listed: the connection to the "
                                 "database was lost. Log in again with File > Database."),
                    project ? project->short_descr : std::string()),
            [&] { scenarios_.LoadProjectScenarios(*connection_, project ? project->id : -1, true, false); });
        listed_ = true;
    } catch (...) {
        ShowUnlisted();
        throw;
    }
    ShowVersions();
}

// The previous project's versions must not stand under this one's name: the list is emptied, and nothing
// can be created, loaded or deleted until a list is read.
void TFrmScenarioDlg::ShowUnlisted() {
    listed_ = false;
    scenarios_.Items.clear();
    ShowVersions();
}

void TFrmScenarioDlg::ShowVersions() {
    // A project is created only where the lists could be read, so that it never goes where it is not shown.
    ui_->ToolButton1->setEnabled(listed_);
    ui_->ToolButton2->setEnabled(!projects_.Items.empty() && listed_);
    QTableWidget& grid = *ui_->StringGrid1;
    grid.clearContents();
    grid.setRowCount(static_cast<int>(scenarios_.Items.size()) + 1);
    for (std::size_t i = 0; i < scenarios_.Items.size(); ++i) {
        const model::TKvScenario& version = *scenarios_.Items[i];
        const int row = static_cast<int>(i);
        grid.setItem(row, 0, new QTableWidgetItem(QString::fromStdString(version.short_descr)));
        grid.setItem(row, 1,
                     new QTableWidgetItem(QString::fromStdString(tslib::DateTimeToStr(version.last_date))));
        grid.setItem(row, 2, new QTableWidgetItem(QString::fromStdString(version.last_user)));
    }
    ShowScenario(nullptr);
}

void TFrmScenarioDlg::ShowScenario(model::TKvScenario* scenario) {
    scenario_ = scenario;
    ui_->Memo1->clear();
    if (scenario) {
        ui_->ComboBox2->setEditText(QString::fromStdString(scenario->short_descr));
        ui_->Memo1->setPlainText(QString::fromStdString(scenario->descr));
    } else {
        selectedRow_ = -1;
        ui_->ComboBox2->setEditText({});
    }
    ui_->Button1->setEnabled(scenario || !ButtonNeedsScenario());
    ui_->ToolButton3->setEnabled(scenario);
    ColourGrid();
}

void TFrmScenarioDlg::SelectRow(int row) {
    if (row < 1 || row > static_cast<int>(scenarios_.Items.size()))
        return;
    model::TKvScenario* version = scenarios_.Items[static_cast<std::size_t>(row - 1)].get();
    ShowScenario(version);
    selectedRow_ = row;
    ColourGrid();
}

void TFrmScenarioDlg::ColourGrid() {
    QTableWidget& grid = *ui_->StringGrid1;
    for (int row = 0; row < grid.rowCount(); ++row)
        if (QTableWidgetItem* item = grid.item(row, 0)) {
            const bool selected = row + 1 == selectedRow_;
            item->setBackground(selected ? kSelectedFirstColumn : kFirstColumn);
            item->setForeground(selected ? Qt::white : Qt::black);
        }
}

void TFrmScenarioDlg::RememberScenario(const model::TKvScenario& scenario) {
    if (ui_->ComboBox2->findData(scenario.id) < 0)
        ui_->ComboBox2->addItem(QString::fromStdString(scenario.short_descr), scenario.id);
}

void TFrmScenarioDlg::ForgetScenarios(const std::vector<std::int32_t>& ids) {
    for (const std::int32_t id : ids)
        if (const int index = ui_->ComboBox2->findData(id); index >= 0)
            ui_->ComboBox2->removeItem(index);
}

void TFrmScenarioDlg::ComboBox1Change() {
    const int index = ui_->ComboBox1->currentIndex();
    if (index >= 0 && index < static_cast<int>(projects_.Items.size()))
        ShowProject(projects_.Items[static_cast<std::size_t>(index)].get());
}

void TFrmScenarioDlg::ComboBox2Change() {
    ui_->Button1->setEnabled(!ui_->ComboBox2->currentText().isEmpty() && (listed_ || !ButtonNeedsScenario()));
}

// A version opened before: its project when that is listed, then the version. The projects are not
// read again, so the project shown stays when the version's is not among them.
void TFrmScenarioDlg::ComboBox2CloseUp(int index) {
    const QVariant id = ui_->ComboBox2->itemData(index);
    if (!id.isValid())
        return;
    auto version = std::make_unique<model::TKvScenario>();
    version->id = id.toInt();
    const std::string notShown = NotDone(
        platform::N_("The scenario '%s' was not shown: the connection to the database was lost. Log in "
                     "again with File > Database."),
        ui_->ComboBox2->itemText(index).toStdString());
    const std::int32_t projectId = TellingLoss(notShown, [&] { return ProjectIdOf(*connection_, *version); });
    for (const auto& project : projects_.Items)
        if (project->id == projectId)
            ShowProject(project.get());
    for (std::size_t i = 0; i < scenarios_.Items.size(); ++i)
        if (scenarios_.Items[i]->id == version->id) {
            SelectRow(static_cast<int>(i) + 1);
            return;
        }
    TellingLoss(notShown, [&] { db::Load(*connection_, *version); });
    ShowScenario(version.get());
    unlisted_ = std::move(version);
}

void TFrmScenarioDlg::NewProject() {
    model::TKvProject project;
    TFrmProjectDlg form(this);
    if (form.Execute(*connection_, Model, &project))
        LoadProjects(project.id);
}

// The name drop-down forgets the versions only once the server confirmed their deletion.
void TFrmScenarioDlg::DeleteProject() {
    if (!project_ || !AskYes(platform::formatText(
                         platform::tr("CAUTION! Delete the project '%s' with all its scenarios ?"),
                         project_->short_descr)))
        return;
    ForgetScenarios(db::Delete(*connection_, *project_));
    LoadProjects(-1);
}

void TFrmScenarioDlg::DeleteScenario() {
    if (!scenario_ || !AskYes(platform::formatText(platform::tr("CAUTION! Delete the scenario '%s' ?"),
                                                   scenario_->short_descr)))
        return;
    db::DeleteScenario(*connection_, *scenario_, true);
    ForgetScenarios({scenario_->id});
    LoadProjects(project_ ? project_->id : -1);
}

// ---- the open variant

TFrmOpenScenarioDlg::TFrmOpenScenarioDlg(QWidget* owner) : TFrmScenarioDlg(owner) {
    setWindowTitle(QString::fromStdString(platform::tr("Open")));
    Button1()->setText(QString::fromStdString(platform::tr("Load")));
}

bool TFrmOpenScenarioDlg::Execute(TDBConnection& connection, model::TKvModel model, std::int32_t projectId) {
    Prepare(connection, model, projectId);
    Memo1()->setReadOnly(true);
    Button1()->setText(QString::fromStdString(platform::tr("Load")));
    return exec() == QDialog::Accepted && Chosen();
}

bool TFrmOpenScenarioDlg::Chosen() const {
    return Scenario() != nullptr;
}

void TFrmOpenScenarioDlg::Button1Click() {
    model::TKvScenario* found = nullptr;
    if (scenarios_.FindByName(ComboBox2()->currentText().toStdString(), found)) {
        RememberScenario(*found);
        ShowScenario(found);
    }
    accept();
}

// ---- the save variant

TFrmSaveScenarioDlg::TFrmSaveScenarioDlg(QWidget* owner) : TFrmScenarioDlg(owner) {
    setWindowTitle(QString::fromStdString(platform::tr("Save As")));
    Button1()->setText(QString::fromStdString(platform::tr("Save")));
}

bool TFrmSaveScenarioDlg::Execute(TDBConnection& connection, model::TKvModel model, std::int32_t projectId) {
    Prepare(connection, model, projectId);
    Stored = false;
    failure_ = nullptr;
    Memo1()->setReadOnly(false);
    Button1()->setText(QString::fromStdString(platform::tr("Save")));
    const bool stored = exec() == QDialog::Accepted && Stored;
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
    return stored;
}

void TFrmSaveScenarioDlg::Button1Click() {
    if (!Project()) {
        Warn(platform::N_("No project selected"));
        reject();
        return;
    }
    const std::string name = ComboBox2()->currentText().toStdString();
    if (name.empty()) {
        Warn(platform::N_("No scenario name"));
        return;
    }
    // A NUL would cut the text short where it is stored.
    if (ComboBox2()->currentText().contains(QChar(0))) {
        Warn(platform::N_("The value for the property NAME is not valid"));
        return;
    }
    if (Memo1()->toPlainText().contains(QChar(0))) {
        Warn(platform::N_("The value for the property DESCR is not valid"));
        return;
    }
    // The database's part may fail (the project deleted by another user meanwhile, a lost connection):
    // that ends the dialog, and Execute raises the failure again outside the event loop, where the save
    // is rolled back and the user told.
    try {
        StoreVersion(name);
    } catch (...) {
        failure_ = std::current_exception();
        reject();
    }
}

void TFrmSaveScenarioDlg::StoreVersion(const std::string& name) {
    TScenariosList all;
    all.LoadModelScenarios(*connection_, Model, true, false);
    bool changeProject = !SavedScenario->project;
    if (!changeProject && SavedScenario->project->id != Project()->id) {
        if (!AskYes(platform::tr("Save the scenario under a different project?")))
            return;
        changeProject = true;
    }
    model::TKvScenario* sameName = nullptr;
    if (all.FindByNameInProject(*connection_, name, sameName, Project()->id) &&
        !AskYes(platform::formatText(
            platform::tr("A scenario with the name '%s' already exists. Save with the same name ?"), name)))
        return;
    if (changeProject)
        AssignSelectedProject();
    SavedScenario->short_descr = name;
    SavedScenario->descr = Memo1()->toPlainText().toStdString();
    db::Store(*connection_, *SavedScenario, false);
    Stored = true;
    accept();
}

void TFrmSaveScenarioDlg::AssignSelectedProject() {
    auto project = std::make_unique<model::TKvProject>();
    project->id = Project()->id;
    db::Load(*connection_, *project);
    SavedScenario->project = std::move(project);
}

} // namespace db
