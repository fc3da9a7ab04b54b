#include "ui/editor/inflowForm.h"

#include "model/network/pointComponents.h"
#include "platform/catalogue.h"
#include "ui/common/kvStringGrid.h"
#include "ui/common/slotGuard.h"
#include "ui/editor/seriesRows.h"
#include "ui_inflowForm.h"

#include <QMenuBar>
#include <QScopeGuard>
#include <QToolButton>

namespace ui {

TInflowForm::TInflowForm(QWidget* owner) : TComponentForm(owner), ui_(std::make_unique<Ui::TInflowForm>()) {
    SetupDesign(*ui_);
    setWindowFlag(Qt::Tool);
    seriesRows_ = new TSeriesRows(*this, *ui_->TSStrGrid,
                                  {.FirstRow = 1, .FirstColumn = 0, .Columns = 3, .Variables = {18}});
    seriesRows_->SeriesCaption = [this](int) {
        return ui_->EdtName->text() + QStringLiteral(" - ") + ui_->Panel1->title();
    };
    auto* menuBar = new QMenuBar(this);
    layout()->setMenuBar(menuBar);
    QMenu* file = menuBar->addMenu(platform::N_("File"));
    struct Command {
        QToolButton* button;
        const char* name;
        const char* text;
        void (*run)(TSeriesRows&);
    };
    const Command commands[] = {
        {ui_->tbtnNew, "mnuNew", platform::N_("New..."), [](TSeriesRows& rows) { rows.NewSeries(0); }},
        {ui_->tbtnEdit, "mnuEdit", platform::N_("Edit..."), [](TSeriesRows& rows) { rows.EditRowSeries(0); }},
        {ui_->tbtnDelete, "mnuDelete", platform::N_("Delete"), [](TSeriesRows& rows) { rows.Delete(0); }},
        {ui_->tbtnOpen, "mnuOpen", platform::N_("Open..."),
         [](TSeriesRows& rows) { rows.OpenSeriesBrowser(0, true); }},
        {ui_->tbtnImport, "mnuImport", platform::N_("Import..."), [](TSeriesRows& rows) { rows.Import(0); }},
        {ui_->tbtnExport, "mnuExport", platform::N_("Export..."), [](TSeriesRows& rows) { rows.Export(0); }},
    };
    for (const Command& command : commands) {
        QAction* action = file->addAction(command.text);
        action->setObjectName(command.name);
        const auto run = command.run;
        connect(action, &QAction::triggered, this,
                [this, run] { guardSlot([this, run] { run(*seriesRows_); }); });
        command.button->setEnabled(true);
        connect(command.button, &QToolButton::clicked, action, &QAction::trigger);
    }
    connect(ui_->TSStrGrid, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        guardSlot([this, row] {
            if (row == 1)
                seriesRows_->Shown(0) ? seriesRows_->EditRowSeries(0) : seriesRows_->NewSeries(0);
        });
    });
    FinishCreation(*ui_->Button2, *ui_->Button3);
}

TInflowForm::~TInflowForm() = default;

bool TInflowForm::EditInflow(model::TInflow& inflow) {
    const auto freeFormSeries = qScopeGuard([this] { seriesRows_->FreeFormSeries(); });
    ObjectToForm(inflow);
    if (!ShowModal())
        return false;
    FormToObject(inflow);
    inflow.Changed();
    return true;
}

void TInflowForm::ResetForm(const model::TInflow& inflow) {
    ResetControls("I", inflow.Scenario());
    TKvStringGrid& grid = *ui_->TSStrGrid;
    const char* headers[] = {platform::N_("Code"), platform::N_("Name"), platform::N_("Start date")};
    for (int column = 0; column < 3; ++column) {
        grid.SetCells(column, 0, QString::fromStdString(platform::tr(headers[column])));
        grid.SetCells(column, 1, QString());
    }
}

void TInflowForm::ObjectToForm(const model::TInflow& inflow) {
    ResetForm(inflow);
    ShowNameOf(inflow);
    seriesRows_->Load(inflow.Scenario(), {inflow.TS()});
    ui_->EdtNode->setText(QString::fromStdString(inflow.NodeName()));
}

void TInflowForm::FormToObject(model::TInflow& inflow) const {
    StoreNameInto(inflow);
    seriesRows_->HandOver([&](int) { return inflow.TS(); },
                          [&](int, model::TMvTSeries* series) { inflow.SetTS(series); });
}

void TInflowForm::CollectErrors(model::TMessageDialog& messages) {
    AddNameError(messages, platform::N_("The item should have a name"));
}

} // namespace ui
