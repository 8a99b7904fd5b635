#include "model/linkresolver.h"

#include "model/circuitscanner.h"
#include "model/component.h"
#include "model/inputport.h"
#include "model/outputport.h"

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

void CLinkResolver::AddPendingInputPortLink(std::string_view id, CInputPort* port) {
    m_inputPortLinks.push_back({Number(id), port});
}

void CLinkResolver::AddPendingOutputPortLink(std::string_view id, COutputPort* port,
                                             CTextPlace place) {
    m_outputPortLinks.push_back({Number(id), place, port});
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
        if (void* driver = FindObject(link.id, EObject::OutputPort)) {
            link.port->SetLink(static_cast<COutputPort*>(driver));
        }
    }
    for (const OutputLink& link : m_outputPortLinks) {
        auto* receiver = static_cast<CComponent*>(FindObject(link.id, EObject::Component));
        if (receiver == nullptr) {
            continue;
        }
        // An output feeding an IC it sits in would feed itself without end.
        bool enclosing = false;
        for (const CComponent* c = link.port->m_pOwner->m_pParent; c != nullptr && !enclosing;
             c = c->m_pParent) {
            enclosing = c == receiver;
        }
        if (enclosing) {
            errors.AddErrorAt("Ausgang mit umgebendem IC verbunden, wird ausgelassen", link.place);
        } else {
            link.port->SetReceiver(receiver);
        }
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
