/*
 * Places components on one circuit level, draws wires between their ports as lists of points, and
 * verifies the drawing before the connections are built. The placing methods go through Place,
 * which adds the new component to the level; Wire and Branch go through AddPath, which also
 * records bends and port ends. Finish has CheckDrawing compare these records and the drawn
 * segments with the parts as they stand at that moment, then rebuilds the connections. It
 * therefore belongs after the last part and wire. Mistakes in a drawing end in an exception, not
 * in a faulty example.
 */
#include "examples/tools/examplebuilder.h"

#include <algorithm>
#include <stdexcept>

#include "components/buswidth.h"
#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "components/librarydevice.h"
#include "components/rebuildconnections.h"
#include "components/sequentialdevice.h"
#include "components/splitter.h"
#include "components/tunnel.h"
#include "components/wire.h"
#include "components/wirenode.h"
#include "components/wiresegment.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "model/portlocation.h"

namespace {

// The editor's placeholder id of a component that was never saved.
const char kNewId[] = "X";
constexpr int kLabelCharWidth = 10;
constexpr int kLabelHeight = 18;

std::string PointText(const CPoint& p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

// Takes the ports of the level's direct children only; parts inside an IC lie on a level of their
// own.
std::vector<CPoint> PortPoints(const CComponent* level) {
    std::vector<CPoint> points;
    for (const CComponent* child : level->m_children) {
        for (const CInputPort* in : child->m_inputs) {
            points.push_back(in->GetConnectionPoint());
        }
        for (const COutputPort* out : child->m_outputs) {
            points.push_back(out->GetConnectionPoint());
        }
    }
    return points;
}

bool Contains(const std::vector<CPoint>& points, const CPoint& p) {
    return std::find(points.begin(), points.end(), p) != points.end();
}

// Whether the axis-parallel segment from a to b touches the body, its edges included: wires end
// 10 units outside a body, so a wire that touches one runs over it.
bool SegmentEntersBody(const CPoint& a, const CPoint& b, const CRect& body) {
    // Minimum and maximum make the direction of the segment irrelevant. With a body from x = 100
    // to 140, a horizontal wire in its rows that ends at x = 90 stays clear, and one that ends at
    // x = 100 counts as touching.
    return std::min(a.x, b.x) <= body.right && std::max(a.x, b.x) >= body.left &&
           std::min(a.y, b.y) <= body.bottom && std::max(a.y, b.y) >= body.top;
}

// Whether the segment runs through the point strictly between its ends.
bool SegmentPassesOver(const CPoint& a, const CPoint& b, const CPoint& p) {
    // A wire is meant to end on a port, so its ends do not count as passing over.
    if (p == a || p == b) {
        return false;
    }
    if (a.x == b.x) {
        return p.x == a.x && p.y > std::min(a.y, b.y) && p.y < std::max(a.y, b.y);
    }
    return p.y == a.y && p.x > std::min(a.x, b.x) && p.x < std::max(a.x, b.x);
}

}  // namespace

// The circuit has no parent yet. It either stays the root of a document or gets its parent in Ic.
std::unique_ptr<CComplexComponent> NewExampleCircuit() {
    return std::make_unique<CComplexComponent>(nullptr, CComponentFrame(), "Schaltung");
}

// Turns UTF-8 into one byte per character and throws on what lies above code 0xFF, so text from
// the sources cannot be damaged silently.
std::string Ansi(const std::string& utf8) {
    // The file format has no escape: a quote would end the name when it is read back.
    if (utf8.find('"') != std::string::npos) {
        throw std::runtime_error("Anführungszeichen im Namen: " + utf8);
    }
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            // Joins the five low bits of the first byte with the six of the second, which the
            // increment also consumes. "ü" is C3 BC: 3 * 64 + 0x3C = 0xFC.
            const int code = ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F);
            if (code > 0xFF) {
                throw std::runtime_error("Zeichen außerhalb von Windows-1252: " + utf8);
            }
            out += static_cast<char>(code);
        } else {
            throw std::runtime_error("Zeichen außerhalb von Windows-1252: " + utf8);
        }
    }
    return out;
}

// Gives the position at the time of the call, so it must be read after the part was moved or
// resized. An index without a port throws.
CPoint In(const CComponent* component, std::size_t index) {
    return component->m_inputs.at(index)->GetConnectionPoint();
}

CPoint Out(const CComponent* component, std::size_t index) {
    return component->m_outputs.at(index)->GetConnectionPoint();
}

CExampleBuilder::CExampleBuilder(CComponent* level) : m_pLevel(level) {}

template <class T>
T* CExampleBuilder::Place(T* component) {
    // From here on the component belongs to the level; the returned pointer is just for further
    // settings and wiring.
    m_pLevel->AddChild(component);
    return component;
}

CIoDevice* CExampleBuilder::Device(int kind, int x, int y, const std::string& name) {
    auto* device = Place(new CIoDevice(m_pLevel, CComponentFrame(x, y), kNewId, kind));
    // An empty name leaves the component with what its constructor gave it.
    if (!name.empty()) {
        device->SetName(Ansi(name));
    }
    return device;
}

CIoDevice* CExampleBuilder::Clock(int x, int y, int lowTime, int highTime) {
    CIoDevice* clock = Device(DEVICE_CLOCK, x, y);
    clock->m_nLowTime = lowTime;
    clock->m_nHighTime = highTime;
    return clock;
}

CIoDevice* CExampleBuilder::Label(int x, int y, const std::string& utf8) {
    CIoDevice* label = Device(DEVICE_LABEL, x, y, utf8);
    // The size the label's first drawing gives it in the 12-point monospaced face, so that a
    // picture of the level made before any drawing still holds the whole text.
    label->m_pFrame->width = kLabelCharWidth * static_cast<int>(label->GetName().size());
    label->m_pFrame->height = kLabelHeight;
    return label;
}

CGate* CExampleBuilder::Gate(int kind, int x, int y) {
    return Place(new CGate(m_pLevel, CComponentFrame(x, y), kNewId, kind));
}

CSequentialDevice* CExampleBuilder::Sequential(int kind, int x, int y) {
    return Place(new CSequentialDevice(m_pLevel, CComponentFrame(x, y), kNewId, kind));
}

CIoDevice* CExampleBuilder::BusDevice(int kind, int x, int y, int width, const std::string& name) {
    CIoDevice* device = Device(kind, x, y, name);
    SetSettableWidth(device, width);
    return device;
}

CGate* CExampleBuilder::BusGate(int kind, int x, int y, int width) {
    CGate* gate = Gate(kind, x, y);
    SetSettableWidth(gate, width);
    return gate;
}

CSplitter* CExampleBuilder::Splitter(int x, int y, int width, int ends) {
    auto* splitter = Place(new CSplitter(m_pLevel, CComponentFrame(x, y), kNewId));
    // Divides the width evenly among the ends: 8 bits on 2 ends give bits 0-3 and 4-7. Callers
    // with uneven fields call Configure again.
    splitter->Configure(width, CSplitter::EvenRanges(width, ends));
    return splitter;
}

CTunnel* CExampleBuilder::Tunnel(int x, int y, const std::string& name, int width) {
    auto* tunnel = Place(new CTunnel(m_pLevel, CComponentFrame(x, y), kNewId));
    tunnel->SetName(Ansi(name));
    tunnel->SetBusWidth(width);
    return tunnel;
}

CLibraryDevice* CExampleBuilder::Library(int kind, int x, int y, const CLibrarySettings& settings,
                                         const std::string& name) {
    auto* part = Place(new CLibraryDevice(m_pLevel, CComponentFrame(x, y), kNewId, kind, settings));
    if (!name.empty())
        part->SetName(Ansi(name));
    return part;
}

// Gives each listed port a short wire to a tunnel of its own, with the tunnels spread far enough
// apart to be readable. `names` runs parallel to `ports` and must not be shorter. The ports must
// share one side, since a single outward direction serves for all of them.
void CExampleBuilder::Tunnels(CComponent* part, bool inputs, const std::vector<std::size_t>& ports,
                              const std::vector<std::string>& names) {
    if (ports.empty())
        return;
    auto portOf = [part, inputs](std::size_t i) -> const CPort* {
        if (inputs)
            return part->m_inputs.at(i);
        return part->m_outputs.at(i);
    };
    const int side = portOf(ports.front())->m_pLocation->side;
    // Outward from the side, and along it in the direction the tunnels spread.
    const CPoint out = side == SIDE_LEFT    ? CPoint{-1, 0}
                       : side == SIDE_RIGHT ? CPoint{1, 0}
                       : side == SIDE_TOP   ? CPoint{0, -1}
                                            : CPoint{0, 1};
    const CPoint along = out.x != 0 ? CPoint{0, 1} : CPoint{1, 0};
    struct End {
        CPoint point;
        int width;
        std::string name;
    };
    std::vector<End> ends;
    for (std::size_t k = 0; k < ports.size(); ++k) {
        const CPort* port = portOf(ports[k]);
        if (port->m_pLocation->side != side)
            throw std::runtime_error("Tunnels: ports on different sides");
        ends.push_back({port->GetConnectionPoint(), port->m_nWidth, names.at(k)});
    }
    // The coordinate along the side: y for ports on the left or right, x for those at the top or
    // bottom.
    auto position = [&along](const CPoint& p) { return p.x * along.x + p.y * along.y; };
    // The spreading below needs the ports in their order along the side, whatever order the caller
    // listed them in. Each name and width travels with its port.
    std::sort(ends.begin(), ends.end(), [&position](const End& a, const End& b) {
        return position(a.point) < position(b.point);
    });
    const int n = static_cast<int>(ends.size());
    // The tunnels' connection points stand beyond every turn.
    const int reach = 10 * (n + 1) + 10;
    // A tunnel's port faces the wire: left, right, top and bottom sides need 2, 0, 3 and 1 turns.
    const int turns = side == SIDE_LEFT ? 2 : side == SIDE_RIGHT ? 0 : side == SIDE_TOP ? 3 : 1;
    int previous = 0;
    for (int i = 0; i < n; ++i) {
        const CPoint p = ends[static_cast<std::size_t>(i)].point;
        const int at = position(p);
        // Each tunnel at least 30 past the one before, never before its own port: every wire
        // then turns away from the side's start, and the upper ones turn farther out, so no
        // two wires cross.
        const int row = i == 0 ? at : std::max(at, previous + 30);
        previous = row;
        const int shift = row - at;
        const int turn = 10 * (n - i) + 10;
        const CPoint bend{p.x + out.x * turn, p.y + out.y * turn};
        const CPoint bent{bend.x + along.x * shift, bend.y + along.y * shift};
        const CPoint end{p.x + out.x * reach + along.x * shift,
                         p.y + out.y * reach + along.y * shift};
        // The place is provisional: resizing and turning move the port, so the tunnel is put in
        // position afterwards.
        CTunnel* tunnel = Tunnel(0, 0, ends[static_cast<std::size_t>(i)].name,
                                 ends[static_cast<std::size_t>(i)].width);
        // A flag lying along the wire is as long as its name; a standing one keeps its width,
        // as its tip sits above the port.
        if (turns % 2 == 0) {
            // Six units per character and 16 for the rest, but at least 30: "P" stays at 30 and
            // "OPERAND" gets 58.
            tunnel->m_pFrame->minWidth =
                std::max(30, 6 * static_cast<int>(tunnel->GetName().size()) + 16);
            tunnel->FitSizeToPorts();
        }
        for (int t = 0; t < turns; ++t) tunnel->Rotate();
        const CPoint now = tunnel->m_inputs.front()->GetConnectionPoint();
        const CPoint corner = tunnel->GetPosition();
        // Moves the frame by the distance from the port's present position to the wire's end, so
        // the port lands exactly there whatever the rotation did to the corner.
        tunnel->SetPosition(corner.x + end.x - now.x, corner.y + end.y - now.y);
        // Without a shift both bends would be the same point and give a segment of length zero, so
        // the wire is drawn straight.
        if (shift == 0)
            Wire({p, end});
        else
            Wire({p, bend, bent, end});
    }
}

CComplexComponent* CExampleBuilder::Ic(std::unique_ptr<CComplexComponent> circuit, int x, int y,
                                       const std::string& name) {
    // The circuit arrives with its own drawing finished, as its inner level has a separate
    // builder. Packing turns it into a part of this level before it is named and placed.
    circuit->Pack(m_pLevel);
    circuit->SetName(Ansi(name));
    circuit->SetPosition(x, y);
    // Release gives up the unique_ptr's ownership, so the circuit is not deleted here while the
    // level holds it.
    return Place(circuit.release());
}

// The path needs at least one point. Four points give three segments, two recorded bends and one
// recorded port end.
void CExampleBuilder::AddPath(CWire* wire, const std::vector<CPoint>& path) {
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const CPoint& a = path[i];
        const CPoint& b = path[i + 1];
        // The checks in CheckDrawing assume horizontal or vertical segments, so a slanted one is
        // refused at once.
        if (a.x != b.x && a.y != b.y) {
            throw std::runtime_error("Schräge Leitung " + PointText(a) + " " + PointText(b));
        }
        wire->AddSegment(a.x, a.y, b.x, b.y);
    }
    for (std::size_t i = 1; i + 1 < path.size(); ++i) {
        m_bends.push_back(path[i]);
    }
    // Wires and branches both end on a port, so the last point is recorded here. The first point
    // is left to Wire, because a branch starts on an existing wire.
    m_portEnds.push_back(path.back());
}

CWire* CExampleBuilder::Wire(const std::vector<CPoint>& path) {
    // The frame stays at the origin, so the segments' coordinates are those of the level and
    // compare directly with port positions.
    auto* wire = Place(new CWire(m_pLevel, CComponentFrame(0, 0), kNewId));
    AddPath(wire, path);
    m_portEnds.push_back(path.front());
    return wire;
}

void CExampleBuilder::Branch(CWire* wire, const std::vector<CPoint>& path) {
    AddPath(wire, path);
}

void CExampleBuilder::CheckDrawing() const {
    // Collected from the parts as they are now, so a part moved or resized after its wire was
    // drawn shows up as an end without a port.
    const std::vector<CPoint> ports = PortPoints(m_pLevel);
    for (const CPoint& end : m_portEnds) {
        if (!Contains(ports, end)) {
            throw std::runtime_error("Leitungsende ohne Anschluss bei " + PointText(end));
        }
    }
    // SegmentPassesOver leaves out the ends of a segment, so a corner lying exactly on a port
    // would escape the test below and needs this one.
    for (const CPoint& bend : m_bends) {
        if (Contains(ports, bend)) {
            throw std::runtime_error("Leitung knickt auf einem Anschluss bei " + PointText(bend));
        }
    }
    for (const CComponent* child : m_pLevel->m_children) {
        const auto* wire = KindCast<CWire>(child);
        if (wire == nullptr) {
            continue;
        }
        for (const CWirePiece* piece : wire->m_pieces) {
            // A wire consists of several kinds of pieces; only the segments have a course to
            // check.
            const auto* segment = dynamic_cast<const CWireSegment*>(piece);
            if (segment == nullptr) {
                continue;
            }
            const CPoint a{segment->m_pFirst->x, segment->m_pFirst->y};
            const CPoint b{segment->m_pSecond->x, segment->m_pSecond->y};
            for (const CPoint& port : ports) {
                if (SegmentPassesOver(a, b, port)) {
                    throw std::runtime_error("Leitung läuft über den Anschluss " + PointText(port));
                }
            }
            for (const CComponent* other : m_pLevel->m_children) {
                const ComponentKind kind = other->GetKind();
                // Wires may cross one another and run through labels; other components, including
                // those the wire is joined to, must stay clear of it.
                if (kind == ComponentKind::WIRE || kind == ComponentKind::LABEL) {
                    continue;
                }
                if (SegmentEntersBody(a, b, other->GetRect())) {
                    throw std::runtime_error("Leitung " + PointText(a) + " " + PointText(b) +
                                             " kreuzt ein Bauteil");
                }
            }
        }
    }
}

void CExampleBuilder::Finish() {
    // The check comes first, so a faulty drawing throws before any connections are built from it.
    CheckDrawing();
    RebuildConnections(m_pLevel);
}
