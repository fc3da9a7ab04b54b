#include "ui/common/helpWindow.h"

#include "platform/catalogue.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace ui {

namespace {

QString translated(const char* english) {
    return QString::fromStdString(platform::tr(english));
}

void fillList(QListWidget& list, const std::vector<THelpTopic>& topics) {
    list.clear();
    for (const THelpTopic& topic : topics)
        list.addItem(topic.title);
}

} // namespace

THelpWindow::THelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), tabs_(new QTabWidget), contentsList_(new QListWidget),
      keywordEdit_(new QLineEdit), indexList_(new QListWidget), browser_(new QTextBrowser) {
    setObjectName("HelpWindow");
    auto* indexPage = new QWidget;
    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->addWidget(keywordEdit_);
    indexLayout->addWidget(indexList_);
    tabs_->addTab(contentsList_, translated("Contents"));
    tabs_->addTab(indexPage, translated("Index"));

    auto* splitter = new QSplitter;
    splitter->addWidget(tabs_);
    splitter->addWidget(browser_);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    FitScreen();
    // A reader closes help as other viewers close: Escape, or the desktop's close-window keys.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);

    connect(keywordEdit_, &QLineEdit::textEdited, this, [this](const QString& text) { KeywordEdited(text); });
    connect(indexList_, &QListWidget::currentRowChanged, this, [this](int row) { IndexEntryChosen(row); });
    connect(contentsList_, &QListWidget::currentRowChanged, this,
            [this](int row) { ContentsEntryChosen(row); });
}

void THelpWindow::SetProject(const THelpProject& project) {
    project_ = project;
    setWindowTitle(project_.Title().isEmpty() ? translated("Help") : project_.Title());
    browser_->setSearchPaths({QString::fromStdString(project_.Folder().string())});
    const QSignalBlocker contentsBlocker(contentsList_);
    const QSignalBlocker indexBlocker(indexList_);
    fillList(*contentsList_, project_.Contents());
    fillList(*indexList_, project_.Index());
}

void THelpWindow::ShowContents() {
    tabs_->setCurrentIndex(0);
    ShowPage(project_.DefaultTopic());
    Present();
}

void THelpWindow::ShowIndex(const QString& keyword) {
    tabs_->setCurrentIndex(1);
    keywordEdit_->setText(keyword);
    KeywordEdited(keyword);
    Present();
}

void THelpWindow::ShowContext(int context) {
    ShowPage(project_.PageOfContext(context).value_or(project_.DefaultTopic()));
    Present();
}

void THelpWindow::ShowPage(const QString& page) {
    browser_->setSource(QUrl(page));
}

QString THelpWindow::CurrentPage() const {
    return browser_->source().toString();
}

void THelpWindow::KeywordEdited(const QString& keyword) {
    const int row = project_.FindKeyword(keyword);
    if (row < 0)
        return;
    const QSignalBlocker blocker(indexList_);
    indexList_->setCurrentRow(row);
    IndexEntryChosen(row);
}

void THelpWindow::IndexEntryChosen(int row) {
    if (row >= 0 && row < static_cast<int>(project_.Index().size()))
        ShowPage(project_.Index()[static_cast<std::size_t>(row)].page);
}

void THelpWindow::ContentsEntryChosen(int row) {
    if (row >= 0 && row < static_cast<int>(project_.Contents().size()))
        ShowPage(project_.Contents()[static_cast<std::size_t>(row)].page);
}

void THelpWindow::FitScreen() {
    // The screen's size in device-independent pixels: at 2x scaling a large window would not fit.
    const QRect available = screen()->availableGeometry();
    resize(std::min(820, available.width() * 9 / 10), std::min(560, available.height() * 9 / 10));
    move(available.center() - rect().center());
}

void THelpWindow::Present() {
    show();
    raise();
    activateWindow();
}

} // namespace ui
