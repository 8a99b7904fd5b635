#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class CComponent;
class CSimImage;
class CSimTarget;
class CSimulator;

// Finds where a circuit runs away: it watches the last stretch of delivered events through
// the simulator's observer, sees which parts' outputs kept changing and orders them along
// their connections into a loop, so a message can say "Schwingt: Nicht-Gatter 3 → Und-Gatter
// 7 → Nicht-Gatter 3".
//
// Watching costs a call per event, so a long run attaches it only near its event limit
// (WatchNearLimit) and a test row for its own short stretch.
class COscillationFinder {
public:
    // What a finder saw: the parts in order along their connections; with `closed` the last
    // drives the first again. `toggling` tells whether their outputs kept changing (else
    // they were only woken over and over).
    struct CLoop {
        std::vector<CComponent*> parts;
        bool closed = false;
        bool toggling = false;
        bool Empty() const { return parts.empty(); }
    };
    // One change of a part's shown level in the watched stretch.
    struct CChange {
        int time;
        int level;
    };

    static constexpr std::size_t DEFAULT_CAPACITY = std::size_t{1} << 15;

    explicit COscillationFinder(std::size_t capacity = DEFAULT_CAPACITY);
    COscillationFinder(const COscillationFinder&) = delete;
    COscillationFinder& operator=(const COscillationFinder&) = delete;

    // Becomes `sim`'s delivery observer. `image` names the simulation image in use at each
    // event (it may change while the simulation runs); without one every target is a
    // component.
    void Attach(CSimulator& sim, std::function<const CSimImage*()> image = {});
    void Detach(CSimulator& sim);
    bool IsAttached() const { return m_bAttached; }
    // Attaches once a quarter of `sim`'s event limit is pending: the stretch before a stop.
    // True when it is attached.
    bool WatchNearLimit(CSimulator& sim, std::function<const CSimImage*()> image = {});
    // Forgets the watched events.
    void Clear();

    // Counts the events still pending by the part they wake: at a stop they show where the
    // events pile up. `image` as for Attach (else the attached one's). Cleared by Clear.
    void NotePending(CSimulator& sim, std::function<const CSimImage*()> image = {});

    // What one delivered event tells, as the observer calls it.
    void Observe(const CSimTarget* target, int time);

    // The loop through the parts that kept changing, or the chain they form when none closes
    // (empty when nothing kept changing or was woken again). Parts must still exist.
    CLoop Find() const;
    // "Schwingt: A → B → A"; a loop of parts only woken "Ereignisse kreisen: A → B → A"; an
    // open chain "Ändert sich ständig: A → B", or "Ereignisse stauen sich bei: A → B" when
    // only woken; empty for an empty loop. The words are UTF-8 as tavsim prints them, or with
    // `ansi` Windows-1252 as the editor's messages are; names stay as the file holds them.
    static std::string Describe(const CLoop& loop, bool ansi = false);
    // How the program names a part: its own name, else its German kind and the number of its
    // id ("Nicht-Gatter 3"), else its kind and place; the root is "Schaltung".
    static std::string NameOf(const CComponent* component);
    // A part's shown level (first output, a wire's last level, a device's state) from the
    // start of the watched stretch to its end, change by change; empty when not watched.
    std::vector<CChange> History(const CComponent* component) const;
    int GetFirstTime() const;

private:
    struct Entry {
        const CComponent* component;
        int time;
        int level;
        std::uint32_t signature;
    };

    std::size_t m_nCapacity;
    std::vector<Entry> m_ring;
    std::size_t m_nNext = 0;
    std::size_t m_nCount = 0;
    bool m_bAttached = false;
    // Pending events by the part they wake, and the parts in the order first met.
    std::unordered_map<const CComponent*, std::size_t> m_pending;
    std::vector<const CComponent*> m_pendingOrder;
    std::function<const CSimImage*()> m_image;
};
