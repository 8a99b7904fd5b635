/*
 * Produces an 8-bit computer as a circuit, its program as hex text, and a test table with the
 * expected outputs. All three draw on the one list in Program(): Word packs its entries for the
 * ROM and the hex text, while RunProgram executes the same entries in C++ to predict the display
 * for the table. In the circuit, parts are joined by signal names instead of long wires, so a name
 * given to an output in one column is read by inputs in others. A change to an instruction's
 * meaning must be made both in RunProgram and in the wiring.
 */
#include "examples/tools/computerexample.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "components/buswidth.h"
#include "components/complexcomponent.h"
#include "components/iodevice.h"
#include "components/librarydevice.h"
#include "components/splitter.h"
#include "examples/tools/blocklayout.h"
#include "examples/tools/examplebuilder.h"
#include "library/arithmetic.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "model/xmlwriter.h"

namespace {

// The instruction classes, the top four bits of an instruction word; the next four are the
// ALU's operation, the low eight the operand.
enum Class : std::uint16_t {
    // The values serve twice: as the top digit of the instruction word and as the number of the
    // decoder output that becomes active for it.
    NOP = 0x0,
    LDI = 0x1,
    LDA = 0x2,
    STA = 0x3,
    ALU = 0x4,
    MOVB = 0x5,
    JMP = 0x6,
    JZ = 0x7,
    JC = 0x8,
    OUT = 0x9,
    HLT = 0xF,
};

struct Instruction {
    Class cls;
    int operation;
    int operand;
    const char* text;  // the assembler line of the listing
};

// The Fibonacci numbers below 256 on "Ausgabe": x and y in RAM cells 0 and 1, the sum in 2.
const std::vector<Instruction>& Program() {
    // Jump operands are positions in this list, so inserting or removing an entry shifts the
    // targets: 0x04 is the fifth entry, where the loop starts, and 0x12 the nineteenth, where it
    // exits. The last addition is 144 + 233 = 377, which sets the carry; the exit then shows 233,
    // still held in cell 1.
    static const std::vector<Instruction> program = {
        {LDI, 0, 0, "LDI 0      x = 0"},
        {STA, 0, 0, "STA 0"},
        {LDI, 0, 1, "LDI 1      y = 1"},
        {STA, 0, 1, "STA 1"},
        {LDA, 0, 0, "LDA 0      Schleife: x zeigen"},
        {OUT, 0, 0, "OUT"},
        {LDA, 0, 1, "LDA 1      B = y"},
        {MOVB, 0, 0, "MOVB"},
        {LDA, 0, 0, "LDA 0      A = x + y"},
        {ALU, ALU_ADD, 0, "ADD"},
        {JC, 0, 0x12, "JC 12      Übertrag: die Summe passt nicht mehr in 8 Bit"},
        {STA, 0, 2, "STA 2      x, y = y, x + y"},
        {LDA, 0, 1, "LDA 1"},
        {STA, 0, 0, "STA 0"},
        {LDA, 0, 2, "LDA 2"},
        {STA, 0, 1, "STA 1"},
        {JMP, 0, 0x04, "JMP 04"},
        {NOP, 0, 0, "NOP"},
        {LDA, 0, 1, "LDA 1      y ist die letzte Zahl unter 256"},
        {OUT, 0, 0, "OUT"},
        {HLT, 0, 0, "HLT"},
    };
    return program;
}

// Nothing is masked, so the operation must fit in 4 bits and the operand in 8, or they would spill
// into the field above. JC with operand 0x12 packs to 0x8012.
std::uint64_t Word(const Instruction& i) {
    return (static_cast<std::uint64_t>(i.cls) << 12) |
           (static_cast<std::uint64_t>(i.operation) << 8) | static_cast<std::uint64_t>(i.operand);
}

std::vector<std::uint64_t> ProgramWords() {
    std::vector<std::uint64_t> words;
    for (const Instruction& i : Program()) words.push_back(Word(i));
    return words;
}

// Fills the digits from the right and pads with zeros on the left; digits beyond the given count
// are dropped. The value 18 with two digits gives "12".
std::string Hex(std::uint64_t value, int digits) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = kDigits[value & 15];
    return text;
}

// What "Ausgabe" and "Halt" show after each clock pulse, from the instruction set itself:
// the test table's expected rows. A pulse is one phase; an instruction takes two.
struct Observation {
    // The content of the output register, which keeps its value between OUT instructions.
    int shown;
    bool halted;
};

std::vector<Observation> RunProgram() {
    std::vector<Observation> seen;
    const std::vector<Instruction>& program = Program();
    int pc = 0;
    int a = 0;
    int b = 0;
    int out = 0;
    bool zero = false;
    bool carry = false;
    bool halted = false;
    int ram[256] = {};
    while (!halted) {
        // The checked access throws if a jump or a missing HLT leads past the end of the program.
        const Instruction& i = program.at(static_cast<std::size_t>(pc));
        // The counter moves on before the instruction is carried out, as in the circuit, so a jump
        // replaces the already increased value and an untaken one simply goes on.
        ++pc;
        seen.push_back({out, false});  // fetch
        switch (i.cls) {
            case LDI:
                a = i.operand;
                break;
            case LDA:
                a = ram[i.operand];
                break;
            case STA:
                ram[i.operand] = a;
                break;
            case ALU: {
                // Addition is the one ALU operation the program uses and the one modelled here.
                // 144 + 233 = 377 sets the carry and leaves 377 - 256 = 121 in `a`; the zero flag
                // looks at this cut value, not at the full sum.
                const int sum = a + b;
                carry = sum > 0xFF;
                a = sum & 0xFF;
                zero = a == 0;
                break;
            }
            case MOVB:
                b = a;
                break;
            case JMP:
                pc = i.operand;
                break;
            case JZ:
                pc = zero ? i.operand : pc;
                break;
            case JC:
                pc = carry ? i.operand : pc;
                break;
            case OUT:
                out = a;
                break;
            case HLT:
                // The loop ends after this instruction's second observation is stored, so the last
                // row is the first one that shows the halt.
                halted = true;
                break;
            case NOP:
                break;
        }
        seen.push_back({out, halted});  // execute
    }
    return seen;
}

CLibrarySettings Width(int width) {
    CLibrarySettings settings;
    settings.width = width;
    return settings;
}

CLibrarySettings Gates(int inputs) {
    CLibrarySettings settings;
    settings.inputs = inputs;
    return settings;
}

}  // namespace

// The comment on each line carries the address in hex, in the same form as the jump operands, so a
// target can be looked up directly. The eleventh line starts with "8012    # 0A  JC 12".
std::string Computer8BitProgram() {
    std::ostringstream text;
    text << "# Rechner8Bit: das Programm im ROM, ein Befehl je Wort (16 Bit, hexadezimal).\n"
            "# Oberste Stelle: der Befehl, zweite: die ALU-Operation, die letzten zwei: der\n"
            "# Operand. Es zeigt die Fibonacci-Zahlen unter 256 auf \"Ausgabe\" und hält an.\n";
    int address = 0;
    for (const Instruction& i : Program()) {
        text << Hex(Word(i), 4) << "    # " << Hex(static_cast<std::uint64_t>(address), 2) << "  "
             << i.text << "\n";
        ++address;
    }
    return text.str();
}

// Two rows release the reset before the first pulse; after them each row is one pulse with Lauf at
// 0, so the free-running clock stays out of the test.
std::string Computer8BitTable() {
    std::ostringstream text;
    text << "# Rechner8Bit: jeder Takt ist eine Phase, ein Befehl dauert zwei (holen, ausführen).\n"
            "# Erst Reset, dann Takt um Takt; Ausgabe zeigt die Fibonacci-Zahlen unter 256,\n"
            "# nach dem letzten Befehl leuchtet Halt.\n"
            "Reset Takt Lauf | Ausgabe[8] Halt\n"
            "1 0 0 | 0 0\n"
            "0 0 0 | 0 0\n";
    // No output value is negative, so the first observation always gets its heading.
    int shown = -1;
    for (const Observation& o : RunProgram()) {
        // A heading appears just where the value changes: the Fibonacci number 1 is put out twice
        // in a row but gets one heading.
        if (o.shown != shown) {
            text << "# Ausgabe " << o.shown << "\n";
            shown = o.shown;
        }
        text << "0 C 0 | " << o.shown << " " << (o.halted ? 1 : 0) << "\n";
    }
    // One pulse beyond the halt, expecting the last value again, tests that the machine really
    // stands still.
    text << "# angehalten: weitere Takte ändern nichts\n"
            "0 C 0 | "
         << shown << " 1\n";
    return text.str();
}

// Each Join returns the height from which the next part of the column is placed, so `y` runs down
// a column and is set back to 110 at the next. The first list names a part's inputs by port
// number, the second its outputs.
std::string Computer8Bit() {
    auto root = NewExampleCircuit();
    CExampleBuilder b(root.get());
    CBlockLayout blocks(b, root.get());
    b.Label(30, 10,
            "Ein 8-Bit-Rechner aus Bausteinen der Bibliothek. Jeder Befehl braucht zwei Takte:");
    b.Label(30, 28,
            "holen (P = 0: IR = ROM[PC], PC + 1) und ausführen (P = 1). Lauf = 1 lässt den");
    b.Label(30, 46,
            "Taktgeber laufen, Takt gibt einen Takt von Hand, Reset setzt alles auf 0. Das");
    b.Label(30, 64, "Programm (Rechner8Bit.hex) zeigt die Fibonacci-Zahlen unter 256 und hält an.");

    // Column 1: clock, reset and phase.
    int y = blocks.ClockAndReset(60, 110, "T", "RST") + 20;
    CIoDevice* one = b.Device(DEVICE_CONSTANT, 60, y);
    y = blocks.Join(one, {}, {{0, "EINS"}}) + 40;

    // Its toggle input is held at 1, so P changes on each clock pulse and divides an instruction
    // into fetch (0) and execute (1).
    CLibraryDevice* phase = b.Library(LIB_T_FLIPFLOP, 300, y, Width(1), "P");
    y = blocks.Join(phase, {{0, "EINS"}, {1, "T"}, {3, "RST"}}, {{0, "P"}}) + 30;
    // HOLEN is 1 only while both P and H are 0. Once H is set no further fetch happens, so the
    // program counter and the instruction register keep their values although P goes on toggling.
    CLibraryDevice* fetch = b.Library(LIB_WIDE_NOR, 300, y, Gates(2));
    y = blocks.Join(fetch, {{0, "P"}, {1, "H"}}, {{0, "HOLEN"}}) + 30;
    // The data input is constantly 1 and HALTEN is the load signal, so the halt, once taken, lasts
    // until the reset.
    CLibraryDevice* halt = b.Library(LIB_REGISTER, 300, y, Width(1), "H");
    y = blocks.Join(halt, {{0, "EINS"}, {1, "HALTEN"}, {2, "T"}, {3, "RST"}}, {{0, "H"}}) + 30;
    CIoDevice* haltLed = b.Device(DEVICE_LED, 330, y, "Halt");
    blocks.Join(haltLed, {{0, "H"}}, {});

    // Column 2: program counter, ROM, instruction register and its fields.
    y = 110;
    // SPRUNG needs P = 1 and HOLEN needs P = 0, so loading a jump target and counting up never
    // compete in one pulse.
    CLibraryDevice* pc = b.Library(LIB_COUNTER, 650, y, Width(8), "PC");
    y = blocks.Join(pc, {{0, "OPERAND"}, {1, "SPRUNG"}, {2, "HOLEN"}, {3, "T"}, {4, "RST"}},
                    {{0, "PC"}}) +
        30;
    CLibrarySettings romSettings = Width(16);
    // Eight address bits match the 8-bit program counter and the 8-bit jump operands.
    romSettings.addressBits = 8;
    romSettings.file = "Rechner8Bit.hex";
    romSettings.loadAtStart = true;
    CLibraryDevice* rom = b.Library(LIB_ROM, 650, y, romSettings, "ROM");
    // The words also go straight into the part's memory. They come from the same list as the hex
    // text, so both hold the same program.
    rom->m_state.memory = ProgramWords();
    y = blocks.Join(rom, {{0, "PC"}}, {{0, "WORT"}}) + 30;
    CLibraryDevice* ir = b.Library(LIB_REGISTER, 650, y, Width(16), "IR");
    y = blocks.Join(ir, {{0, "WORT"}, {1, "HOLEN"}, {2, "T"}, {3, "RST"}}, {{0, "IR"}}) + 30;
    CSplitter* fields = b.Splitter(680, y, 16, 3);
    // The even split made by Splitter does not fit the instruction format, so the ranges are
    // replaced by those that Word packs: operand, operation, class. The ends follow as outputs 1
    // to 3; 0x8012 gives OPERAND 0x12, OP 0 and KLASSE 8.
    fields->Configure(16, {{0, 7}, {8, 11}, {12, 15}});
    y = blocks.Join(fields, {{0, "IR"}}, {{1, "OPERAND"}, {2, "OP"}, {3, "KLASSE"}}) + 30;
    CIoDevice* pcShown = b.BusDevice(DEVICE_NUMBER_DISPLAY, 680, y, 8, "PC-Anzeige");
    pcShown->m_nFormat = FORMAT_HEX;
    SetSettableWidth(pcShown, 8);
    blocks.Join(pcShown, {{0, "PC"}}, {});

    // Column 3: the decoder and the control signals of the execute phase.
    y = 110;
    CLibrarySettings decoderSettings;
    decoderSettings.selectBits = 4;
    CLibraryDevice* decoder = b.Library(LIB_DECODER, 1000, y, decoderSettings, "Befehl");
    // The enum values are used as output numbers here. NOP gets no signal, so it loads nothing in
    // the execute phase.
    y = blocks.Join(decoder, {{0, "KLASSE"}},
                    {{LDI, "LDI"},
                     {LDA, "LDA"},
                     {STA, "STA"},
                     {ALU, "ALU"},
                     {MOVB, "MOVB"},
                     {JMP, "JMP"},
                     {JZ, "JZ"},
                     {JC, "JC"},
                     {OUT, "OUT"},
                     {HLT, "HLT"}}) +
        30;
    struct Control {
        const char* when;
        const char* name;
    };
    // Each control signal is a decoder or jump signal gated with P. Without the gate, a register
    // could load during the fetch pulse, while the instruction register still holds the previous
    // instruction. An ALU instruction raises both A_LADEN, by way of AUSWAHL, and FLAGS_LADEN.
    for (const Control& c :
         {Control{"STA", "SCHREIBEN"}, Control{"MOVB", "B_LADEN"}, Control{"ALU", "FLAGS_LADEN"},
          Control{"OUT", "AUSGEBEN"}, Control{"HLT", "HALTEN"}, Control{"AUSWAHL", "A_LADEN"},
          Control{"SPRINGEN", "SPRUNG"}}) {
        CLibraryDevice* gate = b.Library(LIB_WIDE_AND, 1000, y, Gates(2));
        y = blocks.Join(gate, {{0, "P"}, {1, c.when}}, {{0, c.name}}) + 30;
    }

    // Column 4: which value A takes, and the jumps.
    y = 110;
    // These are the three instructions that write A; a new one that does so must be added here and
    // given a source at the multiplexer.
    CLibraryDevice* loads = b.Library(LIB_WIDE_OR, 1350, y, Gates(3));
    y = blocks.Join(loads, {{0, "LDI"}, {1, "LDA"}, {2, "ALU"}}, {{0, "AUSWAHL"}}) + 30;
    CLibrarySettings encoderSettings;
    encoderSettings.selectBits = 2;
    // The encoder's number selects the multiplexer input in column 5: LDA gives 1 for RAM, ALU
    // gives 2 for ERGEBNIS. LDI is not wired and relies on number 0, which selects OPERAND.
    CLibraryDevice* source = b.Library(LIB_ENCODER, 1350, y, encoderSettings, "Quelle");
    y = blocks.Join(source, {{1, "LDA"}, {2, "ALU"}}, {{0, "QU"}}) + 30;
    CLibraryDevice* onZero = b.Library(LIB_WIDE_AND, 1350, y, Gates(2));
    y = blocks.Join(onZero, {{0, "JZ"}, {1, "Z"}}, {{0, "JZ_JA"}}) + 30;
    CLibraryDevice* onCarry = b.Library(LIB_WIDE_AND, 1350, y, Gates(2));
    y = blocks.Join(onCarry, {{0, "JC"}, {1, "C"}}, {{0, "JC_JA"}}) + 30;
    // An unconditional jump passes directly, while JZ and JC pass only with their flag set.
    CLibraryDevice* jumps = b.Library(LIB_WIDE_OR, 1350, y, Gates(3));
    y = blocks.Join(jumps, {{0, "JMP"}, {1, "JZ_JA"}, {2, "JC_JA"}}, {{0, "SPRINGEN"}}) + 30;

    // Column 5: the data path.
    y = 110;
    CLibrarySettings muxSettings = Width(8);
    // Four inputs fit the encoder's two select bits. Input 3 has no instruction of its own and
    // repeats the operand; port 4, after the data inputs, takes the selection.
    muxSettings.inputs = 4;
    CLibraryDevice* select = b.Library(LIB_MULTIPLEXER, 1700, y, muxSettings, "A-Wahl");
    y = blocks.Join(select,
                    {{0, "OPERAND"}, {1, "RAM"}, {2, "ERGEBNIS"}, {3, "OPERAND"}, {4, "QU"}},
                    {{0, "A_NEU"}}) +
        30;
    CLibraryDevice* a = b.Library(LIB_REGISTER, 1700, y, Width(8), "A");
    y = blocks.Join(a, {{0, "A_NEU"}, {1, "A_LADEN"}, {2, "T"}, {3, "RST"}}, {{0, "A"}}) + 30;
    // B is loaded from A alone, which is why the program brings y into A and uses MOVB before it
    // loads x.
    CLibraryDevice* bReg = b.Library(LIB_REGISTER, 1700, y, Width(8), "B");
    y = blocks.Join(bReg, {{0, "A"}, {1, "B_LADEN"}, {2, "T"}, {3, "RST"}}, {{0, "B"}}) + 30;
    // The ALU's result and flags are stored by the same execute pulse: the result in A, the flags
    // in Z and C. Other loads of A leave the flags alone, so a jump may follow the addition later.
    CLibraryDevice* alu = b.Library(LIB_ALU, 1700, y, Width(8), "ALU");
    y = blocks.Join(alu, {{0, "A"}, {1, "B"}, {3, "OP"}}, {{0, "ERGEBNIS"}, {1, "ZF"}, {2, "CF"}}) +
        30;
    CLibraryDevice* zero = b.Library(LIB_REGISTER, 1700, y, Width(1), "Z");
    y = blocks.Join(zero, {{0, "ZF"}, {1, "FLAGS_LADEN"}, {2, "T"}, {3, "RST"}}, {{0, "Z"}}) + 30;
    CLibraryDevice* carry = b.Library(LIB_REGISTER, 1700, y, Width(1), "C");
    y = blocks.Join(carry, {{0, "CF"}, {1, "FLAGS_LADEN"}, {2, "T"}, {3, "RST"}}, {{0, "C"}}) + 30;

    // Column 6: memory and output.
    y = 110;
    CLibrarySettings ramSettings = Width(8);
    ramSettings.addressBits = 8;
    // The operand addresses the RAM directly, and no reset signal is joined to it. The program
    // therefore stores to each cell before it first loads from it.
    CLibraryDevice* ram = b.Library(LIB_RAM, 2050, y, ramSettings, "RAM");
    y = blocks.Join(ram, {{0, "OPERAND"}, {1, "A"}, {2, "SCHREIBEN"}, {3, "T"}}, {{0, "RAM"}}) + 30;
    // This register separates the display from A, so the shown number stays put while the loop
    // calculates with A.
    CLibraryDevice* output = b.Library(LIB_REGISTER, 2050, y, Width(8), "Ausgaberegister");
    y = blocks.Join(output, {{0, "A"}, {1, "AUSGEBEN"}, {2, "T"}, {3, "RST"}}, {{0, "AUS"}}) + 30;
    CIoDevice* shown = b.BusDevice(DEVICE_NUMBER_DISPLAY, 2080, y, 8, "Ausgabe");
    SetSettableWidth(shown, 8);
    y = blocks.Join(shown, {{0, "AUS"}}, {}) + 30;
    CIoDevice* aShown = b.BusDevice(DEVICE_NUMBER_DISPLAY, 2080, y, 8, "A-Anzeige");
    aShown->m_nFormat = FORMAT_HEX;
    SetSettableWidth(aShown, 8);
    blocks.Join(aShown, {{0, "A"}}, {});
    b.Finish();
    return DocumentToXml(root.get());
}
