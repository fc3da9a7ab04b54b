#include "ui/dbdialogs/frmProjectDlg.h"

#include "db/kvRows.h"
#include "platform/catalogue.h"
#include "platform/userPorts.h"
#include "tslib/dates.h"
#include "ui/common/formTranslation.h"
#include "ui_frmProjectDlg.h"

#include <QGuiApplication>
#include <QScreen>

namespace db {

TFrmProjectDlg::TFrmProjectDlg(QWidget* owner) : TLForm(owner), ui_(std::make_unique<Ui::TFrmProjectDlg>()) {
    SetupDesign(*ui_);
    translateForm(*this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    connect(ui_->BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmProjectDlg::~TFrmProjectDlg() = default;

// Any name is accepted, an empty one too, except one holding a NUL, which would be cut short where it
// is stored; the description likewise.
void TFrmProjectDlg::BitBtn1Click() {
    const char* refused = nullptr;
    if (ui_->Edit1->text().contains(QChar(0)))
        refused = platform::N_("The value for the property NAME is not valid");
    else if (ui_->Memo1->toPlainText().contains(QChar(0)))
        refused = platform::N_("The value for the property DESCR is not valid");
    if (refused)
        platform::showMessage(platform::MessageKind::Warning, platform::tr(refused));
    else
        accept();
}

void TFrmProjectDlg::LoadProject(const model::TKvProject& project) {
    ui_->Edit1->setText(QString::fromStdString(project.short_descr));
    ui_->Memo1->setPlainText(QString::fromStdString(project.descr));
}

void TFrmProjectDlg::StoreProject(TDBConnection& connection, model::TKvModel model,
                                  model::TKvProject& project) const {
    project.short_descr = ui_->Edit1->text().toStdString();
    project.descr = ui_->Memo1->toPlainText().toStdString();
    project.model = static_cast<std::uint8_t>(model);
    if (project.id < 0) {
        project.creator = connection.User;
        project.creation_date = tslib::Now();
        project.id = db::Insert(connection, project);
    } else {
        db::Update(connection, project);
    }
}

bool TFrmProjectDlg::Execute(TDBConnection& connection, model::TKvModel model, model::TKvProject* project) {
    if (!project)
        return false;
    LoadProject(*project);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    if (exec() != QDialog::Accepted)
        return false;
    StoreProject(connection, model, *project);
    return true;
}

} // namespace db
