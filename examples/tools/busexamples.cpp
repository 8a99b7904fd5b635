/*
 * Builds two example circuits on buses and returns them as XML text: one splits, tunnels and
 * combines 8-bit switch rows, the other uses a 4-bit XOR circuit twice as an IC. Each circuit
 * starts as an empty root, gets its parts through CExampleBuilder, and has its wires drawn between
 * port positions read back with In and Out. A part must therefore have its final place and width
 * before a wire to it is drawn. Finish then checks and connects the drawing, and DocumentToXml
 * writes it out.
 */
#include "examples/tools/busexamples.h"

#include <memory>
#include <vector>

#include "components/buswidth.h"
#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "components/splitter.h"
#include "components/tunnel.h"
#include "examples/tools/examplebuilder.h"
#include "model/xmlwriter.h"

namespace {

// From `a` across to the column of `b`, then up or down to it.
std::vector<CPoint> Across(CPoint a, CPoint b) {
    if (a.y == b.y || a.x == b.x)
        return {a, b};
    // The corner takes its row from `a` and its column from `b`: (0, 0) to (50, 30) bends at (50,
    // 0).
    return {a, {b.x, a.y}, b};
}

// From `a` up or down to the row of `b` at `x`, then across to it.
std::vector<CPoint> Via(CPoint a, int x, CPoint b) {
    // On equal rows `x` is ignored, as both bends would lie on the straight line.
    if (a.y == b.y)
        return {a, b};
    return {a, {x, a.y}, {x, b.y}, b};
}

}  // namespace

std::string Bus8Bit() {
    auto root = NewExampleCircuit();
    CExampleBuilder b(root.get());
    b.Label(30, 20, "Busse: eine Leitung trägt hier 8 Bit.");
    b.Label(30, 40, "»Schaltung simulieren« wählen, dann die Zellen der Schalterreihen anklicken;");
    b.Label(30, 60, "ein Doppelklick auf eine Reihe fragt nach ihrem ganzen Wert.");

    CIoDevice* a = b.BusDevice(DEVICE_SWITCH, 60, 120, 8, "A");
    CSplitter* splitter = b.Splitter(240, 120, 8, 2);
    b.Wire(Across(Out(a, 0), In(splitter, 0)));
    // The ends of bits 0-3 and 4-7, the upper one first.
    const CPoint low = Out(splitter, 1);
    const CPoint high = Out(splitter, 2);
    // The higher end sends its part 20 units up and the lower one 20 units down, which leaves the
    // parts 40 units farther apart than the splitter's ends. The comparison keeps this right
    // whichever end is on top.
    CTunnel* send = b.Tunnel(360, low.y - 10 + (low.y < high.y ? -20 : 20), "N", 4);
    CIoDevice* upper =
        b.BusDevice(DEVICE_LED, 360, high.y - 10 + (high.y < low.y ? -20 : 20), 4, "A7-4");
    b.Wire(Via(low, 310, In(send, 0)));
    b.Wire(Via(high, 300, In(upper, 0)));
    b.Label(420, send->m_pFrame->y, "Bits 0-3 in den Tunnel N");
    b.Label(420, upper->m_pFrame->y, "Bits 4-7 als LED-Reihe");

    // Name and width match the sending tunnel's; no wire joins the two.
    CTunnel* receive = b.Tunnel(100, 220, "N", 4);
    CIoDevice* lowDigits = b.BusDevice(DEVICE_NUMBER_DISPLAY, 20, 280, 4, "A3-0");
    lowDigits->m_nFormat = FORMAT_HEX;
    // The format changed after BusDevice had set the width, so the width is set again before In
    // reads the port's position.
    SetSettableWidth(lowDigits, 4);
    b.Wire(Across(In(receive, 0), In(lowDigits, 0)));
    b.Label(160, 220, "der Tunnel N führt Bits 0-3 ohne Leitung hierher");

    CIoDevice* x = b.BusDevice(DEVICE_SWITCH, 60, 380, 8, "X");
    CIoDevice* y = b.BusDevice(DEVICE_SWITCH, 60, 440, 8, "Y");
    CGate* both = b.BusGate(GATE_AND, 240, 390, 8);
    b.Wire(Via(Out(x, 0), 190, In(both, 0)));
    b.Wire(Via(Out(y, 0), 200, In(both, 1)));
    CIoDevice* result = b.BusDevice(DEVICE_NUMBER_DISPLAY, 330, 450, 8, "X und Y");
    result->m_nFormat = FORMAT_HEX;
    SetSettableWidth(result, 8);
    b.Wire(Across(Out(both, 0), In(result, 0)));
    b.Label(420, 400, "X und Y bitweise, hexadezimal angezeigt");
    b.Finish();
    return DocumentToXml(root.get());
}

namespace {

// The IC: Y = A xor B on 4 bits, with 4-bit pins.
std::unique_ptr<CComplexComponent> Xor4Circuit() {
    auto circuit = NewExampleCircuit();
    CExampleBuilder b(circuit.get());
    b.Label(30, 10, "Inneres von XOR4: Y = A xor B, bitweise auf 4 Bit.");
    CIoDevice* a = b.BusDevice(DEVICE_INPUT_PIN, 40, 100, 4, "A");
    CIoDevice* bi = b.BusDevice(DEVICE_INPUT_PIN, 40, 160, 4, "B");
    CGate* gate = b.BusGate(GATE_XOR, 200, 100, 4);
    CIoDevice* y = b.BusDevice(DEVICE_OUTPUT_PIN, 300, 110, 4, "Y");
    b.Wire(Across(Out(a, 0), In(gate, 0)));
    b.Wire(Via(Out(bi, 0), 150, In(gate, 1)));
    b.Wire(Across(Out(gate, 0), In(y, 0)));
    b.Finish();
    return circuit;
}

}  // namespace

std::string BusIc() {
    auto root = NewExampleCircuit();
    CExampleBuilder b(root.get());
    b.Label(30, 20, "Ein IC auf Bussen: XOR4 hat Anschlüsse von 4 Bit und steht hier zweimal.");
    b.Label(30, 40, "»Schaltung simulieren« wählen und die Zellen von X, Y und Z anklicken;");
    b.Label(30, 60, "die Anzeigen zeigen X xor Y und X xor Y xor Z binär.");
    CIoDevice* x = b.BusDevice(DEVICE_SWITCH, 60, 120, 4, "X");
    CIoDevice* y = b.BusDevice(DEVICE_SWITCH, 60, 180, 4, "Y");
    CIoDevice* z = b.BusDevice(DEVICE_SWITCH, 60, 280, 4, "Z");
    // Ic takes ownership of the circuit it is given, so each use needs a freshly built one. With X
    // = 0101, Y = 0011 and Z = 0001 the first gives 0110 and the second 0111.
    CComplexComponent* first = b.Ic(Xor4Circuit(), 200, 110, "XOR4");
    CComplexComponent* second = b.Ic(Xor4Circuit(), 400, 170, "XOR4");
    b.Wire(Via(Out(x, 0), 150, In(first, 0)));
    b.Wire(Via(Out(y, 0), 160, In(first, 1)));
    CWire* between = b.Wire(Via(Out(first, 0), 330, In(second, 0)));
    b.Wire(Via(Out(z, 0), 350, In(second, 1)));
    CIoDevice* firstShown = b.BusDevice(DEVICE_NUMBER_DISPLAY, 300, 380, 4, "X xor Y");
    firstShown->m_nFormat = FORMAT_BINARY;
    SetSettableWidth(firstShown, 4);
    // The branch starts on the bend of `between` at x = 330, runs down to y = 360, across to the
    // display's column and into its port.
    b.Branch(between,
             {{330, Out(first, 0).y}, {330, 360}, {In(firstShown, 0).x, 360}, In(firstShown, 0)});
    CIoDevice* result = b.BusDevice(DEVICE_NUMBER_DISPLAY, 540, 380, 4, "X xor Y xor Z");
    result->m_nFormat = FORMAT_BINARY;
    SetSettableWidth(result, 4);
    b.Wire(Across(Out(second, 0), In(result, 0)));
    b.Finish();
    return DocumentToXml(root.get());
}
