#include "examples/tools/sevensegmentdecoder.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "components/wire.h"
#include "examples/tools/examplebuilder.h"
#include "model/inputport.h"
#include "model/xmlwriter.h"

namespace {

// The four input bits: A has weight 8, B 4, C 2, D 1.
enum EBit { BIT_A, BIT_B, BIT_C, BIT_D };

// A literal: one input bit, or a product term's output; negated on the gate pin it feeds.
struct CLiteral {
    bool term;
    int index;
    bool negated;
};
constexpr CLiteral Bit(EBit bit, bool negated = false) {
    return {false, bit, negated};
}
constexpr CLiteral Term(int index) {
    return {true, index, false};
}

// The product terms of the and-plane.
const std::vector<std::vector<CLiteral>> kTerms = {
    {Bit(BIT_B, true), Bit(BIT_D, true)},        // 0: B'D'
    {Bit(BIT_B), Bit(BIT_D)},                    // 1: BD
    {Bit(BIT_C, true), Bit(BIT_D, true)},        // 2: C'D'
    {Bit(BIT_C), Bit(BIT_D)},                    // 3: CD
    {Bit(BIT_C), Bit(BIT_D, true)},              // 4: CD'
    {Bit(BIT_B, true), Bit(BIT_C)},              // 5: B'C
    {Bit(BIT_B), Bit(BIT_C, true), Bit(BIT_D)},  // 6: BC'D
    {Bit(BIT_B), Bit(BIT_D, true)},              // 7: BD'
    {Bit(BIT_B), Bit(BIT_C, true)},              // 8: BC'
};

// Each segment a..g: the first or-gate's inputs and those of a second one that also takes the
// first one's result (empty when one gate suffices). Digits 10 to 15 are not decoded.
struct CSegment {
    std::vector<CLiteral> first;
    std::vector<CLiteral> second;
};
const std::vector<CSegment> kSegments = {
    {{Bit(BIT_C), Term(0), Term(1)}, {Bit(BIT_A)}},        // a
    {{Term(2), Term(3), Bit(BIT_B, true)}, {}},            // b
    {{Bit(BIT_D), Bit(BIT_C, true), Bit(BIT_B)}, {}},      // c
    {{Term(4), Term(0), Term(5)}, {Term(6), Bit(BIT_A)}},  // d
    {{Term(4), Term(0)}, {}},                              // e
    {{Term(2), Term(7), Term(8)}, {Bit(BIT_A)}},           // f
    {{Term(4), Term(5), Term(8)}, {Bit(BIT_A)}},           // g
};

constexpr int kBusX = 200;  // line of A; B, C, D follow 40 apart
constexpr int kSwitchY = 160;
constexpr int kAndX = 440;
constexpr int kAndY = 240;
constexpr int kAndPitch = 60;
constexpr int kTermX = 520;  // line of the last term; earlier terms lie further right
constexpr int kFirstOrX = 740;
constexpr int kSecondOrX = 840;
constexpr int kOrY = kAndY + kAndPitch * 9 + 20;
constexpr int kOrPitch = 80;
constexpr int kRouteX = 940;
constexpr int kDisplayX = 1040;

int BusX(int bit) {
    return kBusX + 40 * bit;
}
int TermX(int term) {
    return kTermX + 20 * (static_cast<int>(kTerms.size()) - 1 - term);
}

// Taps on the vertical lines, collected first so that each line's own path ends at its lowest
// tap and every other tap becomes a branch.
class CLines {
public:
    void Add(const CLiteral& literal, const CPoint& pin) {
        (literal.term ? m_terms : m_bits)[literal.index].push_back(pin);
    }
    // A line from `start` over to column x, down to the lowest tap, with a branch to each other.
    static CWire* Draw(CExampleBuilder& b, const CPoint& start, int x, std::vector<CPoint> pins) {
        std::sort(pins.begin(), pins.end(),
                  [](const CPoint& p, const CPoint& q) { return p.y > q.y; });
        std::vector<CPoint> path{start};
        if (start.x != x) {
            path.push_back({x, start.y});
        }
        path.push_back({x, pins[0].y});
        path.push_back(pins[0]);
        CWire* wire = b.Wire(path);
        for (std::size_t i = 1; i < pins.size(); ++i) {
            b.Branch(wire, {{x, pins[i].y}, pins[i]});
        }
        return wire;
    }
    const std::vector<CPoint>& BitPins(int bit) const { return m_bits.at(bit); }
    const std::vector<CPoint>& TermPins(int term) const { return m_terms.at(term); }

private:
    std::map<int, std::vector<CPoint>> m_bits;
    std::map<int, std::vector<CPoint>> m_terms;
};

}  // namespace

std::string SevenSegmentDecoder() {
    auto root = std::make_unique<CComplexComponent>(nullptr, CComponentFrame(), "Schaltung");
    CExampleBuilder b(root.get());
    b.Label(30, 0, "Siebensegment-Decoder: die Schalter stellen eine Ziffer 0 bis 9 ein.");
    b.Label(30, 20, "Simulieren und die Schalter anklicken (Wertigkeit 8, 4, 2, 1 von links).");
    b.Label(20, 160, "8 4 2 1:");
    b.Label(kAndX - 20, kAndY - 30, "Und-Ebene: ein Gatter je Produktterm");
    b.Label(kFirstOrX - 180, kOrY - 30, "Oder-Ebene: ein Segment je Zeile");

    CIoDevice* switches[4];
    for (int bit = 0; bit < 4; ++bit) {
        switches[bit] =
            b.Device(DEVICE_SWITCH, BusX(bit) - 30, kSwitchY, std::string(1, "ABCD"[bit]));
    }
    // The number display hangs upside down above the switches, so its inputs face them with
    // weight 8 on the left.
    CIoDevice* value = b.Device(DEVICE_NUMBER_DISPLAY, 250, 60, "Wert");
    value->Rotate();
    value->Rotate();

    std::vector<CGate*> ands;
    CLines lines;
    for (std::size_t t = 0; t < kTerms.size(); ++t) {
        CGate* gate = b.Gate(GATE_AND, kAndX, kAndY + kAndPitch * static_cast<int>(t));
        for (std::size_t k = 0; k < kTerms[t].size(); ++k) {
            gate->m_inputs[k]->m_bNegated = kTerms[t][k].negated;
            lines.Add(kTerms[t][k], In(gate, k));
        }
        ands.push_back(gate);
    }
    CIoDevice* display = b.Device(DEVICE_SEVEN_SEGMENT, kDisplayX, kAndY, "Anzeige");
    for (std::size_t s = 0; s < kSegments.size(); ++s) {
        const int y = kOrY + kOrPitch * static_cast<int>(s);
        CGate* first = b.Gate(GATE_OR, kFirstOrX, y);
        for (std::size_t k = 0; k < kSegments[s].first.size(); ++k) {
            first->m_inputs[k]->m_bNegated = kSegments[s].first[k].negated;
            lines.Add(kSegments[s].first[k], In(first, k));
        }
        CPoint result = Out(first, 0);
        if (!kSegments[s].second.empty()) {
            CGate* second = b.Gate(GATE_OR, kSecondOrX, y + 30);
            b.Wire({result,
                    {result.x + 20, result.y},
                    {result.x + 20, In(second, 0).y},
                    In(second, 0)});
            for (std::size_t k = 0; k < kSegments[s].second.size(); ++k) {
                second->m_inputs[k + 1]->m_bNegated = kSegments[s].second[k].negated;
                lines.Add(kSegments[s].second[k], In(second, k + 1));
            }
            result = Out(second, 0);
        }
        const CPoint pin = In(display, s);
        const int x = kRouteX + 10 * static_cast<int>(s);
        b.Wire({result, {x, result.y}, {x, pin.y}, pin});
        b.Label(kSecondOrX + 60, y, std::string(1, static_cast<char>('a' + s)));
    }

    // Each bit's line runs down from its switch; a branch climbs to the number display.
    const int climb[4] = {120, 140, 0, 130};
    for (int bit = 0; bit < 4; ++bit) {
        const CPoint out = Out(switches[bit], 0);
        CWire* wire = CLines::Draw(b, out, out.x, lines.BitPins(bit));
        const CPoint pin = In(value, bit);
        if (pin.x == out.x) {
            b.Branch(wire, {out, pin});
        } else {
            b.Branch(wire, {out, {out.x, climb[bit]}, {pin.x, climb[bit]}, pin});
        }
    }
    for (std::size_t t = 0; t < ands.size(); ++t) {
        CLines::Draw(b, Out(ands[t], 0), TermX(static_cast<int>(t)),
                     lines.TermPins(static_cast<int>(t)));
    }
    b.Finish();
    return DocumentToXml(root.get());
}
