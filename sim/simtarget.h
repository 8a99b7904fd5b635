#pragma once

class CSimulator;

// What an event wakes. The simulator knows nothing else of its targets: it calls Simulate
// when an event falls due.
class CSimTarget {
public:
    virtual void Simulate(CSimulator* sim) = 0;

protected:
    ~CSimTarget() = default;
};
