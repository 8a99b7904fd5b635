#pragma once

#include "draw/geometry.h"

class CEditAction;

// What a placement tool inserts: the action that creates the class, and the class's kind.
struct CInsertTool {
    unsigned id;
    CEditAction* (*make)(int kind, CPoint at);
    int kind;
};

// The placement tool of a command id, or null.
const CInsertTool* FindInsertTool(unsigned id);
// The placement tools and the delete, wire, negation, rotate and pan tools.
bool IsToolCommand(unsigned id);
