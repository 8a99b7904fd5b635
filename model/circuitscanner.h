#pragma once

#include <string>
#include <string_view>

#include "draw/geometry.h"
#include "model/portlocation.h"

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
    EndOfStartTag,
    EndOfEmptyElement,
    Unrecognised,
    EndOfText,
};

// A place in the text being read, for an error line reported later than where it was found.
struct CTextPlace {
    int line;
    int position;
};

// The error-tolerant scanner over circuit text. Tags and attribute names are recognised by
// their first letters and one character a fixed distance on; whatever cannot be used is
// reported as a line of GetErrors() and skipped. It never looks past the end of the text.
class CCircuitScanner {
public:
    explicit CCircuitScanner(std::string text);
    CCircuitScanner(const CCircuitScanner&) = delete;
    CCircuitScanner& operator=(const CCircuitScanner&) = delete;

    ETag ReadTag();
    EAttribute ReadAttributeName();

    // Value readers: each expects the position on the "=" of an attribute and steps past the
    // closing quote of the value.
    std::string ReadString();
    int ReadInt();
    CPoint ReadPosition();
    CSize ReadSize();
    CPortLocation ReadLocation();
    int ReadStatus();

    // Steps forward until the current character is ">", then once more.
    void SkipPastTagEnd();
    void SkipWhitespace();
    void AddError(const std::string& message);
    // An error line for a place passed earlier.
    void AddErrorAt(const std::string& message, CTextPlace place);

    // One line per problem: "Line:%.3d <message> (<char>) Now:%.3d " and CR LF.
    const std::string& GetErrors() const { return m_strErrors; }
    CTextPlace GetPlace() const { return {m_nLine, m_nPosition}; }
    int GetPosition() const { return m_nPosition; }
    int GetLine() const { return m_nLine; }
    bool AtEnd() const { return m_nPosition >= static_cast<int>(m_strText.size()); }
    // The character at the position; NUL at the end of the text.
    char Current() const { return AtEnd() ? '\0' : m_strText[m_nPosition]; }

protected:
    void SkipToBlankOrTagEnd();
    // One step, counting a line feed that is stepped over.
    void Advance();

private:
    char At(int position) const;
    // A fixed-distance jump; the characters jumped over are not examined.
    void JumpTo(int position);
    void ReportEndOfText();
    // The value after `="` up to the closing quote when the position is on `="`; else null.
    bool EnterValue();
    std::string_view ReadValueUpTo(char stop, bool* stoppedOnStop);

    std::string m_strText;
    int m_nPosition = 0;
    int m_nLine = 0;
    std::string m_strErrors;
    bool m_bEndReported = false;
};
