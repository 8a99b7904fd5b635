#include "model/linkresolver.h"

#include "model/circuitscanner.h"
#include "model/component.h"
#include "model/inputport.h"
#include "model/outputport.h"

void CLinkResolver::SetTextSize(std::size_t bytes) {
    // Files written by the editor need far less; the direct vector (4 bytes a number, grown
    // by doubling) stays within half the text's size even for a hostile file.
    m_ids.SetDirectBound(bytes / 16);
}

std::uint32_t CLinkResolver::Number(std::string_view id) {
    const std::size_t number = m_ids.Intern(id);
    if (number == m_objects.size()) {
        m_objects.push_back(nullptr);
        m_kinds.push_back(EObject::None);
    }
    return static_cast<std::uint32_t>(number);
}

void CLinkResolver::RegisterObject(std::string_view id, void* object, EObject kind) {
    const std::uint32_t number = Number(id);
    if (m_kinds[number] == EObject::None) {
        m_objects[number] = object;
        m_kinds[number] = kind;
    }
}

void CLinkResolver::Register(std::string_view id, CComponent* component) {
    RegisterObject(id, static_cast<void*>(component), EObject::Component);
}

void CLinkResolver::Register(std::string_view id, CInputPort* port) {
    RegisterObject(id, static_cast<void*>(port), EObject::InputPort);
}

void CLinkResolver::Register(std::string_view id, COutputPort* port) {
    RegisterObject(id, static_cast<void*>(port), EObject::OutputPort);
}

void* CLinkResolver::Find(std::string_view id) const {
    const std::size_t number = m_ids.Find(id);
    return number == CIdIndex::NOT_FOUND ? nullptr : m_objects[number];
}

void* CLinkResolver::FindObject(std::uint32_t id, EObject kind) const {
    // Each registered object is a distinct live component or port, so the kind recorded with
    // the id's first registration is the object's own.
    return m_kinds[id] == kind ? m_objects[id] : nullptr;
}

// A port link to an id already registered is made at once, as ResolveLinks would make it:
// the first registration stands, and each port has its own link.
void CLinkResolver::AddPendingInputPortLink(std::string_view id, CInputPort* port) {
    const std::uint32_t number = Number(id);
    if (m_kinds[number] == EObject::None) {
        m_inputPortLinks.push_back({number, port});
    } else {
        LinkInput(number, port);
    }
}

void CLinkResolver::AddPendingOutputPortLink(std::string_view id, COutputPort* port,
                                             CTextPlace place) {
    const std::uint32_t number = Number(id);
    // One to an IC around the port waits, so that its error line comes where it always came.
    if (m_kinds[number] == EObject::None || !LinkOutput(number, port, nullptr, place)) {
        m_outputPortLinks.push_back({number, place, port});
    }
}

void CLinkResolver::LinkInput(std::uint32_t id, CInputPort* port) const {
    if (void* driver = FindObject(id, EObject::OutputPort)) {
        port->SetLink(static_cast<COutputPort*>(driver));
    }
}

bool CLinkResolver::LinkOutput(std::uint32_t id, COutputPort* port, CCircuitScanner* errors,
                               CTextPlace place) const {
    auto* receiver = static_cast<CComponent*>(FindObject(id, EObject::Component));
    if (receiver == nullptr) {
        return true;
    }
    // An output feeding an IC it sits in would feed itself without end.
    for (const CComponent* c = port->m_pOwner->m_pParent; c != nullptr; c = c->m_pParent) {
        if (c == receiver) {
            if (errors == nullptr) {
                return false;
            }
            errors->AddErrorAt("Ausgang mit umgebendem IC verbunden, wird ausgelassen", place);
            return true;
        }
    }
    port->SetReceiver(receiver);
    return true;
}

void CLinkResolver::AddPendingInputPinLink(std::string_view id, CComponent* pin,
                                           CInputPort** icInput) {
    m_inputPinLinks.push_back({Number(id), pin, icInput});
}

void CLinkResolver::AddPendingOutputPinLink(std::string_view id, CComponent* pin,
                                            COutputPort** icOutput) {
    m_outputPinLinks.push_back({Number(id), pin, icOutput});
}

void CLinkResolver::ResolveLinks(CCircuitScanner& errors) {
    for (const PortLink& link : m_inputPortLinks) {
        LinkInput(link.id, link.port);
    }
    for (const OutputLink& link : m_outputPortLinks) {
        LinkOutput(link.id, link.port, &errors, link.place);
    }
    for (const PinLink<CInputPort>& link : m_inputPinLinks) {
        if (void* port = FindObject(link.id, EObject::InputPort)) {
            *link.target = static_cast<CInputPort*>(port);
            (*link.target)->m_strName = link.pin->GetName();
        }
    }
    for (const PinLink<COutputPort>& link : m_outputPinLinks) {
        if (void* port = FindObject(link.id, EObject::OutputPort)) {
            *link.target = static_cast<COutputPort*>(port);
            (*link.target)->m_strName = link.pin->GetName();
        }
    }
    m_inputPortLinks.clear();
    m_outputPortLinks.clear();
    m_inputPinLinks.clear();
    m_outputPinLinks.clear();
}
