#pragma once

#include <QString>

class QWidget;

namespace db {

class TDBConnection;
class TFrmLoginPrompt;

// Asks for the login and opens the connection, trying at most Retries times.
class TLoginDialog {
public:
    virtual ~TLoginDialog() = default;

    QString Caption = "Connect to database";
    TDBConnection* Session = nullptr;
    int Retries = 3;

    // True when this call opened the connection; false when it was open already, the user cancelled
    // or every attempt failed. A port that is no integer raises the conversion error.
    bool Execute(QWidget* owner = nullptr);

protected:
    // The modal showing of the form; its result is the dialog's.
    virtual int ShowPrompt(TFrmLoginPrompt& form);
};

// The message a failed login shows: anything about a password becomes "Invalid username or password".
std::string LoginFailureMessage(const std::string& message);

} // namespace db
