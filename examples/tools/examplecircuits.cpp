/*
 * Builds the example circuits in memory and returns them as named texts. A document function makes
 * an empty top level, places parts and wires through a CExampleBuilder, calls Finish() to check
 * the drawing and link it, and only then turns the level into XML. Coordinates are the only link
 * between parts, so moving a part means rechecking the fixed bends and branch points around it.
 * The full-adder drawing and the adder row each serve twice, with switches and LEDs as a document
 * and with pins as the inside of an IC. BuildExampleFiles() runs all of these and adds the results
 * of the bus, computer, decoder and library examples.
 */
#include "examples/tools/examplecircuits.h"

#include <memory>

#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "components/rebuildconnections.h"
#include "components/sequentialdevice.h"
#include "examples/tools/busexamples.h"
#include "examples/tools/computerexample.h"
#include "examples/tools/examplebuilder.h"
#include "examples/tools/libraryexamples.h"
#include "examples/tools/sevensegmentdecoder.h"
#include "model/xmlwriter.h"

namespace {

// Switches feed a document, input pins an IC; both drive their output at the same point.
CIoDevice* Source(CExampleBuilder& b, bool pins, int x, int y, const std::string& name) {
    // The pin goes 20 further left than the switch, so wires drawn for one variant also start
    // correctly in the other.
    return pins ? b.Device(DEVICE_INPUT_PIN, x - 20, y, name) : b.Device(DEVICE_SWITCH, x, y, name);
}

// LEDs show a document's results, output pins hand an IC's results out.
CIoDevice* Sink(CExampleBuilder& b, bool pins, int x, int y, const std::string& name) {
    return b.Device(pins ? DEVICE_OUTPUT_PIN : DEVICE_LED, x, y, name);
}

// The input of a number display that carries the bit of weight 2^bit.
CPoint DisplayBit(const CIoDevice* display, int bit) {
    // The inputs count down in weight: bit 0 is input 3 and bit 3 is input 0. Only bits 0 to 3 are
    // valid here.
    return In(display, 3 - bit);
}

std::string HalfAdder() {
    auto root = NewExampleCircuit();
    CExampleBuilder b(root.get());
    b.Label(30, 20, "Halbaddierer: addiert die zwei Bits A und B.");
    b.Label(30, 40, "»Schaltung simulieren« wählen, dann die Schalter A und B anklicken.");
    CIoDevice* a = b.Device(DEVICE_SWITCH, 60, 100, "A");
    CIoDevice* bs = b.Device(DEVICE_SWITCH, 60, 200, "B");
    CGate* sum = b.Gate(GATE_XOR, 220, 100);
    CGate* carry = b.Gate(GATE_AND, 220, 190);
    CIoDevice* s = b.Device(DEVICE_LED, 310, 110, "S");
    CIoDevice* c = b.Device(DEVICE_LED, 310, 200, "C");
    b.Label(340, 110, "Summe (A xor B)");
    b.Label(340, 200, "Übertrag (A und B)");
    b.Label(30, 260, "Die Summe ist 1, wenn genau ein Schalter an ist; beide an");
    b.Label(30, 280, "ergeben 2 = binär 10: Summe 0, Übertrag 1.");

    CWire* wa = b.Wire({Out(a, 0), In(sum, 0)});
    // A branch has to begin on its wire: (150, 110) lies inside A's straight run at y 110. A
    // descends in column 150 and B climbs in column 180, so the vertical parts of the two nets do
    // not overlap.
    b.Branch(wa, {{150, 110}, {150, 200}, In(carry, 0)});
    CWire* wb = b.Wire({Out(bs, 0), In(carry, 1)});
    b.Branch(wb, {{180, 210}, {180, 120}, In(sum, 1)});
    b.Wire({Out(sum, 0), In(s, 0)});
    b.Wire({Out(carry, 0), In(c, 0)});
    b.Finish();
    return DocumentToXml(root.get());
}

// The full adder from two half adders: gates between A, B, Cin and S, Co. With pins it is the
// inside of the full-adder IC, whose box then shows A, B, Cin on the left and S, Co on the
// right (the output pins in child order run from the bottom up).
void FullAdderDrawing(CExampleBuilder& b, bool pins) {
    // The order of creation matters for the IC: A, B and Cin become its inputs 0, 1 and 2, which
    // AdderRowDrawing wires by these indexes.
    CIoDevice* a = Source(b, pins, 60, 100, "A");
    CIoDevice* bi = Source(b, pins, 60, 160, "B");
    CIoDevice* cin = Source(b, pins, 60, 320, "Cin");
    // x1 forms A xor B and x2 adds Cin to it for S. a1 catches the carry of A and B, a2 the carry
    // of that sum with Cin, and o joins them. With all three inputs at 1, x1 gives 0, S is 1, a1
    // gives 1 and a2 gives 0, so Co is 1.
    CGate* x1 = b.Gate(GATE_XOR, 220, 100);
    CGate* a1 = b.Gate(GATE_AND, 220, 240);
    CGate* x2 = b.Gate(GATE_XOR, 380, 110);
    CGate* a2 = b.Gate(GATE_AND, 380, 190);
    CGate* o = b.Gate(GATE_OR, 520, 200);
    // Co is created before S, which makes the carry output 0 and the sum output 1 of the IC.
    // Swapping these two lines would exchange sum and carry in the adder row.
    CIoDevice* cout = Sink(b, pins, 610, 210, "Co");
    CIoDevice* s = Sink(b, pins, 470, 120, "S");

    CWire* wa = b.Wire({Out(a, 0), In(x1, 0)});
    b.Branch(wa, {{180, 110}, {180, 250}, In(a1, 0)});
    CWire* wb = b.Wire({Out(bi, 0), {150, 170}, {150, 120}, In(x1, 1)});
    // Starts at the bend of B's own wire, which is a node and so a valid branch point.
    b.Branch(wb, {{150, 170}, {150, 260}, In(a1, 1)});
    CWire* wp = b.Wire({Out(x1, 0), In(x2, 0)});
    b.Branch(wp, {{320, 120}, {320, 200}, In(a2, 0)});
    // Cin uses input 2 of x2 and a2, not input 1. One column at x 340 serves both gates: the wire
    // climbs from y 330 to 140 and the branch leaves it at 220.
    CWire* wc = b.Wire({Out(cin, 0), {340, 330}, {340, 140}, In(x2, 2)});
    b.Branch(wc, {{340, 220}, In(a2, 2)});
    b.Wire({Out(a2, 0), In(o, 0)});
    b.Wire({Out(a1, 0), {480, 260}, {480, 220}, In(o, 1)});
    b.Wire({Out(x2, 0), In(s, 0)});
    b.Wire({Out(o, 0), In(cout, 0)});
}

std::string FullAdder() {
    auto root = NewExampleCircuit();
    CExampleBuilder b(root.get());
    b.Label(30, 20, "Volladdierer: addiert A, B und den Übertrag Cin einer vorigen Stelle.");
    b.Label(30, 40, "»Schaltung simulieren« wählen, dann die drei Schalter anklicken.");
    FullAdderDrawing(b, false);
    b.Label(500, 120, "Summe");
    b.Label(640, 210, "Übertrag");
    b.Label(30, 380, "Zwei Halbaddierer (xor und und) und ein oder: S ist 1 bei einer");
    b.Label(30, 400, "ungeraden Zahl von Einsen, Co bei mindestens zwei Einsen.");
    b.Finish();
    return DocumentToXml(root.get());
}

std::unique_ptr<CComplexComponent> FullAdderCircuit() {
    auto circuit = NewExampleCircuit();
    CExampleBuilder b(circuit.get());
    b.Label(30, 20, "Inneres des Volladdierers: Eingänge A, B, Cin, Ausgänge S und Co.");
    b.Label(30, 40, "»IC verlassen« schließt den IC wieder.");
    FullAdderDrawing(b, true);
    // The inner level is checked and linked by its own builder before it is handed on. The builder
    // keeps only a plain pointer to the level, so returning the owner is fine once drawing is
    // done.
    b.Finish();
    return circuit;
}

// Four full-adder ICs in a row, bit 0 on the left, the carry running from left to right.
struct CAdderRow {
    // The columns follow from the box position. For bit 2 the box is at x 520, A comes down at
    // 500, B at 480, and the sum leaves at 600. The sum of bit 1 is at 440, so neighbouring bits
    // keep 40 between their lines; a smaller kPitch eats into that gap.
    static constexpr int kFirstX = 200;
    static constexpr int kPitch = 160;
    static constexpr int kY = 400;
    static int IcX(int bit) { return kFirstX + kPitch * bit; }
    static int LineA(int bit) { return IcX(bit) - 20; }
    static int LineB(int bit) { return IcX(bit) - 40; }
    static int SumX(int bit) { return IcX(bit) + 80; }
};

// With pins it is the inside of the 4-bit adder IC (inputs A0..A3, B0..B3, Cin; outputs in
// child order Co, S3..S0, so the box lists S0..S3 and Co from the top). Returns the wires
// of A and B and the adders, for the document's displays.
struct CAdderWires {
    CWire* a[4];
    CWire* b[4];
    CComplexComponent* fa[4];
};

CAdderWires AdderRowDrawing(CExampleBuilder& b, bool pins) {
    using R = CAdderRow;
    CAdderWires wires{};
    CIoDevice* a[4];
    CIoDevice* bi[4];
    // A and B get a loop each because creation order becomes the order of the IC's inputs. One
    // joint loop would give A0, B0, A1, B1 and so on.
    for (int i = 0; i < 4; ++i) {
        a[i] = Source(b, pins, R::LineA(i) - 30, 100, "A" + std::to_string(i));
    }
    for (int i = 0; i < 4; ++i) {
        bi[i] = Source(b, pins, R::LineB(i) - 30, 160, "B" + std::to_string(i));
    }
    CIoDevice* cin = Source(b, pins, 60, 420, "Cin");
    CComplexComponent** fa = wires.fa;
    for (int i = 0; i < 4; ++i) {
        // Ic() takes ownership of the circuit it is given, so each box needs a freshly built full
        // adder.
        fa[i] = b.Ic(FullAdderCircuit(), R::IcX(i), R::kY, "VA");
    }
    CIoDevice* cout = Sink(b, pins, 780, 420, "Co");
    CIoDevice* s[4] = {};
    if (pins) {
        for (int i = 3; i >= 0; --i) {
            s[i] = Sink(b, true, R::SumX(i) + 10, 470, "S" + std::to_string(i));
        }
    }
    for (int i = 0; i < 4; ++i) {
        wires.a[i] = b.Wire({Out(a[i], 0), {R::LineA(i), 410}, In(fa[i], 0)});
        wires.b[i] = b.Wire({Out(bi[i], 0), {R::LineB(i), 420}, In(fa[i], 1)});
        // Bit 0 takes Cin, every other bit the carry of its left neighbour. For 9 + 7 with Cin 0,
        // bit 0 adds 1 + 1 and passes on a carry, which then runs through all four boxes: the sum
        // bits are 0 and Co is 1, worth 16.
        const CPoint carryIn = i == 0 ? Out(cin, 0) : Out(fa[i - 1], 0);
        b.Wire({carryIn, In(fa[i], 2)});
        // Without pins the sum outputs stay unwired here; FourBitAdder draws them to its number
        // display itself.
        if (pins) {
            b.Wire({Out(fa[i], 1), {R::SumX(i), 420}, In(s[i], 0)});
        }
    }
    b.Wire({Out(fa[3], 0), In(cout, 0)});
    return wires;
}

std::string FourBitAdder() {
    using R = CAdderRow;
    auto root = NewExampleCircuit();
    CExampleBuilder b(root.get());
    b.Label(30, 10, "4-Bit-Addierer aus vier Volladdierer-ICs (VA): A + B + Cin.");
    b.Label(30, 30, "Simulieren und die Schalter von A und B anklicken; Bit 0 steht links.");
    b.Label(30, 50, "Doppelklick auf einen IC zeigt sein Inneres.");
    CAdderWires wires = AdderRowDrawing(b, false);
    b.Label(810, 420, "Übertrag (+16)");
    CIoDevice* da = b.Device(DEVICE_NUMBER_DISPLAY, 820, 220, "A");
    CIoDevice* db = b.Device(DEVICE_NUMBER_DISPLAY, 820, 300, "B");
    CIoDevice* ds = b.Device(DEVICE_NUMBER_DISPLAY, 820, 560, "Summe");
    for (int i = 0; i < 4; ++i) {
        const CPoint pa = DisplayBit(da, i);
        // Bit i gets its own row, 150, 140, 130, 120 for A, so that the horizontal parts of the
        // four nets do not lie on each other. The rows must stay within the vertical run of the A
        // line, from y 110 to 410, since the branch starts there. The B rows, 280 to 250, lie in
        // the same way on the B lines.
        b.Branch(wires.a[i], {{R::LineA(i), 150 - 10 * i}, {pa.x, 150 - 10 * i}, pa});
        const CPoint pb = DisplayBit(db, i);
        b.Branch(wires.b[i], {{R::LineB(i), 280 - 10 * i}, {pb.x, 280 - 10 * i}, pb});
        const CPoint ps = DisplayBit(ds, i);
        // This is a net of its own, not a branch, because AdderRowDrawing left the sum output
        // free. Its rows, 520 to 490, run below the boxes.
        b.Wire({Out(wires.fa[i], 1),
                {R::SumX(i), 420},
                {R::SumX(i), 520 - 10 * i},
                {ps.x, 520 - 10 * i},
                ps});
    }
    b.Finish();
    return DocumentToXml(root.get());
}

// An IC file: the prologue and the editor's selection group holding the one IC, which lies in
// an otherwise empty circuit at the place where "IC einfügen" puts it.
std::string IcFile(std::unique_ptr<CComplexComponent> circuit, const std::string& name) {
    auto root = NewExampleCircuit();
    CExampleBuilder b(root.get());
    CComplexComponent* ic = b.Ic(std::move(circuit), 50, 50, name);
    // Linked while the IC lies in its level, before it is also put into the group.
    b.Finish();
    // Only the group is written, not root. The IC is a child of both, which the flag, set before
    // AddChild, marks. Since group is declared after root, it is destroyed first, while the IC's
    // own level still exists.
    CComplexComponent group(nullptr, CComponentFrame(0, 0), "Selection");
    group.m_bSharedChildren = true;
    group.AddChild(ic);
    return DocumentToXml(&group);
}

std::unique_ptr<CComplexComponent> FourBitAdderCircuit() {
    auto circuit = NewExampleCircuit();
    CExampleBuilder b(circuit.get());
    b.Label(30, 10, "Inneres des 4-Bit-Addierers: vier Volladdierer-ICs, Bit 0 links.");
    b.Label(30, 30, "Cin mit 0 belegen, wenn kein Übertrag hereinkommt.");
    // The returned wires are only needed for the number displays of the document, so they are
    // dropped here.
    AdderRowDrawing(b, true);
    b.Finish();
    return circuit;
}

std::string Blinker() {
    auto root = NewExampleCircuit();
    CExampleBuilder b(root.get());
    b.Label(30, 20, "Blinker: der Takt schaltet die Lampen abwechselnd ein und aus.");
    b.Label(30, 40, "»Schaltung simulieren« wählen und zusehen.");
    CIoDevice* clock = b.Clock(60, 100, 300, 300);
    b.Label(30, 125, "Takt (300 / 300)");
    CIoDevice* led1 = b.Device(DEVICE_LED, 210, 100, "Lampe 1");
    CGate* inverter = b.Gate(GATE_NOT, 160, 160);
    CIoDevice* led2 = b.Device(DEVICE_LED, 250, 160, "Lampe 2");
    CWire* w = b.Wire({Out(clock, 0), In(led1, 0)});
    // The clock net feeds lamp 1 directly and the inverter through this branch, so the lamps show
    // opposite levels.
    b.Branch(w, {{130, 110}, {130, 170}, In(inverter, 0)});
    b.Wire({Out(inverter, 0), In(led2, 0)});
    b.Label(240, 100, "Lampe 1 folgt dem Takt");
    b.Label(280, 160, "Lampe 2 zeigt das Gegenteil");
    b.Finish();
    return DocumentToXml(root.get());
}

std::string FlipFlop() {
    auto root = NewExampleCircuit();
    CExampleBuilder b(root.get());
    b.Label(30, 10, "RS-Flipflop: ein Speicher für ein Bit.");
    b.Label(30, 30, "Simulieren, S kurz ein- und wieder ausschalten: Q leuchtet und bleibt an.");
    b.Label(30, 50, "R kurz ein und aus: Q geht aus, Q' leuchtet. S und R zugleich: beide aus.");
    CIoDevice* s = b.Device(DEVICE_SWITCH, 60, 100, "S");
    CIoDevice* r = b.Device(DEVICE_SWITCH, 60, 160, "R");
    CSequentialDevice* ff = b.Sequential(SEQ_RS_FLIPFLOP, 200, 100);
    CIoDevice* qn = b.Device(DEVICE_LED, 330, 70, "Q'");
    CIoDevice* q = b.Device(DEVICE_LED, 330, 150, "Q");
    b.Label(360, 70, "Ausgang oben");
    b.Label(360, 150, "Ausgang 1, unten");
    b.Wire({Out(s, 0), In(ff, 0)});
    b.Wire({Out(r, 0), {150, 170}, {150, 130}, In(ff, 1)});
    // Output 0 is Q' and output 1 is Q. Both wires use column 290, but one climbs from 110 to 80
    // and the other falls from 130 to 160, so they do not touch.
    b.Wire({Out(ff, 0), {290, 110}, {290, 80}, In(qn, 0)});
    b.Wire({Out(ff, 1), {290, 130}, {290, 160}, In(q, 0)});
    b.Finish();
    return DocumentToXml(root.get());
}

std::string ShiftRegister() {
    auto root = NewExampleCircuit();
    CExampleBuilder b(root.get());
    b.Label(30, 10, "Schieberegister: bei jeder fallenden Taktflanke rückt jede Zeile");
    b.Label(30, 30, "eine Stufe nach rechts; links kommt der Wert der Schalter hinein.");
    b.Label(30, 50,
            "Simulieren und einen Schalter anklicken: nach vier Takten leuchtet die Lampe.");
    CIoDevice* d1 = b.Device(DEVICE_SWITCH, 60, 100, "Daten 1");
    CIoDevice* clock = b.Clock(60, 160, 250, 250);
    CIoDevice* d2 = b.Device(DEVICE_SWITCH, 60, 220, "Daten 2");
    b.Label(40, 185, "Takt");
    CSequentialDevice* reg = b.Sequential(SEQ_SHIFT_REGISTER, 200, 150);
    CIoDevice* out1 = b.Device(DEVICE_LED, 310, 120, "Ausgang 1");
    CIoDevice* out2 = b.Device(DEVICE_LED, 310, 200, "Ausgang 2");
    b.Label(340, 120, "Zeile 1, Stufe 4");
    b.Label(340, 200, "Zeile 2, Stufe 4");
    // The data wires share column 150 but stop at y 160 and 180, which leaves y 170 between them
    // free for the straight clock wire. The outputs do the same in column 280.
    b.Wire({Out(d1, 0), {150, 110}, {150, 160}, In(reg, 0)});
    b.Wire({Out(clock, 0), In(reg, 1)});
    b.Wire({Out(d2, 0), {150, 230}, {150, 180}, In(reg, 2)});
    b.Wire({Out(reg, 0), {280, 160}, {280, 130}, In(out1, 0)});
    b.Wire({Out(reg, 1), {280, 180}, {280, 210}, In(out2, 0)});
    b.Label(30, 280, "Die Zellen lassen sich im Register-Dialog setzen, laden und speichern.");
    b.Finish();
    return DocumentToXml(root.get());
}

std::string Ram() {
    auto root = NewExampleCircuit();
    CExampleBuilder b(root.get());
    b.Label(30, 0, "RAM: 16 Wörter zu 4 Bit.");
    b.Label(420, 160, "Schreiben: CS ein, Adresse und Daten einstellen,");
    b.Label(420, 180, "dann W ein- und wieder ausschalten.");
    b.Label(420, 210, "Lesen: CS ein und die Adresse einstellen;");
    b.Label(420, 230, "die Lampen zeigen das Wort an dieser Adresse.");
    CSequentialDevice* ram = b.Sequential(SEQ_RAM, 300, 150);
    CIoDevice* data[4];
    // Counting down puts the highest bit on top: e3 at y 40, e0 at y 130. The lamps below follow
    // the same order, a3 at 390 to a0 at 480.
    for (int i = 3; i >= 0; --i) {
        const int y = 40 + 30 * (3 - i);
        data[i] = b.Device(DEVICE_SWITCH, 60, y, "e" + std::to_string(i));
    }
    CIoDevice* w = b.Device(DEVICE_SWITCH, 60, 170, "W");
    CIoDevice* cs = b.Device(DEVICE_SWITCH, 60, 200, "CS");
    CIoDevice* adr[4];
    for (int i = 0; i < 4; ++i) {
        const int y = 250 + 30 * i;
        adr[i] = b.Device(DEVICE_SWITCH, 60, y, "adr" + std::to_string(i));
    }
    CIoDevice* led[4];
    for (int i = 3; i >= 0; --i) {
        const int y = 390 + 30 * (3 - i);
        led[i] = b.Device(DEVICE_LED, 420, y, "a" + std::to_string(i));
    }
    for (int i = 0; i < 4; ++i) {
        const CPoint pin = In(ram, i);
        const CPoint out = Out(data[i], 0);
        // At equal heights the bend (pin.x, out.y) would be the pin itself, and Finish() refuses a
        // bend on a port.
        if (out.y == pin.y) {
            b.Wire({out, pin});
        } else {
            b.Wire({out, {pin.x, out.y}, pin});
        }
        // The RAM's inputs are 0 to 3 for data, 4 for W, 5 for CS and 6 to 9 for the address. The
        // address columns at 200, 220, 240 and 260 keep the four nets apart and clear of the CS
        // column at 270.
        const CPoint apin = In(ram, 6 + i);
        const int x = 200 + 20 * i;
        b.Wire({Out(adr[i], 0), {x, Out(adr[i], 0).y}, {x, apin.y}, apin});
        const CPoint rout = Out(ram, i);
        const CPoint lin = In(led[i], 0);
        b.Wire({rout, {rout.x, lin.y}, lin});
    }
    b.Wire({Out(w, 0), In(ram, 4)});
    b.Wire({Out(cs, 0), {270, 210}, {270, 190}, In(ram, 5)});
    b.Finish();
    return DocumentToXml(root.get());
}

}  // namespace

std::vector<CExampleFile> BuildExampleFiles() {
    return {
        {"Halbaddierer.tvx", HalfAdder()},
        {"Volladdierer.tvx", FullAdder()},
        {"Addierer4Bit.tvx", FourBitAdder()},
        {"Blinker.tvx", Blinker()},
        {"RSFlipflop.tvx", FlipFlop()},
        {"Schieberegister.tvx", ShiftRegister()},
        {"RAM.tvx", Ram()},
        {"Siebensegment.tvx", SevenSegmentDecoder()},
        {"Bus8Bit.tvx", Bus8Bit()},
        {"BusIC.tvx", BusIc()},
        {"Rechner8Bit.tvx", Computer8Bit()},
        {"Rechner8Bit.hex", Computer8BitProgram()},
        {"Rechner8Bit.tvt", Computer8BitTable()},
        {"Zaehler4Bit.tvx", Counter4Bit()},
        {"Zaehler4Bit.tvt", Counter4BitTable()},
        {"Registersatz.tvx", RegisterFile()},
        {"Registersatz.tvt", RegisterFileTable()},
        {"Ampel.tvx", TrafficLight()},
        {"Ampel.tvt", TrafficLightTable()},
        {"Volladdierer.ic", IcFile(FullAdderCircuit(), "VA")},
        {"Addierer4Bit.ic", IcFile(FourBitAdderCircuit(), "4Bit")},
    };
}
