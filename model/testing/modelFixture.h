#pragma once

#include "model/network/netScenario.h"
#include "model/network/netSession.h"
#include "model/network/ports.h"
#include "model/run/runScenario.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace model_testing {

// A database that answers from counters per sequence and remembers which sequences were asked.
class FakeDatabase : public model::DatabaseConnectionPort, public model::IdSource {
public:
    bool Connected() const override { return connected; }
    std::string UserName() const override { return "hydro"; }
    std::string DatabaseName() const override { return "water"; }
    std::string HostName() const override { return "db.example"; }

    std::int32_t NextSequenceValue(std::string_view sequence) override;
    std::int32_t LastSequenceValue(std::string_view sequence) override;

    bool connected = true;
    bool failing = false;
    std::int32_t nextValue = 500;
    std::vector<std::string> asked;
};

// Collects what the collector would show.
class RecordingMessageWindow : public model::MessageWindowPort {
public:
    void showMessages(const std::vector<std::string>& lines) override { shown.push_back(lines); }
    std::vector<std::vector<std::string>> shown;
};

// A session with one scenario, offline.
class ScenarioTest : public ::testing::Test {
protected:
    model::TNetSession session;
    std::unique_ptr<model::TRunScenario> scenario = std::make_unique<model::TRunScenario>(session);
};

} // namespace model_testing
