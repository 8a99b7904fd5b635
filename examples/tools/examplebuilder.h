#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "draw/geometry.h"

class CComplexComponent;
class CComponent;
class CGate;
class CIoDevice;
class CLibraryDevice;
struct CLibrarySettings;
class CSequentialDevice;
class CSplitter;
class CTunnel;
class CWire;

// Windows-1252 bytes of a UTF-8 text in the Latin-1 range, as labels and names are stored.
std::string Ansi(const std::string& utf8);

// An empty top level, as a new document has it.
std::unique_ptr<CComplexComponent> NewExampleCircuit();

// The connection point of a component's input or output port, in list order.
CPoint In(const CComponent* component, std::size_t index);
CPoint Out(const CComponent* component, std::size_t index);

// Places components on one circuit level exactly as the editor's tools would insert them, and
// draws wires as polylines on the grid. Finish() links everything by coordinates and refuses a
// drawing whose wires end beside a port, bend on a port, run over a port or cross a body.
class CExampleBuilder {
public:
    explicit CExampleBuilder(CComponent* level);

    CIoDevice* Device(int kind, int x, int y, const std::string& name = {});
    CIoDevice* Clock(int x, int y, int lowTime, int highTime);
    // A one-line text; `utf8` is stored in the file's code page.
    CIoDevice* Label(int x, int y, const std::string& utf8);
    CGate* Gate(int kind, int x, int y);
    CSequentialDevice* Sequential(int kind, int x, int y);
    // A switch, LED, pin, number display or gate of `width` bits, as its dialog sets it.
    CIoDevice* BusDevice(int kind, int x, int y, int width, const std::string& name = {});
    CGate* BusGate(int kind, int x, int y, int width);
    // A splitter whose combined end of `width` bits is shared by `ends` even split ends.
    CSplitter* Splitter(int x, int y, int width, int ends);
    CTunnel* Tunnel(int x, int y, const std::string& name, int width);
    // A part of the parts library with these settings, named when `name` is given.
    CLibraryDevice* Library(int kind, int x, int y, const CLibrarySettings& settings,
                            const std::string& name = {});
    // Joins each listed port of one side of `part` to a tunnel of the given name and the
    // port's width: the wires leave the side and fan out to tunnels 30 apart, so that
    // neighbouring ports 10 apart still get readable tunnels. Ports are named by their
    // place in the part's input list (`inputs`) or output list; names pair with them.
    void Tunnels(CComponent* part, bool inputs, const std::vector<std::size_t>& ports,
                 const std::vector<std::string>& names);
    // Closes `circuit` (a level built with its own builder) into a compact IC at (x, y).
    CComplexComponent* Ic(std::unique_ptr<CComplexComponent> circuit, int x, int y,
                          const std::string& name);

    // A new net through the points; its first and last point must be port connection points.
    CWire* Wire(const std::vector<CPoint>& path);
    // More of `wire`: the path starts on the wire (a node or inside a segment) and ends on a
    // port.
    void Branch(CWire* wire, const std::vector<CPoint>& path);

    // Rebuilds the level's connections after checking the drawing; throws std::runtime_error
    // naming the first fault.
    void Finish();

private:
    template <class T>
    T* Place(T* component);
    void AddPath(CWire* wire, const std::vector<CPoint>& path);
    void CheckDrawing() const;

    CComponent* m_pLevel;
    std::vector<CPoint> m_portEnds;  // path ends that must meet a port
    std::vector<CPoint> m_bends;     // inner path points, which must meet none
};
