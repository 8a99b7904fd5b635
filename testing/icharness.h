#pragma once

#include <string>

class CComponent;

// Makes an IC file testable like a circuit: beside the file's one IC, a switch for each of its
// input ports and an LED for each output port, named as the ports and linked to them, so that
// a table's columns name the IC's ports. False, with the German reason, when the level does
// not hold exactly one IC.
bool WrapIcPorts(CComponent* level, std::string& error);
