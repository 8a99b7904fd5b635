/*
 * Saves and restores a running simulation by walking the component tree in pre-order. Take records
 * each component's address and its state as one flat list of ints, then adds the simulator's state
 * and time. Restore first compares the addresses and writes only if the whole tree matches. Saving
 * and loading share VisitState, so their order cannot drift apart.
 */
#include "document/simsnapshot.h"

#include "components/iodevice.h"
#include "components/sequentialdevice.h"
#include "components/wire.h"
#include "model/outputport.h"

namespace {

// Visits every field a simulation changes, in one fixed order, for saving and for loading.
template <typename Visit>
void VisitState(CComponent* component, Visit&& visit) {
    // The ints carry no labels; position alone tells them apart. A CIoDevice with two outputs
    // takes four: two output levels, m_nState, m_bClockPhase.
    for (COutputPort* out : component->m_outputs) {
        visit(out->m_nLevel);
    }
    if (auto* device = dynamic_cast<CIoDevice*>(component)) {
        visit(device->m_nState);
        visit(device->m_bClockPhase);
    } else if (auto* device = dynamic_cast<CSequentialDevice*>(component)) {
        visit(device->m_nFlipFlopState);
        // Cell counts are not stored, so loading relies on the arrays having the same sizes as
        // when they were taken.
        for (auto& stage : device->m_shiftCells) {
            for (int& cell : stage) {
                visit(cell);
            }
        }
        visit(device->m_nLastClock);
        for (auto& bit : device->m_ramCells) {
            for (int& cell : bit) {
                visit(cell);
            }
        }
        visit(device->m_nLastWrite);
        visit(device->m_nChipSelect);
        visit(device->m_nAddress);
    } else if (auto* wire = dynamic_cast<CWire*>(component)) {
        visit(wire->m_nLastLevel);
    }
}

// A parent comes before its children, and children follow in list order, so reordering siblings
// also makes Restore refuse.
template <typename F>
void PreOrder(CComponent* component, F&& f) {
    f(component);
    for (CComponent* child : component->m_children) {
        PreOrder(child, f);
    }
}

}  // namespace

CSimSnapshot CSimSnapshot::Take(CComponent* level, const CSimulator& sim) {
    CSimSnapshot snapshot;
    PreOrder(level, [&snapshot](CComponent* c) {
        snapshot.m_components.push_back(c);
        VisitState(c, [&snapshot](int& field) { snapshot.m_values.push_back(field); });
    });
    snapshot.m_pSim = sim.SaveState();
    snapshot.m_nTime = sim.GetTime();
    return snapshot;
}

bool CSimSnapshot::Restore(CComponent* level, CSimulator& sim) const {
    std::size_t index = 0;
    bool same = true;
    PreOrder(level, [&](CComponent* c) {
        // The bounds test comes before the access, since the tree may have grown. Counting goes on
        // after a mismatch.
        same = same && index < m_components.size() && m_components[index] == c;
        ++index;
    });
    // The count catches a tree that lost components at its end: three saved and two visited leaves
    // index at 2.
    if (!same || index != m_components.size()) {
        return false;
    }
    // One pointer runs through the values across all components, advancing once per visited field.
    const int* value = m_values.data();
    PreOrder(level, [&value](CComponent* c) { VisitState(c, [&value](int& field) { field = *value++; }); });
    sim.RestoreState(*m_pSim);
    return true;
}

// Capacities count rather than sizes, because reserved memory is held too.
std::size_t CSimSnapshot::GetBytes() const {
    return sizeof(*this) + m_components.capacity() * sizeof(const CComponent*) +
           m_values.capacity() * sizeof(int) + CSimulator::GetStateBytes(*m_pSim);
}
