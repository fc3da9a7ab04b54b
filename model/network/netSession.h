#pragma once

#include "model/network/listNet.h"

#include <cstdint>

namespace model {

class TNetScenario;

// The open scenarios, in the order they were added. The session does not own them: freeing a
// scenario takes it out of the list.
class TNetSession {
public:
    TNetSession() = default;
    virtual ~TNetSession() = default;
    TNetSession(const TNetSession&) = delete;
    TNetSession& operator=(const TNetSession&) = delete;

    virtual void AddScenario(TNetScenario* scenario);
    void RemoveScenario(const TNetScenario* scenario);

    int Count() const { return scenarios_.Count(); }
    TNetScenario* First() const { return scenarios_.First(); }
    TNetScenario* Last() const { return scenarios_.Last(); }
    TNetScenario* GetScenario(int index) const { return scenarios_.Get(index); }
    int IndexOf(const TNetScenario* scenario) const { return scenarios_.IndexOf(scenario); }

    // One more than the highest number of an open scenario; 1 when none is open.
    std::int32_t NextScenarioNumber() const;
    // The one open scenario when it was never stored and has no node yet.
    bool GetEmptyScenario(TNetScenario*& scenario) const;

private:
    TList<TNetScenario> scenarios_;
};

} // namespace model
