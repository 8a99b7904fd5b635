/*
 * Builds, draws, edits and saves the three storing devices, choosing by m_nKind in each step.
 * CreatePorts fixes the port order, and the Step templates in the header address inputs and
 * outputs by those positions, so the two must change together. Simulate wraps the device and the
 * queue in a CObjectIo and runs Step, which updates the cells that the drawing and toggling
 * methods share. Drawing and hit testing derive their layout from the side of a port, so a turned
 * body needs matching cases in both. ClearContents gives a device read from a file its starting
 * state.
 */
#include "components/sequentialdevice.h"

#include "components/circuitreader.h"
#include "draw/dc.h"
#include "draw/textstate.h"
#include "model/commandids.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "model/xmlwriter.h"
#include "sim/level.h"

namespace {

const CFont kShiftFont{"Courier New", 12, 0, false};
const CFont kShiftTurnedFont{"Courier New", 12, 2700, false};
const CFont kRamFont{"Arial", 8, 0, false};
const CFont kRamTurnedFont{"Arial", 8, 2700, false};

// An open cell gives an empty text, which DrawShiftRegister takes as the sign to draw nothing.
const char* CellText(int level) {
    switch (level) {
        case LEVEL_LOW:
            return "0";
        case LEVEL_HIGH:
            return "1";
        case LEVEL_UNDEFINED:
            return "x";
        default:
            return "";
    }
}

// Toggling a cell flips 0 and 1 and leaves undefined and open contents alone.
void ToggleCell(int& cell) {
    // The else keeps the two tests exclusive; with two separate ifs a low cell would go high and
    // straight back to low.
    if (cell == LEVEL_LOW) {
        cell = LEVEL_HIGH;
    } else if (cell == LEVEL_HIGH) {
        cell = LEVEL_LOW;
    }
}

// The stage band 10 wide that starts 5 in from the body edge, counted from that edge;
// -1 outside every band.
int Band(int v) {
    // With four stages, 5 to 14 give 0, 35 to 44 give 3, and 45 gives -1. The range is tested
    // before dividing because integer division rounds toward zero, so 0 to 4 would otherwise land
    // in band 0.
    return v >= 5 && v < 5 + 10 * SHIFT_STAGES ? (v - 5) / 10 : -1;
}
struct RamGeometry {
    CPoint square;  // left and top edge of the cell's 10 x 10 square
    CRect bar;      // the highlight of the cell's word
};

// The grid turns with the body; its texts run downwards when the outputs are on a side.
bool RamTextTurned(int side) {
    return side == SIDE_LEFT || side == SIDE_RIGHT;
}

// Positions relative to the body corner, by the side of the first output.
RamGeometry RamCell(int side, int bit, int address) {
    // In the default case bit 2 of address 3 has its square at (55, 55), and the bar spans 33 to
    // 73 across and 56 to 66 down, covering all four bits of that word. The top case reverses both
    // directions, putting address 0 at 175 and address 15 at 25. The left and right cases swap the
    // axes, so addresses run across and bits run down.
    switch (side) {
        case SIDE_LEFT:
            return {{175 - 10 * address, 35 + 10 * bit},
                    {175 - 10 * address, 32, 185 - 10 * address, 72}};
        case SIDE_TOP:
            return {{5 + 10 * (3 - bit), 25 + 10 * (15 - address)},
                    {3, 176 - 10 * address, 43, 186 - 10 * address}};
        case SIDE_RIGHT:
            return {{25 + 10 * address, 5 + 10 * (3 - bit)},
                    {25 + 10 * address, 2, 35 + 10 * address, 42}};
        default:
            return {{35 + 10 * bit, 25 + 10 * address},
                    {33, 26 + 10 * address, 73, 36 + 10 * address}};
    }
}

}  // namespace

// The ports must exist before the first fit, since the minimum size is derived from the frame as
// that fit leaves it: a RAM gets 80 more in height, the other kinds 30 more in width. The second
// fit runs once these minimums are set.
CSequentialDevice::CSequentialDevice(CComponent* parent, const CComponentFrame& frame,
                                     const std::string& id, int kind)
    : CComponent(parent, frame, id), m_nKind(kind) {
    CreatePorts();
    FitSizeToPorts();
    if (m_nKind == SEQ_RAM) {
        m_pFrame->minWidth = m_pFrame->width;
        m_pFrame->minHeight = m_pFrame->height + 80;
    } else {
        m_pFrame->minWidth = m_pFrame->width + 30;
        m_pFrame->minHeight = m_pFrame->height;
    }
    FitSizeToPorts();
}

// The order of the calls is the numbering used by the Step methods, whatever the side or name. For
// the shift register, input 1 is the clock, between the data inputs 0 and 2. For the flip-flop,
// output 0 is high after a reset and output 1 after a set.
void CSequentialDevice::CreatePorts() {
    auto input = [this](int side, int index, const char* name) {
        m_inputs.push_back(new CInputPort(this, {side, index}, name));
    };
    auto output = [this](int side, int index, const char* name) {
        m_outputs.push_back(new COutputPort(this, {side, index}, name));
    };
    switch (m_nKind) {
        case SEQ_RS_FLIPFLOP:
            input(SIDE_LEFT, 0, "s");
            input(SIDE_LEFT, 2, "r");
            output(SIDE_RIGHT, 2, "");
            output(SIDE_RIGHT, 0, "1");
            break;
        case SEQ_SHIFT_REGISTER:
            input(SIDE_LEFT, 0, "");
            input(SIDE_LEFT, 1, "");
            input(SIDE_LEFT, 2, "");
            output(SIDE_RIGHT, 2, "");
            output(SIDE_RIGHT, 0, "");
            break;
        // Inputs 0 to 3 are data, 4 is write, 5 is chip select and 6 to 9 are the address, lowest
        // bit first; StepRam relies on these numbers. Data bit 0 sits at index 3 of the top side
        // and bit 3 at index 0, while the outputs run upwards from index 3 of the bottom side.
        case SEQ_RAM: {
            static const char* const data[] = {"e0", "e1", "e2", "e3"};
            static const char* const address[] = {"adr0", "adr1", "adr2", "adr3"};
            static const char* const outputs[] = {"a0", "a1", "a2", "a3"};
            for (int i = 0; i < RAM_BITS; ++i) {
                input(SIDE_TOP, 3 - i, data[i]);
            }
            input(SIDE_LEFT, 2, "W");
            input(SIDE_LEFT, 3, "CS");
            for (int i = 0; i < 4; ++i) {
                input(SIDE_LEFT, 8 + i, address[i]);
            }
            for (int i = 0; i < RAM_BITS; ++i) {
                output(SIDE_BOTTOM, 3 + i, outputs[i]);
            }
            break;
        }
        default:
            break;
    }
}

// CreatePorts is not called here, so the port lists are what reading leaves in them and may differ
// from the kind's usual set. That is why the port accesses in this class check for missing ports.
// The size read becomes the minimum size too, without the additions made on insertion.
CSequentialDevice::CSequentialDevice(CComponent* parent, int kind, CCircuitReader* reader)
    : CComponent(parent, CComponentFrame(), ""), m_nKind(kind) {
    *m_pFrame = reader->ReadFrame();
    reader->Register(m_pFrame->id, this);
    reader->ReadContent(this);
    m_pFrame->minWidth = m_pFrame->width;
    m_pFrame->minHeight = m_pFrame->height;
    ClearContents();
}

CSequentialDevice::~CSequentialDevice() = default;

std::string CSequentialDevice::ToXml(CIdMap* map, int depth) {
    CXmlElement element;
    // The keyword written here is what KindFromTypeName turns back into the kind. No cell or
    // flip-flop state is put into the element.
    element.type = TypeName(m_nKind);
    return ComponentToXml(this, map, depth, element);
}

void CSequentialDevice::ClearContents() {
    m_nFlipFlopState = 1;
    for (auto& stage : m_shiftCells) {
        for (int& cell : stage) {
            cell = LEVEL_LOW;
        }
    }
    // With the last clock low, a clock that is already high at the next step makes the outputs be
    // sent but shifts nothing; a shift needs a later fall.
    m_nLastClock = LEVEL_LOW;
    for (auto& bit : m_ramCells) {
        for (int& cell : bit) {
            cell = LEVEL_LOW;
        }
    }
    // Starting low means that write has to be seen high once before a fall can store a word, so a
    // cleared RAM is not written by a write input that simply rests low.
    m_nLastWrite = LEVEL_LOW;
    m_nChipSelect = LEVEL_LOW;
    m_nAddress = 0;
}

// The device's own ports and the queue.
class CSequentialDevice::CObjectIo {
public:
    // Both pointers are borrowed; the object lives on the stack of Simulate for a single step.
    CObjectIo(CSequentialDevice* device, CSimulator* sim) : m_pDevice(device), m_pSim(sim) {}
    int Input(std::size_t i) const {
        return i < m_pDevice->m_inputs.size() ? m_pDevice->m_inputs[i]->GetLevel() : LEVEL_OPEN;
    }
    void Send(std::size_t output, int level, int delay) const {
        if (output < m_pDevice->m_outputs.size()) {
            m_pDevice->m_outputs[output]->Send(m_pSim, level, delay);
        }
    }
    CSimulator* Simulator() const { return m_pSim; }

private:
    CSequentialDevice* m_pDevice;
    CSimulator* m_pSim;
};

void CSequentialDevice::Simulate(CSimulator* sim) {
    CObjectIo io(this, sim);
    Step(io);
}

unsigned CSequentialDevice::GetCommandId() const {
    switch (m_nKind) {
        case SEQ_RS_FLIPFLOP:
            return ID_INSERT_RS_FLIPFLOP;
        case SEQ_RAM:
            return ID_INSERT_RAM;
        case SEQ_SHIFT_REGISTER:
            return ID_INSERT_SHIFT_REGISTER;
        default:
            return 0;
    }
}

const char* CSequentialDevice::TypeName(int kind) {
    switch (kind) {
        case SEQ_RS_FLIPFLOP:
            return "rsff";
        case SEQ_RAM:
            return "ram";
        case SEQ_SHIFT_REGISTER:
            return "shiftregister";
        default:
            return "";
    }
}

// Tries the kinds in turn, comparing first letters as a cheap rejection before the whole name. For
// "ram", the flip-flop's keyword passes the letter test and fails the full one, then SEQ_RAM
// matches. A new kind has to be added to this list as well as to TypeName, or its keyword gives
// -1.
int CSequentialDevice::KindFromTypeName(const std::string& name) {
    for (int kind : {SEQ_RS_FLIPFLOP, SEQ_RAM, SEQ_SHIFT_REGISTER}) {
        if (!name.empty() && name[0] == TypeName(kind)[0] && name == TypeName(kind)) {
            return kind;
        }
    }
    return -1;
}

void CSequentialDevice::Draw(CDC* dc) {
    // The base draws first so that the lines and cell texts come out on top.
    CComponent::Draw(dc);
    switch (m_nKind) {
        case SEQ_RS_FLIPFLOP:
            DrawFlipFlop(dc);
            break;
        case SEQ_SHIFT_REGISTER:
            DrawShiftRegister(dc);
            break;
        case SEQ_RAM:
            DrawRam(dc);
            break;
        default:
            break;
    }
}

void CSequentialDevice::DrawFlipFlop(CDC* dc) {
    const CComponentFrame& f = *m_pFrame;
    // The dividing line runs along the longer dimension; a square body takes the vertical line.
    if (f.width > f.height) {
        dc->MoveTo(f.x, f.y + f.height / 2);
        dc->LineTo(f.x + f.width, f.y + f.height / 2);
    } else {
        dc->MoveTo(f.x + f.width / 2, f.y + f.height);
        dc->LineTo(f.x + f.width / 2, f.y);
    }
}

void CSequentialDevice::DrawShiftRegister(CDC* dc) {
    CTextState state(dc, kShiftFont);
    const int x = m_pFrame->x;
    const int y = m_pFrame->y;
    const int w = m_pFrame->width;
    const int h = m_pFrame->height;
    const int w2 = w / 2;
    const int h2 = h / 2;
    // The side of the first input tells how the body is turned, with the left side assumed when
    // there are no inputs. ToggleShiftCellAt makes the same choice, so clicks match the picture.
    const int side = m_inputs.empty() ? SIDE_LEFT : m_inputs.front()->m_pLocation->side;
    // Polyline of the clock mark and the dividing line, then where the cells stand.
    CPoint mark[3];
    CPoint line[2];
    switch (side) {
        case SIDE_RIGHT:
            mark[0] = {x + w - 1, y + h2 + 4};
            mark[1] = {x + w - 5, y + h2};
            mark[2] = {x + w, y + h2 - 5};
            line[0] = {x + w - 5, y + h2};
            line[1] = {x, y + h2};
            break;
        case SIDE_TOP:
            mark[0] = {x + w2 + 4, y + 1};
            mark[1] = {x + w2, y + 5};
            mark[2] = {x + w2 - 5, y};
            line[0] = {x + w2, y + 5};
            line[1] = {x + w2, y + h};
            break;
        case SIDE_BOTTOM:
            mark[0] = {x + w2 + 4, y + h - 1};
            mark[1] = {x + w2, y + h - 5};
            mark[2] = {x + w2 - 5, y + h};
            line[0] = {x + w2, y + h - 5};
            line[1] = {x + w2, y};
            break;
        default:
            mark[0] = {x + 1, y + h2 + 4};
            mark[1] = {x + 5, y + h2};
            mark[2] = {x, y + h2 - 5};
            line[0] = {x + 5, y + h2};
            line[1] = {x + w, y + h2};
            break;
    }
    dc->MoveTo(mark[0].x, mark[0].y);
    dc->LineTo(mark[1].x, mark[1].y);
    dc->LineTo(mark[2].x, mark[2].y);
    dc->MoveTo(line[0].x, line[0].y);
    dc->LineTo(line[1].x, line[1].y);

    const bool turned = side == SIDE_TOP || side == SIDE_BOTTOM;
    // Measured while the upright font is still selected. Turned text extends to the left of its
    // starting point, so this height is added to x below.
    const int textHeight = dc->GetTextExtent("X").cy;
    if (turned) {
        dc->SelectFont(kShiftTurnedFont);
    }
    for (int s = 0; s < SHIFT_STAGES; ++s) {
        for (int row = 0; row < SHIFT_ROWS; ++row) {
            const char* text = CellText(m_shiftCells[s][row]);
            if (*text == '\0') {
                continue;
            }
            CPoint at;
            switch (side) {
                case SIDE_RIGHT:
                    // Stage 0 stays next to the inputs: here it stands at 35 and stage 3 at 5. Row
                    // 0 moves to the lower half, as the body is turned by half a circle.
                    at = {x + 5 + 10 * (3 - s), y + 1 + (row == 0 ? h2 : 0)};
                    break;
                case SIDE_TOP:
                    at = {x + 1 + textHeight + (row == 0 ? w2 : 0), y + 5 + 10 * s};
                    break;
                case SIDE_BOTTOM:
                    at = {x + 1 + textHeight + (row == 0 ? 0 : w2), y + 5 + 10 * (3 - s)};
                    break;
                default:
                    at = {x + 5 + 10 * s, y + 1 + (row == 0 ? 0 : h2)};
                    break;
            }
            dc->TextOut(at.x, at.y, text);
        }
    }
}

// Inverts the placement used by DrawShiftRegister. With inputs on the right, x = 37 is band 3 and
// therefore stage 0. An undefined or open cell is left as it is but still counts as hit, so true
// does not prove that a value changed. Nothing is sent to the outputs here.
bool CSequentialDevice::ToggleShiftCellAt(int x, int y) {
    const int w = m_pFrame->width;
    const int h = m_pFrame->height;
    if (m_nKind != SEQ_SHIFT_REGISTER || x < 0 || x >= w || y < 0 || y >= h) {
        return false;
    }
    const int side = m_inputs.empty() ? SIDE_LEFT : m_inputs.front()->m_pLocation->side;
    int stage = -1;
    int row = 0;
    switch (side) {
        case SIDE_RIGHT:
            // The test for -1 must come before the mirroring, because 3 - (-1) would give stage 4,
            // past the end of the array, and slip through the check below.
            stage = Band(x) < 0 ? -1 : SHIFT_STAGES - 1 - Band(x);
            row = y >= h / 2 ? 0 : 1;
            break;
        case SIDE_TOP:
            stage = Band(y);
            row = x >= w / 2 ? 0 : 1;
            break;
        case SIDE_BOTTOM:
            stage = Band(y) < 0 ? -1 : SHIFT_STAGES - 1 - Band(y);
            row = x < w / 2 ? 0 : 1;
            break;
        default:
            // The last stage reaches to the right edge of the body.
            stage = x >= 5 + 10 * SHIFT_STAGES ? SHIFT_STAGES - 1 : Band(x);
            row = y < h / 2 ? 0 : 1;
            break;
    }
    if (stage < 0) {
        return false;
    }
    ToggleCell(m_shiftCells[stage][row]);
    return true;
}

void CSequentialDevice::DrawRam(CDC* dc) {
    const int x = m_pFrame->x;
    const int y = m_pFrame->y;
    const int side = m_outputs.empty() ? SIDE_BOTTOM : m_outputs.front()->m_pLocation->side;
    // Chip select and address are those of the latest StepRam. The bar is filled before the texts,
    // which it would otherwise cover.
    if (m_nChipSelect == LEVEL_HIGH) {
        CRect bar = RamCell(side, 0, m_nAddress).bar;
        dc->FillSolidRect({x + bar.left, y + bar.top, x + bar.right, y + bar.bottom}, COLOR_WHITE);
    }
    const bool turned = RamTextTurned(side);
    CTextState state(dc, turned ? kRamTurnedFont : kRamFont);
    for (int bit = 0; bit < RAM_BITS; ++bit) {
        for (int address = 0; address < RAM_WORDS; ++address) {
            int level = m_ramCells[bit][address];
            // Undefined cells stay blank here, unlike in the shift register, where they show as x.
            if (level != LEVEL_LOW && level != LEVEL_HIGH) {
                continue;
            }
            // Turned text hangs from the square's top-right corner.
            CPoint square = RamCell(side, bit, address).square;
            dc->TextOut(x + square.x + (turned ? 10 : 0), y + square.y, CellText(level));
        }
    }
}

// Searches the 64 squares that DrawRam uses, so the two agree for every side. A changed cell
// reaches the outputs at the next StepRam that finds the chip selected and this address applied.
bool CSequentialDevice::ToggleRamCellAt(int x, int y) {
    if (m_nKind != SEQ_RAM || x < 0 || x >= m_pFrame->width || y < 0 || y >= m_pFrame->height) {
        return false;
    }
    const int side = m_outputs.empty() ? SIDE_BOTTOM : m_outputs.front()->m_pLocation->side;
    for (int bit = 0; bit < RAM_BITS; ++bit) {
        for (int address = 0; address < RAM_WORDS; ++address) {
            CPoint square = RamCell(side, bit, address).square;
            // The right and bottom edges are excluded, so a point on the border of two squares
            // belongs to one cell.
            if (x >= square.x && x < square.x + 10 && y >= square.y && y < square.y + 10) {
                ToggleCell(m_ramCells[bit][address]);
                return true;
            }
        }
    }
    return false;
}
