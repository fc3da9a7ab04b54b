#pragma once

#include "ui/common/helpApplication.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <cstdint>

class QWidget;

namespace ui {

// The one component every help request of the application passes through. While it exists it is the
// application's help handler and sends each request to WinHelp with a ".hlp" file or to HTML help with
// a ".chm" file.
class THelpRouter : public QObject {
    Q_OBJECT

public:
    enum class THelpType : std::uint8_t { htWinhelp = 0, htHTMLhelp = 1, htMixedMode = 2 };
    // stMain shows context popups as ordinary context help in the main help window.
    enum class TShowType : std::uint8_t { stDefault = 0, stMain = 1, stPopup = 2 };

    // Raises "Multiple instances of THelpRouter are not allowed" while another router exists.
    explicit THelpRouter(QObject* owner = nullptr);
    // Gives the application its previous help handler back.
    ~THelpRouter() override;

    // The router that exists, or null.
    static THelpRouter* Instance();

    THelpType HelpType() const { return helpType_; }
    void SetHelpType(THelpType type) { helpType_ = type; }
    TShowType ShowType() const { return showType_; }
    void SetShowType(TShowType type) { showType_ = type; }
    // Empty: the active form's or the application's help file.
    const QString& Helpfile() const { return helpfile_; }
    void SetHelpfile(const QString& file) { helpfile_ = file; }
    // The topic file of context popups inside the ".chm"; in mixed mode a ".hlp" name sends popups to
    // that WinHelp file.
    const QString& CHMPopupTopics() const { return chmPopupTopics_; }
    void SetCHMPopupTopics(const QString& topics) { chmPopupTopics_ = topics; }
    // First chance at every request.
    THelpEvent OnHelp;
    // Kept for the design; nothing reads it.
    bool ValidateID = false;

    QWidget* ActiveForm() const;
    QString GetHelpFile() const;
    // The window help is shown for: the active form, else none (the application).
    QWidget* HelpWindowHandle() const;
    bool HtmlHelpAvailable() const;
    // A text popup of the context's topic at the screen point; true when a popup came up.
    bool ShowPopup(int x, int y, int contextId);

    // The application's help handler while the router exists.
    bool ApplicationHelp(std::uint16_t command, std::intptr_t data, bool& callHelp);

private:
    bool RouteToWinHelp(QString helpFile, std::uint16_t command, std::intptr_t data);
    bool RouteToHtmlHelp(const QString& helpFile, std::uint16_t command, std::intptr_t data);

    THelpType helpType_ = THelpType::htWinhelp;
    TShowType showType_ = TShowType::stDefault;
    QString helpfile_;
    QString chmPopupTopics_;
    THelpEvent previousHandler_;
    // (0, 0): not set.
    QPoint popupPosition_;
};

} // namespace ui
