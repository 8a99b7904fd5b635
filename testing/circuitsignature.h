#pragma once

#include <string>

class CComponent;

// A fingerprint of what a circuit is, not how it is drawn: equal for circuits that differ
// only in positions, ids, names, the order of their parts and the way their wires run. ICs
// are looked into, their pins standing between the inside and the outside. Parts are compared
// by kind, negated pins and clock times; their connections are refined round by round until
// no part can be told apart any further, so two different circuits agree only by accident.
std::string CircuitSignature(const CComponent* level);
