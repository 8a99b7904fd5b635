#pragma once

#include <vector>

class CComponent;

// What a change of the circuit touched, as flags of one notice: each listener does only the
// work its part needs.
// Components came, went, moved or turned: the links of the level may differ.
constexpr unsigned CHANGE_STRUCTURE = 1u << 0;
// Ports came, went or had their negation set or taken away.
constexpr unsigned CHANGE_PORTS = 1u << 1;
// Names and label texts.
constexpr unsigned CHANGE_NAMES = 1u << 2;
// What a RAM, shift register or clock stores.
constexpr unsigned CHANGE_CONTENTS = 1u << 3;
// Levels only (a replayed row of a test table): nothing the links or the image depend on.
constexpr unsigned CHANGE_LEVELS = 1u << 4;
// Another level of the tree is edited now (entering or leaving an IC).
constexpr unsigned CHANGE_LEVEL_SHOWN = 1u << 5;
// A new tree replaced the whole old one (new, opened or recovered document).
constexpr unsigned CHANGE_TREE = 1u << 6;

// The changes after which the connections of the edited level are built again.
constexpr unsigned CHANGE_LINKS = CHANGE_STRUCTURE | CHANGE_PORTS;

// One who keeps something derived from the circuit (the simulation image, the timing
// diagram's rewind, the paint index) and must hear of every change of it.
class CChangeListener {
public:
    virtual ~CChangeListener() = default;

    // Nothing has changed yet: what must not outlive the old circuit goes now.
    virtual void BeforeChange(unsigned /*what*/) {}
    // The change is made, and the connections are built again when it touched the links.
    virtual void AfterChange(unsigned /*what*/) {}
    // Components about to be destroyed, each standing for everything inside it.
    virtual void BeforeDestroy(const std::vector<CComponent*>& /*doomed*/) {}
};
