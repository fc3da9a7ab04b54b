#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

namespace ui {

// A help file is a folder of HTML pages: the help of "<folder>/Morvane.chm" lies in "<folder>/help", and
// its project file "Morvane.ini" there names the title, the default page, the contents, the context
// ids with their pages and the index keywords:
//
//   [OPTIONS]            Title=..., Default topic=page.html
//   [CONTENTS]           title=page.html, in the order shown
//   [MAP]                context id=page.html
//   [INDEX]              keyword=page.html
//
// Lines starting with ';' are comments.
std::filesystem::path HelpFolderOf(const std::filesystem::path& helpFile);
std::filesystem::path HelpProjectFileOf(const std::filesystem::path& helpFile);

struct THelpTopic {
    QString title; // the contents title or the index keyword
    QString page;  // relative to the help folder
};

class THelpProject {
public:
    // None when the project file cannot be read.
    static std::optional<THelpProject> Load(const std::filesystem::path& helpFile);

    const std::filesystem::path& Folder() const { return folder_; }
    const QString& Title() const { return title_; }
    const QString& DefaultTopic() const { return defaultTopic_; }
    const std::vector<THelpTopic>& Contents() const { return contents_; }
    // Sorted by keyword, ignoring case.
    const std::vector<THelpTopic>& Index() const { return index_; }
    const std::map<int, QString>& Contexts() const { return contexts_; }

    std::optional<QString> PageOfContext(int context) const;
    // The first index entry that begins with the keyword, ignoring case; -1 when none does.
    int FindKeyword(const QString& keyword) const;

private:
    std::filesystem::path folder_;
    QString title_;
    QString defaultTopic_;
    std::vector<THelpTopic> contents_;
    std::vector<THelpTopic> index_;
    std::map<int, QString> contexts_;
};

// The text of a popup topic: the topic file holds ".topic <id>" lines, each followed by its text up
// to the next such line. None when the file or the topic is missing.
std::optional<QString> PopupTopicText(const std::filesystem::path& topicFile, std::uint32_t id);

} // namespace ui
