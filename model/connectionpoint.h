#pragma once

class CPort;
class CWire;

// A transient record of the connection rebuild: exactly one of `port` and `wire` is set.
struct CConnectionPoint {
    CPort* port = nullptr;
    CWire* wire = nullptr;
    int x = 0;
    int y = 0;
};
