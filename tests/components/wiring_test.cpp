/*
 * Checks how a rebuild resolves nets that run through splitters, tunnels, wires and touching pins,
 * and which values then arrive. Parts connect by position alone: a test places sources and loads
 * so that their ports fall on the ends of the wiring, calls RebuildConnections, and then simulates
 * and reads the loads. Rebuilding has to come first, because it sets links, widths and width
 * errors. One test repeats its cases on a simulation image, which must agree with the objects. The
 * last tests cover constants as text and the parts' way through the circuit file and back.
 */
#include <gtest/gtest.h>

#include <optional>

#include "components/circuitreader.h"
#include "components/complexcomponent.h"
#include "components/constant.h"
#include "components/iodevice.h"
#include "components/rebuildconnections.h"
#include "components/simimage.h"
#include "components/splitter.h"
#include "components/tunnel.h"
#include "components/wire.h"
#include "components/wiringresolver.h"
#include "sim/simulator.h"
#include "tests/model/testcomponents.h"
#include "timeline/simulationclick.h"

namespace {

// A source whose output at (x + 30, y + 10) holds `value` of `width` bits.
COutputPort* Source(CTestLevel& level, int x, int y, int width, CBusValue value) {
    COutputPort* out = level.Add<CTestComponent>(x, y)->AddOutput(SIDE_RIGHT, 0);
    out->SetWidth(width);
    // A port of one bit keeps its value as a level, a wider one as a bus value, so the helper has
    // to store it where a port of that width is read.
    if (width > 1) {
        *out->m_pBus = value;
    } else {
        out->m_nLevel = BitLevel(value, 0);
    }
    return out;
}

// A load whose input sits at (x - 10, y + 10).
template <class Level>
CInputPort* Load(Level& level, int x, int y, int width) {
    // The port is made with its offset on the left side, then widened. The width must be set
    // before the rebuild, which compares it with that of the net.
    CInputPort* in = level.template Add<CTestComponent>(x, y)->AddInput(SIDE_LEFT, 0);
    in->SetWidth(width);
    return in;
}

// Evaluates each child once in list order and then runs the queue. Sources hold their values from
// the start, so this first round is what brings them to the loads.
void Simulate(CComponent& level) {
    CSimulator sim;
    for (CComponent* child : level.m_children) child->Simulate(&sim);
    sim.Run(100);
    // Wiring passes changes on within the event that made them: nothing is left waiting.
    EXPECT_EQ(sim.GetPendingCount(), 0u);
}

// An 8-bit splitter at (100, 100): combined end at (90, 110), bits 0-3 at (140, 110), bits
// 4-7 at (140, 120).
template <class Level>
CSplitter* Splitter(Level& level, int x = 100, int y = 100) {
    return level.template Add<CSplitter>(CComponentFrame(x, y), "X");
}

TEST(Splitter, SplitsADrivenCombinedEndIntoItsRanges) {
    CTestLevel level;
    // The middle number is a second plane of bits and splits like the first: its bit 4 is bit 0 of
    // the range 4-7, so 0x10 arrives there as 0x1.
    Source(level, 60, 100, 8, {0xA5, 0x10, 0x00});
    Splitter(level);
    CInputPort* low = Load(level, 150, 100, 4);
    CInputPort* high = Load(level, 150, 110, 4);
    RebuildConnections(&level);
    Simulate(level);
    EXPECT_EQ(low->GetBus(), (CBusValue{0x5, 0x0, 0x0}));
    EXPECT_EQ(high->GetBus(), (CBusValue{0xA, 0x1, 0x0}));
}

// Here the splitter works the other way round, since the driver sits on a split end. Bits 4-7 have
// no driver and appear as 0xF0 in the third plane, which marks open bits, rather than as zeros.
TEST(Splitter, MergesDrivenSplitEndsAndLeavesUndrivenBitsOpen) {
    CTestLevel level;
    Source(level, 110, 100, 4, BusOfBits(0x6, 4));  // on bits 0-3
    Splitter(level);
    CInputPort* whole = Load(level, 100, 100, 8);  // on the combined end
    RebuildConnections(&level);
    Simulate(level);
    EXPECT_EQ(whole->GetBus(), (CBusValue{0x06, 0x00, 0xF0}));
}

// Bits 0-3 get a driver from the combined end and another from the low split end. Both of these
// ends are marked, while bits 4-7 have one driver and still carry 0xA to the high end.
TEST(Splitter, ABitDrivenFromBothSidesIsAWidthErrorAndTheOtherEndsStillSplit) {
    CTestLevel level;
    Source(level, 60, 100, 8, BusOfBits(0xA5, 8));
    Source(level, 110, 100, 4, BusOfBits(0x6, 4));
    CSplitter* splitter = Splitter(level);
    CInputPort* high = Load(level, 150, 110, 4);
    RebuildConnections(&level);
    Simulate(level);
    EXPECT_TRUE(splitter->m_inputs[0]->m_bWidthError);
    EXPECT_TRUE(splitter->m_inputs[1]->m_bWidthError);
    EXPECT_FALSE(splitter->m_inputs[2]->m_bWidthError);
    EXPECT_EQ(high->GetBus(), BusOfBits(0xA, 4));
}

TEST(Splitter, EndsOnAWidthErrorAreMarkedLikeOtherPins) {
    // The splitter's combined end is driven (8 bits) or its low end is (4 bits); the pin of
    // the wrong width sits on the other side, by a wire or at the end's point itself.
    struct Case {
        const char* name;
        bool splitSideDriven;
        bool byWire;
    };
    for (const Case& c :
         {Case{"split end to wire", false, true}, Case{"split end to pin", false, false},
          Case{"combined end to wire", true, true}, Case{"combined end to pin", true, false}}) {
        CTestLevel level;
        CSplitter* splitter = Splitter(level);
        CInputPort* load = nullptr;
        // Index of the end expected to carry the error: 0 is the combined end, 1 the split end of
        // bits 0-3.
        std::size_t marked = 0;
        if (c.splitSideDriven) {
            Source(level, 110, 100, 4, BusOfBits(0x6, 4));
            if (c.byWire)
                level.Add<CWire>(CComponentFrame(), "X")->AddSegment(90, 110, 60, 110);
            // With the wire the load's input is at its far end (60,110), without it directly on
            // the combined end at (90,110).
            load = Load(level, c.byWire ? 70 : 100, 100, 4);  // 4 bits on the 8-bit end
        } else {
            Source(level, 60, 100, 8, BusOfBits(0xA5, 8));
            if (c.byWire)
                level.Add<CWire>(CComponentFrame(), "X")->AddSegment(140, 110, 170, 110);
            load = Load(level, c.byWire ? 180 : 150, 100, 8);  // 8 bits on the 4-bit end
            marked = 1;
        }
        RebuildConnections(&level);
        // An end has an input and an output port, and both must be marked on the faulty end and on
        // no other.
        for (std::size_t end = 0; end < 3; ++end) {
            EXPECT_EQ(splitter->m_inputs[end]->m_bWidthError, end == marked) << c.name << end;
            EXPECT_EQ(splitter->m_outputs[end]->m_bWidthError, end == marked) << c.name << end;
        }
        EXPECT_TRUE(load->m_bWidthError) << c.name;
    }
}

// Both tunnels keep their default name and so form one connection of 8 bits. The 4-bit load spoils
// only the net at the far tunnel: wire, load and that tunnel are marked, but the tunnel at the
// source is not.
TEST(Tunnel, EndsOnAWidthErrorAreMarked) {
    CTestLevel level;
    Source(level, 0, 0, 8, BusOfBits(1, 8));
    auto* source = level.Add<CTunnel>(CComponentFrame(40, 0), "X");
    auto* far = level.Add<CTunnel>(CComponentFrame(300, 0), "X");
    auto* wire = level.Add<CWire>(CComponentFrame(), "X");
    wire->AddSegment(290, 10, 250, 10);
    CInputPort* load = Load(level, 260, 0, 4);
    RebuildConnections(&level);
    EXPECT_TRUE(wire->HasWidthError());
    EXPECT_TRUE(load->m_bWidthError);
    EXPECT_TRUE(far->m_outputs[0]->m_bWidthError);
    EXPECT_TRUE(far->m_inputs[0]->m_bWidthError);
    EXPECT_FALSE(source->m_inputs[0]->m_bWidthError);
}

TEST(Splitter, DirectionsTravelThroughOtherWiringParts) {
    // Bits 0-3 drive the first splitter's combined end, a tunnel takes it to the second
    // splitter's combined end, which splits it again: found in two rounds.
    CTestLevel level;
    // The source touches the low split end of the first splitter at (140,110), which makes that
    // splitter drive its combined end at (90,110), where the first tunnel has its point.
    Source(level, 110, 100, 4, BusOfBits(0x6, 4));
    Splitter(level, 100, 100);
    level.Add<CTunnel>(CComponentFrame(100, 100), "X")->SetName("B");
    level.Add<CTunnel>(CComponentFrame(300, 100), "X")->SetName("B");
    Splitter(level, 300, 100);
    CInputPort* low = Load(level, 350, 100, 4);
    CInputPort* high = Load(level, 350, 110, 4);
    RebuildConnections(&level);
    Simulate(level);
    EXPECT_EQ(low->GetBus(), BusOfBits(0x6, 4));
    // Nothing drives bits 4-7 of the first splitter, and they arrive open behind the tunnels and
    // the second splitter too.
    EXPECT_EQ(high->GetBus(), BusOfLevel(LEVEL_OPEN, 4));
}

// A top level as documents have, which the simulation image takes apart.
class CDocumentLevel : public CComplexComponent {
public:
    CDocumentLevel() : CComplexComponent(nullptr, CComponentFrame(), "Schaltung") {}
    // Passes the level itself as the parent and adds the child to its list, so that a rebuild and
    // the image both find the part.
    template <typename T, typename... Args>
    T* Add(Args&&... args) {
        T* child = new T(this, std::forward<Args>(args)...);
        AddChild(child);
        return child;
    }
};

// Two splitters whose combined ends meet on one 8-bit net, by a wire or through tunnels of one
// name: the first drives bits 0-3 (from its low end), the second bits 4-7 (from its high end).
// Disjoint bits merge on the net and reach every end that reads it; bits driven twice are a
// width error.
TEST(Splitter, EndsThatDriveDisjointBitsOfOneNetMergeBitByBit) {
    // Eight arrangements: on objects or image, joined by wire or tunnels, with disjoint or
    // overlapping bits. Each builds a fresh level, so no state carries over.
    for (const bool onImage : {false, true}) {
        for (const bool byTunnels : {false, true}) {
            for (const bool overlap : {false, true}) {
                CDocumentLevel level;
                Splitter(level, 100, 100);
                Splitter(level, 100, 200);
                // Constants, so that the image runs the sources as cells.
                auto* first = level.Add<CIoDevice>(CComponentFrame(110, 100), "X", DEVICE_CONSTANT);
                SetConstant(first, 4, 0x6);
                // At y = 210 the constant's output meets the high end of the second splitter at
                // (140,220); at y = 200 it meets the low end at (140,210), so that bits 0-3 are
                // driven twice.
                auto* second = level.Add<CIoDevice>(CComponentFrame(110, overlap ? 200 : 210), "X",
                                                    DEVICE_CONSTANT);
                SetConstant(second, 4, 0xA);
                CInputPort* firstHigh = Load(level, 150, 110, 4);
                // In the overlapping case the second constant occupies this end, so there is no
                // load here and the pointer stays null.
                CInputPort* secondLow = overlap ? nullptr : Load(level, 150, 200, 4);
                CInputPort* whole = nullptr;
                CWire* wire = nullptr;
                std::vector<CTunnel*> tunnels;
                if (byTunnels) {
                    // A tunnel's point is 10 left of and 10 below its position: the first two fall
                    // on the combined ends at (90,110) and (90,210), the third on the load's input
                    // at (290,10).
                    for (const CPoint at : {CPoint{100, 100}, CPoint{100, 200}, CPoint{300, 0}})
                        tunnels.push_back(level.Add<CTunnel>(CComponentFrame(at.x, at.y), "X"));
                    whole = Load(level, 300, 0, 8);
                } else {
                    wire = level.Add<CWire>(CComponentFrame(), "X");
                    wire->AddSegment(90, 110, 60, 110);
                    wire->AddSegment(60, 110, 60, 210);
                    wire->AddSegment(60, 210, 90, 210);
                    wire->AddSegment(60, 110, 30, 110);
                    whole = Load(level, 40, 100, 8);
                }
                RebuildConnections(&level);
                CSimulator sim;
                // Declared after the level and the simulator and so destroyed before them. It must
                // also stay alive past the first run, because the click further down is simulated
                // on it.
                std::optional<CSimImage> image;
                if (onImage) {
                    image.emplace(&level);
                    image->Simulate(&sim);
                } else {
                    for (CComponent* child : level.m_children) child->Simulate(&sim);
                }
                sim.Run(100);
                const std::string name = std::string(byTunnels ? "tunnels" : "wire") +
                                         (overlap ? ", overlapping" : ", disjoint") +
                                         (onImage ? ", image" : "");
                if (overlap) {
                    if (wire != nullptr) {
                        EXPECT_TRUE(wire->HasWidthError()) << name;
                        EXPECT_EQ(whole->GetBus(), BusOfLevel(LEVEL_UNDEFINED, 8)) << name;
                    }
                    // The two tunnels whose nets bring bits 0-3 both; the third only reads.
                    for (std::size_t t = 0; t + 1 < tunnels.size(); ++t) {
                        EXPECT_TRUE(tunnels[t]->m_inputs[0]->m_bWidthError) << name << t;
                    }
                    // A net in error has no merged value to compare, and the checks below use
                    // secondLow, which is null in this case.
                    continue;
                }
                if (wire != nullptr) {
                    EXPECT_FALSE(wire->HasWidthError()) << name;
                }
                for (CTunnel* tunnel : tunnels) EXPECT_FALSE(tunnel->m_inputs[0]->m_bWidthError);
                // The first constant gives 6 on bits 0-3, the second A on bits 4-7, together 0xA6.
                // Each splitter then hands the other one's half to its free end.
                EXPECT_EQ(whole->GetBus(), BusOfBits(0xA6, 8)) << name;
                EXPECT_EQ(firstHigh->GetBus(), BusOfBits(0xA, 4)) << name;
                EXPECT_EQ(secondLow->GetBus(), BusOfBits(0x6, 4)) << name;
                // A change of one side's bits reaches the merged net and the other splitter.
                SetConstant(first, 4, 0x3);
                // Setting the constant changes the part alone; the click announces the change to
                // the running simulation. Only the low half may change, from 0xA6 to 0xA3.
                ClickWhileSimulating(first, &sim);
                sim.Run(100);
                EXPECT_EQ(whole->GetBus(), BusOfBits(0xA3, 8)) << name;
                EXPECT_EQ(secondLow->GetBus(), BusOfBits(0x3, 4)) << name;
            }
        }
    }
}

// Eight bits in three ranges give 3, 3 and 2 bits, the larger ranges first, and asking for more
// ranges than bits gives one per bit. Text keeps the order in which ranges are written, and a
// single number such as 8 is a range of one bit.
TEST(Splitter, RangesAreCheckedAndReadFromText) {
    EXPECT_EQ(CSplitter::EvenRanges(8, 3), (std::vector<CBitRange>{{0, 2}, {3, 5}, {6, 7}}));
    EXPECT_EQ(CSplitter::EvenRanges(4, 9).size(), 4u);
    std::vector<CBitRange> ranges;
    ASSERT_TRUE(CSplitter::RangesFromText("4-7 0-3 8", &ranges));
    EXPECT_EQ(ranges, (std::vector<CBitRange>{{4, 7}, {0, 3}, {8, 8}}));
    EXPECT_EQ(CSplitter::RangesToText(ranges), "4-7 0-3 8");
    // An empty message means the ranges are valid: 4-7, 0-3 and 8 use each of the bits 0 to 8
    // once, which fits a width of 9 but not of 8.
    EXPECT_EQ(CSplitter::CheckRanges(9, ranges), "");
    EXPECT_NE(CSplitter::CheckRanges(8, ranges), "");            // bit 8 outside
    EXPECT_NE(CSplitter::CheckRanges(8, {{0, 3}, {3, 4}}), "");  // bit 3 twice
    EXPECT_NE(CSplitter::CheckRanges(8, {}), "");
    for (const char* bad : {"3-1", "a", "1-", "-2", "100"})
        EXPECT_FALSE(CSplitter::RangesFromText(bad, &ranges)) << bad;
}

// One-bit nets through tunnels: a source at (0, 0) on tunnel "A" at (60, 0) by a wire.
TEST(Tunnel, TunnelsOfOneNameAreOneConnectionOthersAreNot) {
    CTestLevel level;
    Source(level, 0, 0, 1, BusOfLevel(LEVEL_HIGH, 1));
    level.Add<CWire>(CComponentFrame(), "X")->AddSegment(30, 10, 50, 10);
    level.Add<CTunnel>(CComponentFrame(60, 0), "X");  // named "A"
    level.Add<CTunnel>(CComponentFrame(200, 0), "X");
    // The load is at the far end of this wire, at (170,10), so the level has to cross a wire, the
    // tunnel pair and a second wire.
    level.Add<CWire>(CComponentFrame(), "X")->AddSegment(190, 10, 170, 10);
    CInputPort* far = Load(level, 180, 0, 1);
    level.Add<CTunnel>(CComponentFrame(400, 0), "X")->SetName("C");
    CInputPort* other = Load(level, 400, 0, 1);
    RebuildConnections(&level);
    Simulate(level);
    EXPECT_EQ(far->GetLevel(), LEVEL_HIGH);
    // The tunnel renamed to "C" has no partner, and its load reads an open input, not a low one.
    EXPECT_EQ(other->GetLevel(), LEVEL_OPEN);
}

// Both sources reach the same name, so the tunnels at both drivers are marked. The third tunnel
// has no driver of its own and still takes over the 8 bits.
TEST(Tunnel, TwoDriversOfOneNameAreAWidthErrorAndTunnelsTakeTheDriversWidth) {
    CTestLevel level;
    Source(level, 0, 0, 8, BusOfBits(1, 8));
    auto* first = level.Add<CTunnel>(CComponentFrame(40, 0), "X");
    Source(level, 0, 100, 8, BusOfBits(2, 8));
    auto* second = level.Add<CTunnel>(CComponentFrame(40, 100), "X");
    auto* third = level.Add<CTunnel>(CComponentFrame(300, 0), "X");
    RebuildConnections(&level);
    EXPECT_TRUE(first->m_inputs[0]->m_bWidthError);
    EXPECT_TRUE(second->m_inputs[0]->m_bWidthError);
    EXPECT_EQ(third->GetBusWidth(), 8);
}

// The hidden tunnel has the same default name as the outer one but belongs to a nested level.
// Names join within one level only, so neither the tunnel nor the load touching it may get a link.
TEST(Tunnel, DoesNotJoinTunnelsInsideAnIc) {
    CTestLevel level;
    Source(level, 0, 0, 1, BusOfLevel(LEVEL_HIGH, 1));
    level.Add<CTunnel>(CComponentFrame(40, 0), "X");
    auto* inner = level.Add<CTestLevel>();
    auto* hidden = new CTunnel(inner, CComponentFrame(300, 0), "X");
    inner->AddChild(hidden);
    CInputPort* load = Load(*inner, 300, 0, 1);
    RebuildConnections(&level);
    EXPECT_EQ(hidden->m_inputs[0]->m_pLink, nullptr);
    EXPECT_EQ(load->m_pLink, nullptr);
}

TEST(Constant, ValuesAreHexThatFitsTheWidth) {
    struct Case {
        const char* text;
        int width;
        bool ok;
        std::uint64_t value;
    };
    // Digits alone don't decide whether a value fits: 1F needs five bits, so it passes at width 5
    // and fails at 4. Sixteen digits F fill 64 bits, and a seventeenth digit must be refused
    // instead of overflowing.
    for (const Case& c :
         {Case{"1F", 8, true, 0x1F}, Case{"0x1f", 5, true, 0x1F}, Case{"1F", 4, false, 0},
          Case{"", 8, false, 0}, Case{"0x", 8, false, 0}, Case{"G", 8, false, 0},
          Case{"FFFFFFFFFFFFFFFF", 64, true, ~0ull}, Case{"10000000000000000", 64, false, 0}}) {
        std::uint64_t value = 0;
        EXPECT_EQ(ParseConstantText(c.text, c.width, &value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    EXPECT_EQ(ConstantText(0x1F, 8), "1F");
    // Text is padded to the digits the width needs, one for each four bits begun, so 9 bits give
    // three digits.
    EXPECT_EQ(ConstantText(0x1, 9), "001");
    EXPECT_EQ(ConstantText(1, 1), "1");
}

TEST(Constant, DrivesItsValue) {
    CTestLevel level;
    auto* constant = level.Add<CIoDevice>(CComponentFrame(0, 0), "X", DEVICE_CONSTANT);
    SetConstant(constant, 8, 0xA5);
    CInputPort* load = Load(level, 40, 0, 8);
    // Left without a call to SetConstant, to check the default: one bit, high.
    auto* bit = level.Add<CIoDevice>(CComponentFrame(0, 100), "X", DEVICE_CONSTANT);
    CInputPort* one = Load(level, 40, 100, 1);
    RebuildConnections(&level);
    Simulate(level);
    EXPECT_EQ(load->GetBus(), BusOfBits(0xA5, 8));
    EXPECT_EQ(one->GetLevel(), LEVEL_HIGH);
    // The output port's name holds the value as text, and that name is also where a circuit file
    // keeps the value.
    EXPECT_EQ(constant->m_outputs[0]->m_strName, "A5");
    EXPECT_EQ(bit->GetKind(), ComponentKind::CONSTANT);
}

// Each part written, read back and written again gives the same text; the read part has the
// settings of the written one.
TEST(BusPartFiles, PartsReadBackAsWritten) {
    CComponent root(nullptr, CComponentFrame(0, 0), "root");
    CTunnel tunnel(&root, CComponentFrame(10, 20), "X");
    tunnel.SetName("Daten");
    CIoDevice constant(&root, CComponentFrame(30, 40), "X", DEVICE_CONSTANT);
    // Zero differs from the default of one, so a value lost on the way through the file would show
    // up in the text. The splitter is rotated below for the same reason.
    SetConstant(&constant, 1, 0);
    CSplitter splitter(&root, CComponentFrame(50, 60), "X");
    splitter.Rotate();
    for (CComponent* part : std::initializer_list<CComponent*>{&tunnel, &constant, &splitter}) {
        // Ids are handed out from this counter while writing. It is reset before each of the two
        // writings, as otherwise the ids would differ and the texts could not match.
        root.m_nNextId = 0;
        const std::string text = part->ToXml(nullptr, 0);
        CCircuitReader reader(text);
        // ReadChild expects the opening tag of the component to have been read already, so this
        // call has to come first.
        ASSERT_EQ(reader.ReadTag(), ETag::ComponentStart);
        std::unique_ptr<CComponent> read(reader.ReadChild(&root));
        ASSERT_NE(read, nullptr) << text;
        EXPECT_EQ(read->GetKind(), part->GetKind());
        root.m_nNextId = 0;
        EXPECT_EQ(read->ToXml(nullptr, 0), text);
        EXPECT_EQ(reader.GetErrors(), "") << text;
    }
}

// A bad value must not lose the part: it is still created, with the value 0, and the reader notes
// an error that names the constant. The bad text sits in the port's name, "XYZ", which is no hex
// number.
TEST(BusPartFiles, AConstantWithAnUnreadableValueReadsZeroAndIsReported) {
    CComponent root(nullptr, CComponentFrame(0, 0), "root");
    CCircuitReader reader(
        "<component type=\"constant\" position=\"0,0\" size=\"20,20\" status=\"compact\" "
        "id=\"#0\">\n<ports>\n<port type=\"output\" location=\"right,0\" id=\"#1\" "
        "name=\"XYZ\"/>\n</ports>\n</component>\n");
    ASSERT_EQ(reader.ReadTag(), ETag::ComponentStart);
    std::unique_ptr<CComponent> read(reader.ReadChild(&root));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(static_cast<CIoDevice*>(read.get())->m_nValue, 0u);
    EXPECT_NE(reader.GetErrors().find("Konstante"), std::string::npos);
}

}  // namespace
