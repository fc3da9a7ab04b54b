#include "ui/common/screenFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace ui {

namespace {

// Set on a window whose content went into a scroll area, so that it goes there once.
constexpr char kScrolled[] = "screenFitScrolled";

QMargins MarginsOf(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// A window that has not been on screen yet gets the frame the window manager gave the others.
QMargins FrameMargins(const QWidget& window) {
    if (const QMargins own = MarginsOf(window); !own.isNull())
        return own;
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != &window && other->isVisible())
            if (const QMargins margins = MarginsOf(*other); !margins.isNull())
                return margins;
    return {};
}

QScreen* ScreenOf(const QWidget& window) {
    QScreen* screen = QGuiApplication::screenAt(window.frameGeometry().center());
    return screen ? screen : window.screen();
}

bool Fits(QSize size, QSize room) {
    return size.width() <= room.width() && size.height() <= room.height();
}

// A dialog's button box, or a row of nothing but buttons and spacing.
bool IsButtonRow(QLayoutItem& item) {
    if (qobject_cast<QDialogButtonBox*>(item.widget()))
        return true;
    const QLayout* row = item.layout();
    if (!row)
        return false;
    bool buttons = false;
    for (int index = 0; index < row->count(); ++index) {
        QLayoutItem* part = row->itemAt(index);
        if (part->spacerItem())
            continue;
        if (!qobject_cast<QAbstractButton*>(part->widget()))
            return false;
        buttons = true;
    }
    return buttons;
}

QScrollArea* NewScrollArea(QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("ScreenFitScrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    return scroll;
}

// The button row at the foot of a column layout, taken out of it; null when there is none.
QLayoutItem* TakeButtonRow(QLayout& layout) {
    auto* column = qobject_cast<QBoxLayout*>(&layout);
    if (!column || column->direction() != QBoxLayout::TopToBottom || column->count() < 2)
        return nullptr;
    QLayoutItem* last = column->itemAt(column->count() - 1);
    return IsButtonRow(*last) ? column->takeAt(column->count() - 1) : nullptr;
}

// Moves what the window's layout holds into a scroll area that fills the window; true when it could.
bool ScrollContent(QWidget& window) {
    if (auto* mainWindow = qobject_cast<QMainWindow*>(&window)) {
        QWidget* central = mainWindow->takeCentralWidget();
        if (!central)
            return false;
        mainWindow->setCentralWidget(NewScrollArea(central));
        return true;
    }
    QLayout* layout = window.layout();
    if (!layout || qobject_cast<QMessageBox*>(&window))
        return false;
    QWidget* menuBar = layout->menuBar();
    layout->setMenuBar(nullptr);
    QLayoutItem* buttons = TakeButtonRow(*layout);
    const QMargins margins = layout->contentsMargins();
    auto* content = new QWidget;
    // The content takes the layout from the window, and with it every widget the layout holds.
    content->setLayout(layout);
    auto* outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->setMenuBar(menuBar);
    outer->addWidget(NewScrollArea(content));
    if (buttons) {
        auto* foot = new QWidget;
        auto* footLayout = new QVBoxLayout(foot);
        footLayout->setContentsMargins(margins.left(), layout->spacing(), margins.right(), margins.bottom());
        if (QLayout* row = buttons->layout()) {
            row->setParent(nullptr);
            footLayout->addLayout(row);
        } else {
            footLayout->addWidget(buttons->widget());
            delete buttons;
        }
        outer->addWidget(foot);
    }
    outer->activate();
    return true;
}

bool IsFittedKind(const QWidget& widget) {
    if (!widget.isWindow())
        return false;
    const Qt::WindowType type = widget.windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}

} // namespace

void FitToScreen(QWidget& window) {
    const QScreen* screen = ScreenOf(window);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = FrameMargins(window);
    const QSize room = area.size().shrunkBy(frame);
    if (room.isEmpty())
        return;
    QSize wanted = window.size();
    const QSize needed = window.minimumSize().expandedTo(window.minimumSizeHint());
    if (!Fits(needed, room) && !window.property(kScrolled).toBool() && ScrollContent(window)) {
        window.setProperty(kScrolled, true);
        wanted = wanted.expandedTo(needed);
        // The scroll bar that comes takes room of its own beside the content.
        const int bar = window.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &window);
        if (wanted.height() > room.height())
            wanted.rwidth() += bar;
        if (wanted.width() > room.width())
            wanted.rheight() += bar;
    }
    window.setMinimumSize(window.minimumSize().boundedTo(room));
    window.resize(wanted.boundedTo(room));
    // A window that nobody placed yet is placed by its own showing (a dialog over its owner); it is
    // checked again once shown.
    if (!window.isVisible() && !window.testAttribute(Qt::WA_Moved))
        return;
    const QSize outer = window.size().grownBy(frame);
    const QPoint at = window.pos();
    const QPoint kept(std::max(area.left(), std::min(at.x(), area.right() + 1 - outer.width())),
                      std::max(area.top(), std::min(at.y(), area.bottom() + 1 - outer.height())));
    if (kept != at)
        window.move(kept);
}

bool TScreenFitter::eventFilter(QObject* watched, QEvent* event) {
    const bool shown = event->type() == QEvent::Show;
    if ((!shown && event->type() != QEvent::Resize) || !watched->isWidgetType())
        return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!IsFittedKind(*window) || (!shown && !window->isVisible()))
        return false;
    if (shown)
        FitToScreen(*window);
    // A window that grew while open (a field widened to its value) is fitted again as well.
    QTimer::singleShot(0, window, [window] {
        if (window->isVisible())
            FitToScreen(*window);
    });
    return false;
}

} // namespace ui
