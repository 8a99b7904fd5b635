#pragma once

#include <ostream>
#include <vector>

#include "timeline/vcdwriter.h"

class CComponent;
class COutputPort;

// The Value Change Dump of a run: one variable per output port that is not a wire's (of the
// port's width), named after its component's id and name and the port's name, one scope per IC.
class CVcdPortSampler {
public:
    CVcdPortSampler(std::ostream& out, CComponent* root);
    // Writes the changes since the last call (every value at the first) at `time`.
    void Sample(int time);

private:
    void DeclareScope(CComponent* level, const std::string& name);

    CVcdWriter m_writer;
    std::vector<const COutputPort*> m_ports;
    std::vector<int> m_values;
    // Ports wider than one bit are vector variables of their bits.
    bool m_bBuses = false;
    std::vector<CBusValue> m_buses;
};
