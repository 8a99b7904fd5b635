/*
 * Parses circuit text into a component tree, links it and hands back the root together with the
 * errors the reader collected.
 */
#include "document/readcircuit.h"

#include "components/circuitreader.h"
#include "components/complexcomponent.h"

// Defaulted here, where CComplexComponent is a complete type, as deleting the owned root requires.
CReadCircuitResult::CReadCircuitResult() = default;
CReadCircuitResult::CReadCircuitResult(CReadCircuitResult&&) noexcept = default;
CReadCircuitResult& CReadCircuitResult::operator=(CReadCircuitResult&&) noexcept = default;
CReadCircuitResult::~CReadCircuitResult() = default;

CReadCircuitResult ReadCircuit(std::string text, ECircuitText kind) {
    CReadCircuitResult result;
    CCircuitReader reader(std::move(text));
    // Without a valid prologue the result goes back with no root and no errors.
    if (kind == ECircuitText::File && !reader.ReadPrologue()) {
        return result;
    }
    std::unique_ptr<CComponent> root = reader.ReadRoot();
    // Links are resolved once the whole tree has been read.
    reader.ResolveLinks();
    result.root.reset(static_cast<CComplexComponent*>(root.release()));
    result.errors = reader.GetErrors();
    return result;
}
