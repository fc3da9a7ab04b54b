#pragma once

#include "ui/editor/aqueductDataForm.h"
#include "ui/editor/componentForm.h"
#include "ui/editor/curvePages.h"

#include <QHash>
#include <memory>
#include <utility>
#include <vector>

namespace Ui {
class TAqueductForm;
}

namespace model {
class TAqueductStructure;
class TNode;
} // namespace model

namespace ui {

// The form of the aqueduct structures: aqueducts, pumps and turbines, with their levels, discharge
// capacity (constant or dated head-discharge curves), pairing, leakage, energy curves and economy.
class TAqueductForm : public TComponentForm {
    Q_OBJECT

public:
    enum TKind { kAqueduct = 0, kPump = kPumpKind, kTurbine = kTurbineKind };

    explicit TAqueductForm(QWidget* owner = nullptr);
    ~TAqueductForm() override;

    bool EditAqueduct(model::TAqueductStructure& structure);

    void ResetForm(const model::TAqueductStructure& structure);
    void ObjectToForm(const model::TAqueductStructure& structure);
    void FormToObject(model::TAqueductStructure& structure) const;

    void SetConstantDC(bool on);
    void SetVariableOutlet(bool on);
    void SetConstantLeakage(bool on);

    // The point commands of the curve pages: a new point through the record form, and the record
    // form on the point of a row.
    void NewDischargePoint();
    void NewEnergyPoint();
    void EditCurvePoint(TCurvePages& pages, TKvStringGrid& grid, int row);
    void ToolBtnNewLeakRecClick();
    void ToolBtnDelLeakRecClick();

    TCurvePages& DischargePages() { return *dischargePages_; }
    TCurvePages& EnergyPages() { return *energyPages_; }
    TFormAqueductData& RecordForm() { return *recordForm_; }
    Ui::TAqueductForm& Design() const { return *ui_; }

protected:
    void CollectErrors(model::TMessageDialog& messages) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnectHandlers();
    void HookCurveGrid(TCurvePages& pages, TKvStringGrid& grid);
    void SetTabShown(QWidget& tab, bool shown);
    void FillReverseList(const model::TAqueductStructure& structure);
    void DrawDischargeCurve(TKvStringGrid& grid);
    void TabSheetDCShow();
    void LoadLeakage(const model::TAqueductStructure& structure);
    void StoreLeakage(model::TAqueductStructure& structure) const;
    void CheckLeakage(model::TMessageDialog& messages) const;

    std::unique_ptr<Ui::TAqueductForm> ui_;
    std::unique_ptr<TFormAqueductData> recordForm_;
    std::unique_ptr<TCurvePages> dischargePages_;
    std::unique_ptr<TCurvePages> energyPages_;
    TKind kind_ = kAqueduct;
    model::TNode* upstream_ = nullptr;
    model::TNode* downstream_ = nullptr;
    std::vector<model::TAqueductStructure*> reverseList_;
    QHash<const QObject*, std::pair<TCurvePages*, TKvStringGrid*>> curveGrids_;
    bool actualCapacity_ = true;
    // The date of the first leakage record: stored files may date it, and the form shows it only as
    // "Initial value", so it goes back as it came.
    model::TDateTime initialLeakageDate_ = 0;
};

} // namespace ui
