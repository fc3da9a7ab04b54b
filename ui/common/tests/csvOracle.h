#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <vector>

namespace ui_test {

using CellTable = std::vector<QStringList>;

// The cells of a CSV file as Python's csv module reads them: an oracle independent of our writer.
inline CellTable CellsByPythonCsv(const QString& fileName) {
    QProcess python;
    python.start(QStringLiteral(PYTHON3_EXECUTABLE),
                 {QStringLiteral(MORVANE_TEST_DATA_DIR "/csvCells.py"), fileName});
    python.waitForFinished(60000);
    CellTable rows;
    for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells << cell.toString();
        rows.push_back(cells);
    }
    return rows;
}

} // namespace ui_test
