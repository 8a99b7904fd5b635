#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "draw/geometry.h"
#include "model/commandids.h"
#include "model/componentframe.h"
#include "model/componentkind.h"
#include "model/connectionpoint.h"
#include "model/inlineptr.h"
#include "model/smallvector.h"
#include "sim/simtarget.h"

class CDC;
class CIdMap;
class CInputPort;
class COutputPort;
class CSimulator;
struct CHitTest;

// Abstract base of every circuit element. Owns its frame and, unless m_bSharedChildren is
// set (a shallow copy serving as a group), its ports and its children.
class CComponent : public CSimTarget {
public:
    CComponent(CComponent* parent, const CComponentFrame& frame, const std::string& id);
    // Shallow copy: shares children and ports with `src`; the creator sets m_bSharedChildren.
    CComponent(const CComponent& src);
    CComponent& operator=(const CComponent&) = delete;

    virtual void Draw(CDC* dc);
    void Simulate(CSimulator* sim) override;
    virtual bool HitTest(CHitTest* hit);
    virtual void DrawHandles(CDC* dc);
    virtual void Offset(int dx, int dy);
    virtual void SetPosition(int x, int y);
    virtual void Activate();
    virtual CRect* GetRect(CRect* rect);
    // Everything Draw may cover besides the pins around the body (a device's name beside it);
    // painting, its index and pictures widen this, never hit tests.
    virtual CRect GetPaintRect();
    virtual void SetName(const std::string& name);
    virtual std::string GetName() const;
    virtual void AddInputPort();
    virtual void CollectConnectionPoints(std::vector<CConnectionPoint>& points);
    virtual std::string ToXml(CIdMap* map, int depth);
    // The ports element at `depth`: its lines begin with depth + 1 blanks.
    virtual std::string PortsToXml(CIdMap* map, int depth);
    virtual void AssignIds(CIdMap* map);
    virtual void Rotate();
    virtual ~CComponent();
    virtual unsigned GetCommandId() const;
    // OTHER here; each component class reports its own.
    virtual ComponentKind GetKind() const;

    // The two halves of the base drawing: the grey raised body, then every port with the
    // red mark of a connected one; inputs named `markedInput` leave their name out, as the
    // component marks them itself.
    void DrawBody(CDC* dc) const;
    void DrawPorts(CDC* dc, const char* markedInput = nullptr) const;
    // width = max((tb + 2) * 10, minWidth), height = max((lr + 2) * 10, minHeight).
    void FitSizeToPorts();
    CPoint GetPosition() const;
    CSize GetSize() const;
    CRect GetRect() const;

    CComponent* GetRoot();
    // Appends; the child's parent is set by its constructor, not here.
    void AddChild(CComponent* child);
    void AddChildren(const std::vector<CComponent*>& children);
    // Unlinks the first node holding `child`; returns it, or null when it is not a child.
    CComponent* RemoveChild(CComponent* child);
    // Unlinks every listed child in one pass over the child list, keeping the others' order.
    void RemoveChildren(const std::vector<CComponent*>& children);
    bool HasChild(const CComponent* child) const;
    // "#n" from the root's counter, which it then increments.
    std::string MakeId();

    // In this order the small fields fill the room behind the frame's flag and the end, which a
    // gate's kind takes: a gate is 176 bytes.
    [[no_unique_address]] CInlinePtr<CComponentFrame> m_pFrame;
    bool m_bSharedChildren = false;
    int m_nNextId = 0;
    CComponent* m_pParent;
    std::vector<CComponent*> m_children;
    // Inline room for the ports of a gate or flip-flop; larger lists spill to the heap.
    CSmallVector<CInputPort*, 4> m_inputs;
    CSmallVector<COutputPort*, 2> m_outputs;
    // Where a simulation image put the component's cell; the image checks that it is its own.
    std::uint32_t m_nImageIndex = 0;
};

// `component` as a T when its kind is one of T's (T::HasKind), else null.
template <class T>
T* KindCast(CComponent* component) {
    return component != nullptr && T::HasKind(component->GetKind()) ? static_cast<T*>(component)
                                                                    : nullptr;
}
template <class T>
const T* KindCast(const CComponent* component) {
    return component != nullptr && T::HasKind(component->GetKind())
               ? static_cast<const T*>(component)
               : nullptr;
}
