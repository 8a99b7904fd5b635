/*
 * Joins a wide bus to several ends that each carry a range of its bits, with values flowing both
 * ways. m_nWidth and m_ends describe the split, and CreatePorts builds from them an input and an
 * output at the same spot for every end: pair 0 is the combined end, pair j + 1 belongs to
 * m_ends[j]. A splitter read from a file goes the other way and recovers the split from its ports.
 * In the simulation, Simulate asks Evaluate for the value of each output in use, merges in what
 * others drive there and passes changes on at once.
 */
#include "components/splitter.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "components/circuitreader.h"
#include "components/wiringresolver.h"
#include "draw/dc.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "model/xmlwriter.h"
#include "sim/simulator.h"

namespace {

// Gives "3" for a single bit and "4-7" for several. Port names take this form and ParseRange reads
// it back, so the two must change together.
std::string RangeName(const CBitRange& range) {
    return range.low == range.high ? std::to_string(range.low)
                                   : std::to_string(range.low) + "-" + std::to_string(range.high);
}

// Takes one or two digits only, which rules out signs and keeps atoi from overflowing. Whether the
// bit lies in the bus is left to CheckRanges.
bool ParseBit(const std::string& text, int* bit) {
    if (text.empty() || text.size() > 2 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    *bit = std::atoi(text.c_str());
    return true;
}

bool ParseRange(const std::string& text, CBitRange* range) {
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos) {
        if (!ParseBit(text, &range->low))
            return false;
        range->high = range->low;
        return true;
    }
    // "4-7" gives low 4 and high 7; "7-4" and "-3" fail. After a failure the range may be half
    // written, so callers must not use it.
    return ParseBit(text.substr(0, dash), &range->low) &&
           ParseBit(text.substr(dash + 1), &range->high) && range->low <= range->high;
}

}  // namespace

CSplitter::CSplitter(CComponent* parent, const CComponentFrame& frame, const std::string& id)
    : CComponent(parent, frame, id), m_ends(EvenRanges(8, 2)) {
    // Needs m_ends filled first; the even split of 8 bits gives the ends 0-3 and 4-7.
    CreatePorts();
}

CSplitter::CSplitter(CComponent* parent, CCircuitReader* reader)
    : CComponent(parent, CComponentFrame(), std::string()) {
    *m_pFrame = reader->ReadFrame();
    reader->Register(m_pFrame->id, this);
    reader->ReadContent(this);
    // Comes last because it works on the ports that were just read.
    TakeSettingsFromPorts();
}

void CSplitter::CreatePorts() {
    // Ends turn with the body: the combined end's side tells how far it is turned (a file
    // keeps the sides, not the rotation).
    const int turn = m_inputs.empty() ? m_pFrame->rotation % 4
                                      : (m_inputs.front()->m_pLocation->side - SIDE_LEFT + 4) % 4;
    // The turn above had to be worked out first, since it reads the old combined input. Pointers
    // to the old ports are invalid from here on.
    for (CInputPort* in : m_inputs) delete in;
    for (COutputPort* out : m_outputs) delete out;
    m_inputs.clear();
    m_outputs.clear();
    const int count = static_cast<int>(m_ends.size());
    auto pair = [this, turn](int side, int index, const std::string& name, int width) {
        const CPortLocation location{(side + turn) % 4, index};
        auto* in = new CInputPort(this, location, name);
        auto* out = new COutputPort(this, location, name);
        if (width > 1) {
            in->SetWidth(width);
            out->SetWidth(width);
        }
        m_inputs.push_back(in);
        m_outputs.push_back(out);
    };
    pair(SIDE_LEFT, 0, "", m_nWidth);
    for (int j = 0; j < count; ++j) {
        // The positions run against the order of the ends: of two ends, m_ends[0] gets index 1 and
        // m_ends[1] index 0. The pairs are still stored in the order of m_ends, which Evaluate
        // relies on.
        pair(SIDE_RIGHT, count - 1 - j, RangeName(m_ends[j]), m_ends[j].Width());
    }
    const bool upright = turn % 2 == 0;
    m_pFrame->minWidth = upright ? 30 : 0;
    m_pFrame->minHeight = upright ? 0 : 30;
    FitSizeToPorts();
}

// Takes the ranges unchecked, so the caller runs CheckRanges first. All ports are replaced.
void CSplitter::Configure(int width, const std::vector<CBitRange>& ends) {
    m_nWidth = width;
    m_ends = ends;
    CreatePorts();
}

void CSplitter::TakeSettingsFromPorts() {
    // The ports are the settings: the first pair is the combined end, each further pair a
    // split end named after its bits. Whatever does not fit is replaced by a splitter of
    // the combined width (8 bits without one) shared evenly.
    const std::size_t pairs = std::min(m_inputs.size(), m_outputs.size());
    std::vector<CBitRange> ends;
    bool fits = pairs >= 2 && m_inputs.size() == m_outputs.size();
    const int width = m_inputs.empty() ? 8 : m_inputs.front()->m_nWidth;
    for (std::size_t j = 1; fits && j < pairs; ++j) {
        CBitRange range;
        // The name must agree with both widths: "4-7" needs an input and an output of 4 bits. The
        // combined output's width is tested here too, which suffices because fits requires at
        // least one split end.
        fits = ParseRange(std::string(m_outputs[j]->m_strName), &range) &&
               range.Width() == m_outputs[j]->m_nWidth && m_inputs[j]->m_nWidth == range.Width() &&
               m_outputs[0]->m_nWidth == width;
        ends.push_back(range);
    }
    // CheckRanges adds what single ports cannot show, such as overlapping ranges. On success the
    // ports stay as they were read.
    if (fits && CheckRanges(width, ends).empty()) {
        m_nWidth = width;
        m_ends = ends;
        return;
    }
    m_nWidth = width;
    // A one-bit bus cannot be shared, so it gets a single end.
    m_ends = EvenRanges(width, std::min(2, width));
    const CComponentFrame frame = *m_pFrame;
    CreatePorts();
    // Only the position is put back; the size stays as fitted to the new ports.
    m_pFrame->x = frame.x;
    m_pFrame->y = frame.y;
}

std::vector<CBitRange> CSplitter::EvenRanges(int width, int count) {
    // No more ends than bits, so that none is left empty. 8 bits over 3 ends give 3, 3 and 2 bits:
    // 0-2, 3-5 and 6-7.
    count = std::clamp(count, 1, std::max(width, 1));
    std::vector<CBitRange> ends;
    int low = 0;
    for (int j = 0; j < count; ++j) {
        // The first ends take the bits left over.
        const int bits = width / count + (j < width % count ? 1 : 0);
        ends.push_back({low, low + bits - 1});
        low += bits;
    }
    return ends;
}

// Returns the first error as a text for the user, or an empty string if the ranges fit. Bits that
// no end carries are allowed.
std::string CSplitter::CheckRanges(int width, const std::vector<CBitRange>& ends) {
    if (ends.empty())
        return "Ein Verteiler braucht mindestens ein Ende.";
    std::uint64_t used = 0;
    for (const CBitRange& range : ends) {
        if (range.low < 0 || range.high >= width || range.low > range.high)
            return "Die Bits " + RangeName(range) + " liegen nicht im Bus von " +
                   std::to_string(width) + " Bit.";
        // The bounds test above comes first and keeps the shift within the bus. The range 4-7
        // gives 0xF0, which does not meet the 0x0F of 0-3.
        const std::uint64_t bits = WidthMask(range.Width()) << range.low;
        if ((used & bits) != 0)
            return "Das Bit " + RangeName(range) + " geht an mehr als ein Ende.";
        used |= bits;
    }
    return {};
}

std::string CSplitter::RangesToText(const std::vector<CBitRange>& ends) {
    std::string text;
    for (const CBitRange& range : ends) {
        if (!text.empty())
            text += ' ';
        text += RangeName(range);
    }
    return text;
}

// Checks the form only, not the width or overlaps. *ends changes only if every word could be read;
// an empty text gives an empty list, which CheckRanges then refuses.
bool CSplitter::RangesFromText(const std::string& text, std::vector<CBitRange>* ends) {
    std::istringstream words(text);
    std::vector<CBitRange> read;
    for (std::string word; words >> word;) {
        CBitRange range;
        if (!ParseRange(word, &range))
            return false;
        read.push_back(range);
    }
    *ends = read;
    return true;
}

CBusValue CSplitter::Evaluate(std::size_t end) const {
    // Ports and ranges that do not match in number give one open bit instead of an access past the
    // end.
    if (end >= m_outputs.size() || m_inputs.size() != m_ends.size() + 1)
        return BusOfLevel(LEVEL_OPEN, 1);
    if (end > 0) {
        // A split end shows its bits of the combined end.
        const CBitRange& range = m_ends[end - 1];
        const CBusValue whole = m_inputs[0]->GetBus();
        const std::uint64_t mask = WidthMask(range.Width());
        // With range 4-7 and a whole of 0xA5, the value is (0xA5 >> 4) & 0xF = 0xA; all three
        // planes move alike.
        return {(whole.value >> range.low) & mask, (whole.undefined >> range.low) & mask,
                (whole.open >> range.low) & mask};
    }
    // The combined end gathers the split ends; bits no end carries stay open.
    CBusValue whole = BusOfLevel(LEVEL_OPEN, m_nWidth);
    for (std::size_t j = 0; j < m_ends.size(); ++j) {
        const CBitRange& range = m_ends[j];
        const CBusValue part = m_inputs[j + 1]->GetBus();
        const std::uint64_t mask = WidthMask(range.Width()) << range.low;
        // The old bits of the range are cleared first, because the whole starts out open. 0x5 on
        // 0-3 and 0xA on 4-7 make 0xA5. The part is shifted uncut, so it must hold no bits beyond
        // its range's width.
        whole.value = (whole.value & ~mask) | (part.value << range.low);
        whole.undefined = (whole.undefined & ~mask) | (part.undefined << range.low);
        whole.open = (whole.open & ~mask) | (part.open << range.low);
    }
    return whole;
}

void CSplitter::Simulate(CSimulator* sim) {
    // Wiring passes a change on at once; only ends the rebuild made outputs have receivers.
    for (std::size_t j = 0; j < m_outputs.size(); ++j) {
        COutputPort* out = m_outputs[j];
        // An output with neither receivers nor an image has nobody to read it.
        if (out->m_receivers.empty() && out->m_pImage == nullptr)
            continue;
        const CBusValue value =
            MergeDrive(j < m_drives.size() ? &m_drives[j] : nullptr, Evaluate(j), out->m_nWidth);
        // Passing on only a change lets parts that feed each other come to rest, since the
        // receivers run within this call. PassesFirst lets a value through even when it equals
        // what the output already shows.
        if (value != out->GetBus() || PassesFirst(out))
            PassOnAtOnce(out, value, sim);
    }
}

void CSplitter::CollectConnectionPoints(std::vector<CConnectionPoint>&) {}

void CSplitter::Draw(CDC* dc) {
    DrawPorts(dc);
    // A black bar from the combined end to every split end.
    const CRect body = GetRect();
    const bool upright = m_pFrame->rotation % 2 == 0;
    const CRect bar = upright ? CRect{body.left + 3, body.top, body.left + 7, body.bottom}
                              : CRect{body.left, body.top + 3, body.right, body.top + 7};
    dc->FillSolidRect(bar, COLOR_BLACK);
    CPen old = dc->SelectPen(CPen{COLOR_BLACK});
    for (std::size_t j = 0; j < m_inputs.size(); ++j) {
        const CPoint p = m_inputs[j]->GetConnectionPoint();
        if (upright) {
            dc->MoveTo(p.x, p.y);
            // Leads end at the middle of the bar, which spans left + 3 to left + 7.
            dc->LineTo(body.left + 5, p.y);
        } else {
            dc->MoveTo(p.x, p.y);
            dc->LineTo(p.x, body.top + 5);
        }
    }
    dc->SelectPen(old);
}

// Adds no width or ranges of its own; on reading, TakeSettingsFromPorts gets them from the names
// and widths of the ports.
std::string CSplitter::ToXml(CIdMap* map, int depth) {
    CXmlElement element;
    element.type = "splitter";
    return ComponentToXml(this, map, depth, element);
}

unsigned CSplitter::GetCommandId() const {
    return ID_INSERT_SPLITTER;
}
