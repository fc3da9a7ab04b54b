#pragma once

#include "ui/editor/componentForm.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Ui {
class TFormObjFktCriterion;
}

namespace model {
class TMorvaneScenario;
class TNet;
class TObjFktCriterion;
} // namespace model

namespace app {

// "Objective function criterion": one criterion's type, the element it is about and its weight.
class TFormObjFktCriterion : public ui::TComponentForm {
    Q_OBJECT

public:
    explicit TFormObjFktCriterion(QWidget* owner = nullptr);
    ~TFormObjFktCriterion() override;

    // A new criterion of one of the allowed types; "There are no remaining criteria to use" when none
    // is left. True and the criterion (the caller's) on OK.
    bool NewCriterion(model::TMorvaneScenario& scenario, const std::vector<std::uint8_t>& allowedTypes,
                      model::TObjFktCriterion*& criterion);
    // Only the weight can change.
    bool EditCriterion(model::TMorvaneScenario& scenario, const std::vector<std::uint8_t>& allowedTypes,
                       model::TObjFktCriterion& criterion);

    void Fill(model::TMorvaneScenario& scenario, const std::vector<std::uint8_t>& allowedTypes);
    // Selects the type and offers the elements a criterion of it can be about.
    void SetCriterionType(std::uint8_t type);
    model::TNet* SelectedReference() const;

protected:
    void CollectErrors(model::TMessageDialog& messages) override;

private:
    model::TMorvaneScenario* scenario_ = nullptr;
    std::vector<std::uint8_t> allowedTypes_;
    std::uint8_t type_ = 0;
    std::vector<model::TNet*> references_;

    std::unique_ptr<Ui::TFormObjFktCriterion> ui_;
};

} // namespace app
