/*
 * Records delivered simulator events in a ring and works out from them which parts keep a circuit
 * from settling. Observe stores each woken part with its levels at that moment, and NotePending
 * adds the events still waiting. Find replays the ring from its oldest entry, counts wakes and
 * changes per part, and searches the connections for the shortest way back to a busy part;
 * Describe turns the answer into a sentence. History reads the same ring for a single part. The
 * ring holds plain pointers, so the parts must outlive what was recorded, or Clear must run first.
 */
#include "components/oscillationfinder.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "components/librarydevice.h"
#include "components/simimage.h"
#include "components/wire.h"
#include "model/commandids.h"
#include "model/outputport.h"
#include "sim/level.h"
#include "sim/simulator.h"

namespace {

struct KindWord {
    unsigned commandId;
    const char* word;
};

// Searched by NameOf. A kind not listed here is called "Bauteil", except wires and library
// devices, which NameOf names itself.
constexpr KindWord kKindWords[] = {
    {ID_INSERT_AND, "Und-Gatter"},
    {ID_INSERT_OR, "Oder-Gatter"},
    {ID_INSERT_XOR, "Xor-Gatter"},
    {ID_INSERT_NOT, "Nicht-Gatter"},
    {ID_INSERT_TRISTATE, "Tristate-Gatter"},
    {ID_INSERT_MUX, "Multiplexer"},
    {ID_INSERT_SWITCH, "Schalter"},
    {ID_INSERT_LED, "LED"},
    {ID_INSERT_SEVEN_SEGMENT, "Siebensegmentanzeige"},
    {ID_INSERT_INPUT_PIN, "Eingangspin"},
    {ID_INSERT_OUTPUT_PIN, "Ausgangspin"},
    {ID_INSERT_NUMBER_DISPLAY, "Zahlanzeige"},
    {ID_INSERT_CLOCK, "Taktgeber"},
    {ID_INSERT_LABEL, "Beschriftung"},
    {ID_INSERT_RS_FLIPFLOP, "RS-Flipflop"},
    {ID_INSERT_RAM, "RAM"},
    {ID_INSERT_SHIFT_REGISTER, "Schieberegister"},
    {ID_INSERT_SPLITTER, "Verteiler"},
    {ID_INSERT_TUNNEL, "Tunnel"},
    {ID_INSERT_CONSTANT, "Konstante"},
    {ID_IC_LEAVE, "IC"},
};

// A message names this many parts of a long loop, then how many there are.
constexpr std::size_t kNamedParts = 8;
// Starting points tried for a loop: enough for any loop a person would look for.
constexpr std::size_t kStartsTried = 64;

bool IsWire(const CComponent* component) {
    return dynamic_cast<const CWire*>(component) != nullptr;
}

// What the timing diagram would show of the part. A wire's outputs carry the level it last
// passed on; the casts are left for the few parts without outputs, as this runs per event.
int ShownLevel(const CComponent* component) {
    if (!component->m_outputs.empty()) {
        return component->m_outputs[0]->GetLevel();
    }
    if (const auto* wire = dynamic_cast<const CWire*>(component)) {
        const int level = wire->GetLastLevel();
        // A negative last level is shown as LEVEL_OPEN.
        return level >= 0 ? level : LEVEL_OPEN;
    }
    if (const auto* device = dynamic_cast<const CIoDevice*>(component)) {
        return device->m_nState;
    }
    return LEVEL_OPEN;
}

// Every output's level, so that a change of any of them counts.
std::uint32_t Signature(const CComponent* component) {
    // Starting from the shown level covers parts without outputs. The multiplication makes the
    // position count: outputs at 0 and 1 give 2654435763, while 1 and 0 give another value, so two
    // outputs that swap levels are noticed. The arithmetic is unsigned and wraps by design.
    std::uint32_t signature = static_cast<std::uint32_t>(ShownLevel(component));
    for (const COutputPort* port : component->m_outputs) {
        signature = signature * 2654435761u + static_cast<std::uint32_t>(port->GetLevel()) + 1;
    }
    return signature;
}

// Whom a change of the part wakes: its outputs' receivers, an IC's inside, and for an output
// pin the receivers of the IC's output it drives.
template <typename F>
void ForEachWoken(const CComponent* component, F&& f) {
    // A receiver joined to several outputs is passed to `f` more than once, so callers keep their
    // own record of the parts they have met.
    for (const COutputPort* port : component->m_outputs) {
        for (CComponent* receiver : port->m_receivers) {
            f(receiver);
        }
    }
    // All children are passed, whichever of the IC's inputs changed, so the search can enter the
    // IC; the output pin case below leads out of it again.
    if (component->GetCommandId() == ID_IC_LEAVE) {
        for (CComponent* child : component->m_children) {
            f(child);
        }
    }
    if (const auto* pin = dynamic_cast<const CIoDevice*>(component);
        pin != nullptr && pin->m_nKind == DEVICE_OUTPUT_PIN && pin->m_pIcOutput != nullptr) {
        for (CComponent* receiver : pin->m_pIcOutput->m_receivers) {
            f(receiver);
        }
    }
}

// `toggles` counts differences between one delivery and the next of the same part, with
// `signature` holding the previous one. The first delivery only sets that baseline.
struct Stat {
    std::size_t deliveries = 0;
    std::size_t toggles = 0;
    std::uint32_t signature = 0;
};

// Document order of every part of the tree, to start a loop where a reader starts looking.
std::unordered_map<const CComponent*, std::size_t> PreOrder(const CComponent* any) {
    const CComponent* root = any;
    while (root->m_pParent != nullptr) {
        root = root->m_pParent;
    }
    std::unordered_map<const CComponent*, std::size_t> order;
    std::vector<const CComponent*> stack{root};
    while (!stack.empty()) {
        const CComponent* component = stack.back();
        stack.pop_back();
        order.emplace(component, order.size());
        // Pushed in reverse, so that the first child is popped first and numbered right after its
        // parent. An explicit stack keeps deep nesting off the call stack.
        for (auto child = component->m_children.rbegin(); child != component->m_children.rend();
             ++child) {
            stack.push_back(*child);
        }
    }
    return order;
}

}  // namespace

// At least two entries are needed to see a change at all, and the bound keeps the modulo by the
// capacity from dividing by zero.
COscillationFinder::COscillationFinder(std::size_t capacity)
    : m_nCapacity(std::max<std::size_t>(capacity, 2)) {}

// The observer captures `this`, so Detach must be called before the finder is destroyed while
// `sim` can still deliver events.
void COscillationFinder::Attach(CSimulator& sim, std::function<const CSimImage*()> image) {
    m_image = std::move(image);
    m_bAttached = true;
    sim.SetDeliveryObserver([this](const CSimTarget* target, int time) { Observe(target, time); });
}

// Does nothing when not attached, so an observer set by someone else stays. The image function is
// kept, and NotePending can still use it afterwards.
void COscillationFinder::Detach(CSimulator& sim) {
    if (m_bAttached) {
        sim.SetDeliveryObserver({});
        m_bAttached = false;
    }
}

// With a limit of 1000 it attaches from 250 pending events on. The lower bound of 1 matters for
// limits under 4, whose quarter is 0 and would attach with nothing pending. Once attached it stays
// so, even if the count falls again.
bool COscillationFinder::WatchNearLimit(CSimulator& sim, std::function<const CSimImage*()> image) {
    if (!m_bAttached &&
        sim.GetPendingCount() >= std::max<std::size_t>(sim.GetEventLimit() / 4, 1)) {
        Attach(sim, std::move(image));
    }
    return m_bAttached;
}

// The attachment and the image function stay, so watching goes on with an empty ring.
void COscillationFinder::Clear() {
    m_ring.clear();
    m_nNext = 0;
    m_nCount = 0;
    m_pending.clear();
    m_pendingOrder.clear();
}

void COscillationFinder::NotePending(CSimulator& sim, std::function<const CSimImage*()> image) {
    m_pending.clear();
    m_pendingOrder.clear();
    if (image) {
        m_image = std::move(image);
    }
    // The image is asked for once, as no event runs during the visit. Without one, the targets are
    // the components themselves.
    const CSimImage* in = m_image ? m_image() : nullptr;
    // The map leaves every target as it is; it only visits them.
    sim.RetargetEvents([&](CSimTarget* target) {
        const auto* component =
            static_cast<const CComponent*>(in != nullptr ? in->ComponentOf(target) : target);
        // The old count is 0 only at the first meeting, so a part with three pending events stands
        // once in the order list and has the count 3.
        if (m_pending[component]++ == 0) {
            m_pendingOrder.push_back(component);
        }
        return target;
    });
}

void COscillationFinder::Observe(const CSimTarget* target, int time) {
    if (m_image) {
        // Asked for at every event, since the image may change between two of them.
        if (const CSimImage* image = m_image()) {
            target = image->ComponentOf(target);
        }
    }
    const auto* component = static_cast<const CComponent*>(target);
    // The levels are copied now, because later runs of the part overwrite its outputs.
    const Entry entry{component, time, ShownLevel(component), Signature(component)};
    // The ring grows to its capacity as events come: a short watch allocates little.
    if (m_ring.size() < m_nCapacity) {
        m_ring.push_back(entry);
        // Becomes 0 when the last slot is filled, so the next event replaces the oldest. With four
        // slots, the fifth event goes to slot 0 and m_nNext becomes 1, then the oldest entry.
        m_nNext = m_ring.size() % m_nCapacity;
    } else {
        m_ring[m_nNext] = entry;
        m_nNext = (m_nNext + 1) % m_nCapacity;
    }
    m_nCount = std::min(m_nCount + 1, m_nCapacity);
}

int COscillationFinder::GetFirstTime() const {
    // The oldest entry lies m_nCount slots before m_nNext. While the ring grows, this gives slot
    // 0; once it is full, it gives m_nNext itself. The test for 0 also avoids a modulo by an empty
    // ring's size.
    return m_nCount == 0 ? 0 : m_ring[(m_nNext + m_ring.size() - m_nCount) % m_ring.size()].time;
}

COscillationFinder::CLoop COscillationFinder::Find() const {
    std::unordered_map<const CComponent*, Stat> stats;
    std::vector<const CComponent*> seen;  // in order of first delivery
    for (std::size_t k = 0; k < m_nCount; ++k) {
        const Entry& entry = m_ring[(m_nNext + m_ring.size() - m_nCount + k) % m_ring.size()];
        auto [it, fresh] = stats.try_emplace(entry.component);
        Stat& stat = it->second;
        // Levels 0, 1, 0 at three deliveries make two toggles and three deliveries, which is
        // enough to count as toggling.
        if (fresh) {
            seen.push_back(entry.component);
        } else if (stat.signature != entry.signature) {
            ++stat.toggles;
        }
        stat.signature = entry.signature;
        ++stat.deliveries;
    }
    // Pending events count as deliveries to come; they change no level.
    for (const CComponent* component : m_pendingOrder) {
        // A part known only from pending events has no toggles, but two such events already make
        // it busy.
        auto [it, fresh] = stats.try_emplace(component);
        if (fresh) {
            seen.push_back(component);
        }
        it->second.deliveries += m_pending.at(component);
    }
    // A part counts once it was woken again; it keeps changing once its outputs changed twice.
    const auto busy = [&stats](const CComponent* c) {
        const auto it = stats.find(c);
        return it != stats.end() && it->second.deliveries >= 2;
    };
    const auto toggling = [&stats](const CComponent* c) {
        const auto it = stats.find(c);
        // A single change is not enough: the part may simply have settled at its new level.
        return it != stats.end() && it->second.toggles >= 2;
    };
    std::vector<const CComponent*> parts;
    bool anyToggling = false;
    for (const CComponent* c : seen) {
        anyToggling = anyToggling || toggling(c);
    }
    for (const CComponent* c : seen) {
        // Parts that change hide those that are merely woken; the latter are taken only when
        // nothing toggles.
        if (anyToggling ? toggling(c) : busy(c)) {
            parts.push_back(c);
        }
    }
    CLoop loop;
    if (parts.empty()) {
        return loop;
    }
    loop.toggling = anyToggling;
    const std::unordered_map<const CComponent*, std::size_t> order = PreOrder(parts.front());
    const auto place = [&order](const CComponent* c) {
        const auto it = order.find(c);
        // A part outside the tree of the first one sorts behind all the others.
        return it == order.end() ? order.size() : it->second;
    };
    const auto weight = [&stats, anyToggling](const CComponent* c) {
        const Stat& stat = stats.at(c);
        return anyToggling ? stat.toggles : stat.deliveries;
    };
    std::vector<const CComponent*> starts;
    for (const CComponent* c : parts) {
        // A loop through any other part is found from that part, so wires serve as starts only
        // when there is nothing else.
        if (!IsWire(c)) {
            starts.push_back(c);
        }
    }
    if (starts.empty()) {
        starts = parts;
    }
    // The liveliest parts are tried first, and document order settles ties so that the answer does
    // not depend on chance.
    std::stable_sort(starts.begin(), starts.end(), [&](const CComponent* a, const CComponent* b) {
        return weight(a) != weight(b) ? weight(a) > weight(b) : place(a) < place(b);
    });

    // The shortest way back to a start through parts that were woken again: the loop in the
    // order its signal runs.
    std::vector<const CComponent*> cycle;
    for (std::size_t s = 0; s < starts.size() && s < kStartsTried && cycle.empty(); ++s) {
        const CComponent* start = starts[s];
        // A breadth-first search. `from` maps each part reached to the one that woke it; the start
        // maps to null, which ends the walk back.
        std::unordered_map<const CComponent*, const CComponent*> from{{start, nullptr}};
        std::deque<const CComponent*> queue{start};
        while (!queue.empty() && cycle.empty()) {
            const CComponent* u = queue.front();
            queue.pop_front();
            ForEachWoken(u, [&](const CComponent* v) {
                // ForEachWoken cannot be stopped, so a found cycle turns the remaining calls into
                // no-ops. Busy parts are enough as links, even if they do not toggle. The start
                // always passes this test, since two toggles take three deliveries.
                if (!cycle.empty() || !busy(v)) {
                    return;
                }
                // If A wakes B and B wakes A, this is met with u = B: the walk back gives B, A,
                // and reversing it gives A, B. A part that wakes itself gives a cycle of one.
                if (v == start) {
                    for (const CComponent* w = u; w != nullptr; w = from.at(w)) {
                        cycle.push_back(w);
                    }
                    std::reverse(cycle.begin(), cycle.end());
                } else if (from.emplace(v, u).second) {
                    queue.push_back(v);
                }
            });
        }
    }

    std::vector<const CComponent*> shown;
    if (!cycle.empty()) {
        loop.closed = true;
        shown = cycle;
    } else {
        // No loop closes: the parts along their connections, from those nothing of them wakes.
        std::unordered_set<const CComponent*> inParts(parts.begin(), parts.end());
        std::unordered_set<const CComponent*> woken;
        for (const CComponent* c : parts) {
            ForEachWoken(c, [&](const CComponent* v) {
                // A part that wakes itself may still be a root; only being woken by another one
                // rules it out.
                if (v != c && inParts.count(v) != 0) {
                    woken.insert(v);
                }
            });
        }
        std::vector<const CComponent*> roots;
        for (const CComponent* c : starts) {
            if (woken.count(c) == 0) {
                roots.push_back(c);
            }
        }
        // All parts follow the roots, so those that no root reaches are shown too; `visited` drops
        // the repeats.
        roots.insert(roots.end(), parts.begin(), parts.end());
        std::unordered_set<const CComponent*> visited;
        for (const CComponent* root : roots) {
            std::vector<const CComponent*> stack{root};
            while (!stack.empty()) {
                const CComponent* c = stack.back();
                stack.pop_back();
                // A part can be on the stack several times before its turn, so it is checked when
                // popped.
                if (!visited.insert(c).second) {
                    continue;
                }
                shown.push_back(c);
                std::vector<const CComponent*> next;
                ForEachWoken(c, [&](const CComponent* v) {
                    if (inParts.count(v) != 0 && visited.count(v) == 0) {
                        next.push_back(v);
                    }
                });
                // Reversed, so that the first receiver is followed to its end before the next one.
                stack.insert(stack.end(), next.rbegin(), next.rend());
            }
        }
    }
    // Wires only carry the signal between the parts a reader knows by name.
    std::vector<const CComponent*> named;
    std::copy_if(shown.begin(), shown.end(), std::back_inserter(named),
                 [](const CComponent* c) { return !IsWire(c); });
    if (!named.empty()) {
        shown = named;
    }
    if (loop.closed) {
        // A loop is read from its first part in document order that keeps changing.
        const auto first = std::min_element(
            shown.begin(), shown.end(), [&](const CComponent* a, const CComponent* b) {
                // When nothing toggles, every part counts as moving and document order alone
                // decides. Rotating keeps the running order: in A, B, C with only B and C toggling
                // and B earlier in the document, the result is B, C, A.
                const bool aMoves = !anyToggling || toggling(a);
                const bool bMoves = !anyToggling || toggling(b);
                return aMoves != bMoves ? aMoves : place(a) < place(b);
            });
        std::rotate(shown.begin(), first, shown.end());
    }
    for (const CComponent* c : shown) {
        loop.parts.push_back(const_cast<CComponent*>(c));
    }
    return loop;
}

std::string COscillationFinder::Describe(const CLoop& loop, bool ansi) {
    if (loop.Empty()) {
        return {};
    }
    // Windows-1252 has no arrow.
    const std::string arrow = ansi ? " -> " : " → ";
    // \xC4 and \xE4 are "Ä" and "ä" in Windows-1252. A hex escape takes in every hex digit after
    // it, which is harmless here because an "n" follows both.
    std::string text = loop.closed && loop.toggling ? "Schwingt: "
                       : loop.closed                ? "Ereignisse kreisen: "
                       : loop.toggling
                           ? (ansi ? "\xC4ndert sich st\xE4ndig: " : "Ändert sich ständig: ")
                           : "Ereignisse stauen sich bei: ";
    const std::size_t count = loop.parts.size();
    for (std::size_t i = 0; i < count && i < kNamedParts; ++i) {
        text += (i > 0 ? arrow : "") + NameOf(loop.parts[i]);
    }
    // Ten parts give eight names and then "… (10 Bauteile)". A closed loop short enough to be
    // named in full repeats its first part, to show that it comes round.
    if (count > kNamedParts) {
        text += arrow + (ansi ? "..." : "…") + " (" + std::to_string(count) + " Bauteile)";
    } else if (loop.closed) {
        text += arrow + NameOf(loop.parts.front());
    }
    return text;
}

std::string COscillationFinder::NameOf(const CComponent* component) {
    if (component->m_pParent == nullptr) {
        return "Schaltung";
    }
    const std::string name = component->GetName();
    if (!name.empty()) {
        return name;
    }
    // The wire's id is not in the table, so "Leitung" survives the search below.
    const unsigned id = IsWire(component) ? ID_TOOL_WIRE : component->GetCommandId();
    std::string kind = id == ID_TOOL_WIRE ? "Leitung" : "Bauteil";
    for (const KindWord& word : kKindWords) {
        if (word.commandId == id) {
            kind = word.word;
        }
    }
    if (const auto* device = KindCast<CLibraryDevice>(component))
        kind = device->Info().title;
    const std::string frameId = component->m_pFrame->id;
    if (!frameId.empty()) {
        // The id "#3" of a Not gate gives "Nicht-Gatter 3"; an id without "#" is used whole.
        return kind + " " + (frameId.front() == '#' ? frameId.substr(1) : frameId);
    }
    const CPoint at = component->GetPosition();
    return kind + " bei " + std::to_string(at.x) + "," + std::to_string(at.y);
}

std::vector<COscillationFinder::CChange> COscillationFinder::History(
    const CComponent* component) const {
    std::vector<CChange> changes;
    int lastTime = 0;
    for (std::size_t k = 0; k < m_nCount; ++k) {
        const Entry& entry = m_ring[(m_nNext + m_ring.size() - m_nCount + k) % m_ring.size()];
        if (entry.component != component) {
            continue;
        }
        // Seen before a run, the level is what the part's previous run left.
        if (changes.empty()) {
            changes.push_back({GetFirstTime(), entry.level});
        } else if (changes.back().level != entry.level) {
            // The change is dated to the part's previous delivery, the run that made it.
            // Deliveries at 10, 20 and 30 with levels 0, 1, 1 give level 0 from the start of the
            // stretch and level 1 at 10.
            changes.push_back({lastTime, entry.level});
        }
        lastTime = entry.time;
    }
    // What the last run left is in no entry, so it is read from the part as it stands now. Call
    // this before the circuit goes on or is reset.
    if (!changes.empty() && changes.back().level != ShownLevel(component)) {
        changes.push_back({lastTime, ShownLevel(component)});
    }
    return changes;
}
