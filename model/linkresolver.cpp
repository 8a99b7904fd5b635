#include "model/linkresolver.h"

#include "model/circuitscanner.h"
#include "model/component.h"
#include "model/inputport.h"
#include "model/outputport.h"

void CLinkResolver::RegisterObject(const std::string& id, void* object, EObject kind) {
    m_idMap.Add(id, object);
    m_kinds.push_back(kind);
}

void CLinkResolver::Register(const std::string& id, CComponent* component) {
    RegisterObject(id, static_cast<void*>(component), EObject::Component);
}

void CLinkResolver::Register(const std::string& id, CInputPort* port) {
    RegisterObject(id, static_cast<void*>(port), EObject::InputPort);
}

void CLinkResolver::Register(const std::string& id, COutputPort* port) {
    RegisterObject(id, static_cast<void*>(port), EObject::OutputPort);
}

void* CLinkResolver::FindObject(const std::string& id, EObject kind) const {
    // Each registered object is a distinct live component or port, so the kind recorded with
    // the id's first entry is the object's own.
    const std::size_t index = m_idMap.FindIndex(id);
    return index != CIdMap::NOT_FOUND && m_kinds[index] == kind ? m_idMap.Entries()[index].object
                                                                : nullptr;
}

void CLinkResolver::AddPendingInputPortLink(const std::string& id, CInputPort* port) {
    m_inputPortLinks.emplace_back(id, port);
}

void CLinkResolver::AddPendingOutputPortLink(const std::string& id, COutputPort* port,
                                             CTextPlace place) {
    m_outputPortLinks.push_back({id, port, place});
}

void CLinkResolver::AddPendingInputPinLink(const std::string& id, CComponent* pin,
                                           CInputPort** icInput) {
    m_inputPinLinks.push_back({id, pin, icInput});
}

void CLinkResolver::AddPendingOutputPinLink(const std::string& id, CComponent* pin,
                                            COutputPort** icOutput) {
    m_outputPinLinks.push_back({id, pin, icOutput});
}

void CLinkResolver::ResolveLinks(CCircuitScanner& errors) {
    for (const auto& [id, port] : m_inputPortLinks) {
        if (void* driver = FindObject(id, EObject::OutputPort)) {
            port->SetLink(static_cast<COutputPort*>(driver));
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
