#pragma once

#include <map>
#include <string>
#include <vector>

class CComponent;

// What a solution is built of, ICs looked into: how often each kind occurs (by the type name
// of the circuit file), how many parts and how many gates. Wires, labels, pins and the ICs
// themselves are no parts: they carry and name signals, the logic is in what they hold.
// Splitters and tunnels are wiring too: they are no parts, but their kinds are counted, so
// that a table may allow them or not.
class CPartCensus {
public:
    explicit CPartCensus(const CComponent* level);

    // The kinds in the order of their first occurrence, each with its count.
    const std::vector<std::pair<std::string, int>>& GetKinds() const { return m_kinds; }
    int GetParts() const { return m_nParts; }
    int GetGates() const { return m_nGates; }

    // The German messages for each broken rule: kinds outside `allowed` (none when it is
    // empty) and counts above the limits (-1 for none). Empty when the solution keeps them.
    std::vector<std::string> Check(const std::vector<std::string>& allowed, int maxParts,
                                   int maxGates) const;

private:
    void Count(const CComponent* level);
    void AddKind(const std::string& kind);

    std::vector<std::pair<std::string, int>> m_kinds;
    int m_nParts = 0;
    int m_nGates = 0;
};
