#pragma once

#include "model/run/windowPorts.h"
#include "ui/editor/networkElementType.h"

#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;

namespace Ui {
class TMvMainForm;
}

namespace model {
class TMorvaneSession;
class TMorvaneScenario;
class TNet;
} // namespace model

namespace ui {
class TComponentForms;
class TGraphicNetwork;
class TGraphicNetworkElement;
class TGraphicNodeElement;
class THelpRouter;
class TNetworkDrawing;
} // namespace ui

namespace app {

class TWindowMenuItem;

// The main window: the design canvas of the current scenario, the toolbars, the menus, the status bar
// and the Window menu of open scenarios. The model reaches it through its main-window port. It is placed
// and helped as the program's forms are, from its design's values and its help context.
class TMvMainForm : public QMainWindow, public model::MainWindowPort {
    Q_OBJECT
    Q_PROPERTY(int HelpContext READ HelpContext CONSTANT)

public:
    static constexpr int kHelpContext = 1100;

    // Reads the design; the creation handler FormCreate runs once the component forms exist.
    explicit TMvMainForm(QWidget* owner = nullptr);
    // Frees the open scenarios and the session.
    ~TMvMainForm() override;

    // Sets the help file, becomes the model's main window, creates the session with its first scenario
    // and the design canvas, and adds the commands; the canvas and the commands open the component forms.
    void FormCreate(const ui::TComponentForms& componentForms);

    model::TMorvaneSession& Session() const { return *session_; }
    ui::TGraphicNetwork& DesignCanvas() const { return *gnDesign; }
    ui::THelpRouter& HelpRouter() const { return *HelpRouter1; }
    int HelpContext() const { return kHelpContext; }
    QLabel& StatusPanel(int panel) const;
    std::uint8_t EditMode() const { return editMode_; }
    bool ConfirmDelete() const { return confirmDelete_; }
    std::uint8_t AnimationAvailable() const { return animationAvailable_; }

    // The tab shown: TabSheetNetwork, TabSheetAnimation, or null.
    QWidget* ActivePage() const;
    void ShowPage(QWidget* sheet);
    // The only way the edit mode changes: presses its tool button and shows its prompt.
    void SetEditMode(std::uint8_t mode);

    // The main-window port.
    model::TMenuItem* CreateWindowMenuItem(std::function<void(model::TMenuItem* sender)> onClick) override;
    void FreeWindowMenuItem(model::TMenuItem* item) override;
    int WindowMenuCount() const override;
    model::TMenuItem* WindowMenuItem(int index) const override;
    bool IsWindowMenuItem(const model::TMenuItem* item) const override;
    model::TMorvaneScenario* ScenarioOfMenuItem(const model::TMenuItem* item) const override;
    model::TMenuItem* MenuItemOfScenario(const model::TMorvaneScenario* scenario) const override;
    void SetStatusText(int panel, const std::string& text) override;
    void RepaintStatusBar() override;
    void SetAnimationAvailable(std::uint8_t flag) override;
    void ShowSystemState(const model::TMorvaneScenario& scenario) override;
    void UpdateCaption(const model::TMorvaneScenario* scenario) override;
    void RefreshNetwork() override;
    void StoreNetworkLayout() override;

signals:
    // The window was closed: the program ends.
    void Closed();
    // Elements were deleted from the design canvas and their model objects freed. Every other canvas
    // that draws the current scenario (the animation's) must rebuild its drawing before it paints again:
    // its elements still point at the freed objects.
    void NetworkElementsDeleted();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateStatusPanels();
    void CreateCommandAreas();
    void JoinCommandAreas();
    void SetStandardIcons();
    void ConnectCommands();
    void CopyViewChecksToCanvas();
    void PageControl1Change();
    model::TMorvaneScenario* CurrentScenario() const;
    // Rebuilds the design canvas from the current scenario.
    void RebuildNetwork();

    // Network editing: what a click, a selection or a double click on the canvas does in each edit mode.
    void gnDesignMouseDown(Qt::MouseButton button, int x, int y);
    void gnDesignElementSelected(ui::TGraphicNetworkElement& element, ui::TNetworkElementType type);
    void gnDesignElementDoubleClick(ui::TGraphicNetworkElement& element, ui::TNetworkElementType type);
    ui::TGraphicNodeElement* PlaceNode(std::uint8_t mode, int x, int y);
    void SelectLineEnd(ui::TGraphicNodeElement& node, ui::TNetworkElementType type);
    void DrawLine(ui::TGraphicNodeElement& downstream);
    void AttachChild(ui::TGraphicNetworkElement& element, ui::TNetworkElementType type);
    void DeleteComponent(ui::TGraphicNetworkElement& element);
    void FreeElementData(model::TNet* object);
    bool EditsAllowed() const;
    void gnDesignElementDragged(ui::TGraphicNetworkElement& element);
    void gnDesignMouseMove(int x, int y);
    void Morvanehelp1Click();

    std::unique_ptr<Ui::TMvMainForm> ui_;
    const ui::TComponentForms* componentForms_ = nullptr;
    ui::THelpRouter* HelpRouter1;
    std::vector<QLabel*> statusPanels_;
    // The command areas whose enabling follows the system state: the standard toolbar, each top-level
    // menu with everything under it, and the design toolbar.
    QActionGroup* standardCommands_ = nullptr;
    QActionGroup* designCommands_ = nullptr;
    std::vector<std::pair<QMenu*, QActionGroup*>> menuCommands_;

    std::optional<model::ScopedWindowPorts> windowPort_;
    std::unique_ptr<model::TMorvaneSession> session_;
    std::vector<std::unique_ptr<TWindowMenuItem>> windowItems_;

    ui::TGraphicNetwork* gnDesign = nullptr;
    std::unique_ptr<ui::TNetworkDrawing> designDrawing_;
    bool confirmDelete_ = true;
    std::uint8_t animationAvailable_ = 0;
    ui::TGraphicNodeElement* pendingUpstreamNode_ = nullptr;
    std::uint8_t editMode_ = 0;
};

} // namespace app
