/*
 * Handles the mouse while no tool is chosen. A press first settles the selection and then hands
 * the drag on, to the move tool if there is a selection and to the rubber band if not. A double
 * click picks the editor for a component: settable width first, then library parts, then a switch
 * on the kind. Edits take one of two routes: RecordAction for steps in the undo history, and
 * CTavexDoc::Change for those applied directly, with flags telling what they touch.
 */
#include "editor/idletool.h"

#include "components/buswidth.h"
#include "components/complexcomponent.h"
#include "components/iodevice.h"
#include "components/librarydevice.h"
#include "components/sequentialdevice.h"
#include "document/editaction.h"
#include "document/tavexdoc.h"
#include "editor/movetool.h"
#include "editor/rubberbandtool.h"
#include "editor/viewwindow.h"

void CIdleTool::OnPress(unsigned flags, const Hit& hit) {
    const bool shift = (flags & MK_SHIFT) != 0;
    if (CComponent* component = hit.Component()) {
        if (shift) {
            CComplexComponent* group = m_view.EnsureSelection();
            // Null from RemoveChild means that the component was not in the group, so a Shift
            // press toggles: a selected part leaves, another one joins.
            if (group->RemoveChild(component) == nullptr)
                group->AddChild(component);
        } else {
            // Pressing a part that is already selected keeps the whole group, so that three
            // selected parts can be dragged by any one of them. A part outside the group replaces
            // the selection.
            if (m_view.GetSelection() != nullptr && !m_view.GetSelection()->HasChild(component))
                m_view.DropSelection();
            if (m_view.GetSelection() == nullptr)
                m_view.EnsureSelection()->AddChild(component);
        }
        m_view.Repaint();
    } else if (!shift) {
        m_view.DropSelection();
        m_view.Repaint();
    }

    // Decided by the selection as it stands now, not by what was hit: Shift over empty space keeps
    // an existing selection, and the press then starts to move it. The flags go along because the
    // move tool reads Alt from them.
    if (m_view.GetSelection() != nullptr) {
        m_move.Press(hit.snapped, flags);
    } else {
        // The rubber band takes device coordinates, the move tool the logical grid point.
        m_rubberBand.Press(m_view.ToDevice(hit.snapped));
    }
}

void CIdleTool::OnDoubleClick(const Hit& hit) {
    CComponent* component = hit.Component();
    if (component == nullptr)
        return;
    CViewWindow* window = m_view.GetWindow();
    CTavexDoc* document = m_view.GetDocument();
    std::string text = component->GetName();
    // Tested ahead of the switch, so a part with a settable width gets EditPart whatever its kind.
    if (HasSettableWidth(component)) {
        EditPart(component);
        m_view.Repaint();
        return;
    }
    if (auto* device = KindCast<CLibraryDevice>(component)) {
        EditLibraryPart(device);
        m_view.Repaint();
        return;
    }
    switch (component->GetKind()) {
        case ComponentKind::LABEL:
            if (window->RunLabelDialog(text))
                document->Change(CHANGE_NAMES, [&] { component->SetName(text); });
            break;
        case ComponentKind::IC:
            m_view.StepInto(component);
            break;
        case ComponentKind::CLOCK: {
            // The dialog stores the clock's times itself.
            bool named = false;
            // The dialog runs inside Change because it writes to the clock while open. The rename
            // waits until Change has returned and is recorded as an action of its own.
            document->Change(CHANGE_CONTENTS, [&] {
                named = window->RunClockDialog(static_cast<CIoDevice*>(component), text);
            });
            if (named)
                Rename(component, text);
            break;
        }
        case ComponentKind::SEVEN_SEGMENT:
            if (window->RunNameDialog(text))
                Rename(component, text);
            break;
        case ComponentKind::SPLITTER:
        case ComponentKind::TUNNEL:
        case ComponentKind::CONSTANT:
            // Their ends and widths are their ports: the links are built again.
            document->Change(CHANGE_PORTS | CHANGE_NAMES,
                             [&] { window->RunBusPartDialog(component); });
            break;
        case ComponentKind::SHIFT_REGISTER:
            // The editor changes the cells and loads data files into them.
            document->Change(CHANGE_CONTENTS, [&] {
                window->RunShiftRegisterEditor(static_cast<CSequentialDevice*>(component));
            });
            break;
        case ComponentKind::RAM:
            document->Change(CHANGE_CONTENTS, [&] {
                window->RunRamEditor(static_cast<CSequentialDevice*>(component));
            });
            break;
        default:
            // Kinds without a dialog leave the circuit as it was, so there is nothing to repaint.
            return;
    }
    m_view.Repaint();
}

// Names of devices go through the history, so that a rename can be undone.
void CIdleTool::Rename(CComponent* component, const std::string& name) {
    // An unchanged name records nothing; confirming a dialog untouched would otherwise add an
    // empty undo step.
    if (name != component->GetName())
        m_view.RecordAction(CEditAction::Rename(component, name));
}

// Pins keep their name outside the history, as they always did; the names of devices, the
// widths and the display's format go through it.
void CIdleTool::EditPart(CComponent* component) {
    const ComponentKind kind = component->GetKind();
    const bool pin = kind == ComponentKind::INPUT_PIN || kind == ComponentKind::OUTPUT_PIN;
    CPartSettings settings;
    settings.kind = kind;
    // Gates are offered no name, and the branches after the dialog then leave their name alone.
    settings.hasName = !IsGate(kind);
    settings.name = component->GetName();
    settings.width = GetSettableWidth(component);
    const bool display = kind == ComponentKind::NUMBER_DISPLAY;
    if (display)
        settings.format = static_cast<CIoDevice*>(component)->m_nFormat;
    if (!m_view.GetWindow()->RunPartDialog(settings))
        return;
    if (pin) {
        m_view.GetDocument()->Change(CHANGE_NAMES, [&] { component->SetName(settings.name); });
    } else if (settings.hasName) {
        // Recorded apart from the width: changing both name and width makes two actions.
        Rename(component, settings.name);
    }
    const int format = display ? static_cast<CIoDevice*>(component)->m_nFormat : 0;
    // Width and format travel in one action, recorded if either differs from the part's present
    // value. Going from width 4 to 8 with the format kept gives a single SetWidth.
    if (settings.width != GetSettableWidth(component) || settings.format != format)
        m_view.RecordAction(CEditAction::SetWidth(component, settings.width, settings.format));
}

void CIdleTool::EditLibraryPart(CLibraryDevice* device) {
    // The dialog gets copies of the name and settings; the device takes the new ones through the
    // actions recorded below.
    CLibraryPartSettings settings{device->m_nKind, device->GetName(), device->GetSettings()};
    // A memory's words edited from the dialog are a step of their own, OK or not.
    if (!m_view.GetWindow()->RunLibraryDialog(device, settings))
        return;
    Rename(device, settings.name);
    // Clamped before the comparison, so that a value which clamping brings back to the present one
    // records no step, and the action holds clamped settings.
    ClampSettings(&settings.settings);
    if (settings.settings != device->GetSettings())
        m_view.RecordAction(CEditAction::SetLibrary(device, settings.settings));
}
