#pragma once

#include "ui/common/placedForms.h"

#include <memory>
#include <string>

class QPlainTextEdit;
class QSplitter;

namespace Ui {
class TFrmRemarks;
}

namespace db {

// A series' remarks in both languages, one memo above the other. The memos edit two texts of the
// caller's row; what the user typed goes back to them when the window closes.
class TFrmRemarks : public ui::TLForm {
    Q_OBJECT

public:
    explicit TFrmRemarks(QWidget* owner = nullptr);
    ~TFrmRemarks() override;

    // The texts the memos show and write back to; they must outlive the window's showing.
    void Bind(std::string& remarks, std::string& remarksEn);
    void done(int result) override;

    QSplitter* Splitter;
    QWidget* PnlGreek;
    QWidget* PnlEnglish;
    QPlainTextEdit* DbmemRemarks;
    QPlainTextEdit* DbmemRemarks_en;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui::TFrmRemarks> design_;

    // The English panel takes half the client height.
    void SplitInHalves();

    std::string* remarks_ = nullptr;
    std::string* remarksEn_ = nullptr;
};

} // namespace db
