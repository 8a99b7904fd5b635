#pragma once

#include <cstdint>
#include <iterator>
#include <vector>

#include "components/complexcomponent.h"
#include "components/librarydevice.h"
#include "components/wire.h"
#include "model/outputport.h"

// What a level's children show after a tick, for comparing a run on the simulation image with
// one on the objects: every output's value (bus planes or level), every wire's last level and
// every library part's state words. Splitters are left out: an end of theirs that drives
// nothing is not evaluated on the objects, so it reads apart on the image.
inline void AddImageValues(const CComponent* root, std::vector<std::uint64_t>& values) {
    for (const CComponent* child : root->m_children) {
        if (child->GetKind() == ComponentKind::SPLITTER)
            continue;
        for (const COutputPort* out : child->m_outputs) {
            const CBusValue bus = out->GetBus();
            values.insert(values.end(), {bus.value, bus.undefined, bus.open});
        }
        if (const auto* wire = KindCast<CWire>(const_cast<CComponent*>(child)))
            values.push_back(static_cast<std::uint64_t>(wire->GetLastLevel()));
        if (const auto* part = dynamic_cast<const CLibraryDevice*>(child))
            values.insert(values.end(), std::begin(part->m_state.words),
                          std::end(part->m_state.words));
    }
}
