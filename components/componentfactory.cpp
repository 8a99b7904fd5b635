// The dispatch from a child element's type keyword to the reading constructor of its class.
#include "components/circuitreader.h"
#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "components/librarydevice.h"
#include "components/sequentialdevice.h"
#include "components/splitter.h"
#include "components/tunnel.h"
#include "components/wire.h"

// Settles the type first and then leaves the rest of the element to the constructor chosen. Each
// kind lookup returns a negative number for a word it does not know, and the next class is asked.
CComponent* CCircuitReader::ReadChild(CComponent* parent) {
    std::string type;
    if (std::string_view plain; ReadPlainType(&plain)) {
        type = plain;
    } else if (ReadAttributeName() == EAttribute::Type) {
        type = ReadString();
    }
    // Most children of a large circuit are wires: they are known first.
    if (type == "wire") {
        return new CWire(parent, this);
    }
    if (const int kind = CGate::KindFromTypeName(type); kind >= 0) {
        return new CGate(parent, kind, this);
    }
    if (const int kind = CIoDevice::KindFromTypeName(type); kind >= 0) {
        return new CIoDevice(parent, kind, this);
    }
    if (const int kind = CSequentialDevice::KindFromTypeName(type); kind >= 0) {
        return new CSequentialDevice(parent, kind, this);
    }
    if (const int kind = LibraryKindFromTypeName(type); kind >= 0) {
        return new CLibraryDevice(parent, kind, this);
    }
    if (type == "splitter") {
        return new CSplitter(parent, this);
    }
    if (type == "tunnel") {
        return new CTunnel(parent, this);
    }
    if (type == "complex") {
        // Counts the ICs being read around this one, without the root. Inside 500 nested ICs the
        // next one is skipped. The count goes up before the constructor runs, since that comes
        // back here for the IC's own children.
        if (m_nNesting < MAX_NESTING) {
            ++m_nNesting;
            CComponent* ic = new CComplexComponent(this, parent);
            --m_nNesting;
            return ic;
        }
        if (!m_bNestingReported) {
            m_bNestingReported = true;
            AddError("IC zu tief verschachtelt, wird ausgelassen");
        }
        // SkipElementContent expects the start tag to be passed already.
        SkipPastTagEnd();
        SkipElementContent();
        return nullptr;
    }
    SkipPastTagEnd();
    return nullptr;
}

std::unique_ptr<CComponent> CCircuitReader::ReadRoot() {
    // Without a parent the circuit becomes visible, and its children reach ReadChild through
    // ReadContent.
    return std::make_unique<CComplexComponent>(this, nullptr);
}
