#pragma once

#include "ui/editor/componentForm.h"

#include <memory>

namespace Ui {
class TJunctionForm;
}

namespace model {
class TJunction;
}

namespace ui {

// The junction form: name, show option and, for a new junction or one no conduit leaves, whether
// water may leave the network there.
class TJunctionForm : public TComponentForm {
    Q_OBJECT

public:
    explicit TJunctionForm(QWidget* owner = nullptr);
    ~TJunctionForm() override;

    // True and the new junction of the current scenario on OK; false and null otherwise.
    bool NewJunction(model::TJunction*& junction);
    bool EditJunction(model::TJunction& junction);

    void ResetForm(const model::TJunction* junction);
    void ObjectToForm(const model::TJunction& junction);
    void FormToObject(model::TJunction& junction) const;

    Ui::TJunctionForm& Design() const { return *ui_; }

protected:
    void CollectErrors(model::TMessageDialog& messages) override;

private:
    std::unique_ptr<Ui::TJunctionForm> ui_;
};

} // namespace ui
