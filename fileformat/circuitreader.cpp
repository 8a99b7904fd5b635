/*
 * Scans circuit text with a single forward-moving position and turns it into frames, ports, wire
 * segments and links. ReadTag and ReadAttributeName classify what stands at the position and leave
 * it inside the tag, so the caller must read the value or skip on before asking for the next item.
 * Problems are appended to an error text and reading goes on. Objects are registered by id as they
 * are read, while links are only collected; ResolveLinks connects them afterwards, since a link
 * may name an object that comes later in the text.
 */
#include "fileformat/circuitreader.h"

#include <climits>
#include <cstdio>

#include "model/component.h"
#include "model/inputport.h"
#include "model/outputport.h"

namespace {

bool IsWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// The decimal number at the start of `text`: white space, an optional sign, the digits;
// whatever follows is ignored, no digits give 0. Values beyond int are clamped.
int LeadingInt(const std::string& text) {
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
        // Clamping in each round keeps the product far inside long long however many digits
        // follow. The limit is one above INT_MAX so that "-2147483648" still comes out exactly;
        // without the minus sign the same digits are lowered to 2147483647 below.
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

// Any other name, not just "top", gives the top side, and no message is written.
int SideFromName(const std::string& name) {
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

CCircuitReader::CCircuitReader(std::string text) : m_strText(std::move(text)) {}

// Takes any position, negative or past the end, and gives NUL there. The tag and attribute checks
// rely on this when they look several characters ahead without testing the length.
char CCircuitReader::At(int position) const {
    return position >= 0 && position < static_cast<int>(m_strText.size()) ? m_strText[position]
                                                                          : '\0';
}

// Does nothing at the end of the text, so callers may step over a closing quote or ">" without
// checking that it is there.
void CCircuitReader::Advance() {
    if (AtEnd()) {
        return;
    }
    if (m_strText[m_nPosition] == '\n') {
        ++m_nLine;
    }
    ++m_nPosition;
}

// Stops at the end of the text, which keeps the position within 0 to size. Line feeds in the
// stretch passed over are not counted, so the jumps are meant for distances inside a tag or
// attribute name.
void CCircuitReader::JumpTo(int position) {
    const int size = static_cast<int>(m_strText.size());
    m_nPosition = position < size ? position : size;
}

void CCircuitReader::SkipWhitespace() {
    while (!AtEnd() && IsWhitespace(Current())) {
        Advance();
    }
}

void CCircuitReader::SkipPastTagEnd() {
    while (!AtEnd() && Current() != '>') {
        Advance();
    }
    Advance();
}

// Stays on the blank or ">" it finds, because ReadAttributeName has to see the ">" to recognise
// the end of the tag. Called on an unrecognised name it moves at least one character, which keeps
// the attribute loops from standing still.
void CCircuitReader::SkipToBlankOrTagEnd() {
    while (!AtEnd() && !IsWhitespace(Current()) && Current() != '>') {
        Advance();
    }
}

void CCircuitReader::AddError(const std::string& message) {
    AddErrorAt(message, {m_nLine, m_nPosition});
}

void CCircuitReader::AddErrorAt(const std::string& message, SPlace place) {
    // A control character (a line feed, the end of the text) would break the one-line form.
    const unsigned char current = static_cast<unsigned char>(At(place.position));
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

void CCircuitReader::ReportEndOfText() {
    // The end of the text is met again by each reader still open around the current one; the flag
    // keeps that to one message.
    if (!m_bEndReported) {
        m_bEndReported = true;
        AddError("Unerwartetes Ende des Textes");
    }
}

// Evaluation from left to right matters, since each call consumes a tag. On success the position
// is on the blank after "<component", where the attributes begin.
bool CCircuitReader::ReadPrologue() {
    return ReadTag() == ETag::Declaration && ReadTag() == ETag::DocumentType &&
           ReadTag() == ETag::ComponentStart;
}

// Only the declaration and the document type are consumed up to and past their ">". For other tags
// the position stays on the character that decided the result, and the caller has to move past the
// tag end.
ETag CCircuitReader::ReadTag() {
    SkipWhitespace();
    if (AtEnd()) {
        ReportEndOfText();
        return ETag::EndOfText;
    }
    if (Current() != '<') {
        AddError("Es wird ein '<'-Tag erwartet");
        // Moving on to the next tag reports a stretch of stray text once.
        while (!AtEnd() && Current() != '<') {
            Advance();
        }
        return ETag::MissingOpen;
    }
    Advance();
    const int f = m_nPosition;
    // From here f is the first character after "<". In "<component " the nine letters fill f to f
    // + 8, so the blank is expected at f + 9.
    switch (At(f)) {
        case 'c':
            JumpTo(f + 9);
            return At(f + 9) == ' ' ? ETag::ComponentStart : ETag::Unrecognised;
        case 'p':
            JumpTo(f + 4);
            // "ports" has its "s" at f + 4, where "port" has a blank. Any other tag starting with
            // "p" counts as a port too.
            return At(f + 4) == 's' ? ETag::PortsStart : ETag::Port;
        case 'd':
            JumpTo(f + 3);
            return At(f + 3) == 'a' ? ETag::DataStart : ETag::Unrecognised;
        case 'w':
            JumpTo(f + 4);
            return At(f + 4) == ' ' ? ETag::Segment : ETag::Unrecognised;
        case '/':
            // One letter after the slash decides an end tag, and the position stays on that
            // letter.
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

EAttribute CCircuitReader::ReadAttributeName() {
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
    // The distances are the lengths of the names: "size" puts its "=" at s + 4, "status" at s + 6,
    // "position" at s + 8. The letters between are not compared.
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
                // This attribute is a flag without a value, so a blank is required where the
                // others have "=".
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
        case '>':
            return EAttribute::EndOfStartTag;
        case '/':
            return check(s + 1, '>', EAttribute::EndOfEmptyElement);
        default:
            // Only an unknown first character is reported here. A mismatch after a known first
            // letter returns Unrecognised without a message.
            AddError("Unbekanntes Tag");
            return EAttribute::Unrecognised;
    }
}

// Moves only when both characters are there. On failure the position is unchanged, so the caller's
// message shows the place where the value was expected.
bool CCircuitReader::EnterValue() {
    if (Current() != '=' || At(m_nPosition + 1) != '"') {
        return false;
    }
    Advance();
    Advance();
    return true;
}

// The closing quote ends the value whatever `stop` is, so a missing comma cannot make the reader
// run into the next attribute. The character that ended it is left for the caller to step over.
std::string CCircuitReader::ReadValueUpTo(char stop, bool* stoppedOnStop) {
    std::string value;
    while (!AtEnd() && Current() != '"' && Current() != stop) {
        value += Current();
        Advance();
    }
    *stoppedOnStop = !AtEnd() && Current() == stop;
    return value;
}

std::string CCircuitReader::ReadString() {
    EnterValue();
    bool unused = false;
    std::string value = ReadValueUpTo('"', &unused);
    Advance();
    return value;
}

int CCircuitReader::ReadInt() {
    if (!EnterValue()) {
        AddError("Integer konnte nicht gelesen werden");
        return 0;
    }
    bool unused = false;
    const int value = LeadingInt(ReadValueUpTo('"', &unused));
    Advance();
    return value;
}

// For ="12,34" the first part is "12" and ends on the comma, the second is "34" and ends on the
// quote, which is stepped over. Both then go through LeadingInt, so a part without digits counts
// as 0.
CPoint CCircuitReader::ReadPosition() {
    static const char kMessage[] = "Positition konnte nicht gelesen werden";
    if (!EnterValue()) {
        AddError(kMessage);
        return {};
    }
    bool onComma = false;
    const std::string first = ReadValueUpTo(',', &onComma);
    if (!onComma) {
        // At the end of the text no message is written here, because the next tag or attribute
        // read reports the end itself.
        if (!AtEnd()) {
            AddError(kMessage);
        }
        return {};
    }
    Advance();
    const std::string second = ReadValueUpTo('"', &onComma);
    Advance();
    return {LeadingInt(first), LeadingInt(second)};
}

CSize CCircuitReader::ReadSize() {
    if (!EnterValue()) {
        AddError("Size konnte nicht gelesen werden");
        return {};
    }
    bool onComma = false;
    const std::string first = ReadValueUpTo(',', &onComma);
    // Unlike ReadPosition, a missing comma gives the default size without a message.
    if (!onComma) {
        return {};
    }
    Advance();
    const std::string second = ReadValueUpTo('"', &onComma);
    Advance();
    return {LeadingInt(first), LeadingInt(second)};
}

CPortLocation CCircuitReader::ReadLocation() {
    // The index -1 marks a location that could not be read; the side then carries no meaning.
    const CPortLocation failure{SIDE_TOP, -1};
    if (!EnterValue()) {
        AddError("Location konnte nicht gelesen werden");
        return failure;
    }
    bool onComma = false;
    const std::string side = ReadValueUpTo(',', &onComma);
    if (!onComma) {
        return failure;
    }
    Advance();
    const std::string index = ReadValueUpTo('"', &onComma);
    Advance();
    return {SideFromName(side), LeadingInt(index)};
}

int CCircuitReader::ReadStatus() {
    const std::string value = ReadString();
    if (value == "compact") {
        return STATUS_COMPACT;
    }
    if (value == "visible") {
        return STATUS_VISIBLE;
    }
    if (value == "invisible") {
        return STATUS_INVISIBLE;
    }
    // A status that is present but unknown becomes invisible. ReadString has already passed the
    // value, so the message shows the place after it.
    AddError("nicht erkanner Status");
    return STATUS_INVISIBLE;
}

// Attributes may come in any order, and a repeated one overwrites the earlier value. If the text
// ends inside the tag, the frame is returned with what was read so far.
CComponentFrame CCircuitReader::ReadFrame() {
    CComponentFrame frame;
    for (;;) {
        switch (ReadAttributeName()) {
            case EAttribute::EndOfStartTag:
            case EAttribute::EndOfEmptyElement:
                // No attribute is read for the rotation; a completed start tag always sets it to
                // 0.
                frame.rotation = 0;
                Advance();
                return frame;
            case EAttribute::EndOfText:
                return frame;
            case EAttribute::Position: {
                const CPoint position = ReadPosition();
                frame.x = position.x;
                frame.y = position.y;
                break;
            }
            case EAttribute::Size: {
                const CSize size = ReadSize();
                frame.width = size.cx;
                frame.height = size.cy;
                break;
            }
            case EAttribute::Status:
                frame.status = ReadStatus();
                break;
            case EAttribute::Id:
                frame.id = ReadString();
                break;
            case EAttribute::Name:
                frame.name = ReadString();
                break;
            case EAttribute::Link:
                frame.link = ReadString();
                break;
            case EAttribute::Type:
            case EAttribute::Unrecognised:
                // The position is still on the "=" or on the unknown name, so the value has to be
                // passed over before the next name can be read.
                SkipToBlankOrTagEnd();
                break;
            default:
                // Not a frame attribute: its "=" is reported by the next name and skipped.
                break;
        }
    }
}

// Loops over the tags inside one component until its own end tag. Without a handler the position
// stays inside the start tag; the next ReadTag then reports the remainder as stray text and moves
// to the following "<".
void CCircuitReader::ReadContent(CComponent* component, const std::function<void()>& onDataStart,
                                 const std::function<void()>& onComponentStart) {
    for (;;) {
        switch (ReadTag()) {
            case ETag::PortsStart:
                SkipPastTagEnd();
                component->ReadPorts(this);
                break;
            case ETag::DataStart:
                if (onDataStart) {
                    SkipPastTagEnd();
                    onDataStart();
                }
                break;
            case ETag::ComponentStart:
                if (onComponentStart) {
                    // The handler must consume the whole child element, its end tag included.
                    // Otherwise the child's end tag would be taken for this component's and end
                    // the loop too early.
                    onComponentStart();
                }
                break;
            case ETag::ComponentEnd:
                SkipPastTagEnd();
                return;
            case ETag::EndOfText:
                return;
            default:
                break;
        }
    }
}

// Expects the position after the start tag of the element to skip. Start tags of components raise
// the depth and end tags lower it: with one child inside, depth goes 0, 1, 0, and the next end tag
// finds 0 and returns.
void CCircuitReader::SkipElementContent() {
    // Counting instead of recursing: the element skipped is one nested too deep already.
    for (long depth = 0;;) {
        switch (ReadTag()) {
            case ETag::ComponentStart:
                ++depth;
                SkipPastTagEnd();
                break;
            case ETag::ComponentEnd:
                SkipPastTagEnd();
                if (depth-- == 0) {
                    return;
                }
                break;
            case ETag::EndOfText:
                return;
            case ETag::MissingOpen:
                // ReadTag has already moved to the next "<", so skipping to a ">" here would lose
                // a tag and could upset the count.
                break;
            default:
                SkipPastTagEnd();
                break;
        }
    }
}

// With `keep` false the list is read in the same way, so the position ends in the same place, but
// no port is created or registered.
void CCircuitReader::ReadPortList(CComponent* owner, bool keep) {
    SkipWhitespace();
    for (ETag tag = ReadTag(); tag != ETag::PortsEnd; tag = ReadTag()) {
        if (tag == ETag::EndOfText) {
            return;
        }
        if (tag == ETag::Port) {
            std::string type, id, link, name;
            CPortLocation location;
            bool located = false;
            bool negated = false;
            EAttribute attribute = ReadAttributeName();
            // The type is accepted only as the first attribute. A port whose type is neither
            // "input" nor "output" is left out.
            if (attribute == EAttribute::Type) {
                type = ReadString();
                attribute = ReadAttributeName();
            }
            for (; attribute != EAttribute::EndOfStartTag &&
                   attribute != EAttribute::EndOfEmptyElement && attribute != EAttribute::EndOfText;
                 attribute = ReadAttributeName()) {
                switch (attribute) {
                    case EAttribute::Location: {
                        const CPortLocation read = ReadLocation();
                        // The first location wins, even one that failed to read. Later ones are
                        // still read so that the position moves past their values.
                        if (!located) {
                            location = read;
                            located = true;
                        }
                        break;
                    }
                    case EAttribute::Id:
                        id = ReadString();
                        break;
                    case EAttribute::Link:
                        link = ReadString();
                        break;
                    case EAttribute::Name:
                        name = ReadString();
                        break;
                    case EAttribute::Negat:
                        negated = true;
                        break;
                    case EAttribute::Unrecognised:
                        SkipToBlankOrTagEnd();
                        break;
                    default:
                        break;
                }
            }
            // The attribute loop ends on the ">" of the tag, and this steps over it. It does
            // nothing when the text is used up.
            SkipPastTagEnd();
            if (!keep) {
                if (type == "input" || type == "output") {
                    AddError("Port ohne Platz im Bauteil, wird ausgelassen");
                }
            } else if (type == "input") {
                auto* port = new CInputPort(owner, location, name);
                port->m_bNegated = negated;
                port->m_strId = id;
                owner->m_inputs.push_back(port);
                Register(id, port);
                // The link is only noted, since its target may not have been read yet. An empty
                // link means the port is unconnected.
                if (!link.empty()) {
                    AddPendingInputPortLink(link, port);
                }
            } else if (type == "output") {
                auto* port = new COutputPort(owner, location, name);
                port->m_bNegated = negated;
                port->m_strId = id;
                owner->m_outputs.push_back(port);
                Register(id, port);
                if (!link.empty()) {
                    AddPendingOutputPortLink(link, port);
                }
            }
        } else if (tag != ETag::MissingOpen) {
            // MissingOpen is left out of this branch because ReadTag has reported it and already
            // stands on the next tag.
            SkipPastTagEnd();
            AddError("Kein Port erkannt, tag wird ausgelassen");
        }
    }
    SkipPastTagEnd();
}

void CCircuitReader::ReadSegments(const std::function<void(CPoint p, CPoint q)>& addSegment) {
    static const char kSkipped[] = "Kein wire erkannt, tag wird ausgelassen";
    SkipWhitespace();
    for (ETag tag = ReadTag(); tag != ETag::DataEnd; tag = ReadTag()) {
        if (tag == ETag::EndOfText) {
            return;
        }
        if (tag == ETag::Segment) {
            CPoint p, q;
            bool hasP = false;
            bool hasQ = false;
            // The ends may come in either order, and a repeated one replaces the earlier. Other
            // recognised attributes are passed by without effect.
            for (EAttribute attribute = ReadAttributeName();
                 attribute != EAttribute::EndOfStartTag &&
                 attribute != EAttribute::EndOfEmptyElement && attribute != EAttribute::EndOfText;
                 attribute = ReadAttributeName()) {
                if (attribute == EAttribute::P) {
                    p = ReadPosition();
                    hasP = true;
                } else if (attribute == EAttribute::Q) {
                    q = ReadPosition();
                    hasQ = true;
                } else if (attribute == EAttribute::Unrecognised) {
                    SkipToBlankOrTagEnd();
                }
            }
            SkipPastTagEnd();
            if (hasP && hasQ) {
                addSegment(p, q);
            } else {
                // A segment with one end would run to an invented point; it is left out.
                AddError(kSkipped);
            }
        } else if (tag != ETag::MissingOpen) {
            SkipPastTagEnd();
            AddError(kSkipped);
        }
    }
    SkipPastTagEnd();
}

// Both lists must grow together: entry n of m_kinds describes entry n of the id map, and
// FindObject indexes one with the result of the other. Adding to only one would give later objects
// the wrong kind.
void CCircuitReader::RegisterObject(const std::string& id, void* object, EObject kind) {
    m_idMap.Add(id, object);
    m_kinds.push_back(kind);
}

// The pointer is stored as exactly CComponent*, and must be cast back to that same type. Storing
// the address of a derived class directly would not be guaranteed to give a valid CComponent*
// later.
void CCircuitReader::Register(const std::string& id, CComponent* component) {
    RegisterObject(id, static_cast<void*>(component), EObject::Component);
}

void CCircuitReader::Register(const std::string& id, CInputPort* port) {
    RegisterObject(id, static_cast<void*>(port), EObject::InputPort);
}

void CCircuitReader::Register(const std::string& id, COutputPort* port) {
    RegisterObject(id, static_cast<void*>(port), EObject::OutputPort);
}

// An id that names an object of another kind is treated like an unknown one. This check is what
// makes the casts from void* in ResolveLinks match the type that was registered.
void* CCircuitReader::FindObject(const std::string& id, EObject kind) const {
    // Each registered object is a distinct live component or port, so the kind recorded with
    // the id's first entry is the object's own.
    const std::size_t index = m_idMap.FindIndex(id);
    return index != CIdMap::NOT_FOUND && m_kinds[index] == kind ? m_idMap.Entries()[index].object
                                                                : nullptr;
}

void CCircuitReader::AddPendingInputPortLink(const std::string& id, CInputPort* port) {
    m_inputPortLinks.emplace_back(id, port);
}

// The place is kept along with the link because ResolveLinks may have to report it, when the
// position has long moved on.
void CCircuitReader::AddPendingOutputPortLink(const std::string& id, COutputPort* port) {
    m_outputPortLinks.push_back({id, port, {m_nLine, m_nPosition}});
}

// The address of the pin's own pointer is kept, so the pin must stay alive and in place until
// ResolveLinks has run.
void CCircuitReader::AddPendingInputPinLink(const std::string& id, CComponent* pin,
                                            CInputPort** icInput) {
    m_inputPinLinks.push_back({id, pin, icInput});
}

void CCircuitReader::AddPendingOutputPinLink(const std::string& id, CComponent* pin,
                                             COutputPort** icOutput) {
    m_outputPinLinks.push_back({id, pin, icOutput});
}

// Call it once the whole text is read, while the registered objects still exist: the lists and the
// id map hold plain pointers that own nothing.
void CCircuitReader::ResolveLinks() {
    for (const auto& [id, port] : m_inputPortLinks) {
        if (void* driver = FindObject(id, EObject::OutputPort)) {
            port->SetLink(static_cast<COutputPort*>(driver));
        }
    }
    for (const OutputLink& link : m_outputPortLinks) {
        auto* receiver = static_cast<CComponent*>(FindObject(link.id, EObject::Component));
        if (receiver == nullptr) {
            continue;
        }
        // An output feeding an IC it sits in would feed itself without end.
        bool enclosing = false;
        // The walk goes from the parent of the port's owner up to the root. For a gate in A,
        // itself inside B, an output linked to B passes A, then meets B, and the link is dropped.
        // The owner itself is not compared.
        for (const CComponent* c = link.port->m_pOwner->m_pParent; c != nullptr && !enclosing;
             c = c->m_pParent) {
            enclosing = c == receiver;
        }
        if (enclosing) {
            AddErrorAt("Ausgang mit umgebendem IC verbunden, wird ausgelassen", link.place);
        } else {
            link.port->SetReceiver(receiver);
        }
    }
    // When the id is not found, the pin's pointer keeps the value it had. If two pins name the
    // same port, both point to it and the port ends up with the name of the later one.
    for (const PinLink<CInputPort>& link : m_inputPinLinks) {
        if (void* port = FindObject(link.id, EObject::InputPort)) {
            *link.target = static_cast<CInputPort*>(port);
            (*link.target)->m_strName = link.pin->GetName();
        }
    }
    for (const PinLink<COutputPort>& link : m_outputPinLinks) {
        if (void* port = FindObject(link.id, EObject::OutputPort)) {
            *link.target = static_cast<COutputPort*>(port);
            (*link.target)->m_strName = link.pin->GetName();
        }
    }
    // With the lists empty, a second call has nothing to do and does not touch objects that may be
    // gone by then.
    m_inputPortLinks.clear();
    m_outputPortLinks.clear();
    m_inputPinLinks.clear();
    m_outputPinLinks.clear();
}
