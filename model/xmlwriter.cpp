/*
 * Builds the XML text of a component and what it contains, piece by piece in strings.
 * ComponentToXml frames one element: it opens a CXmlIdScope, writes the start tag from the
 * component's frame, then lets the ports and the content callback add their text. Both receive the
 * scope's map, so links inside nested elements are looked up in the same set of ids. The Append
 * functions extend a buffer owned by the caller, and the functions returning strings are built on
 * them.
 */
#include "model/xmlwriter.h"

#include <charconv>

#include "model/component.h"
#include "model/idmap.h"

const char XML_PROLOGUE[] = "<?xml version=\"1.0\"?>\n<!DOCTYPE tavex>\n";

namespace {

const char* StatusKeyword(int status) {
    switch (status) {
        case STATUS_COMPACT:
            return "compact";
        case STATUS_VISIBLE:
            return "visible";
        // Every value other than the two named above is written as invisible, unknown ones
        // included.
        default:
            return "invisible";
    }
}

void AppendPair(std::string& text, int a, int b) {
    AppendInt(text, a);
    text += ',';
    AppendInt(text, b);
}

void AppendFrameAttributes(std::string& text, const CComponentFrame& frame) {
    text += "position=\"";
    AppendPair(text, frame.x, frame.y);
    text += "\" size=\"";
    AppendPair(text, frame.width, frame.height);
    text += "\" status=\"";
    text += StatusKeyword(frame.status);
    text += '"';
    if (!frame.name.empty()) {
        text += " name=\"";
        text += frame.name;
        text += '"';
    }
}

const std::string* LinkId(const CIdMap* map, const void* target) {
    // Null covers a missing map and a missing target alike, so FindId runs only when both pointers
    // are set.
    return map == nullptr || target == nullptr ? nullptr : map->FindId(target);
}

}  // namespace

void AppendInt(std::string& text, int value) {
    // The longest 32-bit value, -2147483648, takes 11 characters, so to_chars cannot run out of
    // room and its error code is not looked at.
    char digits[16];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void AppendIndent(std::string& text, int depth) {
    // Depth 0 gives one blank, depth 2 gives three, and a negative depth none.
    text.append(depth < 0 ? 0 : static_cast<std::size_t>(depth) + 1, ' ');
}

std::string Indent(int depth) {
    std::string text;
    AppendIndent(text, depth);
    return text;
}

std::string FrameAttributesToXml(const CComponentFrame& frame) {
    std::string text;
    AppendFrameAttributes(text, frame);
    return text;
}

void AppendLinkValue(std::string& text, const CIdMap* map, const void* target) {
    if (const std::string* id = LinkId(map, target)) {
        text += *id;
    }
}

std::string LinkValue(const CIdMap* map, const void* target) {
    const std::string* id = LinkId(map, target);
    return id != nullptr ? *id : std::string();
}

// A map handed in is used as it is: m_pOwned stays empty and the ids already assigned are not
// touched.
CXmlIdScope::CXmlIdScope(CComponent* component, CIdMap* map) : m_pMap(map) {
    if (m_pMap == nullptr) {
        component->m_nNextId = 0;
        m_pOwned = std::make_unique<CIdMap>();
        m_pMap = m_pOwned.get();
        component->AssignIds(m_pMap);
    }
}

// Defined here because unique_ptr needs the complete CIdMap to destroy it, and the header only
// declares that class.
CXmlIdScope::~CXmlIdScope() = default;

std::string ComponentToXml(CComponent* component, CIdMap* map, int depth,
                           const CXmlElement& element,
                           const std::function<std::string(CIdMap* map)>& content) {
    // Must come before the id is read from the frame, and must live until the content has been
    // written, since it may own the map passed on.
    CXmlIdScope scope(component, map);
    const CComponentFrame& frame = *component->m_pFrame;
    std::string text;
    // The start tag and a few ports; the content, usually larger, comes as one piece.
    text.reserve(384);
    AppendIndent(text, depth);
    text += "<component type=\"";
    text += element.type;
    text += "\" ";
    // The frame attributes follow directly, so a beforeFrame that is not empty has to end with its
    // own blank.
    text += element.beforeFrame;
    AppendFrameAttributes(text, frame);
    text += " id=\"";
    text += frame.id;
    text += '"';
    // hasLink alone decides whether the attribute appears; a null linkTarget still gives an empty
    // link.
    if (element.hasLink) {
        text += " link=\"";
        AppendLinkValue(text, scope.Map(), element.linkTarget);
        text += '"';
    }
    text += ">\n";
    if (element.writePorts) {
        text += component->PortsToXml(scope.Map(), depth + 1);
    }
    if (content) {
        std::string body = content(scope.Map());
        // An IC's children can be megabytes: the start tag goes in front of them in their own
        // buffer rather than the whole text being copied into a fresh one.
        if (body.size() > 4 * text.size()) {
            body.insert(0, text);
            text.swap(body);
        } else {
            text += body;
        }
    }
    AppendIndent(text, depth);
    text += "</component>\n";
    return text;
}

std::string DataStartToXml(int depth) {
    std::string text;
    AppendIndent(text, depth);
    return text += "<data>\n";
}

std::string DataEndToXml(int depth) {
    std::string text;
    AppendIndent(text, depth);
    return text += "</data>\n";
}

std::string SegmentToXml(int depth, const CPoint& p, const CPoint& q) {
    std::string text;
    text.reserve(64);
    AppendIndent(text, depth);
    text += "<wire p=\"";
    AppendPair(text, p.x, p.y);
    text += "\" q=\"";
    AppendPair(text, q.x, q.y);
    text += "\" />\n";
    return text;
}

std::string DocumentToXml(CComponent* root) {
    std::string text = root->ToXml(nullptr, 0);
    return text.insert(0, XML_PROLOGUE);
}
