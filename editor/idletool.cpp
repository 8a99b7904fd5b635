#include "editor/idletool.h"

#include "components/complexcomponent.h"
#include "components/iodevice.h"
#include "components/sequentialdevice.h"
#include "document/editaction.h"
#include "editor/viewwindow.h"

void CIdleTool::OnPress(CTavexView& view, unsigned flags, const Hit& hit) {
    const bool shift = (flags & MK_SHIFT) != 0;
    if (CComponent* component = hit.Component()) {
        if (shift) {
            CComplexComponent* group = view.EnsureSelection();
            if (group->RemoveChild(component) == nullptr)
                group->AddChild(component);
        } else {
            if (view.m_pSelection != nullptr && !view.m_pSelection->HasChild(component))
                view.DropSelection();
            if (view.m_pSelection == nullptr)
                view.EnsureSelection()->AddChild(component);
        }
        view.Repaint();
    } else if (!shift) {
        view.DropSelection();
        view.Repaint();
    }

    if (view.m_pSelection != nullptr) {
        view.m_ptLastMove = hit.snapped;
        view.m_nDrag = STATE_PRESSED_ON_SELECTION;
    } else {
        view.m_rcRubber = {};
        view.m_ptRubberAnchor = view.ToDevice(hit.snapped);
        view.m_nDrag = STATE_RUBBER_BAND;
        view.GetWindow()->CaptureMouse();
    }
}

void CIdleTool::OnDoubleClick(CTavexView& view, const Hit& hit) {
    CComponent* component = hit.Component();
    if (component == nullptr)
        return;
    CViewWindow* window = view.GetWindow();
    std::string text = component->GetName();
    switch (component->GetKind()) {
        case ComponentKind::INPUT_PIN:
        case ComponentKind::OUTPUT_PIN:
            if (window->RunPinNameDialog(text))
                component->SetName(text);
            break;
        case ComponentKind::LABEL:
            if (window->RunLabelDialog(text))
                component->SetName(text);
            break;
        case ComponentKind::IC:
            view.StepInto(component);
            break;
        case ComponentKind::CLOCK:
            if (window->RunClockDialog(static_cast<CIoDevice*>(component), text))
                Rename(view, component, text);
            break;
        case ComponentKind::SWITCH:
        case ComponentKind::LED:
        case ComponentKind::SEVEN_SEGMENT:
        case ComponentKind::NUMBER_DISPLAY:
            if (window->RunNameDialog(text))
                Rename(view, component, text);
            break;
        case ComponentKind::SHIFT_REGISTER:
            window->RunShiftRegisterEditor(static_cast<CSequentialDevice*>(component));
            break;
        case ComponentKind::RAM:
            window->RunRamEditor(static_cast<CSequentialDevice*>(component));
            break;
        default:
            return;
    }
    view.Repaint();
}

// Names of devices go through the history, so that a rename can be undone.
void CIdleTool::Rename(CTavexView& view, CComponent* component, const std::string& name) {
    if (name != component->GetName())
        view.RecordAction(CEditAction::Rename(component, name));
}
