#pragma once

#include "model/network/ports.h"
#include "ui/common/placedForms.h"

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TFrmMessageDlg;
}

namespace ui {

// The list window of the message collector: one line per collected message, shown modally.
class TFrmMessageDlg : public TLForm {
    Q_OBJECT

public:
    explicit TFrmMessageDlg(QWidget* owner = nullptr);
    ~TFrmMessageDlg() override;

    // Empties the memo and writes one line per message.
    void ShowLines(const std::vector<std::string>& lines);
    QString MemoText() const;

private:
    void LFormCreate();
    void OKBtnClick();

    std::unique_ptr<Ui::TFrmMessageDlg> ui_;
};

// The collector's window port as the program installs it: a window made for each showing.
class TMessageWindow : public model::MessageWindowPort {
public:
    void showMessages(const std::vector<std::string>& lines) override;
};

} // namespace ui
