#pragma once

#include "ui/common/kvForm.h"

#include <QSize>

namespace ui {

// A form that the design places: InitialTop, InitialLeft and a size, dynamic properties of the form in
// its .ui file. The window takes them once the design has been read. The two kinds below differ only
// in what the size measures and in the names the design gives it.
class TPlacedForm : public TKvForm {
    Q_OBJECT
    Q_PROPERTY(int InitialTop READ InitialTop WRITE SetInitialTop)
    Q_PROPERTY(int InitialLeft READ InitialLeft WRITE SetInitialLeft)

public:
    using TKvForm::TKvForm;

    int InitialTop() const { return initialTop_; }
    void SetInitialTop(int value) { initialTop_ = value; }
    int InitialLeft() const { return initialLeft_; }
    void SetInitialLeft(int value) { initialLeft_ = value; }

protected:
    void Loaded() override;
    // What the design's size holds besides the client area.
    virtual QSize SizeBesidesClient() const = 0;

    int initialWidth_ = 0;
    int initialHeight_ = 0;

private:
    int initialTop_ = 0;
    int initialLeft_ = 0;
};

// A form placed by its outer size: InitialWidth and InitialHeight.
class TIForm : public TPlacedForm {
    Q_OBJECT
    Q_PROPERTY(int InitialWidth READ InitialWidth WRITE SetInitialWidth)
    Q_PROPERTY(int InitialHeight READ InitialHeight WRITE SetInitialHeight)

public:
    using TPlacedForm::TPlacedForm;

    int InitialWidth() const { return initialWidth_; }
    void SetInitialWidth(int value) { initialWidth_ = value; }
    int InitialHeight() const { return initialHeight_; }
    void SetInitialHeight(int value) { initialHeight_ = value; }

protected:
    // The frame is whatever the window manager adds once the window is shown; until then it is known
    // only for windows already on screen.
    QSize SizeBesidesClient() const override { return frameGeometry().size() - size(); }
};

// A form placed by its client size: InitialClientWidth and InitialClientHeight.
class TLForm : public TPlacedForm {
    Q_OBJECT
    Q_PROPERTY(int InitialClientWidth READ InitialClientWidth WRITE SetInitialClientWidth)
    Q_PROPERTY(int InitialClientHeight READ InitialClientHeight WRITE SetInitialClientHeight)

public:
    using TPlacedForm::TPlacedForm;

    int InitialClientWidth() const { return initialWidth_; }
    void SetInitialClientWidth(int value) { initialWidth_ = value; }
    int InitialClientHeight() const { return initialHeight_; }
    void SetInitialClientHeight(int value) { initialHeight_ = value; }

protected:
    QSize SizeBesidesClient() const override { return {0, 0}; }
};

// Puts a window where its design says, by its client size: the design's InitialTop, InitialLeft,
// InitialClientWidth and InitialClientHeight, read as the window's properties. Windows that are not
// forms (the main window) are placed by it too.
void placeByClientSize(QWidget& window);

} // namespace ui
