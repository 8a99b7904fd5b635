#pragma once

#include <memory>
#include <string>

#include "components/circuitreader.h"
#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "components/readcircuit.h"
#include "components/rebuildconnections.h"
#include "components/sequentialdevice.h"
#include "components/wire.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "model/xmlwriter.h"

// Small circuits built the way the editor builds them, for the file format tests.
namespace circuit {

inline std::unique_ptr<CComplexComponent> NewDocument() {
    return std::make_unique<CComplexComponent>(nullptr, CComponentFrame(), "Schaltung");
}

template <class T, class... Args>
T* Add(CComponent* parent, Args&&... args) {
    T* child = new T(parent, std::forward<Args>(args)...);
    parent->AddChild(child);
    return child;
}

inline CGate* AddGate(CComponent* parent, int kind, int x, int y) {
    return Add<CGate>(parent, CComponentFrame(x, y), "X", kind);
}

inline CIoDevice* AddDevice(CComponent* parent, int kind, int x, int y,
                            const std::string& name = "") {
    CIoDevice* device = Add<CIoDevice>(parent, CComponentFrame(x, y), "X", kind);
    device->SetName(name);
    return device;
}

inline CWire* AddWire(CComponent* parent, int x1, int y1, int x2, int y2) {
    CWire* wire = Add<CWire>(parent, CComponentFrame(), "X");
    wire->AddSegment(x1, y1, x2, y2);
    return wire;
}

// An IC at (x, y) in `parent`, open for editing as the editor holds the level being edited, so
// that a rebuild links its children; Pack closes it.
inline CComplexComponent* NewOpenIc(CComponent* parent, int x, int y) {
    auto* ic = new CComplexComponent(parent, CComponentFrame(x, y), "X");
    ic->m_pFrame->status = STATUS_VISIBLE;
    return ic;
}

// An IC at (x, y) in `parent` holding input pin "A" -> not gate -> output pin "Y", packed.
inline CComplexComponent* AddInverterIc(CComponent* parent, int x, int y) {
    CComplexComponent* ic = NewOpenIc(parent, x, y);
    CIoDevice* in = AddDevice(ic, DEVICE_INPUT_PIN, 100, 100, "A");
    CGate* gate = AddGate(ic, GATE_NOT, 200, 100);
    CIoDevice* out = AddDevice(ic, DEVICE_OUTPUT_PIN, 300, 100, "Y");
    // Wires between the pins and the gate, end points at the ports' connection points.
    const CPoint a = in->m_outputs[0]->GetConnectionPoint();
    const CPoint b = gate->m_inputs[0]->GetConnectionPoint();
    AddWire(ic, a.x, a.y, b.x, b.y);
    const CPoint c = gate->m_outputs[0]->GetConnectionPoint();
    const CPoint d = out->m_inputs[0]->GetConnectionPoint();
    AddWire(ic, c.x, c.y, d.x, d.y);
    RebuildConnections(ic);
    ic->Pack(parent);
    parent->AddChild(ic);
    return ic;
}

using ReadResult = CReadCircuitResult;

// Reads text as the editor opens a document (a file with prologue, links resolved).
inline CReadCircuitResult ReadDocumentText(const std::string& text) {
    return ReadCircuit(text);
}

// Reads text as the editor pastes: the outermost element directly, without prologue.
inline CReadCircuitResult ReadClipboardText(const std::string& text) {
    return ReadCircuit(text, ECircuitText::Clipboard);
}

}  // namespace circuit
