/*
 * Builds the XML text of a component tree as strings. DocumentToXml starts at the root with no id
 * map; a component written without one gets a map of its own from CXmlIdScope, and its ports and
 * content are handed that map, so links inside resolve against the same ids. Indentation follows
 * the depth passed down.
 */
#include "fileformat/xmlwriter.h"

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
        default:
            return "invisible";
    }
}

std::string PairToXml(int a, int b) {
    return std::to_string(a) + "," + std::to_string(b);
}

}  // namespace

// One blank more than the depth: 0 gives one, 2 gives three, a negative depth none.
std::string Indent(int depth) {
    return std::string(depth < 0 ? 0 : depth + 1, ' ');
}

std::string FrameAttributesToXml(const CComponentFrame& frame) {
    std::string text = "position=\"" + PairToXml(frame.x, frame.y) + "\" size=\"" +
                       PairToXml(frame.width, frame.height) + "\" status=\"" +
                       StatusKeyword(frame.status) + "\"";
    if (!frame.name.empty()) {
        text += " name=\"" + frame.name + "\"";
    }
    return text;
}

// Empty for a null map, a null target or a target the map doesn't know; ComponentToXml then still
// writes the attribute, as link="".
std::string LinkValue(const CIdMap* map, const void* target) {
    if (map == nullptr || target == nullptr) {
        return {};
    }
    const std::string* id = map->FindId(target);
    return id != nullptr ? *id : std::string();
}

// With a null map the component becomes the root of a new numbering, restarted from 0. A map
// passed in is used as it is, and no ids are assigned again.
CXmlIdScope::CXmlIdScope(CComponent* component, CIdMap* map) : m_pMap(map) {
    if (m_pMap == nullptr) {
        component->m_nNextId = 0;
        m_pOwned = std::make_unique<CIdMap>();
        m_pMap = m_pOwned.get();
        component->AssignIds(m_pMap);
    }
}

CXmlIdScope::~CXmlIdScope() = default;

std::string ComponentToXml(CComponent* component, CIdMap* map, int depth,
                           const CXmlElement& element,
                           const std::function<std::string(CIdMap* map)>& content) {
    // Must come before frame.id and the links are read, since it may assign the ids. From here on
    // scope.Map() is used, as `map` may be null.
    CXmlIdScope scope(component, map);
    const CComponentFrame& frame = *component->m_pFrame;
    // beforeFrame stands directly before "position=", so a text in it has to end with its own
    // blank.
    std::string text = Indent(depth) + "<component type=\"" + element.type + "\" " +
                       element.beforeFrame + FrameAttributesToXml(frame) + " id=\"" + frame.id +
                       "\"";
    if (element.hasLink) {
        text += " link=\"" + LinkValue(scope.Map(), element.linkTarget) + "\"";
    }
    text += ">\n";
    if (element.writePorts) {
        text += component->PortsToXml(scope.Map(), depth + 1);
    }
    if (content) {
        text += content(scope.Map());
    }
    text += Indent(depth) + "</component>\n";
    return text;
}

std::string DataStartToXml(int depth) {
    return Indent(depth) + "<data>\n";
}

std::string DataEndToXml(int depth) {
    return Indent(depth) + "</data>\n";
}

std::string SegmentToXml(int depth, const CPoint& p, const CPoint& q) {
    return Indent(depth) + "<wire p=\"" + PairToXml(p.x, p.y) + "\" q=\"" + PairToXml(q.x, q.y) +
           "\" />\n";
}

std::string DocumentToXml(CComponent* root) {
    return XML_PROLOGUE + root->ToXml(nullptr, 0);
}
