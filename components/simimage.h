#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "sim/busvalue.h"
#include "sim/simtarget.h"

class CComponent;
class CInputPort;
class CLibraryIo;
struct CLibrarySettings;
struct CLibraryState;
class COutputPort;
struct CPortImage;

// The components below a level compiled into packed arrays for the simulation. Each gate,
// wire, IC and device is a cell of 32 bytes whose class is its kind (so the event's one
// virtual call lands in the evaluation of that kind), each output port of the level one level
// slot; the first output of cell i is slot i. Events for them go to their cells, which run
// their kind's kernel on the arrays: the same Step the objects' Simulate runs (a device's
// stored state stays in its own fields, which its cell uses); an IC's cell evaluates its
// children's cells. Other components keep running on their objects. While the image lives
// the levels live in it: a port reads its level from the image (GetLevel) and Send writes it
// there, and a wire reads its last level from its cell (GetLastLevel), so painting, dumps and
// clicks see what they always saw. When the image goes, the levels are written back to the
// ports and wires.
//
// The links must not change while the image lives, and a tree has one image at a time; it
// is built when a simulation starts.
class CSimImage {
public:
    explicit CSimImage(CComponent* level);
    ~CSimImage();
    CSimImage(const CSimImage&) = delete;
    CSimImage& operator=(const CSimImage&) = delete;

    // The component an event target of this image stands for (the target itself otherwise).
    const CSimTarget* ComponentOf(const CSimTarget* target) const;
    // The cell that stands for the component in this image, or the component itself.
    CSimTarget* TargetOf(CComponent* component) const;
    std::size_t GetCellCount() const { return m_components.size(); }
    // What the level's Simulate does, on the cells: a simulation started so runs wholly on
    // the image, its clocks included.
    void Simulate(CSimulator* sim) const;

private:
    // An input: the slot of its driver, INVERT set when it reads inverted; an unconnected
    // input reads the open slot, which always holds LEVEL_OPEN.
    static constexpr std::uint32_t INVERT = 0x80000000u;
    // Whom an output wakes: a cell's index, or OBJECT with the output's slot when its port
    // image names a component that runs on its objects, or NO_WAKE.
    static constexpr std::uint32_t OBJECT = 0x80000000u;
    static constexpr std::uint32_t NO_WAKE = 0xFFFFFFFFu;

    // A cell is 32 bytes, two to a cache line:
    //
    //    0          8          16         20         24         28         32
    //    +----------+----------+----------+----------+----------+----------+
    //    | vtable   | image    | word[0]  | word[1]  | word[2]  | wake     |
    //    +----------+----------+----------+----------+----------+----------+
    //
    //    class            word[0]       word[1]       word[2]       wake
    //    GateCell<kind>   input 0       input 1       input 2       first output's wake
    //    AnyGateCell      first input   input count   gate kind     first output's wake
    //    WireCell<false>  input         last level    -             first output's wake
    //    WireCell<true>   input         last level    first output  output count
    //    IcCell           first child   child count   -             -
    //    DeviceCell<D>    first input   input count   first output  output count
    //    LibraryCell      first input   input count   first output  output count
    //    TunnelCell       first input   widths        first feed    feed count
    //
    // An input is a slot code as Read takes it; a first input indexes m_moreInputs, a first
    // output m_moreOutputs, a first child m_children. The last level is the int the wire
    // object points at while the image lives. Each class names its words by accessors.
    struct alignas(32) Cell : CSimTarget {
        CSimImage* image = nullptr;
        std::uint32_t word[3] = {};
        std::uint32_t wake = NO_WAKE;  // for the first output
    };
    template <int GateKind>
    struct GateCell;
    struct AnyGateCell;
    template <bool FanOut>
    struct WireCell;
    struct IcCell;
    struct DeviceCellBase;
    template <class Device>
    struct DeviceCell;
    // A gate or wire wider than one bit (simimagebus.cpp): its slots hold a bus, which stays
    // in the port's own planes (m_buses points at them), so that a change of 64 bits is one
    // event and painting reads what the image wrote; its width is in m_busMasks. The last
    // level of a bus wire is its summary, the value itself stays in the wire (m_lastBus).
    // Any other component with a port wider than one bit runs on its objects, except the
    // parts of the library (simimagelibrary.cpp), whose kinds' steps read and send buses and
    // levels alike.
    struct LibraryCell;
    class CLibraryCellIo;
    // A tunnel (simimagetunnel.cpp): CTunnel::Simulate on the slots, for a tunnel whose feeds
    // take its value as it is (no other wiring ends merge bits in, no negated bus port); any
    // other runs on its objects. Its feeds are the outputs of the tunnels it passes on to, in
    // m_moreOutputs.
    struct TunnelCell;
    static bool TunnelFitsCell(const CComponent* component);
    template <int GateKind>
    struct BusGateCell;
    struct AnyBusGateCell;
    struct BusWireCell;
    template <class TCell, int GateKind>
    class CBusGateIo;
    class CBusWireIo;
    // The kernels' views (Step's Io) of a cell.
    template <int GateKind>
    class CGateIo;
    class CAnyGateIo;
    template <bool FanOut>
    class CWireIo;
    class CDeviceIo;
    struct Output {
        std::uint32_t slot;
        std::uint32_t wake;
    };

    // For a port that names no port.
    static constexpr std::uint32_t NO_PORT = 0xFFFFFFFFu;
    struct Collected;
    // The class of a component's cell; OBJECT for one that runs on its objects.
    enum class Kind : std::uint8_t {
        GATE,
        WIRE,
        IC,
        DEVICE,
        STORING_DEVICE,
        OBJECT,
        BUS_GATE,
        BUS_WIRE,
        LIBRARY,
        TUNNEL
    };
    static Kind KindOf(const CComponent* component);

    std::uint32_t Collect(CComponent* component, Collected& collected);
    void Link(Collected& collected);
    // Constructs cell i; true when its `wake` is its first output's.
    bool Place(std::uint32_t i, Collected& collected);
    std::uint32_t SlotFor(COutputPort* out);
    std::uint32_t Encode(const CInputPort* in);
    std::uint32_t WakeCode(std::uint32_t slot) const;
    Cell& CellAt(std::size_t i) const;
    std::uint32_t IndexOf(const Cell& cell) const;
    int Read(std::uint32_t input) const;
    // The slot every input reads that is linked across a width (or sits on a wire with a
    // width error): always undefined.
    std::uint32_t UndefinedSlot() const {
        return static_cast<std::uint32_t>(m_components.size()) + 1;
    }
    void PlaceBusGate(std::uint32_t i, void* place);
    void PlaceBusWire(std::uint32_t i, void* place);
    void PlaceLibrary(std::uint32_t i, void* place);
    void EvaluateLibrary(LibraryCell& cell, CSimulator* sim);
    void PlaceTunnel(std::uint32_t i, void* place);
    void EvaluateTunnel(TunnelCell& cell, CSimulator* sim);
    CBusValue ReadPortBus(std::uint32_t input, int width) const;
    // A bus as an input reads it; bits beyond its width may be set when it reads inverted.
    CBusValue ReadBus(std::uint32_t input) const;
    void SendBus(std::uint32_t slot, std::uint32_t wake, const CBusValue& value, int delay,
                 CSimulator* sim);
    void Wake(std::uint32_t wake, int delay, CSimulator* sim);
    template <class TCell, int GateKind>
    void EvaluateBusGate(TCell& cell, CSimulator* sim);
    void EvaluateBusWire(BusWireCell& cell, CSimulator* sim);
    void Send(std::uint32_t slot, std::uint32_t wake, int level, int delay, CSimulator* sim);
    template <int GateKind>
    void EvaluateGate(GateCell<GateKind>& cell, CSimulator* sim);
    void EvaluateAnyGate(AnyGateCell& cell, CSimulator* sim);
    template <bool FanOut>
    void EvaluateWire(WireCell<FanOut>& cell, CSimulator* sim);
    void EvaluateIc(IcCell& cell, CSimulator* sim);
    template <class Device>
    void EvaluateDevice(DeviceCell<Device>& cell, CSimulator* sim);

    CComponent* m_pLevel;

    std::vector<CComponent*> m_components;  // per cell
    std::vector<Kind> m_kinds;              // per cell
    struct Storage {
        alignas(Cell) std::byte bytes[sizeof(Cell)];
    };
    std::unique_ptr<Storage[]> m_cells;
    std::vector<std::uint32_t> m_moreInputs;
    std::vector<Output> m_moreOutputs;
    // The level's children from 0, then each IC's: their cells, or the objects.
    std::vector<CSimTarget*> m_children;
    std::vector<int> m_levels;  // per slot, before the port's negation
    // Per slot, the bus planes of a port wider than one bit; null otherwise.
    std::vector<CBusValue*> m_buses;
    // Beside m_moreInputs and m_moreOutputs, for the ports of library cells: WidthMask of the
    // port's width, so that a step reads no port object (0 for the other cells' entries).
    std::vector<std::uint64_t> m_moreInputMasks;
    std::vector<std::uint64_t> m_moreOutputMasks;
    // Per cell, for a library cell: its kind's step and the part's settings and state, so that
    // an evaluation goes to them without the part's object in between.
    struct LibraryPart {
        void (*step)(const CLibrarySettings&, CLibraryState&, CLibraryIo&) = nullptr;
        const CLibrarySettings* settings = nullptr;
        CLibraryState* state = nullptr;
    };
    std::vector<LibraryPart> m_libraryParts;
    // Per cell, WidthMask of a bus gate's or wire's width.
    std::vector<std::uint64_t> m_busMasks;
    // What the open and the undefined slot hold as buses, in all 64 bits.
    CBusValue m_openBus{0, 0, ~std::uint64_t{0}};
    CBusValue m_undefinedBus{0, ~std::uint64_t{0}, 0};
    // The port of each slot (null for the open slot and a cell without outputs), to write
    // back and detach at destruction.
    std::vector<COutputPort*> m_ports;
    std::vector<CPortImage> m_portImages;
};
