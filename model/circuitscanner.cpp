#include "model/circuitscanner.h"

#include <climits>
#include <cstdio>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "fileformat/textfilereader.h"
#include "model/componentframe.h"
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

}  // namespace

CCircuitScanner::CCircuitScanner(std::string text) : m_strText(std::move(text)) {}

CCircuitScanner::CCircuitScanner(CTextFileReader& file) : m_pFile(&file) {}

std::size_t CCircuitScanner::GetTextSize() const {
    return m_pFile != nullptr ? static_cast<std::size_t>(m_pFile->GetSize()) : m_strText.size();
}

bool CCircuitScanner::Fill(int position, int keep) {
    if (m_pFile == nullptr) {
        return false;
    }
    // Nothing before the current position is looked at again, so the window starts there.
    const int from = keep < m_nPosition ? keep : m_nPosition;
    if (from > m_nBase) {
        m_strText.erase(0, static_cast<std::size_t>(from - m_nBase));
        m_nBase = from;
    }
    while (!Holds(position)) {
        if (!m_pFile->ReadPiece(m_strText)) {
            return false;
        }
    }
    return true;
}

void CCircuitScanner::JumpTo(int position) {
    if (Holds(position) || Fill(position, m_nPosition)) {
        m_nPosition = position;
    } else {
        m_nPosition = m_nBase + static_cast<int>(m_strText.size());
    }
}

template <class Stop>
void CCircuitScanner::SkipUntil(Stop stop, int keep) {
    // Over the window directly, counting line feeds, and on into the next piece at its end.
    for (;;) {
        const char* const data = m_strText.data();
        const char* const end = data + m_strText.size();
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
        const char* here = m_strText.data() + (m_nPosition - m_nBase);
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
        const char* const data = m_strText.data();
        const char* const end = data + m_strText.size();
        const char* p = data + (m_nPosition - m_nBase);
        const __m128i blank = _mm_set1_epi8(' ');
        const __m128i tab = _mm_set1_epi8('\t');
        const __m128i lineFeed = _mm_set1_epi8('\n');
        int lines = 0;
        for (; end - p >= 16; p += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i feedBytes = _mm_cmpeq_epi8(chunk, lineFeed);
            const auto white = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, blank), _mm_cmpeq_epi8(chunk, tab)),
                             feedBytes)));
            auto feeds = static_cast<unsigned>(_mm_movemask_epi8(feedBytes));
            if (white != 0xFFFFu) {
                const int at = __builtin_ctz(~white);
                feeds &= (1u << at) - 1;
                // Mostly one line feed before the indentation: cleared bit by bit.
                for (; feeds != 0; feeds &= feeds - 1) {
                    ++lines;
                }
                m_nLine += lines;
                m_nPosition = m_nBase + static_cast<int>(p + at - data);
                return;
            }
            for (; feeds != 0; feeds &= feeds - 1) {
                ++lines;
            }
        }
        m_nLine += lines;
        m_nPosition = m_nBase + static_cast<int>(p - data);
    }
#endif
    SkipUntil([](char c) { return !IsWhitespace(c); }, m_nPosition);
}

void CCircuitScanner::SkipPastTagEnd() {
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
        const char* const data = m_strText.data();
        const char* const end = data + m_strText.size();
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
    *stoppedOnStop = Holds(m_nPosition) && m_strText[m_nPosition - m_nBase] == stop;
    return {m_strText.data() + (begin - m_nBase), static_cast<std::size_t>(m_nPosition - begin)};
}

int CCircuitScanner::ReadIntUpTo(char stop, bool* stoppedOnStop) {
    // The common value, an optional minus and up to nine digits right before the stop or the
    // quote, is read straight from the window; anything else goes the general way.
    if (Holds(m_nPosition + 12)) {
        const char* const p = m_strText.data() + (m_nPosition - m_nBase);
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
        m_nLine += m_strText[m_nPosition - m_nBase] == '\n';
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
