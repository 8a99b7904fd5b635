#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "draw/geometry.h"
#include "model/componentframe.h"
#include "model/idmap.h"
#include "model/portlocation.h"

class CComponent;
class CInputPort;
class COutputPort;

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

// The error-tolerant scanner over circuit text. Tags and attribute names are recognised by
// their first letters and one character a fixed distance on; whatever cannot be used is
// reported as a line of GetErrors() and skipped. It never looks past the end of the text.
//
// Reading constructors of the component classes (each consumes its own element, starting
// just after "<component" and the type attribute, ending on the first character after its
// end tag):
//   CComplexComponent(CCircuitReader* reader, CComponent* parent)
//   CGate(CComponent* parent, int kind, CCircuitReader* reader)
//   CIoDevice(CComponent* parent, int kind, CCircuitReader* reader)
//   CSequentialDevice(CComponent* parent, int kind, CCircuitReader* reader)
//   CWire(CComponent* parent, CCircuitReader* reader)
// A typical body (a gate):
//   *m_pFrame = reader->ReadFrame();
//   reader->Register(m_pFrame->id, this);
//   reader->ReadContent(this);           // ports through ReadPorts, up to </component>
//   m_pFrame->minWidth = m_pFrame->width; m_pFrame->minHeight = m_pFrame->height;
// The clock reads `low` and `high` with ReadAttributeName/ReadInt before ReadFrame; pins with
// a non-empty frame link call AddPendingInputPinLink/AddPendingOutputPinLink; the wire passes
// an onDataStart handler that calls ReadSegments; the complex component forces its status,
// passes an onComponentStart handler that appends ReadChild(this) when it is not null, and sets
// its minimum size. The components are owned by the tree the caller receives, never the reader.
class CCircuitReader {
public:
    static constexpr int MAX_NESTING = 500;

    explicit CCircuitReader(std::string text);
    CCircuitReader(const CCircuitReader&) = delete;
    CCircuitReader& operator=(const CCircuitReader&) = delete;

    // Reading a document or IC file: declaration, document type and component start must come
    // first; false means the text is no circuit file.
    bool ReadPrologue();
    // The outermost complex component, without parent, read from the current position (after
    // ReadPrologue, or directly for clipboard text). Links stay pending until ResolveLinks.
    std::unique_ptr<CComponent> ReadRoot();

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

    // The frame attributes of the start tag being read, in any order, up to and past its ">".
    // Missing position and size give 0,0; a missing status gives compact.
    CComponentFrame ReadFrame();
    // The content of a component element up to and past its end tag: a ports element goes to
    // component->ReadPorts(this); a data start (after SkipPastTagEnd) to onDataStart and a
    // component start to onComponentStart when given; everything else is ignored.
    void ReadContent(CComponent* component, const std::function<void()>& onDataStart = {},
                     const std::function<void()>& onComponentStart = {});
    // The port list of `owner`, with the position just after "<ports>", up to and past
    // "</ports>": creates, registers and appends the ports and records their pending links.
    // CComponent::ReadPorts calls it.
    void ReadPortList(CComponent* owner);
    // The segment list of a wire, with the position just after "<data>", up to and past
    // "</data>". For each segment element with both p and q, addSegment(p, q) is called; the
    // wire then looks up or creates its node at q, then at p, and appends a segment whose first
    // node is the one at p.
    void ReadSegments(const std::function<void(CPoint p, CPoint q)>& addSegment);
    // A child element, with the position just after "<component": reads its type and
    // constructs it with the matching reading constructor. Null (the start tag skipped, no
    // message) when the type is not known; the caller appends what it gets. ICs nested deeper
    // than MAX_NESTING are skipped the same way (reported once), so reading never exhausts
    // the stack.
    CComponent* ReadChild(CComponent* parent);

    // The id map: the first registration of an id wins.
    void Register(const std::string& id, CComponent* component);
    void Register(const std::string& id, CInputPort* port);
    void Register(const std::string& id, COutputPort* port);
    // Links to be made by ResolveLinks; each is made only when the id names an object of the
    // expected kind (an output port, a component, an IC input port, an IC output port).
    void AddPendingInputPortLink(const std::string& id, CInputPort* port);
    void AddPendingOutputPortLink(const std::string& id, COutputPort* port);
    // `icInput` is the pin's m_pIcInput; the port found also takes the pin's name.
    void AddPendingInputPinLink(const std::string& id, CComponent* pin, CInputPort** icInput);
    void AddPendingOutputPinLink(const std::string& id, CComponent* pin, COutputPort** icOutput);
    // Connects the pending links, in this order: input ports, output ports, input pins,
    // output pins; ids that are not found are dropped silently. Empties the lists.
    void ResolveLinks();

    // One line per problem: "Line:%.3d <message> (<char>) Now:%.3d " and CR LF.
    const std::string& GetErrors() const { return m_strErrors; }
    const CIdMap& GetIdMap() const { return m_idMap; }
    int GetPosition() const { return m_nPosition; }
    int GetLine() const { return m_nLine; }
    bool AtEnd() const { return m_nPosition >= static_cast<int>(m_strText.size()); }
    // The character at the position; NUL at the end of the text.
    char Current() const { return AtEnd() ? '\0' : m_strText[m_nPosition]; }

private:
    enum class EObject { Component, InputPort, OutputPort };
    template <class Port>
    struct PinLink {
        std::string id;
        CComponent* pin;
        Port** target;
    };

    char At(int position) const;
    // One step, counting a line feed that is stepped over.
    void Advance();
    // A fixed-distance jump; the characters jumped over are not examined.
    void JumpTo(int position);
    void SkipToBlankOrTagEnd();
    void ReportEndOfText();
    // The value after `="` up to the closing quote when the position is on `="`; else null.
    bool EnterValue();
    std::string ReadValueUpTo(char stop, bool* stoppedOnStop);
    void RegisterObject(const std::string& id, void* object, EObject kind);
    void* FindObject(const std::string& id, EObject kind) const;

    std::string m_strText;
    int m_nPosition = 0;
    int m_nLine = 0;
    std::string m_strErrors;
    bool m_bEndReported = false;
    int m_nNesting = 0;
    bool m_bNestingReported = false;
    CIdMap m_idMap;
    std::vector<EObject> m_kinds;  // the kind of each id map entry, by its index
    std::vector<std::pair<std::string, CInputPort*>> m_inputPortLinks;
    std::vector<std::pair<std::string, COutputPort*>> m_outputPortLinks;
    std::vector<PinLink<CInputPort>> m_inputPinLinks;
    std::vector<PinLink<COutputPort>> m_outputPinLinks;
};
