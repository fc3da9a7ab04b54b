#pragma once

#include "ui/editor/componentForm.h"

#include <memory>

namespace Ui {
class TRiverForm;
}

namespace model {
class TNode;
class TRiver;
} // namespace model

namespace ui {

// The river segment form: name, the infiltration coefficient and whether the segment is real or
// virtual. OK is not the default button, so Enter in the name edit does not close it.
class TRiverForm : public TComponentForm {
    Q_OBJECT

public:
    explicit TRiverForm(QWidget* owner = nullptr);
    ~TRiverForm() override;

    bool EditRiver(model::TRiver& river);

    void ResetForm(const model::TRiver& river);
    void ObjectToForm(const model::TRiver& river);
    void FormToObject(model::TRiver& river) const;

    Ui::TRiverForm& Design() const { return *ui_; }

protected:
    void CollectErrors(model::TMessageDialog& messages) override;

private:
    std::unique_ptr<Ui::TRiverForm> ui_;
    model::TNode* upstream_ = nullptr;
    model::TNode* downstream_ = nullptr;
};

} // namespace ui
