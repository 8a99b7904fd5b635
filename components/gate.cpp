/*
 * Builds a logic gate of one of six kinds, connects it to the shared evaluation templates of its
 * class, and saves it as XML. The kind fixes the ports, and the position of an input in m_inputs
 * is its meaning during evaluation. Simulate wraps the gate in a CGateObjectIo and runs the
 * one-bit or the bus step by the width of the output. The templates read levels and send the
 * result through that wrapper alone.
 */
#include "components/gate.h"

#include "components/circuitreader.h"
#include "draw/dc.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "model/xmlwriter.h"
#include "sim/level.h"

namespace {

// Indexed by the GATE_ constants, so the order must follow their values; TypeName and
// KindFromTypeName both rely on it.
const char* const kTypeNames[] = {"and", "or", "xor", "not", "tristate", "mux"};

}  // namespace

CGate::CGate(CComponent* parent, const CComponentFrame& frame, const std::string& id, int kind)
    : CComponent(parent, frame, id), m_nKind(kind) {
    // The ports must exist before the first fit, which yields the size the minimum is derived
    // from: 10 wider and 10 lower than fitted. The second fit then applies that minimum.
    CreatePorts();
    FitSizeToPorts();
    m_pFrame->minWidth = m_pFrame->width + 10;
    m_pFrame->minHeight = m_pFrame->height - 10;
    FitSizeToPorts();
}

CGate::CGate(CComponent* parent, int kind, CCircuitReader* reader)
    : CComponent(parent, CComponentFrame(), std::string()), m_nKind(kind) {
    *m_pFrame = reader->ReadFrame();
    reader->Register(m_pFrame->id, this);
    reader->ReadContent(this);
    // The size in the file becomes the minimum.
    m_pFrame->minWidth = m_pFrame->width;
    m_pFrame->minHeight = m_pFrame->height;
}

// The order of the input calls is part of the evaluation rule: a tristate reads input 0 as enable
// and 1 as data, a multiplexer reads 0 to 3 as data and 4 and 5 as selects. Reordering them would
// change the logic.
void CGate::CreatePorts() {
    auto output = [this](int index, const char* name) {
        m_outputs.push_back(new COutputPort(this, {SIDE_RIGHT, index}, name));
        return m_outputs.back();
    };
    auto input = [this](int side, int index, const char* name) {
        m_inputs.push_back(new CInputPort(this, {side, index}, name));
    };
    switch (m_nKind) {
        case GATE_AND:
        case GATE_OR:
        case GATE_XOR: {
            static const char* const symbols[] = {"&", ">=1", "=1"};
            output(1, "");
            // Indexing by kind works because and, or and xor are 0, 1 and 2.
            input(SIDE_LEFT, 0, symbols[m_nKind]);
            input(SIDE_LEFT, 1, "");
            input(SIDE_LEFT, 2, "");
            break;
        }
        case GATE_NOT:
            // EvaluateKind passes a not gate's input through unchanged, so the inversion rests on
            // this flag of the output.
            output(0, "")->m_bNegated = true;
            input(SIDE_LEFT, 0, "1");
            break;
        case GATE_TRISTATE:
            output(1, "S");
            input(SIDE_LEFT, 0, "");
            input(SIDE_LEFT, 2, ">");
            break;
        case GATE_MUX: {
            static const char* const data[] = {"e0", "e1", "e2", "e3"};
            output(1, "Out");
            for (int i = 0; i < 4; ++i) {
                input(SIDE_LEFT, i, data[i]);
            }
            input(SIDE_TOP, 1, "s0");
            input(SIDE_TOP, 2, "s1");
            break;
        }
        default:
            break;
    }
}

void CGate::Draw(CDC* dc) {
    CComponent::Draw(dc);
    // The symbol font is chosen and given back without any text of its own: the symbol is
    // the first input's name, which the port drawing has already written.
    CFont oldFont = dc->SelectFont(CFont{"Courier New", 12, 0, false});
    int oldMode = dc->SetBkMode(BK_TRANSPARENT);
    dc->SetBkMode(oldMode);
    dc->SelectFont(oldFont);
}

int CGate::Evaluate() const {
    return EvaluateKind(m_nKind, m_inputs.size(),
                        [this](std::size_t i) { return m_inputs[i]->GetLevel(); });
}

namespace {

// Step's view of a gate object.
class CGateObjectIo {
public:
    CGateObjectIo(CGate* gate, CSimulator* sim) : m_pGate(gate), m_pSim(sim) {}
    std::size_t InputCount() const { return m_pGate->m_inputs.size(); }
    // Control inputs are read here even in a bus step, so their single bit is not held against the
    // gate's width as InputBus does for data.
    int Input(std::size_t i) const { return m_pGate->m_inputs[i]->GetLevel(); }
    CSimulator* Simulator() const { return m_pSim; }
    void Send(int level, int delay) const {
        if (!m_pGate->m_outputs.empty()) {
            m_pGate->m_outputs.front()->Send(m_pSim, level, delay);
        }
    }

    // Needs an output. Simulate takes the bus path only for a width above 1, and GetBusWidth
    // reports 1 for a gate without outputs.
    int Width() const { return m_pGate->m_outputs.front()->m_nWidth; }
    std::uint64_t Mask() const { return WidthMask(Width()); }
    // A data input of another width than the gate's reads undefined.
    CBusValue InputBus(std::size_t i) const {
        const CInputPort* in = m_pGate->m_inputs[i];
        return in->m_nWidth == Width() ? in->GetBus() : BusOfLevel(LEVEL_UNDEFINED, Width());
    }
    void SendBus(const CBusValue& value, int delay) const {
        m_pGate->m_outputs.front()->SendBus(m_pSim, value, delay);
    }

private:
    CGate* m_pGate;
    CSimulator* m_pSim;
};

}  // namespace

void CGate::Simulate(CSimulator* sim) {
    CGateObjectIo io(this, sim);
    if (GetBusWidth() > 1) {
        StepBus(m_nKind, io);
        return;
    }
    Step(m_nKind, io);
}

int CGate::GetBusWidth() const {
    return m_outputs.empty() ? 1 : m_outputs.front()->m_nWidth;
}

void CGate::SetBusWidth(int width) {
    for (COutputPort* out : m_outputs) out->SetWidth(width);
    for (std::size_t i = 0; i < m_inputs.size(); ++i) {
        // Controls are skipped by index: at 8 bits a multiplexer widens inputs 0 to 3 and leaves 4
        // and 5 alone.
        if (!IsControlInput(m_nKind, i))
            m_inputs[i]->SetWidth(width);
    }
}

std::string CGate::ToXml(CIdMap* map, int depth) {
    CXmlElement element;
    element.type = TypeName(m_nKind);
    return ComponentToXml(this, map, depth, element);
}

unsigned CGate::GetCommandId() const {
    switch (m_nKind) {
        case GATE_AND:
            return ID_INSERT_AND;
        case GATE_OR:
            return ID_INSERT_OR;
        case GATE_XOR:
            return ID_INSERT_XOR;
        case GATE_NOT:
            return ID_INSERT_NOT;
        case GATE_TRISTATE:
            return ID_INSERT_TRISTATE;
        // A multiplexer also ends here and reports 0.
        default:
            return 0;
    }
}

const char* CGate::TypeName(int kind) {
    return kind >= 0 && kind <= GATE_MUX ? kTypeNames[kind] : "";
}

int CGate::KindFromTypeName(const std::string& name) {
    // The first letter decides most comparisons: every child element of a file comes here.
    for (int kind = 0; kind <= GATE_MUX; ++kind) {
        if (!name.empty() && name[0] == kTypeNames[kind][0] && name == kTypeNames[kind]) {
            return kind;
        }
    }
    return -1;
}
static_assert(sizeof(CGate) <= 176, "a gate keeps its kind in the room behind the component");
