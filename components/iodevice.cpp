/*
 * Creates, loads, saves, simulates and draws the circuit's input and output devices: switches,
 * displays, pins, clocks, labels and constants. The kind picks the ports, the XML keyword and the
 * drawing, while m_nState carries what is shown, as a level or, for seven segments, as a bit mask.
 * Simulate tries the paths for wide values first and leaves the rest to Step, which reaches ports
 * and event queue through CObjectIo. Pins may be tied to a port of an enclosing IC and then pass
 * values between that port and their own.
 */
#include "components/iodevice.h"

#include <climits>
#include <utility>

#include "components/circuitreader.h"
#include "components/constant.h"
#include "draw/dc.h"
#include "draw/textstate.h"
#include "model/commandids.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "model/xmlwriter.h"
#include "sim/busvalue.h"
#include "sim/level.h"
#include "sim/simevent.h"
#include "sim/simulator.h"

namespace {

struct KindInfo {
    const char* type;
    unsigned commandId;
};

// Indexed by device kind, so a new entry must stand at its kind's number. The two empty entries
// hold their places and put "constant" at index 10.
constexpr KindInfo kKinds[] = {
    {"switch", ID_INSERT_SWITCH},
    {"led", ID_INSERT_LED},
    {"siebensegmentanzeige", ID_INSERT_SEVEN_SEGMENT},
    {"inputpin", ID_INSERT_INPUT_PIN},
    {"outputpin", ID_INSERT_OUTPUT_PIN},
    {"display", ID_INSERT_NUMBER_DISPLAY},
    {"clock", ID_INSERT_CLOCK},
    {"label", ID_INSERT_LABEL},
    {"", 0},
    {"", 0},
    {"constant", ID_INSERT_CONSTANT},
};
constexpr int kKindCount = sizeof(kKinds) / sizeof(kKinds[0]);

const CFont kUprightFont{"Courier New", 12, 0, false};
const CFont kTurnedFont{"Courier New", 12, 2700, false};

// Room between the body and a name beside it, and a bound on the name's extent per byte and
// in height, so that painting can know its area without measuring.
constexpr int kNameGap = 2;
constexpr int kNameByteWidth = 10;
constexpr int kNameHeight = 20;

constexpr COLORREF kLedOffColor = RGB(128, 128, 128);
constexpr COLORREF kLabelColor = RGB(0, 0, 255);

// The seven segments a..g: shape (horizontal or vertical) and offset from the body corner.
struct Segment {
    bool horizontal;
    int dx;
    int dy;
};
// Entry i belongs to bit i of m_nState in DrawSevenSegment.
constexpr Segment kSegments[7] = {
    {true, 5, 5},   {false, 35, 10}, {false, 35, 40}, {true, 5, 65},
    {false, 5, 40}, {false, 5, 10},  {true, 5, 35},
};
// Six corners, with the first repeated at the end to close the outline; the same holds for the
// vertical shape.
constexpr CPoint kHorizontalShape[7] = {{6, 5},  {10, 1}, {30, 1}, {34, 5},
                                        {30, 9}, {10, 9}, {6, 5}};
constexpr CPoint kVerticalShape[7] = {{5, 1}, {9, 5}, {9, 25}, {5, 29}, {1, 25}, {1, 5}, {5, 1}};

// Undefined and open levels give empty text, and DrawText then draws nothing.
const char* DigitText(int state) {
    return state == 0 ? "0" : state == 1 ? "1" : "";
}

}  // namespace

CIoDevice::CIoDevice(CComponent* parent, const CComponentFrame& frame, const std::string& id,
                     int kind)
    : CComponent(parent, frame, id), m_nKind(kind) {
    CreatePorts();
    if (m_nKind == DEVICE_LABEL) {
        m_pFrame->name = "Text";
    } else if (m_nKind == DEVICE_INPUT_PIN) {
        SetName("In");
    } else if (m_nKind == DEVICE_OUTPUT_PIN) {
        SetName("Out");
    } else if (m_nKind == DEVICE_CONSTANT) {
        // Needs the output made by CreatePorts, since the value is also written into that port's
        // name. A new constant is one bit wide with value 1.
        SetConstant(this, 1, 1);
    }
    // This first fit gives the size the ports need. Kinds listed below widen it, store the result
    // as minimum and fit again: a clock whose ports need 20 gets a minimum width of 30. The other
    // kinds return with the first fit.
    FitSizeToPorts();
    int extraWidth = 0;
    switch (m_nKind) {
        case DEVICE_CLOCK:
            extraWidth = 10;
            break;
        case DEVICE_SEVEN_SEGMENT:
            extraWidth = 30;
            break;
        case DEVICE_INPUT_PIN:
        case DEVICE_OUTPUT_PIN:
            extraWidth = 20;
            break;
        default:
            return;
    }
    m_pFrame->minWidth = m_pFrame->width + extraWidth;
    m_pFrame->minHeight = m_pFrame->height;
    FitSizeToPorts();
}

void CIoDevice::CreatePorts() {
    switch (m_nKind) {
        case DEVICE_SWITCH:
        case DEVICE_INPUT_PIN:
        case DEVICE_CLOCK:
        case DEVICE_CONSTANT:
            m_outputs.push_back(new COutputPort(this, {SIDE_RIGHT, 0}, ""));
            break;
        case DEVICE_LED:
        case DEVICE_OUTPUT_PIN:
            m_inputs.push_back(new CInputPort(this, {SIDE_LEFT, 0}, ""));
            break;
        case DEVICE_SEVEN_SEGMENT:
            for (int i = 0; i < 7; ++i) {
                m_inputs.push_back(new CInputPort(this, {SIDE_LEFT, i}, i == 0 ? "0" : ""));
            }
            break;
        case DEVICE_NUMBER_DISPLAY:
            for (int i = 0; i < 4; ++i) {
                m_inputs.push_back(new CInputPort(this, {SIDE_TOP, i}, ""));
            }
            break;
        default:
            break;
    }
}

CIoDevice::CIoDevice(CComponent* parent, int kind, CCircuitReader* reader)
    : CComponent(parent, CComponentFrame(), ""), m_nKind(kind) {
    // The clock's times stand right after the type; whatever stands there instead is lost.
    if (m_nKind == DEVICE_CLOCK) {
        // The two names are taken from the reader in this order, the one ToXml writes. A name
        // other than the expected one leaves the member's initial time in place.
        if (reader->ReadAttributeName() == EAttribute::Low) {
            m_nLowTime = reader->ReadInt();
        }
        if (reader->ReadAttributeName() == EAttribute::High) {
            m_nHighTime = reader->ReadInt();
        }
    }
    *m_pFrame = reader->ReadFrame();
    // Checked after ReadFrame, which supplies the format text. Without one the initial format
    // stays, matching ToXml, which leaves the unsigned format out.
    if (m_nKind == DEVICE_NUMBER_DISPLAY && !reader->GetFrameFormat().empty()) {
        m_nFormat = FormatFromName(reader->GetFrameFormat());
        // An unknown name is reported but does not stop loading; the display falls back to
        // unsigned, so no negative format remains.
        if (m_nFormat < 0) {
            reader->AddError("Unbekanntes Anzeigeformat");
            m_nFormat = FORMAT_UNSIGNED;
        }
    }
    // The reader receives the link and the address of the pointer to fill, so the pin does not
    // look the IC port up itself. Links on other kinds are ignored.
    if (!m_pFrame->link.empty()) {
        if (m_nKind == DEVICE_INPUT_PIN) {
            reader->AddPendingInputPinLink(m_pFrame->link, this, &m_pIcInput);
        } else if (m_nKind == DEVICE_OUTPUT_PIN) {
            reader->AddPendingOutputPinLink(m_pFrame->link, this, &m_pIcOutput);
        }
    }
    reader->Register(m_pFrame->id, this);
    reader->ReadContent(this);
    m_pFrame->minWidth = m_pFrame->width;
    m_pFrame->minHeight = m_pFrame->height;
    // Only possible after ReadContent, because width and value both come from the output port read
    // there.
    if (m_nKind == DEVICE_CONSTANT)
        ReadConstant(reader);
}

// A replacement output is placed on the side the right edge has turned to: the rotation is added
// to SIDE_RIGHT and wrapped at four sides.
void CIoDevice::ReadConstant(CCircuitReader* reader) {
    // The value is the output's name; a constant without one gets a fresh output.
    if (m_outputs.empty())
        m_outputs.push_back(new COutputPort(this, {(SIDE_RIGHT + m_pFrame->rotation) % 4, 0}, ""));
    const int width = m_outputs.front()->m_nWidth;
    // ParseConstantText leaves this untouched on failure, so a bad text ends as 0 after the error
    // is noted.
    std::uint64_t value = 0;
    if (!ParseConstantText(std::string(m_outputs.front()->m_strName), width, &value))
        reader->AddError("Ungültiger Wert einer Konstante, 0 angenommen");
    // Also rewrites the port name in its regular form: "0x1f" at 8 bits becomes "1F".
    SetConstant(this, width, value);
}

CIoDevice::~CIoDevice() = default;

std::string CIoDevice::ToXml(CIdMap* map, int depth) {
    CXmlElement element;
    element.type = TypeName(m_nKind);
    if (m_nKind == DEVICE_CLOCK) {
        // Low comes before high because the loading constructor reads them in that order, ahead of
        // the frame.
        element.beforeFrame = "low=\"" + std::to_string(m_nLowTime) + "\" high=\"" +
                              std::to_string(m_nHighTime) + "\" ";
    } else if (m_nKind == DEVICE_NUMBER_DISPLAY && m_nFormat != FORMAT_UNSIGNED) {
        element.beforeFrame = std::string("format=\"") + FormatName(m_nFormat) + "\" ";
    } else if (m_nKind == DEVICE_INPUT_PIN && m_pIcInput != nullptr) {
        element.hasLink = true;
        element.linkTarget = m_pIcInput;
    } else if (m_nKind == DEVICE_OUTPUT_PIN && m_pIcOutput != nullptr) {
        element.hasLink = true;
        element.linkTarget = m_pIcOutput;
    }
    element.writePorts = m_nKind != DEVICE_LABEL;
    return ComponentToXml(this, map, depth, element);
}

// Adds a duration to the time without overflow. It counts as at least 1, so a zero or negative
// setting still wakes later than now. With now = INT_MAX - 5 and duration 10, 10 exceeds the 5
// left and the result is INT_MAX. The subtraction itself needs a now that is not negative.
int CIoDevice::WakeUpTime(int now, int duration) {
    if (duration < 1) {
        duration = 1;
    }
    return duration > INT_MAX - now ? INT_MAX : now + duration;
}

// The device's own ports and the queue.
class CIoDevice::CObjectIo {
public:
    CObjectIo(CIoDevice* device, CSimulator* sim) : m_pDevice(device), m_pSim(sim) {}
    // An input the device does not have reads open, like an unconnected one, so callers need no
    // count check.
    int Input(std::size_t i) const {
        return i < m_pDevice->m_inputs.size() ? m_pDevice->m_inputs[i]->GetLevel() : LEVEL_OPEN;
    }
    bool HasIcInput() const { return m_pDevice->m_pIcInput != nullptr; }
    // Dereferences the link unchecked; ask HasIcInput first.
    int IcInput() const { return m_pDevice->m_pIcInput->GetLevel(); }
    void SendToOutputs(int level) const {
        for (COutputPort* out : m_pDevice->m_outputs) {
            out->Send(m_pSim, level, 1);
        }
    }
    // Without a linked IC port the level goes nowhere, which is normal for a pin that stands
    // alone.
    void SendToIc(int level) const {
        if (m_pDevice->m_pIcOutput != nullptr) {
            m_pDevice->m_pIcOutput->Send(m_pSim, level, 1);
        }
    }
    void WakeAt(int time) const { m_pSim->Post(CSimEvent{m_pDevice, time}); }
    int Now() const { return m_pSim->m_nTime; }

private:
    CIoDevice* m_pDevice;
    CSimulator* m_pSim;
};

// The order of the tests matters: wide constants and wide pins have their own rules and must be
// taken out before the general IsBus branch. What remains is one bit wide and goes to Step.
void CIoDevice::Simulate(CSimulator* sim) {
    if (m_nKind == DEVICE_CONSTANT && !m_outputs.empty() && m_outputs.front()->m_nWidth > 1) {
        // Uses m_nValue, since m_nState holds only bit 0 of a constant.
        for (COutputPort* out : m_outputs) out->SendBus(sim, BusOfBits(m_nValue, out->m_nWidth), 1);
        return;
    }
    if (SimulateBusPin(sim))
        return;
    if (IsBus()) {
        SimulateBus(sim);
        return;
    }
    CObjectIo io(this, sim);
    Step(io);
}

bool CIoDevice::SimulateBusPin(CSimulator* sim) {
    if (m_nKind == DEVICE_INPUT_PIN && !m_outputs.empty() && m_outputs.front()->m_nWidth > 1) {
        if (m_pIcInput != nullptr) {
            // An IC port of another width reads undefined, as a link across widths does.
            const int width = m_outputs.front()->m_nWidth;
            const CBusValue value = m_pIcInput->m_nWidth == width
                                        ? m_pIcInput->GetBus()
                                        : BusOfLevel(LEVEL_UNDEFINED, width);
            for (COutputPort* out : m_outputs) out->SendBus(sim, value, 1);
        }
        // True even without a link: the pin is wide and has been dealt with, so Simulate must not
        // go on to the other paths. Nothing is sent in that case.
        return true;
    }
    if (m_nKind == DEVICE_OUTPUT_PIN && !m_inputs.empty() && m_inputs.front()->m_nWidth > 1) {
        if (m_pIcOutput != nullptr) {
            // Here the receiving IC port sets the width, whereas an input pin goes by its own
            // output. A 4-bit pin on an 8-bit IC port therefore sends 8 undefined bits.
            const int width = m_pIcOutput->m_nWidth;
            const CBusValue value = m_inputs.front()->m_nWidth == width
                                        ? m_inputs.front()->GetBus()
                                        : BusOfLevel(LEVEL_UNDEFINED, width);
            m_pIcOutput->SendBus(sim, value, 1);
        }
        return true;
    }
    return false;
}

void CIoDevice::SetBusWidth(int width) {
    for (COutputPort* out : m_outputs) out->SetWidth(width);
    for (CInputPort* in : m_inputs) in->SetWidth(width);
}

void CIoDevice::Activate() {
    // A switch row changes by the bit clicked (ToggleBit) or its value (SetBits).
    if (m_nKind == DEVICE_SWITCH && (m_nState == 0 || m_nState == 1) && !IsBus()) {
        m_nState = 1 - m_nState;
    }
}

void CIoDevice::Rotate() {
    CComponent::Rotate();
    if (m_nKind == DEVICE_SEVEN_SEGMENT) {
        // The minimum box has to turn with the part before the refit; otherwise the fit would
        // start from the unturned proportions.
        std::swap(m_pFrame->minWidth, m_pFrame->minHeight);
        FitSizeToPorts();
    }
}

unsigned CIoDevice::GetCommandId() const {
    return m_nKind >= 0 && m_nKind < kKindCount ? kKinds[m_nKind].commandId : 0;
}

const char* CIoDevice::TypeName(int kind) {
    return kind >= 0 && kind < kKindCount ? kKinds[kind].type : "";
}

int CIoDevice::KindFromTypeName(const std::string& name) {
    // The empty table entries can't match, because an empty name is refused first. An unknown name
    // gives -1.
    for (int kind = 0; kind < kKindCount; ++kind) {
        // The first letter decides most comparisons: every child element of a file comes here.
        if (!name.empty() && name[0] == kKinds[kind].type[0] && name == kKinds[kind].type) {
            return kind;
        }
    }
    return -1;
}

void CIoDevice::Draw(CDC* dc) {
    if (m_nKind == DEVICE_LABEL) {
        // Returns before CComponent::Draw, so a label gets neither the common component drawing
        // nor a separate name.
        DrawLabel(dc);
        return;
    }
    CComponent::Draw(dc);
    DrawName(dc);
    switch (m_nKind) {
        case DEVICE_LED:
            if (IsBus())
                DrawLedRow(dc);
            else
                DrawLed(dc);
            break;
        case DEVICE_SWITCH:
            if (IsBus())
                DrawSwitchRow(dc);
            else
                DrawText(dc);
            break;
        case DEVICE_SEVEN_SEGMENT:
            DrawSevenSegment(dc);
            break;
        case DEVICE_CLOCK:
            DrawText(dc);
            DrawClockPulse(dc);
            break;
        default:
            // Kinds for which DrawText has no case, such as the constant, add nothing here.
            DrawText(dc);
            break;
    }
}

// Places a name of the given extent and returns false, leaving rect untouched, when none is shown
// beside the body. DrawName passes the measured extent and GetPaintRect an estimate, so both must
// share this placement for the painted area to cover the name.
bool CIoDevice::NameRect(CSize extent, CRect* rect) const {
    // Pins show their name inside the body and a label is its text.
    if (m_nKind == DEVICE_INPUT_PIN || m_nKind == DEVICE_OUTPUT_PIN || m_nKind == DEVICE_LABEL ||
        m_nKind == DEVICE_CONSTANT || m_pFrame->name.empty()) {
        return false;
    }
    // Above the body unless a port sits on top (a number display, a turned part), then below.
    bool topUsed = false;
    for (const CInputPort* port : m_inputs) topUsed |= port->m_pLocation->side == SIDE_TOP;
    for (const COutputPort* port : m_outputs) topUsed |= port->m_pLocation->side == SIDE_TOP;
    const CComponentFrame& f = *m_pFrame;
    // With y 100, height 40 and a text 15 high, the name starts at 100 - 2 - 15 = 83 above the
    // body, or at 142 below it.
    const int top = topUsed ? f.y + f.height + kNameGap : f.y - kNameGap - extent.cy;
    *rect = {f.x, top, f.x + extent.cx, top + extent.cy};
    return true;
}

CRect CIoDevice::GetPaintRect() {
    CRect name;
    const int bytes = static_cast<int>(m_pFrame->name.size());
    // Works without a device context: a name of 4 bytes is taken as 40 by 20. Bytes are counted,
    // not characters, so multi-byte text only makes the estimate wider.
    if (!NameRect({bytes * kNameByteWidth, kNameHeight}, &name)) {
        return GetRect();
    }
    return GetRect().Union(name);
}

void CIoDevice::DrawName(CDC* dc) {
    CTextState state(dc, kUprightFont);
    CRect rect;
    if (NameRect(dc->GetTextExtent(m_pFrame->name), &rect)) {
        dc->TextOut(rect.left, rect.top, m_pFrame->name);
    }
}

void CIoDevice::DrawText(CDC* dc) {
    CTextState state(dc, kUprightFont);
    const CComponentFrame& f = *m_pFrame;
    std::string text;
    // Upright the text stands dx right of the corner; turned it stands dx below it and as
    // far right as the upright height of `measured`, so that it runs down inside the body.
    int dx = 0;
    bool canTurn = true;
    std::string measured;
    switch (m_nKind) {
        case DEVICE_SWITCH:
            text = DigitText(m_nState);
            dx = 3;
            canTurn = false;
            break;
        case DEVICE_CLOCK:
            text = DigitText(m_nState);
            dx = 3;
            // A fixed letter is measured, so the digit's offset does not depend on the state
            // shown.
            measured = "X";
            break;
        case DEVICE_INPUT_PIN:
        case DEVICE_OUTPUT_PIN:
            text = GetName();
            dx = 2;
            measured = text;
            break;
        case DEVICE_NUMBER_DISPLAY:
            text = DisplayText();
            dx = 5;
            measured = text;
            break;
        default:
            return;
    }
    if (text.empty()) {
        return;
    }
    // A body narrower than tall counts as turned; a square one is still upright.
    if (canTurn && f.width < f.height) {
        // Must be measured before the turned font is selected, as the upright height is wanted. At
        // x 50, y 80, height 15 and dx 2 the text starts at (65, 82).
        int textHeight = dc->GetTextExtent(measured).cy;
        dc->SelectFont(kTurnedFont);
        dc->TextOut(f.x + textHeight, f.y + dx, text);
    } else {
        dc->TextOut(f.x + dx, f.y, text);
    }
}

void CIoDevice::DrawClockPulse(CDC* dc) {
    const CComponentFrame& f = *m_pFrame;
    static constexpr CPoint landscape[6] = {{15, 15}, {18, 15}, {18, 5},
                                            {24, 5},  {24, 15}, {27, 15}};
    // The landscape pulse turned a quarter clockwise: each point (x, y) becomes (20 - y, x), so
    // (18, 5) turns into (15, 18).
    static constexpr CPoint portrait[6] = {{5, 15}, {5, 18}, {15, 18}, {15, 24}, {5, 24}, {5, 27}};
    const CPoint* points = f.width < f.height ? portrait : landscape;
    dc->MoveTo(f.x + points[0].x, f.y + points[0].y);
    for (int i = 1; i < 6; ++i) {
        dc->LineTo(f.x + points[i].x, f.y + points[i].y);
    }
}

void CIoDevice::DrawLed(CDC* dc) {
    const CComponentFrame& f = *m_pFrame;
    // Undefined and open levels keep whatever brush the caller has selected.
    bool own = m_nState == LEVEL_LOW || m_nState == LEVEL_HIGH;
    CBrush old;
    if (own) {
        old = dc->SelectBrush(CBrush{m_nState == LEVEL_HIGH ? COLOR_RED : kLedOffColor});
    }
    dc->Ellipse(f.x + 4, f.y + 4, f.x + f.width - 4, f.y + f.height - 4);
    if (own) {
        dc->SelectBrush(old);
    }
}

void CIoDevice::DrawSevenSegment(CDC* dc) {
    const CComponentFrame& f = *m_pFrame;
    CBrush old = dc->SelectBrush(CBrush{COLOR_RED});
    for (int i = 0; i < 7; ++i) {
        // The state is a mask here, not a level: 6 has bits 1 and 2 set and fills the two
        // right-hand segments, which form a 1.
        if ((m_nState & (1 << i)) == 0) {
            continue;
        }
        const Segment& segment = kSegments[i];
        const CPoint* shape = segment.horizontal ? kHorizontalShape : kVerticalShape;
        CPoint points[7];
        for (int k = 0; k < 7; ++k) {
            // Body corner, segment offset and shape point add up: the first point of segment a
            // lies at x + 5 + 6 and y + 5 + 5.
            points[k] = {f.x + segment.dx + shape[k].x, f.y + segment.dy + shape[k].y};
        }
        dc->Polygon(points, 7);
    }
    dc->SelectBrush(old);
}

// Painting a label also changes its frame, so width and height are current only after a draw
// following a text change.
void CIoDevice::DrawLabel(CDC* dc) {
    CTextState state(dc, kUprightFont);
    COLORREF oldColor = dc->SetTextColor(kLabelColor);
    CComponentFrame& f = *m_pFrame;
    dc->TextOut(f.x, f.y, f.name);
    // The label takes the size of its text, so its hit area follows the text.
    CSize extent = dc->GetTextExtent(f.name);
    f.width = extent.cx;
    f.height = extent.cy;
    dc->SetTextColor(oldColor);
}
