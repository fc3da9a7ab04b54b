#pragma once

#include "ui/common/formSnapshot.h"

#include <QDialog>
#include <QString>

namespace ui {

enum class THelpType { htKeyword = 0, htContext = 1 };

// Base of nearly every window. Besides being a form it can take a snapshot of its controls' values and
// write it back later (SaveState, RestoreState). A designed form reads its design with SetupDesign as
// the first statement of its constructor; what its creation handler does follows after that.
class TKvForm : public QDialog {
    Q_OBJECT

public:
    explicit TKvForm(QWidget* owner = nullptr);

    // Replaces the snapshot with the values of the controls that the form holds now.
    void SaveState();
    // Writes the snapshot back; it stays, so this can be repeated. Without a snapshot nothing happens.
    void RestoreState();

    // Help settings as the windowing library keeps them: giving a keyword switches the form to keyword
    // help, giving a context switches it back to context help.
    THelpType HelpType() const { return helpType_; }
    void SetHelpType(THelpType type) { helpType_ = type; }
    const QString& HelpKeyword() const { return helpKeyword_; }
    void SetHelpKeyword(const QString& keyword);
    const QString& HelpFile() const { return helpFile_; }
    void SetHelpFile(const QString& file) { helpFile_ = file; }
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int context);

protected:
    // Runs once the form design has been read; the placing bases put the window where the design says.
    virtual void Loaded() {}

    template <typename Design> void SetupDesign(Design& design) {
        design.setupUi(this);
        Loaded();
    }

private:
    FormSnapshot snapshot_;
    THelpType helpType_ = THelpType::htContext;
    QString helpKeyword_;
    QString helpFile_;
    int helpContext_ = 0;
};

} // namespace ui
