#include "model/circuitscanner.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "fileformat/textfilereader.h"
#include "model/componentframe.h"
#include "model/port.h"
#include "sim/busvalue.h"

namespace {

bool IsWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// The decimal number at the start of `text`: white space, an optional sign, the digits;
// whatever follows is ignored, no digits give 0. Values beyond int are clamped.
int LeadingInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() &&
           (IsWhitespace(text[i]) || text[i] == '\r' || text[i] == '\v' || text[i] == '\f')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX) {
        value = INT_MAX;
    }
    return static_cast<int>(value);
}

int SideFromName(std::string_view name) {
    if (name == "right") {
        return SIDE_RIGHT;
    }
    if (name == "bottom") {
        return SIDE_BOTTOM;
    }
    if (name == "left") {
        return SIDE_LEFT;
    }
    return SIDE_TOP;
}

bool g_bPlainReading = true;

#if defined(__SSE2__)
// The number of decimal digits at `p`, up to sixteen; the window holds sixteen characters there.
int CountDigits(const char* p) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i digits = _mm_and_si128(_mm_cmpgt_epi8(chunk, _mm_set1_epi8('0' - 1)),
                                         _mm_cmplt_epi8(chunk, _mm_set1_epi8('9' + 1)));
    return __builtin_ctz(~static_cast<unsigned>(_mm_movemask_epi8(digits)));
}

// The value of the `count` (1 to 8) digits at `p`, eight characters held there: the digits
// are moved to the word's top, below them come zeros as leading digits, and pairs, fours and
// eights are joined by three multiplications.
std::uint32_t DigitsValue(const char* p, int count) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    word <<= 8 * (8 - count);
    word = ((word & 0x0F0F0F0F0F0F0F0Full) * 2561) >> 8;
    word = ((word & 0x00FF00FF00FF00FFull) * 6553601) >> 16;
    return static_cast<std::uint32_t>(((word & 0x0000FFFF0000FFFFull) * 42949672960001ull) >> 32);
}

// Sixteen characters a step from `q` while the window holds them: true at the first
// character whose bit `stops` sets in a step's mask (of sixteen bits), false at the last fewer
// than sixteen when none comes; every line feed passed is counted in `lines`. Mostly one line
// feed or none is passed, so they are cleared bit by bit.
template <class Stops>
__attribute__((always_inline)) inline bool StepCountingLines(const char*& q, const char* end,
                                                             Stops stops, int& lines) {
    const __m128i lineFeed = _mm_set1_epi8('\n');
    for (; end - q >= 16; q += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        const __m128i feedBytes = _mm_cmpeq_epi8(chunk, lineFeed);
        const unsigned found = stops(chunk, feedBytes);
        auto feeds = static_cast<unsigned>(_mm_movemask_epi8(feedBytes));
        if (found != 0) {
            const int at = __builtin_ctz(found);
            for (feeds &= (1u << at) - 1; feeds != 0; feeds &= feeds - 1) {
                ++lines;
            }
            q += at;
            return true;
        }
        for (; feeds != 0; feeds &= feeds - 1) {
            ++lines;
        }
    }
    return false;
}

// The mask of a character's places in a step.
template <char C>
unsigned Places(__m128i chunk, __m128i /*feedBytes*/) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(C))));
}
#endif

// A pass over the window for the plain readers: every step checks the window's end and
// fails there, so an element cut by the window goes the general way, which reads on.
struct CPlainCursor {
    const char* p;
    const char* end;
    int lines = 0;

    // A literal's length is known here, so the comparison is a few loads, not a call.
    template <std::size_t N>
    bool Take(const char (&word)[N]) {
        if (end - p < static_cast<std::ptrdiff_t>(N - 1) || std::memcmp(p, word, N - 1) != 0) {
            return false;
        }
        p += N - 1;
        return true;
    }
    // Blanks, tabs and line feeds as SkipWhitespace passes them; false at the window's end.
    bool SkipBlanks() {
        // Mostly one blank between two attributes.
        if (end - p >= 2 && p[0] == ' ' && !IsWhitespace(p[1])) {
            ++p;
            return true;
        }
#if defined(__SSE2__)
        // Before an element: a line feed and the indentation, found in one step.
        if (end - p >= 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i feedBytes = _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n'));
            const auto white = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(' ')),
                                          _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\t'))),
                             feedBytes)));
            if (white != 0xFFFFu) {
                const int at = __builtin_ctz(~white);
                auto feeds = static_cast<unsigned>(_mm_movemask_epi8(feedBytes)) & ((1u << at) - 1);
                for (; feeds != 0; feeds &= feeds - 1) {
                    ++lines;
                }
                p += at;
                return true;
            }
        }
#endif
        while (p < end && IsWhitespace(*p)) {
            lines += *p == '\n';
            ++p;
        }
        return p < end;
    }
    // The value up to the next quote or `stop`, the cursor left on the one found.
    bool ValueUpTo(char stop, std::string_view* value) {
        const char* q = p;
        while (q < end && *q != '"' && *q != stop) {
            lines += *q == '\n';
            ++q;
        }
        if (q == end) {
            return false;
        }
        *value = std::string_view(p, static_cast<std::size_t>(q - p));
        p = q;
        return true;
    }
    // A quoted value's rest, past its closing quote.
    bool String(std::string_view* value) {
        const char* q = p;
#if defined(__SSE2__)
        // Most values end within sixteen characters: one step finds the quote and tells
        // whether a line feed comes before it.
        if (StepCountingLines(q, end, Places<'"'>, lines)) {
            *value = std::string_view(p, static_cast<std::size_t>(q - p));
            p = q + 1;
            return true;
        }
#endif
        for (; q < end && *q != '"'; ++q) {
            lines += *q == '\n';
        }
        if (q == end) {
            return false;
        }
        *value = std::string_view(p, static_cast<std::size_t>(q - p));
        p = q + 1;
        return true;
    }
    // An optional minus and one to nine digits right before `stop`, which is passed: the one
    // form whose value every way of reading numbers agrees on.
    // Inline in every reader: the stop is then a constant and the call is gone.
    __attribute__((always_inline)) bool Int(char stop, int* value) {
        const char* q = p;
        const bool negative = q < end && *q == '-';
        q += negative;
        const char* const first = q;
        int read = 0;
        // One or two digits (a port's place, a size) before the longer forms' step.
        if (end - first >= 3) {
            const auto d0 = static_cast<unsigned>(first[0] - '0');
            const auto d1 = static_cast<unsigned>(first[1] - '0');
            if (d0 < 10 && first[1] == stop) {
                *value = negative ? -static_cast<int>(d0) : static_cast<int>(d0);
                p = first + 2;
                return true;
            }
            if (d0 < 10 && d1 < 10 && first[2] == stop) {
                read = static_cast<int>(d0 * 10 + d1);
                *value = negative ? -read : read;
                p = first + 3;
                return true;
            }
        }
#if defined(__SSE2__)
        if (end - first >= 16) {
            // The digits found in one step and their value without a branch per digit: the
            // numbers' lengths vary too much for that branch to be guessed.
            const int count = CountDigits(first);
            if (count == 0 || count > 9 || first[count] != stop) {
                return false;
            }
            read = count <= 8 ? static_cast<int>(DigitsValue(first, count))
                              : static_cast<int>(DigitsValue(first, 8)) * 10 + (first[8] - '0');
            *value = negative ? -read : read;
            p = first + count + 1;
            return true;
        }
#endif
        for (; q < end && q - first < 9 && *q >= '0' && *q <= '9'; ++q) {
            read = read * 10 + (*q - '0');
        }
        if (q == first || q == end || *q != stop) {
            return false;
        }
        *value = negative ? -read : read;
        p = q + 1;
        return true;
    }
    bool Point(int* x, int* y) {
        return Int(',', x) && Int('"', y);
    }
    // The end of a start tag or an empty element, with a character after it in the window.
    bool TagEnd() {
        if (*p == '/') {
            ++p;
            if (p == end || *p != '>') {
                return false;
            }
        }
        ++p;
        return p < end;
    }
};

}  // namespace

void CCircuitScanner::SetPlainReading(bool on) {
    g_bPlainReading = on;
}

bool CCircuitScanner::ReadPlainPort(CPortElement* port) {
    if (!g_bPlainReading || !Holds(m_nPosition)) {
        return false;
    }
    CPlainCursor c{m_pText + (m_nPosition - m_nBase), m_pText + m_nText};
    if (!c.SkipBlanks() || !c.Take("<port type=\"")) {
        return false;
    }
    CPortElement read;
    if (c.Take("input\"")) {
        read.direction = PORT_INPUT;
    } else if (c.Take("output\"")) {
        read.direction = PORT_OUTPUT;
    } else {
        return false;
    }
    for (;;) {
        if (!c.SkipBlanks()) {
            return false;
        }
        switch (*c.p) {
            case '/':
            case '>':
                if (!c.TagEnd()) {
                    return false;
                }
                m_nLine += c.lines;
                m_nPosition = m_nBase + static_cast<int>(c.p - m_pText);
                *port = read;
                return true;
            case 'l':
                if (c.Take("link=\"")) {
                    if (!c.String(&read.link)) {
                        return false;
                    }
                } else if (c.Take("location=\"")) {
                    CPortLocation location;
                    // The four sides the writer gives as literals; any other name as the
                    // general reading takes it.
                    if (c.Take("left,")) {
                        location.side = SIDE_LEFT;
                    } else if (c.Take("right,")) {
                        location.side = SIDE_RIGHT;
                    } else if (c.Take("top,")) {
                        location.side = SIDE_TOP;
                    } else if (c.Take("bottom,")) {
                        location.side = SIDE_BOTTOM;
                    } else {
                        std::string_view side;
                        if (!c.ValueUpTo(',', &side) || *c.p != ',') {
                            return false;
                        }
                        ++c.p;
                        location.side = SideFromName(side);
                    }
                    if (!c.Int('"', &location.index)) {
                        return false;
                    }
                    if (!read.located) {
                        read.location = location;
                        read.located = true;
                    }
                } else {
                    return false;
                }
                break;
            case 'i':
                if (!c.Take("id=\"") || !c.String(&read.id)) {
                    return false;
                }
                break;
            case 'n':
                if (c.Take("name=\"")) {
                    if (!c.String(&read.name)) {
                        return false;
                    }
                } else if (!c.Take("negat ")) {
                    return false;
                } else {
                    read.negated = true;
                }
                break;
            case 'w': {
                std::string_view digits;
                if (!c.Take("width=\"") || !c.String(&digits) || digits.empty() ||
                    digits.size() > 2) {
                    return false;
                }
                int width = 0;
                for (char d : digits) {
                    if (d < '0' || d > '9') {
                        return false;
                    }
                    width = width * 10 + (d - '0');
                }
                if (width < 1 || width > MAX_BUS_WIDTH) {
                    return false;
                }
                read.width = width;
                break;
            }
            default:
                return false;
        }
    }
}

bool CCircuitScanner::ReadPlainType(std::string_view* type) {
    if (!g_bPlainReading || !Holds(m_nPosition)) {
        return false;
    }
    CPlainCursor c{m_pText + (m_nPosition - m_nBase), m_pText + m_nText};
    if (!c.SkipBlanks() || !c.Take("type=\"") || !c.String(type)) {
        return false;
    }
    m_nLine += c.lines;
    m_nPosition = m_nBase + static_cast<int>(c.p - m_pText);
    return true;
}

bool CCircuitScanner::ReadPlainSegment(CPoint* p, CPoint* q) {
    if (!g_bPlainReading || !Holds(m_nPosition)) {
        return false;
    }
    CPlainCursor c{m_pText + (m_nPosition - m_nBase), m_pText + m_nText};
    if (!c.SkipBlanks() || !c.Take("<wire ")) {
        return false;
    }
    CPoint first, second;
    bool hasP = false;
    bool hasQ = false;
    for (;;) {
        if (!c.SkipBlanks()) {
            return false;
        }
        switch (*c.p) {
            case '/':
            case '>':
                if (!hasP || !hasQ || !c.TagEnd()) {
                    return false;
                }
                m_nLine += c.lines;
                m_nPosition = m_nBase + static_cast<int>(c.p - m_pText);
                *p = first;
                *q = second;
                return true;
            case 'p':
                if (hasP || !c.Take("p=\"") || !c.Point(&first.x, &first.y)) {
                    return false;
                }
                hasP = true;
                break;
            case 'q':
                if (hasQ || !c.Take("q=\"") || !c.Point(&second.x, &second.y)) {
                    return false;
                }
                hasQ = true;
                break;
            default:
                return false;
        }
    }
}

bool CCircuitScanner::ReadPlainFrame(CComponentFrame* frame, std::string* format) {
    if (!g_bPlainReading || !Holds(m_nPosition)) {
        return false;
    }
    CPlainCursor c{m_pText + (m_nPosition - m_nBase), m_pText + m_nText};
    std::string_view id, name, link, formatValue;
    bool hasFormat = false;
    CComponentFrame read;
    for (;;) {
        if (!c.SkipBlanks()) {
            return false;
        }
        switch (*c.p) {
            case '/':
            case '>':
                if (!c.TagEnd()) {
                    return false;
                }
                m_nLine += c.lines;
                m_nPosition = m_nBase + static_cast<int>(c.p - m_pText);
                read.id = CCompactString(id);
                read.name = CCompactString(name);
                read.link = CCompactString(link);
                *frame = std::move(read);
                if (hasFormat) {
                    format->assign(formatValue);
                } else {
                    format->clear();
                }
                return true;
            case 'p':
                if (!c.Take("position=\"") || !c.Point(&read.x, &read.y)) {
                    return false;
                }
                break;
            case 's':
                if (c.Take("size=\"")) {
                    if (!c.Point(&read.width, &read.height)) {
                        return false;
                    }
                } else if (c.Take("status=\"")) {
                    if (c.Take("compact\"")) {
                        read.status = STATUS_COMPACT;
                    } else if (c.Take("visible\"")) {
                        read.status = STATUS_VISIBLE;
                    } else if (c.Take("invisible\"")) {
                        read.status = STATUS_INVISIBLE;
                    } else {
                        return false;
                    }
                } else {
                    return false;
                }
                break;
            case 'i':
                if (!c.Take("id=\"") || !c.String(&id)) {
                    return false;
                }
                break;
            case 'n':
                if (!c.Take("name=\"") || !c.String(&name)) {
                    return false;
                }
                break;
            case 'l':
                if (!c.Take("link=\"") || !c.String(&link)) {
                    return false;
                }
                break;
            case 'f':
                if (!c.Take("format=\"") || !c.String(&formatValue)) {
                    return false;
                }
                hasFormat = true;
                break;
            default:
                return false;
        }
    }
}

CCircuitScanner::CCircuitScanner(std::string text) : m_strText(std::move(text)) {
    m_pText = m_strText.data();
    m_nText = m_strText.size();
}

CCircuitScanner::CCircuitScanner(CTextFileReader& file) : m_pFile(&file) {}

std::size_t CCircuitScanner::GetTextSize() const {
    return m_pFile != nullptr ? static_cast<std::size_t>(m_pFile->GetSize()) : m_nText;
}

bool CCircuitScanner::Fill(int position, int keep) {
    if (m_pFile == nullptr) {
        return false;
    }
    // Nothing before the current position is looked at again, so the window starts there.
    const int from = keep < m_nPosition ? keep : m_nPosition;
    if (from > m_nBase) {
        const auto dropped = static_cast<std::size_t>(from - m_nBase);
        std::memmove(m_window.get(), m_window.get() + dropped, m_nText - dropped);
        m_nText -= dropped;
        m_nBase = from;
    }
    while (!Holds(position)) {
        // A value longer than the window makes it grow; otherwise it keeps its room.
        const std::size_t need = m_nText + m_pFile->GetPieceBytes() + CTextFileReader::PIECE_SLACK;
        if (need > m_nWindowRoom) {
            const std::size_t room = std::max(need, 2 * m_nWindowRoom);
            // Not zeroed: the pieces are written over it.
            std::unique_ptr<char[]> grown(new char[room]);
            if (m_nText > 0) {
                std::memcpy(grown.get(), m_window.get(), m_nText);
            }
            m_window = std::move(grown);
            m_nWindowRoom = room;
            m_pText = m_window.get();
        }
        std::size_t written = 0;
        const bool more = m_pFile->ReadPieceTo(m_window.get() + m_nText, &written);
        m_nText += written;
        if (!more) {
            return false;
        }
    }
    return true;
}

void CCircuitScanner::JumpTo(int position) {
    if (Holds(position) || Fill(position, m_nPosition)) {
        m_nPosition = position;
    } else {
        m_nPosition = m_nBase + static_cast<int>(m_nText);
    }
}

template <class Stop>
void CCircuitScanner::SkipUntil(Stop stop, int keep) {
    // Over the window directly, counting line feeds, and on into the next piece at its end.
    for (;;) {
        const char* const data = m_pText;
        const char* const end = data + m_nText;
        const char* p = data + (m_nPosition - m_nBase);
        // Counted in a local: a store through the member on every character would be
        // reloaded, since the characters may alias it.
        int lines = 0;
        while (p < end && !stop(*p)) {
            lines += *p == '\n';
            ++p;
        }
        m_nLine += lines;
        m_nPosition = m_nBase + static_cast<int>(p - data);
        if (p < end || !Fill(m_nPosition, keep)) {
            return;
        }
    }
}

void CCircuitScanner::SkipWhitespace() {
    // Most often the position is on a name already or on the one blank before it.
    if (Holds(m_nPosition + 1)) {
        const char* here = m_pText + (m_nPosition - m_nBase);
        if (!IsWhitespace(here[0])) {
            return;
        }
        if (here[0] == ' ' && !IsWhitespace(here[1])) {
            ++m_nPosition;
            return;
        }
    }
#if defined(__SSE2__)
    // Sixteen characters a step while the window holds them: the indentation before every
    // tag and attribute is a good part of a file's text.
    {
        const char* const data = m_pText;
        const char* const end = data + m_nText;
        const char* p = data + (m_nPosition - m_nBase);
        int lines = 0;
        const bool found = StepCountingLines(
            p, end,
            [](__m128i chunk, __m128i feedBytes) {
                const __m128i white =
                    _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(' ')),
                                              _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\t'))),
                                 feedBytes);
                return ~static_cast<unsigned>(_mm_movemask_epi8(white)) & 0xFFFFu;
            },
            lines);
        m_nLine += lines;
        m_nPosition = m_nBase + static_cast<int>(p - data);
        if (found) {
            return;
        }
    }
#endif
    SkipUntil([](char c) { return !IsWhitespace(c); }, m_nPosition);
}

void CCircuitScanner::SkipPastTagEnd() {
#if defined(__SSE2__)
    // Sixteen characters a step while the window holds them: every end tag and the start
    // tags read without attributes pass here.
    {
        const char* const data = m_pText;
        const char* const end = data + m_nText;
        const char* p = data + (m_nPosition - m_nBase);
        int lines = 0;
        const bool found = StepCountingLines(p, end, Places<'>'>, lines);
        m_nLine += lines;
        if (found) {
            // Past the ">", which is no line feed.
            m_nPosition = m_nBase + static_cast<int>(p + 1 - data);
            return;
        }
        m_nPosition = m_nBase + static_cast<int>(p - data);
    }
#endif
    SkipUntil([](char c) { return c == '>'; }, m_nPosition);
    Advance();
}

void CCircuitScanner::SkipToBlankOrTagEnd() {
    SkipUntil([](char c) { return IsWhitespace(c) || c == '>'; }, m_nPosition);
}

void CCircuitScanner::AddError(const std::string& message) {
    AddErrorAt(message, GetPlace());
}

void CCircuitScanner::AddErrorAt(const std::string& message, CTextPlace place) {
    // A control character (a line feed, the end of the text) would break the one-line form.
    const auto current = static_cast<unsigned char>(place.current);
    const char shown = current < 0x20 ? ' ' : static_cast<char>(current);
    char number[16];
    std::snprintf(number, sizeof number, "%.3d", place.line);
    m_strErrors += "Line:";
    m_strErrors += number;
    m_strErrors += " " + message + " (";
    m_strErrors += shown;
    m_strErrors += ")";
    std::snprintf(number, sizeof number, "%.3d", place.position);
    m_strErrors += " Now:";
    m_strErrors += number;
    m_strErrors += " \r\n";
}

void CCircuitScanner::ReportEndOfText() {
    if (!m_bEndReported) {
        m_bEndReported = true;
        AddError("Unerwartetes Ende des Textes");
    }
}

ETag CCircuitScanner::ReadTag() {
    SkipWhitespace();
    if (AtEnd()) {
        ReportEndOfText();
        return ETag::EndOfText;
    }
    if (Current() != '<') {
        AddError("Es wird ein '<'-Tag erwartet");
        // Moving on to the next tag reports a stretch of stray text once.
        SkipUntil([](char c) { return c == '<'; }, m_nPosition);
        return ETag::MissingOpen;
    }
    Advance();
    const int f = m_nPosition;
    switch (At(f)) {
        case 'c':
            JumpTo(f + 9);
            return At(f + 9) == ' ' ? ETag::ComponentStart : ETag::Unrecognised;
        case 'p':
            JumpTo(f + 4);
            return At(f + 4) == 's' ? ETag::PortsStart : ETag::Port;
        case 'd':
            JumpTo(f + 3);
            return At(f + 3) == 'a' ? ETag::DataStart : ETag::Unrecognised;
        case 'w':
            JumpTo(f + 4);
            return At(f + 4) == ' ' ? ETag::Segment : ETag::Unrecognised;
        case '/':
            JumpTo(f + 1);
            switch (At(f + 1)) {
                case 'c':
                    return ETag::ComponentEnd;
                case 'p':
                    return ETag::PortsEnd;
                case 'd':
                    return ETag::DataEnd;
                default:
                    return ETag::Unrecognised;
            }
        case '?':
            for (int i = 0; i < 3; ++i) {
                if (At(f + 1 + i) != "xml"[i]) {
                    JumpTo(f + 1 + i);
                    return ETag::Unrecognised;
                }
            }
            JumpTo(f + 3);
            SkipPastTagEnd();
            return ETag::Declaration;
        case '!':
            for (int i = 0; i < 3; ++i) {
                if (At(f + 1 + i) != "DOC"[i]) {
                    JumpTo(f + 1 + i);
                    return ETag::Unrecognised;
                }
            }
            // The document type name starts 8 after the "D".
            JumpTo(f + 9);
            if (At(f + 9) != 't' || At(f + 10) != 'a') {
                return ETag::Unrecognised;
            }
            SkipPastTagEnd();
            return ETag::DocumentType;
        default:
            return ETag::Unrecognised;
    }
}

EAttribute CCircuitScanner::ReadAttributeName() {
    SkipWhitespace();
    if (AtEnd()) {
        ReportEndOfText();
        return EAttribute::EndOfText;
    }
    const int s = m_nPosition;
    // A recognised name leaves the position on the character checked; a mismatch after a
    // known first letter leaves it unchanged, so the caller's skip moves on from there.
    auto check = [this](int position, char wanted, EAttribute result) {
        if (At(position) != wanted) {
            return EAttribute::Unrecognised;
        }
        JumpTo(position);
        return result;
    };
    switch (At(s)) {
        case 's':
            if (At(s + 1) == 'i') {
                return check(s + 4, '=', EAttribute::Size);
            }
            if (At(s + 1) == 't') {
                return check(s + 6, '=', EAttribute::Status);
            }
            return EAttribute::Unrecognised;
        case 'p':
            if (At(s + 1) == '=') {
                return check(s + 1, '=', EAttribute::P);
            }
            return check(s + 8, '=', EAttribute::Position);
        case 'n':
            if (At(s + 1) == 'e') {
                return check(s + 5, ' ', EAttribute::Negat);
            }
            if (At(s + 1) == 'a') {
                return check(s + 4, '=', EAttribute::Name);
            }
            return EAttribute::Unrecognised;
        case 'q':
            return check(s + 1, '=', EAttribute::Q);
        case 'l':
            if (At(s + 1) == 'o' && At(s + 2) == 'c') {
                return check(s + 8, '=', EAttribute::Location);
            }
            if (At(s + 1) == 'o' && At(s + 2) == 'w') {
                return check(s + 3, '=', EAttribute::Low);
            }
            if (At(s + 1) == 'i') {
                return check(s + 4, '=', EAttribute::Link);
            }
            return EAttribute::Unrecognised;
        case 'i':
            return check(s + 2, '=', EAttribute::Id);
        case 't':
            return check(s + 4, '=', EAttribute::Type);
        case 'h':
            return check(s + 4, '=', EAttribute::High);
        case 'f':
            return check(s + 6, '=', EAttribute::Format);
        case 'w':
            return check(s + 5, '=', EAttribute::Width);
        case '>':
            return EAttribute::EndOfStartTag;
        case '/':
            return check(s + 1, '>', EAttribute::EndOfEmptyElement);
        default:
            AddError("Unbekanntes Tag");
            return EAttribute::Unrecognised;
    }
}

bool CCircuitScanner::EnterValue() {
    if (Current() != '=' || At(m_nPosition + 1) != '"') {
        return false;
    }
    // Neither character is a line feed.
    m_nPosition += 2;
    return true;
}

std::string_view CCircuitScanner::ReadValueUpTo(char stop, bool* stoppedOnStop) {
    // A view into the window: values are read without building a string character by
    // character. A value that runs past the window's end stays in it while more is read.
    const int begin = m_nPosition;
#if defined(__SSE2__)
    // Sixteen characters a step while the window holds them: values are most of a file's
    // text. Line feeds inside a value are counted as the character loop counts them.
    {
        const char* const data = m_pText;
        const char* const end = data + m_nText;
        const char* p = data + (m_nPosition - m_nBase);
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i wanted = _mm_set1_epi8(stop);
        const __m128i lineFeed = _mm_set1_epi8('\n');
        int lines = 0;
        for (; end - p >= 16; p += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            // A line feed inside a value is rare: it stops the step too, is counted and
            // passed over.
            auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, wanted)),
                _mm_cmpeq_epi8(chunk, lineFeed))));
            for (; hits != 0; hits &= hits - 1) {
                const int at = __builtin_ctz(hits);
                if (p[at] == '\n' && stop != '\n') {
                    ++lines;
                    continue;
                }
                m_nLine += lines;
                m_nPosition = m_nBase + static_cast<int>(p + at - data);
                *stoppedOnStop = p[at] == stop;
                return {data + (begin - m_nBase), static_cast<std::size_t>(m_nPosition - begin)};
            }
        }
        m_nLine += lines;
        m_nPosition = m_nBase + static_cast<int>(p - data);
    }
#endif
    SkipUntil([stop](char c) { return c == '"' || c == stop; }, begin);
    *stoppedOnStop = Holds(m_nPosition) && m_pText[m_nPosition - m_nBase] == stop;
    return {m_pText + (begin - m_nBase), static_cast<std::size_t>(m_nPosition - begin)};
}

int CCircuitScanner::ReadIntUpTo(char stop, bool* stoppedOnStop) {
    // The common value, an optional minus and up to nine digits right before the stop or the
    // quote, is read straight from the window; anything else goes the general way.
    if (Holds(m_nPosition + 12)) {
        const char* const p = m_pText + (m_nPosition - m_nBase);
        int k = p[0] == '-' ? 1 : 0;
        const int first = k;
        int value = 0;
        for (; k < first + 9 && p[k] >= '0' && p[k] <= '9'; ++k) {
            value = value * 10 + (p[k] - '0');
        }
        if (k > first && (p[k] == stop || p[k] == '"')) {
            m_nPosition += k;
            *stoppedOnStop = p[k] == stop;
            return first == 1 ? -value : value;
        }
    }
    return LeadingInt(ReadValueUpTo(stop, stoppedOnStop));
}

std::string_view CCircuitScanner::ReadStringView() {
    EnterValue();
    bool unused = false;
    const std::string_view value = ReadValueUpTo('"', &unused);
    // Stepping past the quote keeps the window from the value on: it reads no further.
    if (Holds(m_nPosition)) {
        m_nLine += m_pText[m_nPosition - m_nBase] == '\n';
        ++m_nPosition;
    }
    return value;
}

std::string CCircuitScanner::ReadString() {
    return std::string(ReadStringView());
}

int CCircuitScanner::ReadInt() {
    if (!EnterValue()) {
        AddError("Integer konnte nicht gelesen werden");
        return 0;
    }
    bool unused = false;
    const int value = ReadIntUpTo('"', &unused);
    Advance();
    return value;
}

int CCircuitScanner::ReadWidth() {
    static const char kMessage[] = "Breite konnte nicht gelesen werden";
    if (Current() != '=' || At(m_nPosition + 1) != '"') {
        AddError(kMessage);
        return 1;
    }
    const std::string_view text = ReadStringView();
    int width = 0;
    for (char c : text) {
        if (c < '0' || c > '9' || width > MAX_BUS_WIDTH) {
            width = 0;
            break;
        }
        width = width * 10 + (c - '0');
    }
    if (width < 1 || width > MAX_BUS_WIDTH) {
        AddError(kMessage);
        return 1;
    }
    return width;
}

CPoint CCircuitScanner::ReadPosition() {
    static const char kMessage[] = "Positition konnte nicht gelesen werden";
    if (!EnterValue()) {
        AddError(kMessage);
        return {};
    }
    // Each view is used before the next read: reading on may move the window.
    bool onComma = false;
    const int x = ReadIntUpTo(',', &onComma);
    if (!onComma) {
        if (!AtEnd()) {
            AddError(kMessage);
        }
        return {};
    }
    Advance();
    const int y = ReadIntUpTo('"', &onComma);
    Advance();
    return {x, y};
}

CSize CCircuitScanner::ReadSize() {
    if (!EnterValue()) {
        AddError("Size konnte nicht gelesen werden");
        return {};
    }
    bool onComma = false;
    const int cx = ReadIntUpTo(',', &onComma);
    if (!onComma) {
        return {};
    }
    Advance();
    const int cy = ReadIntUpTo('"', &onComma);
    Advance();
    return {cx, cy};
}

CPortLocation CCircuitScanner::ReadLocation() {
    const CPortLocation failure{SIDE_TOP, -1};
    if (!EnterValue()) {
        AddError("Location konnte nicht gelesen werden");
        return failure;
    }
    bool onComma = false;
    const int side = SideFromName(ReadValueUpTo(',', &onComma));
    if (!onComma) {
        return failure;
    }
    Advance();
    const int index = ReadIntUpTo('"', &onComma);
    Advance();
    return {side, index};
}

int CCircuitScanner::ReadStatus() {
    const std::string_view value = ReadStringView();
    if (value == "compact") {
        return STATUS_COMPACT;
    }
    if (value == "visible") {
        return STATUS_VISIBLE;
    }
    if (value == "invisible") {
        return STATUS_INVISIBLE;
    }
    AddError("nicht erkanner Status");
    return STATUS_INVISIBLE;
}
