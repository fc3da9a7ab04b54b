#include "ui/common/formTranslation.h"

#include "platform/catalogue.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBox>
#include <QTreeWidget>

namespace ui {

namespace {

QString translated(const QString& text) {
    if (text.isEmpty())
        return text;
    return QString::fromStdString(platform::tr(text.toStdString()));
}

template <typename Getter, typename Setter> void translateText(Getter get, Setter set) {
    const QString text = get();
    const QString translation = translated(text);
    if (translation != text)
        set(translation);
}

void translateHints(QWidget& widget) {
    translateText([&] { return widget.windowTitle(); }, [&](const QString& t) { widget.setWindowTitle(t); });
    translateText([&] { return widget.toolTip(); }, [&](const QString& t) { widget.setToolTip(t); });
    translateText([&] { return widget.statusTip(); }, [&](const QString& t) { widget.setStatusTip(t); });
    translateText([&] { return widget.whatsThis(); }, [&](const QString& t) { widget.setWhatsThis(t); });
}

void translateTableHeaders(QTableWidget& table) {
    for (int column = 0; column < table.columnCount(); ++column)
        if (QTableWidgetItem* item = table.horizontalHeaderItem(column))
            item->setText(translated(item->text()));
    for (int row = 0; row < table.rowCount(); ++row)
        if (QTableWidgetItem* item = table.verticalHeaderItem(row))
            item->setText(translated(item->text()));
}

void translateWidget(QWidget& widget) {
    translateHints(widget);
    if (auto* label = qobject_cast<QLabel*>(&widget)) {
        translateText([&] { return label->text(); }, [&](const QString& t) { label->setText(t); });
    } else if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
        translateText([&] { return button->text(); }, [&](const QString& t) { button->setText(t); });
    } else if (auto* group = qobject_cast<QGroupBox*>(&widget)) {
        translateText([&] { return group->title(); }, [&](const QString& t) { group->setTitle(t); });
    } else if (auto* tabs = qobject_cast<QTabWidget*>(&widget)) {
        for (int i = 0; i < tabs->count(); ++i)
            tabs->setTabText(i, translated(tabs->tabText(i)));
    } else if (auto* tabBar = qobject_cast<QTabBar*>(&widget)) {
        for (int i = 0; i < tabBar->count(); ++i)
            tabBar->setTabText(i, translated(tabBar->tabText(i)));
    } else if (auto* toolBox = qobject_cast<QToolBox*>(&widget)) {
        for (int i = 0; i < toolBox->count(); ++i)
            toolBox->setItemText(i, translated(toolBox->itemText(i)));
    } else if (auto* combo = qobject_cast<QComboBox*>(&widget)) {
        for (int i = 0; i < combo->count(); ++i)
            combo->setItemText(i, translated(combo->itemText(i)));
    } else if (auto* list = qobject_cast<QListWidget*>(&widget)) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setText(translated(list->item(i)->text()));
    } else if (auto* table = qobject_cast<QTableWidget*>(&widget)) {
        translateTableHeaders(*table);
    } else if (auto* tree = qobject_cast<QTreeWidget*>(&widget)) {
        if (QTreeWidgetItem* header = tree->headerItem())
            for (int column = 0; column < header->columnCount(); ++column)
                header->setText(column, translated(header->text(column)));
    } else if (auto* edit = qobject_cast<QLineEdit*>(&widget)) {
        translateText([&] { return edit->placeholderText(); },
                      [&](const QString& t) { edit->setPlaceholderText(t); });
    } else if (auto* menu = qobject_cast<QMenu*>(&widget)) {
        translateText([&] { return menu->title(); }, [&](const QString& t) { menu->setTitle(t); });
    }
}

// Qt's own inner widgets (a tab widget's tab bar, a tool box's buttons) show texts that their owner
// widget already translated; translating them again would look the translation up as a key.
bool isInnerWidget(const QWidget& widget) {
    return widget.objectName().startsWith(QLatin1String("qt_"));
}

} // namespace

void translateForm(QWidget& form) {
    translateWidget(form);
    for (QWidget* widget : form.findChildren<QWidget*>())
        if (!isInnerWidget(*widget))
            translateWidget(*widget);
    for (QAction* action : form.findChildren<QAction*>()) {
        translateText([&] { return action->text(); }, [&](const QString& t) { action->setText(t); });
        translateText([&] { return action->toolTip(); }, [&](const QString& t) { action->setToolTip(t); });
        translateText([&] { return action->statusTip(); },
                      [&](const QString& t) { action->setStatusTip(t); });
    }
}

QString translated(const char* text) {
    return QString::fromStdString(platform::tr(text));
}

} // namespace ui
