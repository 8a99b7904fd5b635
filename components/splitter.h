#pragma once

#include <string>
#include <vector>

#include "components/wiringresolver.h"
#include "model/component.h"
#include "sim/busvalue.h"

class CCircuitReader;

// Bits `low` to `high` of a splitter's combined end, in that order, on one split end.
struct CBitRange {
    int low = 0;
    int high = 0;
    int Width() const { return high - low + 1; }
    friend bool operator==(const CBitRange&, const CBitRange&) = default;
};

// The splitter ("Verteiler"): a combined end of a bus and split ends that each carry one bit
// or a range of its bits. It is wiring: which side drives is found by the connection rebuild
// (ResolveWiring), per end, and the splitter copies the bits across without delay.
//
// Each end is a pair of ports at one place, input i and output i (end 0 the combined one):
// the rebuild links the input of a driven end and the output of an end it drives; the other
// stays unlinked. A split end's ports are named after their bits ("0-3", "5"), which is how
// the file keeps the ranges.
class CSplitter : public CComponent {
public:
    CSplitter(CComponent* parent, const CComponentFrame& frame, const std::string& id);
    CSplitter(CComponent* parent, CCircuitReader* reader);

    void Draw(CDC* dc) override;
    void Simulate(CSimulator* sim) override;
    // The rebuild makes its links itself: the splitter gives no points to match.
    void CollectConnectionPoints(std::vector<CConnectionPoint>& points) override;
    std::string ToXml(CIdMap* map, int depth) override;
    unsigned GetCommandId() const override;
    ComponentKind GetKind() const override { return ComponentKind::SPLITTER; }
    static bool HasKind(ComponentKind kind) { return kind == ComponentKind::SPLITTER; }

    // New ports for a combined end of `width` bits and these split ends; the ranges must be
    // valid (CheckRanges), the links go.
    void Configure(int width, const std::vector<CBitRange>& ends);
    int GetBusWidth() const { return m_nWidth; }
    const std::vector<CBitRange>& GetEnds() const { return m_ends; }

    // The ranges of `count` ends that share `width` bits evenly, lowest bits first.
    static std::vector<CBitRange> EvenRanges(int width, int count);
    // Empty when the ranges fit a bus of `width` (each inside it, none overlapping), else a
    // German sentence that says why not.
    static std::string CheckRanges(int width, const std::vector<CBitRange>& ends);
    // "0-3 4-7" and back; false for a text that is no list of ranges.
    static std::string RangesToText(const std::vector<CBitRange>& ends);
    static bool RangesFromText(const std::string& text, std::vector<CBitRange>* ends);

    // The value the output of end `end` carries now, read from the inputs across.
    CBusValue Evaluate(std::size_t end) const;
    // The rebuild's notes of what each end drives, made afresh.
    std::vector<CEndDrive>& ResetDrives() { return m_drives; }

private:
    void CreatePorts();
    // After reading: the settings from the ports; ports that fit no splitter are made anew.
    void TakeSettingsFromPorts();

    int m_nWidth = 8;
    std::vector<CBitRange> m_ends;
    std::vector<CEndDrive> m_drives;
};
