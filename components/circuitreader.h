#pragma once

#include <functional>
#include <memory>
#include <string>

#include "draw/geometry.h"
#include "model/circuitscanner.h"
#include "model/componentframe.h"
#include "model/linkresolver.h"

class CComponent;

// The element reading of circuit text: frames, port lists, segment lists and the child
// elements, each made by the reading constructor of its class; links wait in a CLinkResolver
// until ResolveLinks.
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
//   reader->ReadContent(this);           // ports through ReadPortList, up to </component>
//   m_pFrame->minWidth = m_pFrame->width; m_pFrame->minHeight = m_pFrame->height;
// The clock reads `low` and `high` with ReadAttributeName/ReadInt before ReadFrame; pins with
// a non-empty frame link call AddPendingInputPinLink/AddPendingOutputPinLink; the wire passes
// an onDataStart handler that calls ReadSegments; the complex component forces its status,
// passes an onComponentStart handler that appends ReadChild(this) when it is not null, and sets
// its minimum size. The components are owned by the tree the caller receives, never the reader.
class CCircuitReader : public CCircuitScanner {
public:
    static constexpr int MAX_NESTING = 500;

    explicit CCircuitReader(std::string text);
    // Reads the file as far as the reading goes; `file` must outlive the reader.
    explicit CCircuitReader(CTextFileReader& file);

    // Reading a document or IC file: declaration, document type and component start must come
    // first; false means the text is no circuit file.
    bool ReadPrologue();
    // The outermost complex component, without parent, read from the current position (after
    // ReadPrologue, or directly for clipboard text). Links stay pending until ResolveLinks.
    std::unique_ptr<CComponent> ReadRoot();

    // The frame attributes of the start tag being read, in any order, up to and past its ">".
    // Missing position and size give 0,0; a missing status gives compact.
    CComponentFrame ReadFrame();
    // The `format` attribute of the last frame read (a number display's), empty without one.
    const std::string& GetFrameFormat() const { return m_strFrameFormat; }
    // The content of a component element up to and past its end tag: a ports element goes to
    // ReadPortList; a data start (after SkipPastTagEnd) to onDataStart and a component start to
    // onComponentStart when given; everything else is ignored.
    void ReadContent(CComponent* component, const std::function<void()>& onDataStart = {},
                     const std::function<void()>& onComponentStart = {});
    // The port list of `owner`, with the position just after "<ports>", up to and past
    // "</ports>": creates, registers and appends the ports and records their pending links.
    // Without `keep` (the root, a label: the model has no place for their ports) each port is
    // reported and dropped.
    void ReadPortList(CComponent* owner, bool keep);
    // Everything up to and past the end tag of the component element whose start tag was just
    // passed, nested elements included, without reading any of it.
    void SkipElementContent();
    // The segment list of a wire, with the position just after "<data>", up to and past
    // "</data>". For each segment element with both p and q, addSegment(p, q) is called; the
    // wire then looks up or creates its node at q, then at p, and appends a segment whose first
    // node is the one at p.
    void ReadSegments(const std::function<void(CPoint p, CPoint q)>& addSegment);
    // A child element, with the position just after "<component": reads its type and
    // constructs it with the matching reading constructor. Null (the start tag skipped, no
    // message) when the type is not known; the caller appends what it gets. An IC nested
    // deeper than MAX_NESTING is skipped with its whole content (reported once), so reading
    // never exhausts the stack.
    CComponent* ReadChild(CComponent* parent);

    // The id map and the pending links, see CLinkResolver.
    void Register(std::string_view id, CComponent* component) { m_links.Register(id, component); }
    void Register(std::string_view id, CInputPort* port) { m_links.Register(id, port); }
    void Register(std::string_view id, COutputPort* port) { m_links.Register(id, port); }
    void AddPendingInputPinLink(std::string_view id, CComponent* pin, CInputPort** icInput) {
        m_links.AddPendingInputPinLink(id, pin, icInput);
    }
    void AddPendingOutputPinLink(std::string_view id, CComponent* pin, COutputPort** icOutput) {
        m_links.AddPendingOutputPinLink(id, pin, icOutput);
    }
    void ResolveLinks() { m_links.ResolveLinks(*this); }
    // Whether a port wider than one bit was read.
    bool HasReadBus() const { return m_bReadBus; }
    // The ids read so far: Find(id) gives the object first registered with it.
    const CLinkResolver& GetIdMap() const { return m_links; }

private:
    // Makes, registers and appends the port read (or reports a dropped one); the views of
    // `read` are used before anything is read on.
    void AddPort(CComponent* owner, bool keep, const CPortElement& read);

    CLinkResolver m_links;
    std::string m_strFrameFormat;
    int m_nNesting = 0;
    bool m_bNestingReported = false;
    bool m_bReadBus = false;
};
