#pragma once

#include <ostream>
#include <string>
#include <vector>

class CComponent;
class COutputPort;

// A Value Change Dump of a run: one variable per output port that is not a wire's, named
// after its component's id and name and the port's name, one scope per IC. Levels 0 and 1
// are written as such, undefined as x and open as z. Time is the simulator's, in ms.
class CVcdWriter {
public:
    CVcdWriter(std::ostream& out, CComponent* root);
    // Writes the changes since the last call (every value at the first) at `time`.
    void Sample(int time);

private:
    struct Variable {
        const COutputPort* port;
        std::string code;
        char last;
    };

    void DeclareScope(CComponent* level, const std::string& name);

    std::ostream& m_out;
    std::vector<Variable> m_variables;
    bool m_bStarted = false;
    int m_nLastTime = -1;
};
