#pragma once

#include <string>
#include <vector>

#include "components/wiringresolver.h"
#include "model/component.h"
#include "sim/busvalue.h"

class CCircuitReader;

// The tunnel ("Tunnel"): a named connection point. All tunnels of one name on one circuit
// level are one connection, so a net continues wherever its name appears; they never join
// across IC levels. It is wiring: the connection rebuild (ResolveWiring) finds the one tunnel
// of a name whose net is driven, links its input and the others' outputs, and that tunnel
// passes every change on to the others without delay. The width is the net's.
class CTunnel : public CComponent {
public:
    CTunnel(CComponent* parent, const CComponentFrame& frame, const std::string& id);
    CTunnel(CComponent* parent, CCircuitReader* reader);

    void Draw(CDC* dc) override;
    void Simulate(CSimulator* sim) override;
    // The rebuild makes its links itself: the tunnel gives no points to match.
    void CollectConnectionPoints(std::vector<CConnectionPoint>& points) override;
    std::string ToXml(CIdMap* map, int depth) override;
    unsigned GetCommandId() const override;
    ComponentKind GetKind() const override { return ComponentKind::TUNNEL; }
    static bool HasKind(ComponentKind kind) { return kind == ComponentKind::TUNNEL; }

    // Both ports to `width` bits.
    void SetBusWidth(int width);
    int GetBusWidth() const;

    // Set by the rebuild on each tunnel whose net brings bits to the name: the tunnels it
    // feeds and every such source with the bits it brings (empty when found from the links:
    // then this tunnel's input is the value). Not owned; empty on every other tunnel.
    std::vector<CTunnel*> m_feeds;
    std::vector<std::pair<CTunnel*, std::uint64_t>> m_sources;
    // The rebuild's note of what this tunnel drives, made afresh.
    std::vector<CEndDrive>& ResetDrives() {
        m_bGiven = false;
        return m_drives;
    }
    const std::vector<CEndDrive>& Drives() const { return m_drives; }
    // Whether m_feeds is known. A level read from a file keeps its links until it is edited
    // (an IC's inside): then the feeds are found from the links at the first evaluation.
    bool m_bFeedsFound = false;

    // Finds m_feeds from the links unless known: what the first evaluation does.
    void FindFeeds();

private:
    void CreatePorts();
    // The name's value as this tunnel drives it, with what other ends add on its net.
    void Give(const CBusValue& value, CSimulator* sim);

    std::vector<CEndDrive> m_drives;
    // What the name brought last, kept for when another end on this net changes.
    CBusValue m_given;
    bool m_bGiven = false;
};
