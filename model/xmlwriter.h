#pragma once

#include <functional>
#include <memory>
#include <string>

#include "draw/geometry.h"
#include "model/componentframe.h"

class CComponent;
class CIdMap;

// The two lines in front of a document or IC file (not of clipboard text).
extern const char XML_PROLOGUE[];

// Writing at indentation level `depth`: tag lines of a component begin with depth + 1 blanks.
std::string Indent(int depth);
void AppendIndent(std::string& text, int depth);
// The decimal digits of `value`, without a temporary string.
void AppendInt(std::string& text, int value);

// `position="X,Y" size="W,H" status="S"` and ` name="N"` when the name is not empty.
std::string FrameAttributesToXml(const CComponentFrame& frame);

// The id under which `target` was registered first; empty without map, target or entry.
std::string LinkValue(const CIdMap* map, const void* target);
void AppendLinkValue(std::string& text, const CIdMap* map, const void* target);

// Step one of every ToXml: when no map is handed in, the component's counter is reset, a fresh
// map is made and the component's AssignIds fills it; the map lives as long as the scope.
class CXmlIdScope {
public:
    CXmlIdScope(CComponent* component, CIdMap* map);
    ~CXmlIdScope();
    CXmlIdScope(const CXmlIdScope&) = delete;
    CXmlIdScope& operator=(const CXmlIdScope&) = delete;
    CIdMap* Map() const { return m_pMap; }

private:
    std::unique_ptr<CIdMap> m_pOwned;
    CIdMap* m_pMap;
};

// How a class's element differs from the common form.
struct CXmlElement {
    std::string type;                  // the type keyword ("and", "clock", "complex", ...)
    std::string beforeFrame;           // only the clock: `low="L" high="H" `
    bool hasLink = false;              // only pins whose IC port pointer is set
    const void* linkTarget = nullptr;  // that IC port (written as its id, or empty)
    bool writePorts = true;            // false only for the label
};

// A whole component element at `depth`: start tag, ports element, `content(map)` (children of a
// complex component at depth + 1, the data element of a wire), end tag. Ids are assigned first
// when `map` is null. A gate's ToXml is `return ComponentToXml(this, map, depth, {"and"});`.
std::string ComponentToXml(CComponent* component, CIdMap* map, int depth,
                           const CXmlElement& element,
                           const std::function<std::string(CIdMap* map)>& content = {});

// The data element of a wire at `depth` (CWire::DataToXml gets depth n + 1 for a wire at n):
// its tag lines begin with depth + 1 blanks, and so do the pieces' lines (piece ToXml(depth)).
std::string DataStartToXml(int depth);
std::string DataEndToXml(int depth);
// A segment's line: depth + 1 blanks and `<wire p="X1,Y1" q="X2,Y2" />`, p its first node.
std::string SegmentToXml(int depth, const CPoint& p, const CPoint& q);

// A document or IC file's text: the prologue and the root's element at level 0, ids afresh.
std::string DocumentToXml(CComponent* root);
