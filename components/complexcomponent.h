#pragma once

#include <string>

#include "model/component.h"

// A component made of other components: the top-level circuit, an IC (a packed circuit whose
// external ports stand for its pins) and, with m_bSharedChildren, a group that owns nothing.
// The frame's status decides whether it acts as one box, passes everything to its children,
// or stays hidden.
class CCircuitReader;
class CComplexComponent : public CComponent {
public:
    // Visible without a parent, compact inside one.
    CComplexComponent(CComponent* parent, const CComponentFrame& frame, const std::string& id);
    // Consumes the element with all its children; the status is forced as above, whatever
    // the file says, so a document always opens at its top level with every IC closed.
    CComplexComponent(CCircuitReader* reader, CComponent* parent);
    // Shallow copy sharing children and ports; the creator sets m_bSharedChildren.
    CComplexComponent(const CComplexComponent& src) = default;

    void Draw(CDC* dc) override;
    // Reseeds the shared generator with 1, then evaluates every child in child order.
    void Simulate(CSimulator* sim) override;
    bool HitTest(CHitTest* hit) override;
    void DrawHandles(CDC* dc) override;
    void Offset(int dx, int dy) override;
    void SetPosition(int x, int y) override;
    CRect* GetRect(CRect* rect) override;
    CRect GetPaintRect() override;
    using CComponent::GetRect;
    void CollectConnectionPoints(std::vector<CConnectionPoint>& points) override;
    std::string ToXml(CIdMap* map, int depth) override;
    void AssignIds(CIdMap* map) override;
    unsigned GetCommandId() const override { return ID_IC_LEAVE; }
    ComponentKind GetKind() const override { return ComponentKind::IC; }
    static bool HasKind(ComponentKind kind) { return kind == ComponentKind::IC; }

    // At least one input pin and one output pin among the direct children.
    bool CanPack() const;
    // Closes this circuit into a compact IC inside newParent, one external port per pin;
    // the caller appends it to newParent's children.
    void Pack(CComponent* newParent);
    // Rebuilds the external ports from the pins inside, keeps the rotation, shows the
    // parent again and returns it. The caller rebuilds the parent's connections.
    CComponent* Repack();
    // An open IC's outer ports take the widths of their pins inside, which an edit may have
    // changed; when one did, the parent's connections are built again as on leaving, so that
    // its wires have the new width too. Returns whether a width changed.
    bool TakePinWidths();
    // Opens this IC and hides its parent; returns the IC, the new current circuit.
    CComplexComponent* StepInto();

    int GetStatus() const { return m_pFrame->status; }

private:
    void DrawBox(CDC* dc);
    // The name as it fits the body: shortened with "..." when it is too wide.
    std::string FittedName(CDC* dc) const;
};
