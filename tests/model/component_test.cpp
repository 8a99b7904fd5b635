/*
 * Fixes the behaviour of the component base class in exact coordinates, lists and orders: pin
 * geometry and rotation, construction and copying, destruction, hit testing, drawing, the child
 * list and id numbering. Most tests build a small part, perform one operation and compare the
 * result with worked-out numbers. The destruction tests share a global log pointer, which has to
 * be set before a logging object dies and is cleared before the log goes out of scope. Components
 * delete the children they list, so tests that list stack objects take them out again before the
 * list is destroyed.
 */
#include "model/component.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "../components/recordingdc.h"
#include "model/hittest.h"
#include "model/idmap.h"
#include "testcomponents.h"

namespace {

// Inputs come first in list order, then outputs, so the last point of the expected lists below is
// the gate's output.
std::vector<CPoint> ConnectionPoints(const CComponent& c) {
    std::vector<CPoint> points;
    for (const CInputPort* p : c.m_inputs) points.push_back(p->GetConnectionPoint());
    for (const COutputPort* p : c.m_outputs) points.push_back(p->GetConnectionPoint());
    return points;
}

TEST(ComponentGeometry, AndShapedComponentAt100HasItsPinsOnTheLeftAndRight) {
    CTestLevel level;
    CTestComponent* gate = MakeAndShaped(level, 100, 100);
    EXPECT_EQ(gate->GetSize(), (CSize{30, 40}));
    // Pins end 10 outside the body, and index i sits 10 * (i + 1) along its side. With the body
    // from 100,100 to 130,140 the inputs are at x 90 and y 110, 120, 130, the output at x 140.
    EXPECT_EQ(ConnectionPoints(*gate),
              (std::vector<CPoint>{{90, 110}, {90, 120}, {90, 130}, {140, 120}}));
}

TEST(ComponentGeometry, RotatedOnceThePinsMoveToTopAndBottomInOrder) {
    CTestLevel level;
    CTestComponent* gate = MakeAndShaped(level, 100, 100);
    gate->Rotate();
    EXPECT_EQ(gate->GetSize(), (CSize{40, 30}));
    EXPECT_EQ(gate->GetPosition(), (CPoint{100, 100}));
    EXPECT_EQ(gate->m_pFrame->rotation, 1);
    // Left becomes top and right becomes bottom. The order along the top runs backwards: the first
    // input was 10 below the upper edge of a body 40 high, so it is now 40 - 10 = 30 from the
    // left, at x 130.
    EXPECT_EQ(ConnectionPoints(*gate),
              (std::vector<CPoint>{{130, 90}, {120, 90}, {110, 90}, {120, 140}}));
}

TEST(ComponentGeometry, FourRotationsRestoreSidesMinimumSizeAndRotation) {
    CTestLevel level;
    CTestComponent* gate = MakeAndShaped(level, 100, 100);
    // Puts ports on three different sides, so that the turns also move a port from the bottom. The
    // size depends on the ports and has to be fitted again afterwards.
    gate->m_inputs[1]->m_pLocation->side = SIDE_BOTTOM;
    gate->FitSizeToPorts();
    // A copy by value, because Rotate changes the frame in place.
    const CComponentFrame before = *gate->m_pFrame;
    const std::vector<CPoint> points = ConnectionPoints(*gate);
    for (int turn = 1; turn <= 4; ++turn) {
        gate->Rotate();
        // The count wraps to 0 on the fourth turn, while the upper left corner stays put on every
        // turn.
        EXPECT_EQ(gate->m_pFrame->rotation, turn % 4);
        EXPECT_EQ(gate->GetPosition(), (CPoint{100, 100}));
    }
    EXPECT_EQ(gate->m_pFrame->minWidth, before.minWidth);
    EXPECT_EQ(gate->m_pFrame->minHeight, before.minHeight);
    EXPECT_EQ(gate->GetSize(), (CSize{before.width, before.height}));
    EXPECT_EQ(ConnectionPoints(*gate), points);
}

TEST(ComponentGeometry, FitSizeToPortsUsesHighestIndexPerAxisAndMinimumSize) {
    struct Case {
        std::vector<CPortLocation> ports;
        int minWidth, minHeight;
        CSize expected;
    };
    // Top and bottom ports set the width, left and right ports the height, each as 10 * (highest
    // index + 2) and at least 20; a larger minimum wins. In the last case both axes need 30 for
    // index 1, so minimum width 50 applies and minimum height 10 does not.
    const Case cases[] = {
        {{}, 0, 0, {20, 20}},
        {{}, 35, 25, {35, 25}},
        {{{SIDE_TOP, 3}}, 0, 0, {50, 20}},
        {{{SIDE_BOTTOM, 1}, {SIDE_TOP, 2}}, 0, 0, {40, 20}},
        {{{SIDE_LEFT, 4}, {SIDE_RIGHT, 1}}, 0, 0, {20, 60}},
        {{{SIDE_LEFT, 1}, {SIDE_TOP, 1}}, 50, 10, {50, 30}},
    };
    for (const Case& c : cases) {
        CTestComponent comp(nullptr, 0, 0);
        for (std::size_t i = 0; i < c.ports.size(); ++i) {
            // Alternates inputs and outputs, since both kinds must count towards the size.
            if (i % 2) {
                comp.AddOutput(c.ports[i].side, c.ports[i].index);
            } else {
                comp.AddInput(c.ports[i].side, c.ports[i].index);
            }
        }
        comp.m_pFrame->minWidth = c.minWidth;
        comp.m_pFrame->minHeight = c.minHeight;
        comp.FitSizeToPorts();
        EXPECT_EQ(comp.GetSize(), c.expected) << "ports " << c.ports.size();
    }
}

TEST(ComponentConstruction, CreatingConstructorForcesCompactStatusAndTheGivenId) {
    CComponentFrame frame(5, 6);
    // Status and id are set to values the constructor has to override; only the name is to
    // survive.
    frame.status = STATUS_INVISIBLE;
    frame.id = "#9";
    frame.name = "n";
    CTestLevel level;
    CComponent c(&level, frame, "X");
    EXPECT_EQ(c.m_pFrame->status, STATUS_COMPACT);
    EXPECT_EQ(c.m_pFrame->id, "X");
    EXPECT_EQ(c.GetName(), "n");
    EXPECT_EQ(c.m_pParent, &level);
    EXPECT_EQ(c.m_nNextId, 0);
    EXPECT_FALSE(c.m_bSharedChildren);
}

TEST(ComponentConstruction, ShallowCopySharesPortsAndChildrenButNotTheFrame) {
    CTestLevel level;
    CTestComponent* child = level.Add<CTestComponent>(0, 0);
    level.m_pFrame->status = STATUS_VISIBLE;
    CInputPort* in = child->AddInput(SIDE_LEFT, 0);
    {
        CComponent copy(level);
        // The copy lists the same pointers as the level. The flag has to be set before the copy
        // dies, or its destructor would delete the child that the level still owns.
        copy.m_bSharedChildren = true;
        EXPECT_EQ(copy.m_children, level.m_children);
        EXPECT_EQ(copy.m_pFrame->status, STATUS_VISIBLE);
        EXPECT_EQ(copy.m_pFrame->id, "Schaltung");
        EXPECT_NE(copy.m_pFrame.get(), level.m_pFrame.get());
        copy.m_pFrame->x = 77;
        CComponent childCopy(*child);
        childCopy.m_bSharedChildren = true;
        EXPECT_EQ(childCopy.m_inputs.front(), in);
    }
    // The copies freed nothing they shared.
    EXPECT_EQ(level.m_pFrame->x, 0);
    EXPECT_EQ(child->m_inputs.front(), in);
    EXPECT_EQ(in->m_pOwner, child);
}

// Records into a shared log when destroyed, and whether the owner's frame was gone by then.
std::vector<std::string>* g_log = nullptr;

// Looks at its owner from its own destructor, so the owner must still be reachable then. A frame
// already released shows as "noframe".
class CLoggingInput : public CInputPort {
public:
    CLoggingInput(CComponent* owner, std::string tag)
        : CInputPort(owner, CPortLocation{}, ""), m_tag(std::move(tag)) {}
    ~CLoggingInput() override {
        g_log->push_back(m_tag + (m_pOwner->m_pFrame ? " frame" : " noframe"));
    }
    std::string m_tag;
};

class CLoggingOutput : public COutputPort {
public:
    CLoggingOutput(CComponent* owner, std::string tag)
        : COutputPort(owner, CPortLocation{}, ""), m_tag(std::move(tag)) {}
    ~CLoggingOutput() override { g_log->push_back(m_tag); }
    std::string m_tag;
};

class CLoggingComponent : public CComponent {
public:
    CLoggingComponent(CComponent* parent, std::string tag)
        : CComponent(parent, CComponentFrame(), "X"), m_tag(std::move(tag)) {}
    ~CLoggingComponent() override { g_log->push_back(m_tag); }
    std::string m_tag;
};

TEST(ComponentDestruction, FrameGoesFirstThenInputsOutputsAndChildren) {
    std::vector<std::string> log;
    g_log = &log;
    // Created with new so that the delete below fixes the moment of destruction and the log can be
    // read afterwards. Ports and children are on the heap because the parent deletes them.
    auto* parent = new CComponent(nullptr, CComponentFrame(), "X");
    parent->m_inputs.push_back(new CLoggingInput(parent, "in1"));
    parent->m_inputs.push_back(new CLoggingInput(parent, "in2"));
    parent->m_outputs.push_back(new CLoggingOutput(parent, "out"));
    parent->AddChild(new CLoggingComponent(parent, "child1"));
    parent->AddChild(new CLoggingComponent(parent, "child2"));
    delete parent;
    EXPECT_EQ(log,
              (std::vector<std::string>{"in1 noframe", "in2 noframe", "out", "child1", "child2"}));
    g_log = nullptr;
}

TEST(ComponentDestruction, SharedCopyDestroysNothingItLists) {
    std::vector<std::string> log;
    g_log = &log;
    {
        CComponent owner(nullptr, CComponentFrame(), "X");
        owner.m_inputs.push_back(new CLoggingInput(&owner, "in"));
        owner.AddChild(new CLoggingComponent(&owner, "child"));
        // Copying lists the owner's input and child a second time; the flag set next keeps the
        // group from deleting them.
        auto* group = new CComponent(owner);
        group->m_bSharedChildren = true;
        delete group;
        EXPECT_TRUE(log.empty());
    }
    // The owner died at the end of the block and deleted each object once, which shows that the
    // group left ownership with it.
    EXPECT_EQ(log, (std::vector<std::string>{"in noframe", "child"}));
    g_log = nullptr;
}

// Gives each test a fresh gate whose body covers 100,100 to 130,140, with inputs at x 90 and the
// output at 140,120.
class ComponentHitTest : public ::testing::Test {
protected:
    void SetUp() override { gate = MakeAndShaped(level, 100, 100); }
    CTestLevel level;
    CTestComponent* gate = nullptr;
};

TEST_F(ComponentHitTest, PointTestUsesLeftTopInsideRightBottomOutside) {
    struct Case {
        int x, y;
        bool hit;
    };
    // The body is half open: 129,139 is the last point inside, while x 130 and y 140 are already
    // outside.
    for (const Case& c : {Case{100, 100, true}, Case{129, 139, true}, Case{130, 120, false},
                          Case{110, 140, false}, Case{99, 120, false}}) {
        CHitTest hit(c.x, c.y);
        EXPECT_EQ(gate->HitTest(&hit), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(hit.result, c.hit ? HIT_COMPONENT : HIT_NOTHING);
        EXPECT_EQ(hit.component, c.hit ? gate : nullptr);
    }
}

TEST_F(ComponentHitTest, RectangleSelectionCollectsOnlyWhollyEnclosedBodiesAndReturnsFalse) {
    CHitTest whole(100, 100, 130, 140);
    // A rectangle test returns false even when it selects something; the outcome is in selected
    // and result. A rectangle equal to the body still encloses it.
    EXPECT_FALSE(gate->HitTest(&whole));
    EXPECT_EQ(whole.selected, (std::vector<CComponent*>{gate}));
    EXPECT_EQ(whole.result, HIT_COMPONENT);

    // Starting at x 101 leaves out the body's first column, which is enough to reject it.
    CHitTest partly(101, 90, 200, 200);
    EXPECT_FALSE(gate->HitTest(&partly));
    EXPECT_TRUE(partly.selected.empty());
    EXPECT_EQ(partly.result, HIT_NOTHING);
}

TEST_F(ComponentHitTest, PortTestPrefersInputsThenListOrderAndCachesPositions) {
    // An output placed on the first input's point loses against that input.
    COutputPort* shadow = gate->AddOutput(SIDE_LEFT, 0);
    CHitTest hit(95, 115);
    hit.mode = HITMODE_PORT;
    EXPECT_TRUE(gate->HitTest(&hit));
    EXPECT_EQ(hit.result, HIT_PORT);
    EXPECT_EQ(hit.port, gate->m_inputs[0]);
    // The port test also stores the connection point in the port: 100 - 10 across and 100 + 10
    // down.
    EXPECT_EQ(gate->m_inputs[0]->m_x, 90);
    EXPECT_EQ(gate->m_inputs[0]->m_y, 110);
    (void)shadow;

    // Between two inputs 10 apart the square reaches 6 units below the first one only.
    CHitTest between(90, 115);
    between.mode = HITMODE_PORT;
    EXPECT_TRUE(gate->HitTest(&between));
    EXPECT_EQ(between.port, gate->m_inputs[0]);

    // Five units off the output pin at 140,120 on both axes still hits; the edge case below, six
    // units to the right, misses.
    CHitTest output(145, 125);
    output.mode = HITMODE_PORT;
    EXPECT_TRUE(gate->HitTest(&output));
    EXPECT_EQ(output.port, gate->m_outputs[0]);

    CHitTest edge(146, 120);
    edge.mode = HITMODE_PORT;
    EXPECT_FALSE(gate->HitTest(&edge));
    EXPECT_EQ(edge.result, HIT_NOTHING);
}

TEST_F(ComponentHitTest, UnknownModeHitsNothing) {
    // The point lies inside the body, so only the mode can be the reason for the miss.
    CHitTest hit(110, 110);
    hit.mode = 7;
    EXPECT_FALSE(gate->HitTest(&hit));
    EXPECT_EQ(hit.result, HIT_NOTHING);
}

TEST(ComponentDrawing, BodyIsGreyWithRaisedEdgeAndConnectedPinsAreMarkedRed) {
    CTestLevel level;
    CTestComponent* gate = MakeAndShaped(level, 100, 100);
    // Connects the second input and the output and leaves the other two inputs open, so exactly
    // two pins should be marked.
    gate->m_inputs[1]->SetLink(gate->m_outputs[0]);
    gate->m_outputs[0]->SetReceiver(&level);
    CRecordingDC dc;
    // Selects a brush other than grey, to see below that Draw puts the caller's brush back.
    dc.SelectBrush(CBrush{COLOR_WHITE});
    gate->Draw(&dc);

    const auto rects = dc.Calls("Rectangle");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].args, (std::vector<int>{100, 100, 130, 140}));
    EXPECT_EQ(rects[0].brush.color, COLOR_GREY);
    EXPECT_EQ(dc.Calls("DrawEdge").at(0).args, (std::vector<int>{100, 100, 130, 140}));
    EXPECT_EQ(dc.Brush().color, COLOR_WHITE);

    const auto marks = dc.Calls("FillSolidRect");
    ASSERT_EQ(marks.size(), 2u);
    // A mark is a 3 by 3 square around the pin: 90,120 gives 89,119 to 92,122. The colour is
    // recorded as the last argument.
    EXPECT_EQ(marks[0].args, (std::vector<int>{89, 119, 92, 122, static_cast<int>(COLOR_RED)}));
    EXPECT_EQ(marks[1].args, (std::vector<int>{139, 119, 142, 122, static_cast<int>(COLOR_RED)}));
    // Only the first input is named.
    EXPECT_EQ(dc.Calls("TextOut").size(), 1u);
}

TEST(ComponentDrawing, HandlesSitAtCornersAndMiddlesWithIntegerHalves) {
    CTestComponent c(nullptr, 10, 20);
    c.m_pFrame->minWidth = 35;
    c.m_pFrame->minHeight = 25;
    c.FitSizeToPorts();
    CRecordingDC dc;
    c.DrawHandles(&dc);
    std::vector<CPoint> centres;
    for (const auto& op : dc.Calls("Rectangle")) {
        EXPECT_EQ(op.args[2] - op.args[0], 7);
        EXPECT_EQ(op.args[3] - op.args[1], 7);
        // Each handle is 7 wide and high, so its centre is 3 in from the upper left.
        centres.push_back({op.args[0] + 3, op.args[1] + 3});
    }
    // Rows run from top to bottom, each from left to right. The middles round down: 10 + 35 / 2 =
    // 27 and 20 + 25 / 2 = 32.
    EXPECT_EQ(centres,
              (std::vector<CPoint>{
                  {10, 20}, {27, 20}, {44, 20}, {10, 32}, {45, 32}, {10, 45}, {27, 45}, {44, 45}}));
}

TEST(ComponentBase, DefaultOperationsDoNothingOrReportTheFrame) {
    CTestComponent c(nullptr, 3, 4);
    // Without ports or minimum the size becomes 20 by 20, which the rectangle 40,50 to 60,70 below
    // relies on.
    c.FitSizeToPorts();
    c.Activate();
    c.Simulate(nullptr);
    EXPECT_EQ(c.ToXml(nullptr, 0), "");
    EXPECT_EQ(c.GetCommandId(), 0u);
    c.SetName("Takt");
    EXPECT_EQ(c.GetName(), "Takt");
    c.Offset(5, -2);
    EXPECT_EQ(c.GetPosition(), (CPoint{8, 2}));
    c.SetPosition(40, 50);
    CRect r;
    EXPECT_EQ(c.GetRect(&r), &r);
    EXPECT_EQ(r, (CRect{40, 50, 60, 70}));
    c.m_pFrame.reset();
    // A component without a frame reports an empty name.
    EXPECT_EQ(c.GetName(), "");
}

TEST(ComponentBase, AddInputPortAppendsA0OnTopIndexZero) {
    CTestComponent c(nullptr, 0, 0);
    c.AddOutput(SIDE_RIGHT, 0);
    c.AddInputPort();
    ASSERT_EQ(c.m_inputs.size(), 1u);
    EXPECT_EQ(c.m_inputs[0]->m_strName, "a0");
    EXPECT_EQ(c.m_inputs[0]->m_pLocation->side, SIDE_TOP);
    EXPECT_EQ(c.m_inputs[0]->m_pLocation->index, 0);
    EXPECT_EQ(c.m_inputs[0]->m_pOwner, &c);
}

TEST(ComponentBase, ConnectionPointsListInputsThenOutputs) {
    CTestLevel level;
    auto* c = level.Add<CTestComponent>(0, 0);
    // The output is added first, so the order checked below comes from the method and not from the
    // order of creation.
    COutputPort* out = c->AddOutput(SIDE_RIGHT, 0);
    CInputPort* in = c->AddInput(SIDE_LEFT, 0);
    c->FitSizeToPorts();
    std::vector<CConnectionPoint> points;
    c->CollectConnectionPoints(points);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].port, in);
    EXPECT_EQ(points[1].port, out);
    EXPECT_EQ(points[1].wire, nullptr);
    // The body is 20 wide for a highest index of 0, and the pin ends 10 beyond it.
    EXPECT_EQ(points[1].x, 30);
    EXPECT_EQ(points[1].y, 10);
}

TEST(ComponentTree, RootAndChildListOperations) {
    CTestLevel root;
    auto* ic = root.Add<CComponent>(CComponentFrame(), "X");
    // The constructor sets the parent and AddChild the list entry; the two are separate steps, and
    // GetRoot needs the parent.
    auto* inner = new CTestComponent(ic, 0, 0);
    ic->AddChild(inner);
    EXPECT_EQ(inner->GetRoot(), &root);
    EXPECT_EQ(root.GetRoot(), &root);

    // Lives on the stack, so it must leave the list before ic is destroyed.
    CTestComponent stray(nullptr, 0, 0);
    ic->AddChild(&stray);
    EXPECT_EQ(stray.m_pParent, nullptr);  // AddChild leaves the parent alone
    EXPECT_TRUE(ic->HasChild(&stray));
    EXPECT_EQ(ic->RemoveChild(&stray), &stray);
    EXPECT_FALSE(ic->HasChild(&stray));
    EXPECT_EQ(ic->RemoveChild(&stray), nullptr);
}

TEST(ComponentTree, RemoveChildUnlinksOnlyTheFirstNode) {
    CTestComponent a(nullptr, 0, 0), b(nullptr, 0, 0);
    CComponent list(nullptr, CComponentFrame(), "X");
    list.AddChildren({&a, &b, &a});
    list.RemoveChild(&a);
    EXPECT_EQ(list.m_children, (std::vector<CComponent*>{&b, &a}));
    // The listed components are locals; left in the list, they would be deleted by its destructor.
    list.m_children.clear();
}

TEST(ComponentTree, BatchRemovalEqualsRemovingOneByOne) {
    std::mt19937 rng(7);
    // Filled completely before any address is taken, because the lists below point into it.
    std::vector<CTestComponent> pool;
    pool.reserve(12);
    for (int i = 0; i < 12; ++i) pool.emplace_back(nullptr, i, 0);
    for (int round = 0; round < 200; ++round) {
        CComponent batch(nullptr, CComponentFrame(), "X");
        CComponent single(nullptr, CComponentFrame(), "X");
        std::vector<CComponent*> children, doomed;
        // Up to 19 children and 9 removals drawn from 12 components bring in repeats, absent
        // components and empty lists.
        const int n = rng() % 20, k = rng() % 10;
        for (int i = 0; i < n; ++i) children.push_back(&pool[rng() % pool.size()]);
        for (int i = 0; i < k; ++i) doomed.push_back(&pool[rng() % pool.size()]);
        batch.AddChildren(children);
        single.AddChildren(children);
        batch.RemoveChildren(doomed);
        // Each entry removes one occurrence: from a, b, a a single a leaves b, a, and a second a
        // leaves b.
        for (CComponent* d : doomed) single.RemoveChild(d);
        EXPECT_EQ(batch.m_children, single.m_children) << "round " << round;
        // Both lists point into the pool, so they are emptied before their destructors run.
        batch.m_children.clear();
        single.m_children.clear();
    }
}

TEST(ComponentIds, NumberingGoesComponentOutputsInputsAndMapsPortsBeforeTheirComponent) {
    CTestLevel root;
    auto* a = root.Add<CTestComponent>(0, 0);
    a->AddOutput(SIDE_RIGHT, 0);
    for (int i = 0; i < 3; ++i) a->AddInput(SIDE_LEFT, i);
    auto* b = root.Add<CTestComponent>(50, 0);
    b->AddInput(SIDE_LEFT, 0);
    b->AddOutput(SIDE_RIGHT, 0);
    root.m_nNextId = 0;
    CIdMap map;
    for (CComponent* child : root.m_children) child->AssignIds(&map);

    // The first part takes 1 number for itself, 1 for its output and 3 for its inputs, so the
    // second starts at #5.
    EXPECT_EQ(a->m_pFrame->id, "#0");
    EXPECT_EQ(a->m_outputs[0]->m_strId, "#1");
    EXPECT_EQ(a->m_inputs[0]->m_strId, "#2");
    EXPECT_EQ(a->m_inputs[2]->m_strId, "#4");
    EXPECT_EQ(b->m_pFrame->id, "#5");
    EXPECT_EQ(b->m_outputs[0]->m_strId, "#6");
    EXPECT_EQ(b->m_inputs[0]->m_strId, "#7");
    std::vector<std::string> order;
    for (const CIdMap::Entry& e : map.Entries()) order.push_back(e.id);
    // Map order differs from number order: a component draws its number first but is entered after
    // its ports.
    EXPECT_EQ(order, (std::vector<std::string>{"#1", "#2", "#3", "#4", "#0", "#6", "#7", "#5"}));
    EXPECT_EQ(map.Find("#5"), b);
    EXPECT_EQ(map.Find("#3"), a->m_inputs[1]);
    EXPECT_EQ(root.m_nNextId, 8);
}

TEST(ComponentIds, MakeIdAlwaysCountsOnTheRoot) {
    CTestLevel root;
    // A level inside the level, with a counter of its own that must stay untouched.
    auto* ic = root.Add<CTestLevel>();
    auto* inner = new CTestComponent(ic, 0, 0);
    ic->AddChild(inner);
    root.m_nNextId = 41;
    ic->m_nNextId = 0;
    EXPECT_EQ(inner->MakeId(), "#41");
    EXPECT_EQ(ic->MakeId(), "#42");
    EXPECT_EQ(ic->m_nNextId, 0);
    // Two ids were drawn, 41 and 42, whichever component asked.
    EXPECT_EQ(root.m_nNextId, 43);
    // Renumbering starts again wherever the writer resets the counter.
    root.m_nNextId = 0;
    EXPECT_EQ(inner->MakeId(), "#0");
}

TEST(ComponentIds, NewComponentReportsPlaceholderId) {
    CTestComponent c(nullptr, 0, 0);
    // The placeholder stays until ids are assigned.
    EXPECT_EQ(c.m_pFrame->id, "X");
}

}  // namespace
