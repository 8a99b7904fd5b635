/*
 * Runs catalog parts as circuit components: the entry found for the kind supplies the pin layout,
 * the reset and step functions, the caption and the minimum size, while the device holds the
 * settings, the state and the ports. A newly inserted device builds its ports from the layout, a
 * loaded one takes them from the text, and both then reset their state. Simulate hands the step
 * function a view of the ports through which it reads inputs and sends changed outputs. ToXml
 * writes settings and memory words in the form that the reading constructor parses.
 */
#include "components/librarydevice.h"

#include <algorithm>

#include "components/circuitreader.h"
#include "draw/dc.h"
#include "draw/textstate.h"
#include "fileformat/memorywords.h"
#include "library/button.h"
#include "library/memories.h"
#include "model/commandids.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "model/xmlwriter.h"

namespace {

const CFont kCaptionFont{"Arial", 10, 0, true};

// The device's own ports during a step.
class CObjectIo final : public CLibraryIo {
public:
    CObjectIo(CLibraryDevice* device, CSimulator* sim) : m_pDevice(device), m_pSim(sim) {}
    // An index past the last input reads as open on every bit, so a step function may ask for a
    // pin that this device doesn't have. Bits above the port's width are cleared in all three
    // parts of the value.
    CBusValue Input(std::size_t i) const override {
        if (i >= m_pDevice->m_inputs.size())
            return BusOfLevel(LEVEL_OPEN, MAX_BUS_WIDTH);
        const CInputPort* port = m_pDevice->m_inputs[i];
        const CBusValue v = port->GetBus();
        const std::uint64_t mask = WidthMask(port->m_nWidth);
        return {v.value & mask, v.undefined & mask, v.open & mask};
    }
    // Sends only what differs from the output's present value, so a step that changes nothing
    // causes no events. An output the device doesn't have is ignored.
    void Send(std::size_t o, const CBusValue& value) override {
        if (o >= m_pDevice->m_outputs.size())
            return;
        COutputPort* port = m_pDevice->m_outputs[o];
        const std::uint64_t mask = WidthMask(port->m_nWidth);
        const CBusValue cut{value.value & mask, value.undefined & mask, value.open & mask};
        // A one-bit port is compared by its level; the bus value behind m_pBus is read only for
        // wider ports.
        if (port->m_nWidth == 1) {
            // While an image holds the level, its slot is the current one (a rewind sets it).
            const int level = BitLevel(cut, 0);
            const int now = port->m_pImage != nullptr && port->m_pImage->level != nullptr
                                ? *port->m_pImage->level
                                : port->m_nLevel;
            if (level != now)
                port->Send(m_pSim, level, LIBRARY_DELAY);
        } else if (*port->m_pBus != cut) {
            port->SendBus(m_pSim, cut, LIBRARY_DELAY);
        }
    }

private:
    CLibraryDevice* m_pDevice;
    CSimulator* m_pSim;
};

// The catalog entry of a kind the catalog may lack (a number from a caller); such a part has
// no ports and does nothing.
const CLibraryKindInfo& InfoOf(int kind) {
    // Static because the constructors keep its address in m_pInfo for the device's whole life.
    static const CLibraryKindInfo none;
    const CLibraryKindInfo* info = FindLibraryKind(kind);
    return info != nullptr ? *info : none;
}

// The clock input's name; such a port is drawn as the wedge inside the body's edge.
constexpr char kClockName[] = ">";

// Draws two strokes and leaves the third side to the body's edge. The tip lies 6 inside: on the
// left side with f.x = 100 and p.y = 50 the points are (100, 45), (106, 50) and (100, 55).
void DrawClockWedge(CDC* dc, const CComponentFrame& f, const CPort& port) {
    const CPoint p = port.GetConnectionPoint();
    CPoint wedge[3];
    switch (port.m_pLocation->side) {
        case SIDE_TOP:
            wedge[0] = {p.x - 5, f.y};
            wedge[1] = {p.x, f.y + 6};
            wedge[2] = {p.x + 5, f.y};
            break;
        case SIDE_RIGHT:
            wedge[0] = {f.x + f.width, p.y - 5};
            wedge[1] = {f.x + f.width - 6, p.y};
            wedge[2] = {f.x + f.width, p.y + 5};
            break;
        case SIDE_BOTTOM:
            wedge[0] = {p.x - 5, f.y + f.height};
            wedge[1] = {p.x, f.y + f.height - 6};
            wedge[2] = {p.x + 5, f.y + f.height};
            break;
        default:
            wedge[0] = {f.x, p.y - 5};
            wedge[1] = {f.x + 6, p.y};
            wedge[2] = {f.x, p.y + 5};
            break;
    }
    dc->MoveTo(wedge[0].x, wedge[0].y);
    dc->LineTo(wedge[1].x, wedge[1].y);
    dc->LineTo(wedge[2].x, wedge[2].y);
}

CMemoryShape ShapeOf(const CLibrarySettings& settings) {
    return {settings.addressBits, settings.width};
}

}  // namespace

CLibraryDevice::CLibraryDevice(CComponent* parent, const CComponentFrame& frame,
                               const std::string& id, int kind, const CLibrarySettings& settings)
    : CComponent(parent, frame, id), m_nKind(kind), m_pInfo(&InfoOf(kind)), m_settings(settings) {
    // Must come before CreatePorts, whose layout function works out pins and widths from these
    // settings.
    ClampSettings(&m_settings);
    CreatePorts();
    ResetState();
}

// The ports come from the device's content in the text, not from CreatePorts. A bad setting or bad
// memory text is reported to the reader, and construction still goes on to the end.
CLibraryDevice::CLibraryDevice(CComponent* parent, int kind, CCircuitReader* reader)
    : CComponent(parent, CComponentFrame(), ""), m_nKind(kind), m_pInfo(&InfoOf(kind)) {
    *m_pFrame = reader->ReadFrame();
    std::string words;
    std::string error;
    if (!SettingsFromText(reader->GetFrameFormat(), &m_settings, &words, &error))
        reader->AddError("Unbekannte Einstellung \"" + error + "\"");
    reader->Register(m_pFrame->id, this);
    reader->ReadContent(this);
    m_pFrame->minWidth = m_pFrame->width;
    m_pFrame->minHeight = m_pFrame->height;
    // Only the words up to the last one that is not 0 are held, whatever the memory's size.
    if (!words.empty() && !ReadMemoryContents(words, MemoryFileKind::HEX_WORDS, ShapeOf(m_settings),
                                              m_state.memory, error))
        reader->AddError("Speicherinhalt: " + error);
    // Comes after the memory was read and doesn't lose it, since ResetState carries the words
    // over.
    ResetState();
}

CLibraryDevice::~CLibraryDevice() = default;

// Appends to the port lists, so they must be empty on entry; SetSettings clears them first.
void CLibraryDevice::CreatePorts() {
    std::vector<CLibraryPin> pins;
    if (m_pInfo->layout != nullptr)
        m_pInfo->layout(m_settings, pins);
    const int turns = m_pFrame->rotation;
    for (const CLibraryPin& pin : pins) {
        // The layout describes the unturned part. Each turn moves a pin one side on and wraps
        // after four: side 3 with one turn becomes side 0.
        const CPortLocation location{(pin.side + turns) % 4, pin.index};
        if (pin.output) {
            auto* port = new COutputPort(this, location, pin.name);
            if (pin.width > 1)
                port->SetWidth(pin.width);
            m_outputs.push_back(port);
        } else {
            auto* port = new CInputPort(this, location, pin.name);
            port->SetWidth(pin.width);
            m_inputs.push_back(port);
        }
    }
    // An odd number of turns lays the body on its side, so the minimum width and height change
    // places.
    const bool turned = turns % 2 != 0;
    m_pFrame->minWidth = turned ? m_pInfo->minHeight : m_pInfo->minWidth;
    m_pFrame->minHeight = turned ? m_pInfo->minWidth : m_pInfo->minHeight;
    FitSizeToPorts();
}

// Replaces every port, so pointers to the old ones are invalid afterwards. Apart from fitting the
// memory, m_state stays as it is, because ResetState isn't called here.
void CLibraryDevice::SetSettings(const CLibrarySettings& settings) {
    // Links into the old ports from the rest of the level go first, so that nothing on the
    // level points at a freed port until the connections are built again.
    if (m_pParent != nullptr) {
        for (CComponent* other : m_pParent->m_children)
            for (CInputPort* in : other->m_inputs)
                if (in->m_pLink != nullptr && in->m_pLink->m_pOwner == this)
                    in->SetLink(nullptr);
    }
    for (CInputPort* in : m_inputs) {
        in->Disconnect();
        delete in;
    }
    for (COutputPort* out : m_outputs) {
        out->Disconnect();
        delete out;
    }
    m_inputs.clear();
    m_outputs.clear();
    m_settings = settings;
    // The limits are applied before the memory is fitted and the ports are built, as both depend
    // on the final settings.
    ClampSettings(&m_settings);
    // A narrower or smaller memory keeps what it can hold, so its text reads back.
    if ((m_pInfo->settings & SETTING_ADDRESS) != 0)
        FitMemoryWords(m_settings, m_state.memory);
    CreatePorts();
}

// Everything but the memory words returns to its default. The kind's own reset runs last, so it
// sees the memory already back in place.
void CLibraryDevice::ResetState() {
    std::vector<std::uint64_t> memory = std::move(m_state.memory);
    m_state = CLibraryState();
    m_state.memory = std::move(memory);
    if (m_pInfo->reset != nullptr)
        m_pInfo->reset(m_settings, m_state);
}

// Builds the text that the reading constructor takes apart again. A memory holding only zeros is
// left out, which reads back as an empty word list.
std::string CLibraryDevice::FormatText() const {
    std::string text = SettingsToText(m_settings, m_pInfo->settings);
    if ((m_pInfo->settings & SETTING_ADDRESS) != 0 &&
        std::any_of(m_state.memory.begin(), m_state.memory.end(),
                    [](std::uint64_t word) { return word != 0; })) {
        std::string words =
            WriteMemoryWords(m_state.memory, MemoryFileKind::HEX_WORDS, ShapeOf(m_settings));
        // One attribute value: the line breaks of the file form become blanks.
        std::replace(words.begin(), words.end(), '\n', ' ');
        std::replace(words.begin(), words.end(), '\r', ' ');
        while (!words.empty() && words.back() == ' ') words.pop_back();
        // The comma only separates, so it is left out when no setting precedes the words.
        if (!text.empty())
            text += ',';
        text += WORDS_KEY + words;
    }
    return text;
}

std::string CLibraryDevice::ToXml(CIdMap* map, int depth) {
    CXmlElement element;
    element.type = m_pInfo->typeName;
    const std::string format = FormatText();
    if (!format.empty())
        element.beforeFrame = "format=\"" + format + "\" ";
    return ComponentToXml(this, map, depth, element);
}

// The port view lives for this one step; whatever must last until the next is kept in m_state.
void CLibraryDevice::Simulate(CSimulator* sim) {
    if (m_pInfo->step == nullptr)
        return;
    CObjectIo io(this, sim);
    m_pInfo->step(m_settings, m_state, io);
}

// Changes the state only. With no simulator at hand nothing is sent from here; outputs are sent by
// a step.
void CLibraryDevice::Activate() {
    if (m_nKind == LIB_BUTTON)
        ClickButton(m_state);
}

// Insert commands follow the kind numbers without gaps: kind 3 has the first id plus 3.
unsigned CLibraryDevice::GetCommandId() const {
    return ID_INSERT_LIBRARY_FIRST + static_cast<unsigned>(m_nKind);
}

void CLibraryDevice::Draw(CDC* dc) {
    DrawBody(dc);
    const CRect body = GetRect();
    // The font is set before the caption is measured, since the centring relies on the extent in
    // that font.
    CTextState state(dc, kCaptionFont);
    const CSize extent = dc->GetTextExtent(m_pInfo->caption);
    dc->TextOut(body.left + (body.Width() - extent.cx) / 2,
                body.top + (body.Height() - extent.cy) / 2, m_pInfo->caption);
    // With the body's pen, before the ports select theirs.
    for (const CInputPort* port : m_inputs)
        if (port->m_strName == kClockName)
            DrawClockWedge(dc, *m_pFrame, *port);
    DrawPorts(dc, kClockName);
}
