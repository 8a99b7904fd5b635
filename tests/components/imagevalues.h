#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "components/complexcomponent.h"
#include "components/librarydevice.h"
#include "components/simimage.h"
#include "components/tunnel.h"
#include "components/wire.h"
#include "model/outputport.h"
#include "sim/simulator.h"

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

// A level's simulation on its objects or wholly on a simulation image, started at once, that
// records every delivery as (child number, time), -1 for a target that is no child of the
// level, and counts the tunnels' deliveries.
class CRecordedSimulation {
public:
    CRecordedSimulation(CComplexComponent* root, bool image) {
        for (const CComponent* child : root->m_children)
            m_numbers.emplace(child, static_cast<int>(m_numbers.size()));
        if (image)
            m_image = std::make_unique<CSimImage>(root);
        sim.SetDeliveryObserver([this](const CSimTarget* target, int time) {
            const CSimTarget* component = m_image ? m_image->ComponentOf(target) : target;
            const auto found = m_numbers.find(component);
            deliveries.emplace_back(found == m_numbers.end() ? -1 : found->second, time);
            if (dynamic_cast<const CTunnel*>(static_cast<const CComponent*>(component)) != nullptr)
                ++tunnelDeliveries;
        });
        if (m_image) {
            m_image->Simulate(&sim);
        } else {
            root->Simulate(&sim);
        }
    }
    CRecordedSimulation(const CRecordedSimulation&) = delete;
    CRecordedSimulation& operator=(const CRecordedSimulation&) = delete;

    // The image goes: its levels are written back to the objects.
    void EndImage() { m_image.reset(); }

    CSimulator sim;
    std::vector<std::pair<int, int>> deliveries;
    std::size_t tunnelDeliveries = 0;

private:
    std::map<const void*, int> m_numbers;
    std::unique_ptr<CSimImage> m_image;
};
