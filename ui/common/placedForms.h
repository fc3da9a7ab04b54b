#pragma once

#include "ui/common/kvForm.h"

namespace ui {

// A form placed by its outer size. The design stores InitialTop, InitialLeft, InitialWidth and
// InitialHeight (dynamic properties of the form in its .ui file); the window takes them once the
// design has been read.
class TIForm : public TKvForm {
    Q_OBJECT
    Q_PROPERTY(int InitialTop READ InitialTop WRITE SetInitialTop)
    Q_PROPERTY(int InitialLeft READ InitialLeft WRITE SetInitialLeft)
    Q_PROPERTY(int InitialWidth READ InitialWidth WRITE SetInitialWidth)
    Q_PROPERTY(int InitialHeight READ InitialHeight WRITE SetInitialHeight)

public:
    using TKvForm::TKvForm;

    int InitialTop() const { return initialTop_; }
    void SetInitialTop(int value) { initialTop_ = value; }
    int InitialLeft() const { return initialLeft_; }
    void SetInitialLeft(int value) { initialLeft_ = value; }
    int InitialWidth() const { return initialWidth_; }
    void SetInitialWidth(int value) { initialWidth_ = value; }
    int InitialHeight() const { return initialHeight_; }
    void SetInitialHeight(int value) { initialHeight_ = value; }

protected:
    void Loaded() override;

private:
    int initialTop_ = 0;
    int initialLeft_ = 0;
    int initialWidth_ = 0;
    int initialHeight_ = 0;
};

// Puts a window where its design says, by its client size: the design's InitialTop, InitialLeft,
// InitialClientWidth and InitialClientHeight, read as the window's properties. Windows that are not
// forms (the main window) are placed by it too.
void placeByClientSize(QWidget& window);

// A form placed by its client size: InitialTop, InitialLeft, InitialClientWidth, InitialClientHeight.
class TLForm : public TKvForm {
    Q_OBJECT
    Q_PROPERTY(int InitialTop READ InitialTop WRITE SetInitialTop)
    Q_PROPERTY(int InitialLeft READ InitialLeft WRITE SetInitialLeft)
    Q_PROPERTY(int InitialClientWidth READ InitialClientWidth WRITE SetInitialClientWidth)
    Q_PROPERTY(int InitialClientHeight READ InitialClientHeight WRITE SetInitialClientHeight)

public:
    using TKvForm::TKvForm;

    int InitialTop() const { return initialTop_; }
    void SetInitialTop(int value) { initialTop_ = value; }
    int InitialLeft() const { return initialLeft_; }
    void SetInitialLeft(int value) { initialLeft_ = value; }
    int InitialClientWidth() const { return initialClientWidth_; }
    void SetInitialClientWidth(int value) { initialClientWidth_ = value; }
    int InitialClientHeight() const { return initialClientHeight_; }
    void SetInitialClientHeight(int value) { initialClientHeight_ = value; }

protected:
    void Loaded() override;

private:
    int initialTop_ = 0;
    int initialLeft_ = 0;
    int initialClientWidth_ = 0;
    int initialClientHeight_ = 0;
};

} // namespace ui
