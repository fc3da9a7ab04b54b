#include "app/tests/resultsFixture.h"

#include "model/run/simulation.h"
#include "model/testing/realisticNetwork.h"

#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryFile>

namespace app_test {

SimulatedScenarioTest::SimulatedScenarioTest() {
    model_testing::BuildRealisticNetwork(*scenario,
                                         {.Reservoirs = 3,
                                          .RiverNodes = 7,
                                          .Rivers = 8,
                                          .Aqueducts = 4,
                                          .BoreholeGroups = 2,
                                          .Pumps = 2,
                                          .Turbines = 2,
                                          .Targets = 14,
                                          .HydroScenarios = 7,
                                          .Years = 3},
                                         7);
    const bool completed = (new model::TSimulation(*scenario))->Execute();
    EXPECT_TRUE(completed) << testing::PrintToString(collector.shown);
    box.clear();
}

std::vector<std::string> SimulatedScenarioTest::errors() const {
    std::vector<std::string> texts;
    for (const auto& message : box.messages())
        if (message.kind == platform::MessageKind::Error)
            texts.push_back(message.text);
    return texts;
}

std::string SimulatedScenarioTest::RunOracle(const QString& check, const QJsonObject& dump) {
    QTemporaryFile file;
    if (!file.open())
        return "no temporary file";
    file.write(QJsonDocument(dump).toJson(QJsonDocument::Compact));
    file.flush();
    QProcess python;
    python.start(QStringLiteral(PYTHON3_EXECUTABLE),
                 {QStringLiteral(MORVANE_RESULTS_ORACLE), check, file.fileName()});
    if (!python.waitForFinished(120000))
        return "the oracle did not finish";
    const std::string output = (python.readAllStandardOutput() + python.readAllStandardError()).toStdString();
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return output.empty() ? "the oracle failed" : output;
    return {};
}

} // namespace app_test
