// The devices of CIoDevice on more than one bit: switch rows, LED rows and number displays
// on a bus. They run on their objects, a bus value per port.
#include <algorithm>
#include <cstdio>

#include "components/iodevice.h"
#include "draw/dc.h"
#include "draw/textstate.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "sim/simulator.h"

namespace {

// Each bit of a row has a cell of one grid step; a row is never shorter than a lone device.
constexpr int kCell = 10;
constexpr int kSmallestRow = 20;
constexpr int kSmallestDisplay = 50;
// The display's digits in "Courier New" 12 points, with room on both sides.
constexpr int kDigitWidth = 10;

const CFont kCellFont{"Arial", 8, 0, false};
constexpr COLORREF kLedOffColor = RGB(128, 128, 128);
constexpr COLORREF kCellLineColor = RGB(128, 128, 128);

// Takes the next multiple of 10 for a length that isn't negative: 41 gives 50, while 40 stays 40.
int RoundUpToGrid(int v) {
    return (v + 9) / 10 * 10;
}

}  // namespace

// The width isn't stored in the device: it is read from the first port each time, so it can't
// disagree with what the port carries. A device without ports counts as one bit wide, and so does
// a number display with four inputs, since only a single input makes it a bus display.
int CIoDevice::GetBusWidth() const {
    switch (m_nKind) {
        case DEVICE_SWITCH:
        case DEVICE_INPUT_PIN:
            return m_outputs.empty() ? 1 : m_outputs.front()->GetWidth();
        case DEVICE_LED:
        case DEVICE_OUTPUT_PIN:
            return m_inputs.empty() ? 1 : m_inputs.front()->GetWidth();
        case DEVICE_NUMBER_DISPLAY:
            return m_inputs.size() == 1 ? m_inputs.front()->GetWidth() : 1;
        default:
            return 1;
    }
}

// Takes the width from the port, so the ports must have their new width before this runs. A switch
// row of 16 bits becomes 160 long; a single bit would give 10 and is raised to 20.
void CIoDevice::FitBusSize() {
    const int width = GetBusWidth();
    int length = 0;
    if (m_nKind == DEVICE_NUMBER_DISPLAY) {
        // A text of 5 characters needs 5 * 10 + 10 = 60; one of 3 characters gives 40 and is
        // raised to 50.
        length = width > 1
                     ? std::max(kSmallestDisplay,
                                RoundUpToGrid(FormattedLength(width, m_nFormat) * kDigitWidth + 10))
                     : kSmallestDisplay;
    } else {
        length = std::max(kSmallestRow, width * kCell);
    }
    // A turned device keeps its turn: the row runs down.
    const bool turned = m_pFrame->width < m_pFrame->height;
    // Only the side along the row gets a minimum; the other is set to 0, which drops any minimum
    // left from before.
    m_pFrame->minWidth = turned ? 0 : length;
    m_pFrame->minHeight = turned ? length : 0;
    FitSizeToPorts();
}

// The ports change first, because FitBusSize and GetBusWidth read the width back from them. A
// width outside 1 to MAX_BUS_WIDTH is pulled to the nearer end.
void CIoDevice::SetDeviceWidth(int width) {
    width = std::clamp(width, 1, MAX_BUS_WIDTH);
    switch (m_nKind) {
        case DEVICE_SWITCH:
        case DEVICE_INPUT_PIN:
            for (COutputPort* port : m_outputs) port->SetWidth(width);
            break;
        case DEVICE_LED:
        case DEVICE_OUTPUT_PIN:
            for (CInputPort* port : m_inputs) port->SetWidth(width);
            break;
        case DEVICE_NUMBER_DISPLAY: {
            if (m_inputs.empty())
                m_inputs.push_back(new CInputPort(this, {SIDE_TOP, 0}, ""));
            // A bus display reads its first input only; back at one bit the four come again
            // on the side of the first.
            const CPortLocation first = *m_inputs.front()->m_pLocation;
            // Deleting from the back keeps the first input and its place. This also happens at
            // width 1, so pointers to the later inputs don't outlive the call even if the width
            // stays the same.
            while (m_inputs.size() > 1) {
                delete m_inputs.back();
                m_inputs.pop_back();
            }
            m_inputs.front()->SetWidth(width);
            if (width == 1) {
                for (int i = 1; i < 4; ++i) {
                    m_inputs.push_back(new CInputPort(this, {first.side, first.index + i}, ""));
                }
            }
            break;
        }
        default:
            return;
    }
    // Bits above the new width are dropped for good: 0xAB cut to 4 bits leaves 0xB, and widening
    // again doesn't bring the rest back.
    m_nBits &= WidthMask(width);
    // The last reading belongs to the old width, so it is forgotten until the next simulation step
    // reads the port again.
    m_bus = {};
    if (m_nKind == DEVICE_SWITCH || m_nKind == DEVICE_LED || m_nKind == DEVICE_NUMBER_DISPLAY)
        FitBusSize();
}

// The right and lower edges lie outside the frame. Cells count from the left or the top, bits from
// the other end: in an unturned row of 8 bits at x = 100, a point at x = 125 is in cell 2 and so
// gives bit 5.
int CIoDevice::BitAt(CPoint point) const {
    const int width = GetBusWidth();
    const CComponentFrame& f = *m_pFrame;
    if (m_nKind != DEVICE_SWITCH || width < 2 || point.x < f.x || point.y < f.y ||
        point.x >= f.x + f.width || point.y >= f.y + f.height)
        return -1;
    const bool turned = f.width < f.height;
    const int cell = turned ? (point.y - f.y) / kCell : (point.x - f.x) / kCell;
    // A frame can be longer than its cells, as FitSizeToPorts has the last word on the size; the
    // space past the last cell belongs to no bit.
    return cell < width ? width - 1 - cell : -1;
}

// Ignores a bit outside the row, so the -1 of BitAt can be passed straight in. The 64-bit one
// keeps the shift valid for bits above 31.
void CIoDevice::ToggleBit(int bit) {
    if (bit >= 0 && bit < GetBusWidth())
        m_nBits ^= std::uint64_t{1} << bit;
}

void CIoDevice::SetBits(std::uint64_t bits) {
    m_nBits = bits & WidthMask(GetBusWidth());
}

std::string CIoDevice::DisplayText() const {
    const int width = GetBusWidth();
    if (width > 1)
        return FormatBus(m_bus, width, m_nFormat);
    if (m_nFormat == FORMAT_UNSIGNED) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%d", m_nState);
        return buffer;
    }
    // The four one-bit inputs were summed into m_nState, 0 to 15, so the value is formatted as a
    // bus of 4 bits.
    return FormatBus(BusOfBits(static_cast<std::uint64_t>(m_nState), 4), 4, m_nFormat);
}

void CIoDevice::SimulateBus(CSimulator* sim) {
    const int width = GetBusWidth();
    switch (m_nKind) {
        case DEVICE_SWITCH:
            for (COutputPort* out : m_outputs) out->SendBus(sim, BusOfBits(m_nBits, width), 1);
            break;
        case DEVICE_LED:
        case DEVICE_NUMBER_DISPLAY:
            // Needs an input: GetBusWidth is above 1 for these kinds only when there is one.
            m_bus = m_inputs.front()->GetBus();
            break;
        default:
            break;
    }
}

void CIoDevice::DrawSwitchRow(CDC* dc) {
    const int width = GetBusWidth();
    const CComponentFrame& f = *m_pFrame;
    const bool turned = f.width < f.height;
    CTextState state(dc, kCellFont);
    const CPen old = dc->SelectPen(CPen{kCellLineColor, false});
    for (int cell = 0; cell < width; ++cell) {
        // The highest bit is drawn first, the same order that BitAt uses to find a clicked cell.
        const int bit = width - 1 - cell;
        const int x = turned ? f.x : f.x + cell * kCell;
        const int y = turned ? f.y + cell * kCell : f.y;
        if (cell > 0) {
            dc->MoveTo(turned ? f.x + 2 : x, turned ? y : f.y + 3);
            dc->LineTo(turned ? f.x + f.width - 2 : x, turned ? y : f.y + f.height - 3);
        }
        const std::string digit = (m_nBits >> bit & 1) != 0 ? "1" : "0";
        const CSize extent = dc->GetTextExtent(digit);
        if (turned)
            dc->TextOut(x + (f.width - extent.cx) / 2, y + (kCell - extent.cy) / 2, digit);
        else
            dc->TextOut(x + (kCell - extent.cx) / 2, y + (f.height - extent.cy) / 2, digit);
    }
    dc->SelectPen(old);
}

void CIoDevice::DrawLedRow(CDC* dc) {
    const int width = GetBusWidth();
    const CComponentFrame& f = *m_pFrame;
    const bool turned = f.width < f.height;
    for (int cell = 0; cell < width; ++cell) {
        const int level = BitLevel(m_bus, width - 1 - cell);
        // Across the row the lamp is centred: a body 20 high leaves 5 above the cell of 10.
        const int x = turned ? f.x + (f.width - kCell) / 2 : f.x + cell * kCell;
        const int y = turned ? f.y + cell * kCell : f.y + (f.height - kCell) / 2;
        // As a lone LED: undefined and open bits keep the caller's brush.
        const bool own = level == LEVEL_LOW || level == LEVEL_HIGH;
        CBrush old;
        if (own)
            old = dc->SelectBrush(CBrush{level == LEVEL_HIGH ? COLOR_RED : kLedOffColor});
        dc->Ellipse(x + 1, y + 1, x + kCell - 1, y + kCell - 1);
        if (own)
            dc->SelectBrush(old);
    }
}
