#pragma once

#include "model/network/modelTypes.h"

#include <cstdint>
#include <memory>
#include <string>

namespace model {

// The kind of model a project belongs to; the database stores the ordinal + 1.
enum class TKvModel : std::uint8_t { KvMorvane = 1, KvUnknown = 10 };

// One row of the table `projects`.
class TKvProject {
public:
    TKvProject();

    std::int32_t id = -1; // -1: not stored
    std::uint8_t model = 0;
    std::string descr;
    std::string descr_en;
    std::string short_descr = "new project";
    std::string short_descr_en;
    std::string creator;
    TDateTime creation_date;
    std::string report;
    std::string report_en;
};

// One row of the table `scenarios`: a stored version of a scenario.
class TKvScenario {
public:
    TKvScenario();
    virtual ~TKvScenario();
    TKvScenario(const TKvScenario&) = delete;
    TKvScenario& operator=(const TKvScenario&) = delete;

    std::int32_t id = -1; // -1: never stored
    std::unique_ptr<TKvProject> project;
    std::int32_t parent = -1; // -1: no earlier version
    std::string descr;
    std::string descr_en;
    std::string short_descr = "new scenario";
    std::string short_descr_en;
    std::string last_user;
    TDateTime last_date;
    std::string model_version;
    std::string report;
    std::string report_en;
};

} // namespace model
