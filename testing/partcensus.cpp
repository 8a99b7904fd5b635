/*
 * Counts what a circuit is built of and compares the counts with a table's rules. The constructor
 * does the whole count, going down into ICs and adding to the same totals, and Check afterwards
 * only reads them, so one census can be checked against several sets of rules.
 */
#include "testing/partcensus.h"

#include <algorithm>

#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "components/librarydevice.h"
#include "components/sequentialdevice.h"

CPartCensus::CPartCensus(const CComponent* level) {
    Count(level);
}

// An IC is counted by its content at each place it occurs: one gate beside two ICs of three gates
// each makes seven gates.
void CPartCensus::Count(const CComponent* level) {
    for (const CComponent* child : level->m_children) {
        std::string kind;
        if (const auto* gate = KindCast<CGate>(child)) {
            // The type name is the key that Check compares with the table's allowed kinds, so both
            // must be spelled alike.
            kind = CGate::TypeName(gate->m_nKind);
            ++m_nGates;
        } else if (const auto* device = KindCast<CIoDevice>(child)) {
            if (device->m_nKind == DEVICE_LABEL || device->m_nKind == DEVICE_INPUT_PIN ||
                device->m_nKind == DEVICE_OUTPUT_PIN) {
                continue;
            }
            kind = CIoDevice::TypeName(device->m_nKind);
        } else if (const auto* sequential = KindCast<CSequentialDevice>(child)) {
            kind = CSequentialDevice::TypeName(sequential->m_nKind);
        } else if (const auto* library = KindCast<CLibraryDevice>(child)) {
            kind = library->Info().typeName;
        } else if (KindCast<CComplexComponent>(child) != nullptr) {
            Count(child);
            continue;
        } else if (child->GetKind() == ComponentKind::SPLITTER ||
                   child->GetKind() == ComponentKind::TUNNEL) {
            // Wiring like a wire: a kind that may be allowed or not, but no part of its own.
            AddKind(child->GetKind() == ComponentKind::SPLITTER ? "splitter" : "tunnel");
            continue;
        } else {
            continue;
        }
        // Only real parts get here, as the other branches continue first. A gate raises both
        // totals, so it counts against both limits.
        ++m_nParts;
        AddKind(kind);
    }
}

void CPartCensus::AddKind(const std::string& kind) {
    // A linear search in a vector keeps the kinds in order of first occurrence, which is also the
    // order in Check's message; a map would sort them.
    const auto it = std::find_if(m_kinds.begin(), m_kinds.end(),
                                 [&kind](const auto& entry) { return entry.first == kind; });
    if (it == m_kinds.end()) {
        m_kinds.emplace_back(kind, 1);
    } else {
        ++it->second;
    }
}

// The rules are tested independently, so one solution can get up to three messages.
std::vector<std::string> CPartCensus::Check(const std::vector<std::string>& allowed, int maxParts,
                                            int maxGates) const {
    std::vector<std::string> messages;
    if (!allowed.empty()) {
        std::string found;
        for (const auto& [kind, count] : m_kinds) {
            if (std::find(allowed.begin(), allowed.end(), kind) == allowed.end()) {
                found += (found.empty() ? "" : ", ") + kind + " (" + std::to_string(count) + ")";
            }
        }
        if (!found.empty()) {
            messages.push_back("Die Schaltung verwendet nicht erlaubte Bauteile: " + found + ".");
        }
    }
    // The limit itself is still allowed: 10 parts pass a limit of 10, 11 do not. A limit of 0
    // forbids parts altogether, while a negative one switches the rule off.
    if (maxParts >= 0 && m_nParts > maxParts) {
        messages.push_back("Die Schaltung hat " + std::to_string(m_nParts) +
                           " Bauteile, erlaubt sind höchstens " + std::to_string(maxParts) + ".");
    }
    if (maxGates >= 0 && m_nGates > maxGates) {
        messages.push_back("Die Schaltung hat " + std::to_string(m_nGates) +
                           " Gatter, erlaubt sind höchstens " + std::to_string(maxGates) + ".");
    }
    return messages;
}
