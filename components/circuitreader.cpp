/*
 * Builds components out of circuit text on top of the base class's tag and attribute scanning.
 * Frames, ports and segments are first tried in a plain one-pass form; where that gives way, a
 * loop takes the element attribute by attribute. ReadFrame has to run before ReadContent, because
 * it moves past the start tag, and ReadContent then passes on port lists, wire data and child
 * components. Ports are registered under their ids while links are only noted for ResolveLinks.
 * The loops also stop at the end of the text, so a cut-off file leaves what was read so far.
 */
#include "components/circuitreader.h"

#include "components/iodevice.h"
#include "model/component.h"
#include "model/inputport.h"
#include "model/outputport.h"

CCircuitReader::CCircuitReader(std::string text) : CCircuitScanner(std::move(text)) {
    // The text has been moved into the scanner by now, so its size is asked there and not from the
    // parameter.
    m_links.SetTextSize(GetTextSize());
}

CCircuitReader::CCircuitReader(CTextFileReader& file) : CCircuitScanner(file) {
    m_links.SetTextSize(GetTextSize());
}

// The tests run from left to right and stop at the first tag that does not fit. After success the
// position is inside the component's start tag, where ReadRoot goes on.
bool CCircuitReader::ReadPrologue() {
    return ReadTag() == ETag::Declaration && ReadTag() == ETag::DocumentType &&
           ReadTag() == ETag::ComponentStart;
}

CComponentFrame CCircuitReader::ReadFrame() {
    CComponentFrame frame;
    if (ReadPlainFrame(&frame, &m_strFrameFormat)) {
        return frame;
    }
    // The format lives in the reader, not in the frame, so the one of an earlier component must go
    // before the attributes are read; otherwise GetFrameFormat could still return it.
    m_strFrameFormat.clear();
    for (;;) {
        switch (ReadAttributeName()) {
            case EAttribute::EndOfStartTag:
            case EAttribute::EndOfEmptyElement:
                // No attribute read in this loop sets a rotation, so a frame taken this way starts
                // unturned.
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
                frame.id = CCompactString(ReadStringView());
                break;
            case EAttribute::Name:
                frame.name = CCompactString(ReadStringView());
                break;
            case EAttribute::Link:
                frame.link = CCompactString(ReadStringView());
                break;
            case EAttribute::Format:
                m_strFrameFormat = ReadString();
                break;
            // ReadChild has already consumed the type of a child, but ReadRoot comes here with the
            // root's type still unread. The frame has no use for the value and passes over it.
            case EAttribute::Type:
            case EAttribute::Unrecognised:
                SkipToBlankOrTagEnd();
                break;
            default:
                // Not a frame attribute: its "=" is reported by the next name and skipped.
                break;
        }
    }
}

void CCircuitReader::ReadContent(CComponent* component, const std::function<void()>& onDataStart,
                                 const std::function<void()>& onComponentStart) {
    for (;;) {
        switch (ReadTag()) {
            case ETag::PortsStart: {
                SkipPastTagEnd();
                // The root's level is the document itself, and a label is text only.
                ReadPortList(component, component->m_pParent != nullptr &&
                                            component->GetKind() != ComponentKind::LABEL);
                break;
            }
            case ETag::DataStart:
                if (onDataStart) {
                    SkipPastTagEnd();
                    onDataStart();
                }
                break;
            case ETag::ComponentStart:
                // The position is still inside the child's start tag, as ReadChild expects. A
                // child made by its reading constructor takes its own end tag along, so the next
                // component end met here closes this component.
                if (onComponentStart) {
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
                // The depth is compared before it is lowered. With one component nested inside,
                // its start makes the depth 1, its end finds 1 and leaves 0, and the next end
                // finds 0 and returns as the skipped element's own.
                if (depth-- == 0) {
                    return;
                }
                break;
            case ETag::EndOfText:
                return;
            case ETag::MissingOpen:
                break;
            default:
                SkipPastTagEnd();
                break;
        }
    }
}

void CCircuitReader::ReadPortList(CComponent* owner, bool keep) {
    // The one-pass readers pass the blanks before an element themselves; ReadTag skips them
    // where those give way.
    for (;;) {
        // Made anew in each round, so that no direction, width or location carries over from the
        // port before.
        CPortElement port;
        if (ReadPlainPort(&port)) {
            AddPort(owner, keep, port);
            continue;
        }
        const ETag tag = ReadTag();
        if (tag == ETag::PortsEnd) {
            break;
        }
        if (tag == ETag::EndOfText) {
            return;
        }
        if (tag == ETag::Port) {
            // Each view is taken over before the next read.
            CCompactString id, link, name;
            EAttribute attribute = ReadAttributeName();
            // The direction is taken here only from a type that stands first. A value other than
            // input or output gives 0, and AddPort makes no port for that.
            if (attribute == EAttribute::Type) {
                const std::string_view type = ReadStringView();
                port.direction = type == "input" ? PORT_INPUT : type == "output" ? PORT_OUTPUT : 0;
                attribute = ReadAttributeName();
            }
            for (; attribute != EAttribute::EndOfStartTag &&
                   attribute != EAttribute::EndOfEmptyElement && attribute != EAttribute::EndOfText;
                 attribute = ReadAttributeName()) {
                switch (attribute) {
                    case EAttribute::Location: {
                        // A repeated location is still read, to get past its value, but the first
                        // one counts.
                        const CPortLocation read = ReadLocation();
                        if (!port.located) {
                            port.location = read;
                            port.located = true;
                        }
                        break;
                    }
                    case EAttribute::Id:
                        id = CCompactString(ReadStringView());
                        break;
                    case EAttribute::Link:
                        link = CCompactString(ReadStringView());
                        break;
                    case EAttribute::Name:
                        name = CCompactString(ReadStringView());
                        break;
                    case EAttribute::Negat:
                        port.negated = true;
                        break;
                    case EAttribute::Width:
                        port.width = ReadWidth();
                        m_bReadBus = m_bReadBus || port.width > 1;
                        break;
                    case EAttribute::Unrecognised:
                        SkipToBlankOrTagEnd();
                        break;
                    default:
                        break;
                }
            }
            SkipPastTagEnd();
            // The port holds only views of these strings. They are declared in this block and so
            // outlive the AddPort call, which must stay inside it.
            port.id = id;
            port.link = link;
            port.name = name;
            AddPort(owner, keep, port);
        } else if (tag != ETag::MissingOpen) {
            SkipPastTagEnd();
            AddError("Kein Port erkannt, tag wird ausgelassen");
        }
    }
    SkipPastTagEnd();
}

void CCircuitReader::AddPort(CComponent* owner, bool keep, const CPortElement& read) {
    // Noted before the keep test, so a wide port that is then dropped still makes HasReadBus true.
    // For ports read in one pass this is the only place that notes the width.
    m_bReadBus = m_bReadBus || read.width > 1;
    if (!keep) {
        if (read.direction != 0) {
            AddError("Port ohne Platz im Bauteil, wird ausgelassen");
        }
    } else if (read.direction == PORT_INPUT) {
        auto* port = new CInputPort(owner, read.location, CCompactString(read.name));
        port->m_bNegated = read.negated;
        port->m_strId = CCompactString(read.id);
        if (read.width > 1)
            port->SetWidth(read.width);
        owner->m_inputs.push_back(port);
        Register(read.id, port);
        // The target may stand further on in the text, so only its id is noted; ResolveLinks looks
        // it up after the reading.
        if (!read.link.empty()) {
            m_links.AddPendingInputPortLink(read.link, port);
        }
    } else if (read.direction == PORT_OUTPUT) {
        auto* port = new COutputPort(owner, read.location, CCompactString(read.name));
        port->m_bNegated = read.negated;
        port->m_strId = CCompactString(read.id);
        if (read.width > 1)
            port->SetWidth(read.width);
        owner->m_outputs.push_back(port);
        Register(read.id, port);
        if (!read.link.empty()) {
            // The place in the text is recorded with the link now, because the scanner will have
            // moved on by the time ResolveLinks runs.
            m_links.AddPendingOutputPortLink(read.link, port, GetPlace());
        }
    }
}

// The two ends can come in either order, and a repeated end replaces the one before, unlike a
// port's location. Segments are handed over one by one in text order, while the list is still
// being read.
void CCircuitReader::ReadSegments(const std::function<void(CPoint p, CPoint q)>& addSegment) {
    static const char kSkipped[] = "Kein wire erkannt, tag wird ausgelassen";
    for (;;) {
        CPoint p, q;
        if (ReadPlainSegment(&p, &q)) {
            addSegment(p, q);
            continue;
        }
        const ETag tag = ReadTag();
        if (tag == ETag::DataEnd) {
            break;
        }
        if (tag == ETag::EndOfText) {
            return;
        }
        if (tag == ETag::Segment) {
            // Flags are needed because 0,0 is a possible position and cannot stand for a missing
            // end.
            bool hasP = false;
            bool hasQ = false;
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
