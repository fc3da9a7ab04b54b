#include "ui/common/helpProject.h"

#include "platform/numberText.h"

#include <QFile>
#include <QTextStream>
#include <algorithm>

namespace ui {

namespace {

std::optional<QStringList> readLines(const std::filesystem::path& file) {
    QFile input(QString::fromStdString(file.string()));
    if (!input.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QTextStream stream(&input);
    stream.setEncoding(QStringConverter::Utf8);
    QStringList lines;
    while (!stream.atEnd())
        lines << stream.readLine();
    return lines;
}

std::optional<std::int64_t> integerOf(const QString& text) {
    return platform::parseInteger(text.trimmed().toStdString());
}

} // namespace

std::filesystem::path HelpFolderOf(const std::filesystem::path& helpFile) {
    return helpFile.parent_path() / "help";
}

std::filesystem::path HelpProjectFileOf(const std::filesystem::path& helpFile) {
    return HelpFolderOf(helpFile) / helpFile.stem().concat(".ini");
}

std::optional<THelpProject> THelpProject::Load(const std::filesystem::path& helpFile) {
    const auto lines = readLines(HelpProjectFileOf(helpFile));
    if (!lines)
        return std::nullopt;
    THelpProject project;
    project.folder_ = HelpFolderOf(helpFile);
    QString section;
    for (const QString& raw : *lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).toUpper();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (section == u"OPTIONS") {
            if (key.compare(u"Title", Qt::CaseInsensitive) == 0)
                project.title_ = value;
            else if (key.compare(u"Default topic", Qt::CaseInsensitive) == 0)
                project.defaultTopic_ = value;
        } else if (section == u"CONTENTS") {
            project.contents_.push_back({key, value});
        } else if (section == u"INDEX") {
            project.index_.push_back({key, value});
        } else if (section == u"MAP") {
            if (const auto id = integerOf(key))
                project.contexts_[static_cast<int>(*id)] = value;
        }
    }
    std::stable_sort(project.index_.begin(), project.index_.end(),
                     [](const THelpTopic& a, const THelpTopic& b) {
                         return a.title.compare(b.title, Qt::CaseInsensitive) < 0;
                     });
    return project;
}

std::optional<QString> THelpProject::PageOfContext(int context) const {
    const auto found = contexts_.find(context);
    if (found == contexts_.end())
        return std::nullopt;
    return found->second;
}

int THelpProject::FindKeyword(const QString& keyword) const {
    const QString wanted = keyword.trimmed();
    for (std::size_t i = 0; i < index_.size(); ++i)
        if (index_[i].title.startsWith(wanted, Qt::CaseInsensitive))
            return static_cast<int>(i);
    return -1;
}

std::optional<QString> PopupTopicText(const std::filesystem::path& topicFile, std::uint32_t id) {
    const auto lines = readLines(topicFile);
    if (!lines)
        return std::nullopt;
    std::optional<QStringList> text;
    for (const QString& line : *lines) {
        if (line.startsWith(u".topic ")) {
            if (text)
                break;
            if (integerOf(line.mid(7)) == static_cast<std::int64_t>(id))
                text.emplace();
            continue;
        }
        if (text)
            *text << line;
    }
    if (!text)
        return std::nullopt;
    return text->join(u'\n').trimmed();
}

} // namespace ui
