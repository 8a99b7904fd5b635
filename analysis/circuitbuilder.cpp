#include "analysis/circuitbuilder.h"

#include <algorithm>
#include <set>

#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "components/readcircuit.h"
#include "components/rebuildconnections.h"
#include "components/wire.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "model/xmlwriter.h"
#include "testing/testrunner.h"

namespace {

// The editor's placeholder id of a component that was never saved.
const char kNewId[] = "X";
// Horizontal distance from one gate column to the next: room for three bends between them.
constexpr int kColumn = 90;
// Height of one gate's band.
constexpr int kBand = 50;
constexpr int kSwitchPitch = 60;
// The size a label's first drawing gives it in the 12-point monospaced face.
constexpr int kLabelCharWidth = 10;
constexpr int kLabelHeight = 18;

void AddLabel(CComplexComponent* level, int x, int y, const std::string& text) {
    auto* label = new CIoDevice(level, CComponentFrame(x, y), kNewId, DEVICE_LABEL);
    label->SetName(text);
    label->m_pFrame->width = kLabelCharWidth * static_cast<int>(text.size());
    label->m_pFrame->height = kLabelHeight;
    level->AddChild(label);
}

CPoint InPoint(const CComponent* c, std::size_t i) {
    return c->m_inputs[i]->GetConnectionPoint();
}
CPoint OutPoint(const CComponent* c) {
    return c->m_outputs[0]->GetConnectionPoint();
}

// A vertical line that taps are drawn from: an input's line or a term's track.
struct Line {
    CWire* wire = nullptr;
    int x = 0;
    int top = 0;
    int bottom = 0;
    bool drawn = false;
};

class Builder {
public:
    Builder(CComplexComponent* level, EGateSet set) : m_pLevel(level), m_set(set) {}

    CGate* Gate(int kind, int x, int y, bool negated) {
        auto* gate = new CGate(m_pLevel, CComponentFrame(x, y), kNewId, kind);
        gate->m_outputs[0]->m_bNegated = negated;
        m_pLevel->AddChild(gate);
        return gate;
    }
    CWire* NewWire() {
        auto* wire = new CWire(m_pLevel, CComponentFrame(0, 0), kNewId);
        m_pLevel->AddChild(wire);
        return wire;
    }
    // A path of horizontal and vertical pieces.
    void Path(CWire* wire, const std::vector<CPoint>& points) {
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            if (points[i] != points[i + 1]) {
                wire->AddSegment(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
            }
        }
    }
    // From an output to an input: across, down or up in the gap at `bendX`, across again.
    void Connect(const CPoint& from, const CPoint& to, int bendX) {
        CWire* wire = NewWire();
        if (from.y == to.y) {
            Path(wire, {from, to});
        } else {
            Path(wire, {from, {bendX, from.y}, {bendX, to.y}, to});
        }
    }

    int GateKind(bool product) const {
        switch (m_set) {
            case EGateSet::NandOnly:
                return GATE_AND;
            case EGateSet::NorOnly:
                return GATE_OR;
            default:
                return product ? GATE_AND : GATE_OR;
        }
    }
    bool Negated() const { return m_set != EGateSet::AndOrNot; }
    // Columns a block of `depth` levels spans: NAND and NOR trees need an inverter per level.
    int Span(int depth) const { return (depth - 1) * (Negated() ? 2 : 1); }

    // A gate of `leaves` inputs as a tree of three-input gates whose leaves all stand in
    // column `x`, from row `y` down; returns its output gate and fills the leaves' input points.
    CGate* Block(bool product, int leaves, int x, int y, std::vector<CPoint>& inputs) {
        int depth = 1;
        for (int capacity = 3; capacity < leaves; capacity *= 3) {
            ++depth;
        }
        return Tree(product, leaves, depth, x, y, inputs);
    }
    static int Height(int leaves, int depth) {
        if (depth == 1) {
            return kBand;
        }
        int below = 1;
        for (int d = 1; d < depth; ++d) {
            below *= 3;
        }
        int height = 0;
        for (int left = leaves; left > 0; left -= below) {
            height += Height(std::min(left, below), depth - 1);
        }
        return height;
    }
    CGate* Tree(bool product, int leaves, int depth, int x, int y, std::vector<CPoint>& inputs) {
        const int kind = GateKind(product);
        if (depth == 1) {
            CGate* gate = Gate(kind, x, y, Negated());
            for (int i = 0; i < leaves; ++i) {
                inputs.push_back(InPoint(gate, static_cast<std::size_t>(i)));
            }
            return gate;
        }
        int below = 1;
        for (int d = 1; d < depth; ++d) {
            below *= 3;
        }
        std::vector<CPoint> outputs;
        int row = y;
        const int outX = x + Span(depth) * kColumn;
        const int subOutX = outX - kColumn;
        for (int left = leaves; left > 0; left -= below) {
            const int part = std::min(left, below);
            CGate* sub = Tree(product, part, depth - 1, x, row, inputs);
            CPoint out = OutPoint(sub);
            if (Negated()) {
                // NAND of a group, inverted, is its AND (NOR likewise its OR).
                CGate* inverter = Gate(kind, subOutX, out.y - 10, true);
                Connect(out, InPoint(inverter, 0), out.x + 10);
                out = OutPoint(inverter);
            }
            outputs.push_back(out);
            row += Height(part, depth - 1);
        }
        CGate* gate = Gate(kind, outX, y, Negated());
        for (std::size_t j = 0; j < outputs.size(); ++j) {
            Connect(outputs[j], InPoint(gate, j), outputs[j].x + 10 + 10 * static_cast<int>(j));
        }
        return gate;
    }
    int BlockHeight(int leaves) const {
        int depth = 1;
        for (int capacity = 3; capacity < leaves; capacity *= 3) {
            ++depth;
        }
        return Height(std::max(leaves, 1), depth);
    }
    int BlockSpan(int leaves) const {
        int depth = 1;
        for (int capacity = 3; capacity < leaves; capacity *= 3) {
            ++depth;
        }
        return Span(depth);
    }

    // A tap from a vertical line to an input point on its right.
    void Tap(Line& line, const CPoint& to) {
        line.bottom = std::max(line.bottom, to.y);
        m_taps.emplace_back(&line, to);
    }
    void DrawLines(std::vector<Line*> lines) {
        for (Line* line : lines) {
            if (line->wire == nullptr || line->bottom <= line->top) {
                continue;
            }
            // The line first, so that every tap meets it as a junction.
            Path(line->wire, {{line->x, line->top}, {line->x, line->bottom}});
        }
        for (auto& [line, to] : m_taps) {
            if (to.y == line->bottom || to.y == line->top) {
                Path(line->wire, {{line->x, to.y}, to});
            } else {
                Path(line->wire, {{line->x, to.y}, to});
            }
        }
    }

    CComplexComponent* m_pLevel;
    EGateSet m_set;
    std::vector<std::pair<Line*, CPoint>> m_taps;
};

}  // namespace

std::unique_ptr<CComplexComponent> CCircuitBuilder::Build(const CLogicFunction& function,
                                                          EGateSet set, EForm form,
                                                          std::string& error) {
    const int n = function.Inputs();
    if (n > MAX_INPUTS) {
        error = "Gebaut werden Schaltungen mit höchstens " + std::to_string(MAX_INPUTS) +
                " Eingängen.\n";
        return nullptr;
    }
    if (function.m_outputs.empty()) {
        error = "Es gibt keinen Ausgang, den die Schaltung zeigen könnte.\n";
        return nullptr;
    }
    if (set == EGateSet::NandOnly) {
        form = EForm::Disjunctive;
    } else if (set == EGateSet::NorOnly) {
        form = EForm::Conjunctive;
    }
    const bool sum = form == EForm::Disjunctive;
    const std::vector<CMinimalForm> forms = function.Minimize(form, true);

    auto root = std::make_unique<CComplexComponent>(nullptr, CComponentFrame(), "Schaltung");
    Builder b(root.get(), set);

    // The distinct terms and whether an input is needed inverted.
    std::vector<CCube> terms;
    std::vector<std::vector<std::size_t>> termsOf(forms.size());
    std::vector<bool> inverted(static_cast<std::size_t>(n), false);
    for (std::size_t o = 0; o < forms.size(); ++o) {
        for (const CCube& cube : forms[o].terms) {
            auto found = std::find(terms.begin(), terms.end(), cube);
            if (found == terms.end()) {
                terms.push_back(cube);
                found = terms.end() - 1;
            }
            termsOf[o].push_back(static_cast<std::size_t>(found - terms.begin()));
            for (int i = 0; i < n; ++i) {
                const std::uint32_t bit = 1u << (n - 1 - i);
                if ((cube.mask & bit) != 0 && (((cube.value & bit) == 0) == sum)) {
                    inverted[static_cast<std::size_t>(i)] = true;
                }
            }
        }
    }
    // A term of one literal needs no gate of its own in the plain gate set.
    auto direct = [&](const CCube& cube) {
        return set == EGateSet::AndOrNot && cube.Literals() == 1;
    };

    // Switches and their lines; each name stands on a label left of its switch, as in the
    // drawings of the examples.
    std::vector<Line> plain(static_cast<std::size_t>(n));
    std::vector<Line> negated(static_cast<std::size_t>(n));
    std::size_t longest = 0;
    for (const std::string& name : function.m_inputs) {
        longest = std::max(longest, name.size());
    }
    const int switchX = 30 + kLabelCharWidth * static_cast<int>(longest);
    int x = 20;
    int railX = 0;
    for (int i = 0; i < n; ++i) {
        const std::string& name = function.m_inputs[static_cast<std::size_t>(i)];
        auto* device = new CIoDevice(root.get(), CComponentFrame(switchX, 20 + kSwitchPitch * i),
                                     kNewId, DEVICE_SWITCH);
        device->SetName(name);
        root->AddChild(device);
        AddLabel(root.get(), switchX - 10 - kLabelCharWidth * static_cast<int>(name.size()),
                 20 + kSwitchPitch * i, name);
        const CPoint out = OutPoint(device);
        if (i == 0) {
            railX = out.x + 20;
        }
        x = railX + 100 * i;
        Line& p = plain[static_cast<std::size_t>(i)];
        p.wire = b.NewWire();
        p.x = x;
        p.top = p.bottom = out.y;
        b.Path(p.wire, {out, {x, out.y}});
        if (inverted[static_cast<std::size_t>(i)]) {
            CGate* inverter = b.Gate(set == EGateSet::NorOnly    ? GATE_OR
                                     : set == EGateSet::NandOnly ? GATE_AND
                                                                 : GATE_NOT,
                                     x + 20, out.y - 10, true);
            b.Path(p.wire, {{x, out.y}, InPoint(inverter, 0)});
            const CPoint inv = OutPoint(inverter);
            Line& q = negated[static_cast<std::size_t>(i)];
            q.wire = b.NewWire();
            q.x = x + 70;
            q.top = q.bottom = inv.y;
            b.Path(q.wire, {inv, {q.x, inv.y}});
        }
    }
    const int rightOfRails = railX + 100 * std::max(n - 1, 0) + 100;
    int row = 20 + kSwitchPitch * std::max(n, 1) + 20;

    // The terms' column.
    const int termX = rightOfRails + 20;
    std::vector<CPoint> termOut(terms.size());
    std::vector<int> termLine(terms.size(), -1);
    int termRight = termX;
    for (std::size_t t = 0; t < terms.size(); ++t) {
        const CCube& cube = terms[t];
        if (direct(cube) || cube.mask == 0) {
            continue;
        }
        std::vector<CPoint> inputs;
        CGate* gate = b.Block(sum, cube.Literals(), termX, row, inputs);
        std::size_t k = 0;
        for (int i = 0; i < n; ++i) {
            const std::uint32_t bit = 1u << (n - 1 - i);
            if ((cube.mask & bit) == 0) {
                continue;
            }
            const bool neg = ((cube.value & bit) == 0) == sum;
            b.Tap((neg ? negated : plain)[static_cast<std::size_t>(i)], inputs[k++]);
        }
        termOut[t] = OutPoint(gate);
        termRight = std::max(termRight, termOut[t].x);
        row += b.BlockHeight(cube.Literals());
    }
    // A track per gate-made term, between the terms and the outputs.
    std::vector<Line> tracks(terms.size());
    int trackX = termRight + 20;
    for (std::size_t t = 0; t < terms.size(); ++t) {
        if (direct(terms[t]) || terms[t].mask == 0) {
            continue;
        }
        tracks[t].wire = b.NewWire();
        tracks[t].x = trackX;
        tracks[t].top = tracks[t].bottom = termOut[t].y;
        b.Path(tracks[t].wire, {termOut[t], {trackX, termOut[t].y}});
        trackX += 10;
    }
    const int outputX = trackX + 20;
    struct Pending {
        CPoint out;
        Line* line = nullptr;
        int y = 0;
    };
    std::vector<Pending> results(forms.size());
    int outputRight = outputX + 40;
    row += 10;
    for (std::size_t o = 0; o < forms.size(); ++o) {
        const std::vector<std::size_t>& used = termsOf[o];
        const bool constant = used.empty() || terms[used[0]].mask == 0;
        // The level a constant output shows: a gate with no input gives 1 (and) or 0 (or).
        if (constant) {
            const bool one = used.empty() != sum;
            CGate* gate = nullptr;
            if (set == EGateSet::AndOrNot) {
                gate = b.Gate(one ? GATE_AND : GATE_OR, outputX, row, false);
            } else {
                const bool bare = set == EGateSet::NandOnly ? !one : one;
                gate = b.Gate(b.GateKind(true), outputX, row, true);
                if (!bare) {
                    const CPoint out = OutPoint(gate);
                    CGate* inverter = b.Gate(b.GateKind(true), outputX + kColumn, out.y - 10, true);
                    b.Connect(out, InPoint(inverter, 0), out.x + 10);
                    gate = inverter;
                }
            }
            results[o].out = OutPoint(gate);
            outputRight = std::max(outputRight, results[o].out.x);
            row += kBand + (set == EGateSet::AndOrNot ? 0 : 10);
            continue;
        }
        if (set == EGateSet::AndOrNot && used.size() == 1) {
            // One term is the output itself: its track, or the input's line.
            results[o].y = row + 10;
            const CCube& cube = terms[used[0]];
            if (direct(cube)) {
                const int i = n - 1 - __builtin_ctz(cube.mask);
                const bool neg = ((cube.value & cube.mask) == 0) == sum;
                results[o].line = &(neg ? negated : plain)[static_cast<std::size_t>(i)];
            } else {
                results[o].line = &tracks[used[0]];
            }
            row += 20;
            continue;
        }
        std::vector<CPoint> inputs;
        CGate* gate = b.Block(!sum, static_cast<int>(used.size()), outputX, row, inputs);
        for (std::size_t k = 0; k < used.size(); ++k) {
            const CCube& cube = terms[used[k]];
            if (direct(cube)) {
                const int i = n - 1 - __builtin_ctz(cube.mask);
                const bool neg = ((cube.value & cube.mask) == 0) == sum;
                b.Tap((neg ? negated : plain)[static_cast<std::size_t>(i)], inputs[k]);
            } else {
                b.Tap(tracks[used[k]], inputs[k]);
            }
        }
        results[o].out = OutPoint(gate);
        outputRight = std::max(outputRight, results[o].out.x);
        row += b.BlockHeight(static_cast<int>(used.size()));
    }
    // The LEDs in one column on the right.
    const int ledX = outputRight + 40;
    for (std::size_t o = 0; o < forms.size(); ++o) {
        const int y = results[o].line != nullptr ? results[o].y : results[o].out.y;
        auto* led = new CIoDevice(root.get(), CComponentFrame(ledX, y), kNewId, DEVICE_LED);
        root->AddChild(led);
        led->SetName(function.m_outputs[o]);
        // Placed so that its input lies on the row of what drives it.
        const CPoint in = InPoint(led, 0);
        led->Offset(0, y - in.y);
        AddLabel(root.get(), led->GetRect().right + 10, led->GetRect().top, function.m_outputs[o]);
        if (results[o].line != nullptr) {
            b.Tap(*results[o].line, InPoint(led, 0));
        } else {
            b.Path(b.NewWire(), {results[o].out, InPoint(led, 0)});
        }
    }
    std::vector<Line*> lines;
    for (Line& l : plain) {
        lines.push_back(&l);
    }
    for (Line& l : negated) {
        lines.push_back(&l);
    }
    for (Line& l : tracks) {
        lines.push_back(&l);
    }
    b.DrawLines(lines);
    RebuildConnections(root.get());

    // The circuit must compute the table it was built from. The check runs on the circuit
    // itself; what is handed out is read back from its text, with every level as new.
    const std::string text = DocumentToXml(root.get());
    const CTestTable table = function.ToTable();
    CTestRunner runner(table, root.get());
    if (!runner.GetErrors().empty()) {
        error = runner.GetErrors();
        return nullptr;
    }
    for (const CRowResult& result : runner.RunAll()) {
        if (!result.passed) {
            error = "Die gebaute Schaltung weicht bei " + runner.DescribeInputs(result.row) +
                    " von der Tabelle ab.\n";
            return nullptr;
        }
    }
    return std::move(ReadCircuit(text).root);
}
