#pragma once

#include <string>
#include <vector>

#include "model/circuitscanner.h"
#include "model/idmap.h"

class CComponent;
class CInputPort;
class COutputPort;

// The id map of a circuit being read and the links waiting for it: each is made once the
// whole text is read, so an id may be used before the element that has it.
class CLinkResolver {
public:
    // The first registration of an id wins.
    void Register(const std::string& id, CComponent* component);
    void Register(const std::string& id, CInputPort* port);
    void Register(const std::string& id, COutputPort* port);
    // Links to be made by ResolveLinks; each is made only when the id names an object of the
    // expected kind (an output port, a component, an IC input port, an IC output port).
    void AddPendingInputPortLink(const std::string& id, CInputPort* port);
    // `place`: where the port was read, for the error line of a link that cannot be meant.
    void AddPendingOutputPortLink(const std::string& id, COutputPort* port, CTextPlace place);
    // `icInput` is the pin's m_pIcInput; the port found also takes the pin's name.
    void AddPendingInputPinLink(const std::string& id, CComponent* pin, CInputPort** icInput);
    void AddPendingOutputPinLink(const std::string& id, CComponent* pin, COutputPort** icOutput);
    // Connects the pending links, in this order: input ports, output ports, input pins,
    // output pins; ids that are not found are dropped silently, an output whose receiver is an
    // IC around it (the root included) with an error line to `errors` at its port. Empties
    // the lists.
    void ResolveLinks(CCircuitScanner& errors);

    const CIdMap& GetIdMap() const { return m_idMap; }

private:
    enum class EObject { Component, InputPort, OutputPort };
    template <class Port>
    struct PinLink {
        std::string id;
        CComponent* pin;
        Port** target;
    };
    struct OutputLink {
        std::string id;
        COutputPort* port;
        CTextPlace place;
    };

    void RegisterObject(const std::string& id, void* object, EObject kind);
    void* FindObject(const std::string& id, EObject kind) const;

    CIdMap m_idMap;
    std::vector<EObject> m_kinds;  // the kind of each id map entry, by its index
    std::vector<std::pair<std::string, CInputPort*>> m_inputPortLinks;
    std::vector<OutputLink> m_outputPortLinks;
    std::vector<PinLink<CInputPort>> m_inputPinLinks;
    std::vector<PinLink<COutputPort>> m_outputPinLinks;
};
