#pragma once

#include "model/network/net.h"

#include <cstdint>
#include <string>

namespace model {

class TMessageDialog;

// A geographic entity: a scenario item that targets and criteria may refer to.
class TGentity : public TNet {
public:
    ~TGentity() override;

    std::string NAME_EN;
    std::string DESCR;
    std::string DESCR_EN;
    std::string REMARKS;
    std::string REMARKS_EN;

protected:
    explicit TGentity(TNetScenario& scenario);
};

// An element of the drawn network.
class TNetGentity : public TGentity {
public:
    ~TNetGentity() override;

    void Changed() override;
    // Adds the element's problems to the collector; True when it has no error.
    virtual bool Validate(TMessageDialog& messages);

    std::int32_t LABEL_X = 0;
    std::int32_t LABEL_Y = 0;
    bool ACTIVE = false;
    bool vis_show_text_name = true;

    // Display fields that only the animation writes.
    bool HasTarget = false;
    bool Failed = false;
    double TargetValue = 0;
    double MissingVolume = 0;

protected:
    explicit TNetGentity(TNetScenario& scenario);
};

// An element drawn as a point.
class TGPoint : public TNetGentity {
public:
    void SetCanvasX(std::int32_t value) { X_CANVAS = value; }
    void SetCanvasY(std::int32_t value) { Y_CANVAS = value; }

    std::int32_t X_CANVAS = 0;
    std::int32_t Y_CANVAS = 0;
    double ALT = 0;

protected:
    using TNetGentity::TNetGentity;
};

} // namespace model
