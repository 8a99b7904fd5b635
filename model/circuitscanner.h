#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "draw/geometry.h"
#include "model/componentframe.h"
#include "model/portlocation.h"

class CTextFileReader;

// What ReadTag recognised. EndOfText: the text is used up; every element still open ends there.
enum class ETag {
    MissingOpen,
    ComponentStart,
    ComponentEnd,
    PortsStart,
    PortsEnd,
    Port,
    DataStart,
    DataEnd,
    Segment,
    Declaration,
    DocumentType,
    Unrecognised,
    EndOfText,
};

// What ReadAttributeName recognised; a recognised name leaves the position on its "="
// (Negat: on the blank after it, the two element ends: on the ">").
enum class EAttribute {
    Size,
    Status,
    P,
    Position,
    Negat,
    Name,
    Q,
    Location,
    Low,
    Link,
    Id,
    Type,
    High,
    Format,
    Width,
    EndOfStartTag,
    EndOfEmptyElement,
    Unrecognised,
    EndOfText,
};

// A place in the text being read, for an error line reported later than where it was found:
// by then the text around it may be gone.
struct CTextPlace {
    int line;
    int position;
    char current;  // the character there, NUL at the end of the text
};

// A port element's attributes as read; the views point into the scanner's window and stay
// valid until the next read.
struct CPortElement {
    int direction = 0;  // PORT_INPUT, PORT_OUTPUT or 0 for any other type
    std::string_view id;
    std::string_view link;
    std::string_view name;
    CPortLocation location;
    bool located = false;
    bool negated = false;
    int width = 1;
};

// The error-tolerant scanner over circuit text. Tags and attribute names are recognised by
// their first letters and one character a fixed distance on; whatever cannot be used is
// reported as a line of GetErrors() and skipped. It never looks past the end of the text.
// The text is either held whole or read from a file piece by piece; then only a window from
// the current position on is in memory, and positions count from the start of the file.
class CCircuitScanner {
public:
    explicit CCircuitScanner(std::string text);
    // `file` is read as far as the scanning goes; it must outlive the scanner.
    explicit CCircuitScanner(CTextFileReader& file);
    CCircuitScanner(const CCircuitScanner&) = delete;
    CCircuitScanner& operator=(const CCircuitScanner&) = delete;

    ETag ReadTag();
    EAttribute ReadAttributeName();

    // Value readers: each expects the position on the "=" of an attribute and steps past the
    // closing quote of the value.
    std::string ReadString();
    // The same as a view into the text, valid until the next read.
    std::string_view ReadStringView();
    int ReadInt();
    // A port's bit count: decimal digits for 1 to MAX_BUS_WIDTH; anything else is reported
    // and reads as one bit.
    int ReadWidth();
    CPoint ReadPosition();
    CSize ReadSize();
    CPortLocation ReadLocation();
    int ReadStatus();

    // Whole elements in the plain form the writer gives them, read in one pass over the window:
    // an element whose start is at the position (blanks skipped before) with known attributes
    // and well-formed values only, ending in "/>" or ">" with at least one character after it
    // in the window. Then the position is past its end and the result true; anything else
    // moves nothing and gives false, and the element is read the general way, which gives
    // the same for every plain element.
    bool ReadPlainPort(CPortElement* port);
    // `<wire p="X,Y" q="X,Y"/>`; a segment's p and q in any order, each at most once.
    bool ReadPlainSegment(CPoint* p, CPoint* q);
    // A start tag's frame attributes after its type, up to and past its ">" as ReadFrame
    // reads them; `format` takes the format attribute's value (cleared without one).
    bool ReadPlainFrame(CComponentFrame* frame, std::string* format);
    // ` type="..."` at the position: the value, the position past its closing quote.
    bool ReadPlainType(std::string_view* type);
    // Off: every plain reader gives false, so the general reading does everything (for tests
    // comparing the two); on by default.
    static void SetPlainReading(bool on);

    // Steps forward until the current character is ">", then once more.
    void SkipPastTagEnd();
    void SkipWhitespace();
    void AddError(const std::string& message);
    // An error line for a place passed earlier.
    void AddErrorAt(const std::string& message, CTextPlace place);

    // One line per problem: "Line:%.3d <message> (<char>) Now:%.3d " and CR LF.
    const std::string& GetErrors() const { return m_strErrors; }
    CTextPlace GetPlace() { return {m_nLine, m_nPosition, Current()}; }
    int GetPosition() const { return m_nPosition; }
    // The length of the whole text, or of the file as it was when opened.
    std::size_t GetTextSize() const;
    int GetLine() const { return m_nLine; }
    bool AtEnd() { return !Holds(m_nPosition) && !Fill(m_nPosition, m_nPosition); }
    // The character at the position; NUL at the end of the text.
    char Current() { return At(m_nPosition); }

protected:
    void SkipToBlankOrTagEnd();
    // One step, counting a line feed that is stepped over.
    void Advance() {
        if (!AtEnd()) {
            m_nLine += m_pText[m_nPosition - m_nBase] == '\n';
            ++m_nPosition;
        }
    }

private:
    bool Holds(int position) const { return static_cast<unsigned>(position - m_nBase) < m_nText; }
    // Reads on from the file until `position` is held or the text has ended (false); what lies
    // before `keep` may be dropped from the window.
    bool Fill(int position, int keep);
    // The character at `position` (not before the current one); NUL past the end.
    char At(int position) {
        return Holds(position) || (position >= m_nPosition && Fill(position, m_nPosition))
                   ? m_pText[position - m_nBase]
                   : '\0';
    }
    // Steps forward to the first character for which `stop` holds, or to the end of the text;
    // what lies before `keep` may leave the window.
    template <class Stop>
    void SkipUntil(Stop stop, int keep);
    // A fixed-distance jump; the characters jumped over are not examined.
    void JumpTo(int position);
    void ReportEndOfText();
    // The value after `="` up to the closing quote when the position is on `="`; else null.
    bool EnterValue();
    std::string_view ReadValueUpTo(char stop, bool* stoppedOnStop);
    // The number at the start of the value up to `stop`, as LeadingInt reads it; the position
    // ends as ReadValueUpTo leaves it.
    int ReadIntUpTo(char stop, bool* stoppedOnStop);

    // The text from m_nBase on, as far as read: the whole text given, or a window over the
    // file that the file's pieces are converted into (no zero-filling, no piece copied twice).
    const char* m_pText = nullptr;
    std::size_t m_nText = 0;
    std::string m_strText;
    std::unique_ptr<char[]> m_window;
    std::size_t m_nWindowRoom = 0;
    CTextFileReader* m_pFile = nullptr;
    int m_nBase = 0;
    int m_nPosition = 0;
    int m_nLine = 0;
    std::string m_strErrors;
    bool m_bEndReported = false;
};
