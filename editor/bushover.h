#pragma once

#include <string>

class CComponent;

// What the status bar and a tooltip say of the part under the mouse when it is a bus or a
// wire whose pins disagree in width; both empty over anything else.
struct CBusHover {
    std::string status;
    std::string tip;
    friend bool operator==(const CBusHover&, const CBusHover&) = default;
};
CBusHover BusHoverOf(const CComponent* component);
