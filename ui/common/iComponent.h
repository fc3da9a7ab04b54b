#pragma once

#include "ui/common/kvForm.h"

#include <QObject>
#include <QString>

namespace ui {

// Base of the non-visual dialog components: a component placed on a form whose Execute creates a window,
// shows it and frees it. It carries the help settings it hands to that window.
class TIComponent : public QObject {
    Q_OBJECT

public:
    explicit TIComponent(QObject* owner = nullptr);

    QString HelpFile;
    int HelpContext = 0;
    THelpType HelpType = THelpType::htContext;
    QString HelpKeyword;

protected:
    // Right after creating its window and before showing it. The order makes the window end with context
    // help and this component's context number, as the dialogs have always done.
    void HandHelpTo(TKvForm& window) const;
};

} // namespace ui
