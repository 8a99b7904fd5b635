/*
 * Builds three circuits from library parts and, for each, a text table of input rows and expected
 * outputs. The drawings place blocks and let CBlockLayout join their ports to named tunnels: ports
 * given the same name belong to one signal, so no long wires are drawn. The y that Join() returns
 * positions the next block below. A table's column heads repeat the device names in its circuit,
 * so renaming a device means changing the table too. The tables describe running state, which
 * makes the order of their rows matter.
 */
#include "examples/tools/libraryexamples.h"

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
#include "model/xmlwriter.h"

namespace {

// The segments a to g that light for each digit, a in bit 0, as the display has its inputs.
constexpr std::uint64_t kDigitSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                              0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// Settings not named here keep the defaults of CLibrarySettings.
CLibrarySettings Settings(int width, int inputs = 2) {
    CLibrarySettings settings;
    settings.width = width;
    settings.inputs = inputs;
    return settings;
}

// A test table's letters for the lit segments of a digit.
std::string SegmentLetters(std::uint64_t segments) {
    // Bit 0 gives 'a' and bit 6 gives 'g'; higher bits are ignored. With bits 0 and 2 set the
    // result is "ac". No lit segment gives "-", so that the table column is not left blank.
    std::string letters;
    for (int i = 0; i < 7; ++i)
        if ((segments >> i & 1) != 0)
            letters += static_cast<char>('a' + i);
    return letters.empty() ? "-" : letters;
}

}  // namespace

std::string Counter4Bit() {
    auto root = NewExampleCircuit();
    CExampleBuilder b(root.get());
    CBlockLayout blocks(b, root.get());
    b.Label(30, 10, "Ein Zähler von 0 bis 9 (Höchstwert 9) an einer Siebensegmentanzeige.");
    b.Label(30, 28, "Das ROM ist der Decoder: an der Adresse n steht, welche Segmente die");
    b.Label(30, 46, "Ziffer n zeigt. Lauf = 1 lässt den Taktgeber zählen, Takt zählt von Hand.");
    blocks.ClockAndReset(60, 100, "T", "RST");

    CLibrarySettings counting = Settings(4);
    // Four bits could count to 15; the limit makes the counter return to 0 after 9.
    counting.maximum = 9;
    CLibraryDevice* counter = b.Library(LIB_COUNTER, 650, 100, counting, "Zähler");
    // Pairs are port index and signal name, inputs first and then outputs. The counter's inputs 0
    // to 2 are not joined.
    int y = blocks.Join(counter, {{3, "T"}, {4, "RST"}}, {{0, "N"}}) + 30;
    CLibrarySettings decoding = Settings(7);
    // Four address bits match the counter's width, so N can address the ROM directly. Only the ten
    // digit words are filled in, which covers the counter's range of 0 to 9.
    decoding.addressBits = 4;
    CLibraryDevice* rom = b.Library(LIB_ROM, 650, y, decoding, "Segmente");
    rom->m_state.memory.assign(std::begin(kDigitSegments), std::end(kDigitSegments));
    y = blocks.Join(rom, {{0, "N"}}, {{0, "SEG"}}) + 30;
    CSplitter* bits = b.Splitter(680, y, 7, 7);
    // End 0 is the combined 7-bit end, so segment bit 0 leaves at end 1. The display has no
    // combined end and takes segment a at input 0, hence the shift by one between the two lists.
    blocks.Join(bits, {{0, "SEG"}},
                {{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}, {5, "e"}, {6, "f"}, {7, "g"}});

    CIoDevice* digit = b.Device(DEVICE_SEVEN_SEGMENT, 1050, 100, "Ziffer");
    y = blocks.Join(digit, {{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}, {4, "e"}, {5, "f"}, {6, "g"}},
                    {}) +
        30;
    CIoDevice* shown = b.BusDevice(DEVICE_NUMBER_DISPLAY, 1070, y, 4, "Stand");
    blocks.Join(shown, {{0, "N"}}, {});
    b.Finish();
    return DocumentToXml(root.get());
}

std::string Counter4BitTable() {
    std::ostringstream text;
    text << "# Zaehler4Bit: jeder Takt zählt eins weiter, nach 9 kommt 0.\n"
            "Reset Takt Lauf | Stand[4] Ziffer\n"
            "1 0 0 | 0 "
         << SegmentLetters(kDigitSegments[0]) << "\n";
    text << "0 0 0 | 0 " << SegmentLetters(kDigitSegments[0]) << "\n";
    // Twelve pulses go past the wrap: pulse 9 expects 9, pulse 10 expects 0 and pulse 12 expects
    // 2. Lauf stays 0, so that only the pulses of the table count.
    for (int pulse = 1; pulse <= 12; ++pulse) {
        const int n = pulse % 10;
        text << "0 C 0 | " << n << " " << SegmentLetters(kDigitSegments[n]) << "\n";
    }
    return text.str();
}

std::string RegisterFile() {
    auto root = NewExampleCircuit();
    CExampleBuilder b(root.get());
    CBlockLayout blocks(b, root.get());
    b.Label(30, 10, "Ein Registersatz: vier Register zu 8 Bit. Mit Schreiben = 1 übernimmt beim");
    b.Label(30, 28, "nächsten Takt das Register Ziel die Daten; Lesen zeigt das Register Quelle.");
    int y = 90;
    CIoDevice* data = b.BusDevice(DEVICE_SWITCH, 60, y, 8, "Daten");
    y = blocks.Join(data, {}, {{0, "D"}}) + 20;
    CIoDevice* target = b.BusDevice(DEVICE_SWITCH, 60, y, 2, "Ziel");
    y = blocks.Join(target, {}, {{0, "ZIEL"}}) + 20;
    CIoDevice* write = b.Device(DEVICE_SWITCH, 60, y, "Schreiben");
    y = blocks.Join(write, {}, {{0, "WE"}}) + 20;
    CIoDevice* source = b.BusDevice(DEVICE_SWITCH, 60, y, 2, "Quelle");
    y = blocks.Join(source, {}, {{0, "QUELLE"}}) + 20;
    CIoDevice* clock = b.Device(DEVICE_SWITCH, 60, y, "Takt");
    blocks.Join(clock, {}, {{0, "T"}});

    CLibrarySettings selecting;
    // Two select bits give four outputs, one for each register. With ZIEL = 2 and WE = 1 only E2
    // is on; with WE = 0 no register is enabled.
    selecting.selectBits = 2;
    CLibraryDevice* decoder = b.Library(LIB_DECODER, 400, 90, selecting, "Auswahl");
    blocks.Join(decoder, {{0, "ZIEL"}, {1, "WE"}}, {{0, "E0"}, {1, "E1"}, {2, "E2"}, {3, "E3"}});

    const char* enables[] = {"E0", "E1", "E2", "E3"};
    const char* outputs[] = {"R0", "R1", "R2", "R3"};
    y = 90;
    for (int i = 0; i < 4; ++i) {
        CLibraryDevice* reg = b.Library(LIB_REGISTER, 750, y, Settings(8), "R" + std::to_string(i));
        // All registers share data and clock, and the enable alone decides which one takes the
        // data. The names in enables and outputs must match those at the decoder and the
        // multiplexer.
        y = blocks.Join(reg, {{0, "D"}, {1, enables[i]}, {2, "T"}}, {{0, outputs[i]}}) + 30;
    }

    CLibraryDevice* reading = b.Library(LIB_MULTIPLEXER, 1100, 90, Settings(8, 4), "Lesen-Wahl");
    // With four data inputs the select input follows them as port 4; another input count would
    // move it.
    y = blocks.Join(reading, {{0, "R0"}, {1, "R1"}, {2, "R2"}, {3, "R3"}, {4, "QUELLE"}},
                    {{0, "LESEN"}}) +
        30;
    CIoDevice* shown = b.BusDevice(DEVICE_NUMBER_DISPLAY, 1130, y, 8, "Lesen");
    SetSettableWidth(shown, 8);
    blocks.Join(shown, {{0, "LESEN"}}, {});
    b.Finish();
    return DocumentToXml(root.get());
}

std::string RegisterFileTable() {
    // The first four rows fill registers 0 to 3 and read each back at once. The row with 99 and a
    // clock but Schreiben 0 must still show 11, and the next three read the others without a
    // clock. Then 200 replaces register 2, and the last row checks that register 0 kept its 11.
    // The notations are mixed on purpose of equal value: 0b01000100 is 64 + 4 = 68.
    return "# Registersatz: erst in jedes Register schreiben, dann alle lesen.\n"
           "# Ein Takt ohne Schreiben ändert nichts.\n"
           "Daten[8] Ziel[2] Schreiben Quelle[2] Takt | Lesen[8]\n"
           "11 0 1 0 C | 11\n"
           "22 1 1 1 C | 22\n"
           "0x33 2 1 2 C | 0x33\n"
           "0b01000100 3 1 3 C | 68\n"
           "99 0 0 0 C | 11\n"
           "99 0 0 1 0 | 22\n"
           "99 0 0 2 0 | 0x33\n"
           "99 0 0 3 0 | 68\n"
           "200 2 1 2 C | 200\n"
           "0 0 0 0 0 | 11\n";
}

std::string TrafficLight() {
    auto root = NewExampleCircuit();
    CExampleBuilder b(root.get());
    CBlockLayout blocks(b, root.get());
    b.Label(30, 10, "Eine Ampel: ein Zähler zählt die vier Phasen, der Decoder macht aus der");
    b.Label(30, 28, "Phase eine Leitung, zwei Oder-Gatter mischen daraus Rot und Gelb:");
    b.Label(30, 46, "Rot, Rot-Gelb, Grün, Gelb. Lauf = 1 lässt sie laufen, Takt schaltet weiter.");
    blocks.ClockAndReset(60, 100, "T", "RST");

    // Two bits give the four phases 0 to 3, after which the count returns to 0 without a maximum
    // being set.
    CLibraryDevice* phases = b.Library(LIB_COUNTER, 650, 100, Settings(2), "Phase");
    int y = blocks.Join(phases, {{3, "T"}, {4, "RST"}}, {{0, "PH"}}) + 30;
    CLibrarySettings selecting;
    selecting.selectBits = 2;
    CLibraryDevice* decoder = b.Library(LIB_DECODER, 650, y, selecting, "Phasen");
    blocks.Join(decoder, {{0, "PH"}}, {{0, "P0"}, {1, "P1"}, {2, "P2"}, {3, "P3"}});

    y = 100;
    CLibraryDevice* red = b.Library(LIB_WIDE_OR, 1000, y, Settings(1));
    // Red is lit in phases 0 and 1, yellow in 1 and 3, so P1 feeds both gates and gives red with
    // yellow. Green needs phase 2 alone and takes P2 without a gate.
    y = blocks.Join(red, {{0, "P0"}, {1, "P1"}}, {{0, "ROT"}}) + 30;
    CLibraryDevice* yellow = b.Library(LIB_WIDE_OR, 1000, y, Settings(1));
    blocks.Join(yellow, {{0, "P1"}, {1, "P3"}}, {{0, "GELB"}});

    y = 100;
    CIoDevice* redLamp = b.Device(DEVICE_LED, 1300, y, "Rot");
    y = blocks.Join(redLamp, {{0, "ROT"}}, {}) + 30;
    CIoDevice* yellowLamp = b.Device(DEVICE_LED, 1300, y, "Gelb");
    y = blocks.Join(yellowLamp, {{0, "GELB"}}, {}) + 30;
    CIoDevice* greenLamp = b.Device(DEVICE_LED, 1300, y, "Grün");
    blocks.Join(greenLamp, {{0, "P2"}}, {});
    b.Finish();
    return DocumentToXml(root.get());
}

std::string TrafficLightTable() {
    std::ostringstream text;
    text << "# Ampel: Rot, Rot-Gelb, Grün, Gelb, dann wieder Rot.\n"
            "Reset Takt Lauf | Rot Gelb Grün\n"
            "1 0 0 | 1 0 0\n"
            "0 0 0 | 1 0 0\n";
    // The index is the phase: pulse 1 expects red with yellow, pulse 3 yellow, and pulse 4 wraps
    // to entry 0, red. Eight pulses cover two full rounds.
    const char* lights[] = {"1 0 0", "1 1 0", "0 0 1", "0 1 0"};
    for (int pulse = 1; pulse <= 8; ++pulse) text << "0 C 0 | " << lights[pulse % 4] << "\n";
    return text.str();
}
