#pragma once

#include "ui/common/placedForms.h"

#include <memory>

namespace Ui {
class TFrmLoginPrompt;
}

class QLineEdit;
class QPushButton;

namespace db {

// The login form: user name and password, and behind ">>>" the database, server and port.
class TFrmLoginPrompt : public ui::TLForm {
    Q_OBJECT

public:
    static constexpr int ExtendedClientHeight = 194;
    static constexpr int NormalClientHeight = 114;

    explicit TFrmLoginPrompt(QWidget* owner = nullptr);
    ~TFrmLoginPrompt() override;

    QLineEdit* edtUsername() const;
    QLineEdit* edtPassword() const;
    QLineEdit* edtDatabase() const;
    QLineEdit* edtDatabaseServer() const;
    QLineEdit* edtDatabasePort() const;
    QPushButton* ExtendButton() const;

    bool Extended() const { return extended_; }
    // Shows the database, server and port when extended; the form grows to fit them.
    void SetExtended(bool extended);
    void UpdateExtent();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void ExtendButtonClick();

    std::unique_ptr<Ui::TFrmLoginPrompt> ui_;
    bool extended_ = false;
};

} // namespace db
