#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/circuitscanner.h"
#include "model/idindex.h"

class CComponent;
class CInputPort;
class COutputPort;

// The ids of a circuit being read and the links waiting for them: each is made once the
// whole text is read, so an id may be used before the element that has it. Ids are numbered
// as they first appear, whether registered or linked to, so a pending link keeps a number,
// not a string, and is made without a lookup.
class CLinkResolver {
public:
    // The size of the text read, which bounds how far ids are indexed directly.
    void SetTextSize(std::size_t bytes);
    // The first registration of an id wins.
    void Register(std::string_view id, CComponent* component);
    void Register(std::string_view id, CInputPort* port);
    void Register(std::string_view id, COutputPort* port);
    // The object first registered with `id`, whatever its kind; null when none.
    void* Find(std::string_view id) const;
    // Links to be made by ResolveLinks; each is made only when the id names an object of the
    // expected kind (an output port, a component, an IC input port, an IC output port).
    void AddPendingInputPortLink(std::string_view id, CInputPort* port);
    // `place`: where the port was read, for the error line of a link that cannot be meant.
    void AddPendingOutputPortLink(std::string_view id, COutputPort* port, CTextPlace place);
    // `icInput` is the pin's m_pIcInput; the port found also takes the pin's name.
    void AddPendingInputPinLink(std::string_view id, CComponent* pin, CInputPort** icInput);
    void AddPendingOutputPinLink(std::string_view id, CComponent* pin, COutputPort** icOutput);
    // Connects the pending links, in this order: input ports, output ports, input pins,
    // output pins; ids that are not found are dropped silently, an output whose receiver is an
    // IC around it (the root included) with an error line to `errors` at its port. Empties
    // the lists.
    void ResolveLinks(CCircuitScanner& errors);

private:
    enum class EObject : std::uint8_t { None, Component, InputPort, OutputPort };
    template <class Port>
    struct PinLink {
        std::uint32_t id;
        CComponent* pin;
        Port** target;
    };
    struct PortLink {
        std::uint32_t id;
        CInputPort* port;
    };
    struct OutputLink {
        std::uint32_t id;
        CTextPlace place;
        COutputPort* port;
    };

    // The number of `id`, with room for its object.
    std::uint32_t Number(std::string_view id);
    void RegisterObject(std::string_view id, void* object, EObject kind);
    void* FindObject(std::uint32_t id, EObject kind) const;
    void LinkInput(std::uint32_t id, CInputPort* port) const;
    // Makes the link unless its receiver is an IC around the port: then it reports that to
    // `errors`, or without `errors` only returns false.
    bool LinkOutput(std::uint32_t id, COutputPort* port, CCircuitScanner* errors,
                    CTextPlace place) const;

    CIdIndex m_ids;
    // By id number: the object first registered and its kind (None: not registered).
    std::vector<void*> m_objects;
    std::vector<EObject> m_kinds;
    std::vector<PortLink> m_inputPortLinks;
    std::vector<OutputLink> m_outputPortLinks;
    std::vector<PinLink<CInputPort>> m_inputPinLinks;
    std::vector<PinLink<COutputPort>> m_outputPinLinks;
};
