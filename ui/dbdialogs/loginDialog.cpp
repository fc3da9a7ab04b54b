#include "ui/dbdialogs/loginDialog.h"

#include "db/dbConnection.h"
#include "db/dbErrors.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "platform/userPorts.h"
#include "tslib/errors.h"
#include "tslib/textHelpers.h"
#include "ui/dbdialogs/frmLoginPrompt.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>

namespace db {

namespace {

void fillFromSession(TFrmLoginPrompt& form, const TDBConnection& session) {
    form.edtUsername()->setText(QString::fromStdString(session.User));
    form.edtPassword()->setText(QString::fromStdString(session.Password));
    form.edtDatabase()->setText(QString::fromStdString(session.Database));
    form.edtDatabaseServer()->setText(QString::fromStdString(session.HostName));
    form.edtDatabasePort()->setText(QString::number(session.Port));
}

void copyToSession(const TFrmLoginPrompt& form, TDBConnection& session) {
    session.User = form.edtUsername()->text().toStdString();
    session.Password = form.edtPassword()->text().toStdString();
    session.Database = form.edtDatabase()->text().toStdString();
    session.HostName = form.edtDatabaseServer()->text().toStdString();
    session.Port = platform::toInteger(form.edtDatabasePort()->text().toStdString());
}

// "Connecting to the database..." with the busy cursor while the connect runs; both go away with it.
class ConnectingNotice {
public:
    ConnectingNotice()
        : cursor_(platform::cursorPort().cursor()),
          box_(QMessageBox::Information, QString(),
               QString::fromStdString(platform::tr("Connecting to the database...")), QMessageBox::NoButton) {
        platform::cursorPort().setCursor(platform::CursorShape::SqlWait);
        box_.setModal(false);
        box_.show();
        box_.repaint();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ~ConnectingNotice() {
        box_.hide();
        platform::cursorPort().setCursor(cursor_);
    }

private:
    platform::CursorShape cursor_;
    QMessageBox box_;
};

} // namespace

std::string LoginFailureMessage(const std::string& message) {
    if (tslib::UpperCase(message).find("PASSWORD") != std::string::npos)
        return platform::tr("Invalid username or password");
    return message;
}

int TLoginDialog::ShowPrompt(TFrmLoginPrompt& form) {
    return form.exec();
}

bool TLoginDialog::Execute(QWidget* owner) {
    tslib::Assert(Session != nullptr, "Session is not set (tlogin)");
    tslib::Assert(Retries >= 1, "Retries should be at least 1 (tlogin)");
    if (Session->Connected())
        return false;
    TFrmLoginPrompt form(owner);
    fillFromSession(form, *Session);
    form.setWindowTitle(Caption);
    for (int attempt = 0; attempt < Retries; ++attempt) {
        if (ShowPrompt(form) != QDialog::Accepted)
            return false;
        copyToSession(form, *Session);
        try {
            if (Session->Database.empty() || Session->HostName.empty()) {
                if (!form.Extended())
                    form.SetExtended(true);
                throw EDatabaseError(platform::tr("Database name and database server should be specified"));
            }
            ConnectingNotice notice;
            Session->Connect();
            return true;
        } catch (const EDatabaseError& error) {
            platform::messageBoxPort().show(platform::MessageKind::Warning, LoginFailureMessage(error.what()),
                                            {}, platform::MessageButton::Ok);
        }
    }
    return false;
}

} // namespace db
