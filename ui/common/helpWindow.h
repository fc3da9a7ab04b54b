#pragma once

#include "ui/common/helpProject.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;

namespace ui {

// The help window: the contents and the keyword index on the left, the page on the right.
class THelpWindow : public QWidget {
    Q_OBJECT

public:
    explicit THelpWindow(QWidget* parent = nullptr);

    // Takes the project's title, contents and index; the page shown stays until another is chosen.
    void SetProject(const THelpProject& project);
    const THelpProject& Project() const { return project_; }

    void ShowContents();
    // Puts the keyword into the index and opens the page of the first entry that begins with it.
    void ShowIndex(const QString& keyword);
    // The page of the context, or the default page when the context has none.
    void ShowContext(int context);
    void ShowPage(const QString& page);

    QString CurrentPage() const;
    QTabWidget& Tabs() const { return *tabs_; }
    QListWidget& ContentsList() const { return *contentsList_; }
    QLineEdit& KeywordEdit() const { return *keywordEdit_; }
    QListWidget& IndexList() const { return *indexList_; }
    QTextBrowser& Browser() const { return *browser_; }

private:
    void KeywordEdited(const QString& keyword);
    void IndexEntryChosen(int row);
    void ContentsEntryChosen(int row);
    void Present();
    // Its design size, made smaller where the screen is smaller, centred on the screen.
    void FitScreen();

    THelpProject project_;
    QTabWidget* tabs_;
    QListWidget* contentsList_;
    QLineEdit* keywordEdit_;
    QListWidget* indexList_;
    QTextBrowser* browser_;
};

} // namespace ui
