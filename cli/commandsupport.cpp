/*
 * Holds the steps the commands have in common, from reading a circuit to running its simulation
 * within an event limit. A click passes through three of them: ParseClick splits its text before a
 * circuit exists, ResolveClicks binds it to a component of the loaded tree, and PerformClick
 * carries it out. Resolved clicks hold plain pointers into that tree, so the root must outlive
 * them. Functions that return an exit code use 0 for success.
 */
#include "cli/commandsupport.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "components/circuitdump.h"
#include "components/complexcomponent.h"
#include "components/iodevice.h"
#include "components/memoryloader.h"
#include "components/oscillationfinder.h"
#include "components/readcircuit.h"
#include "fileformat/textfile.h"
#include "model/component.h"
#include "sim/busformat.h"
#include "sim/memoryceiling.h"
#include "sim/simulator.h"
#include "timeline/simulationclick.h"

int Usage(const std::string& message) {
    std::cerr << "tavsim: " << message << "\nMehr mit: tavsim --help\n";
    return EXIT_USAGE;
}

std::string UnreadableReason(const std::string& path) {
    // Every query takes an error code: a path that cannot be resolved (a loop of symbolic
    // links, a name too long) is a reason, never an exception.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // Tested before the error code, which may also be set for a missing path; the other order
    // would report a missing file as a path that cannot be resolved.
    if (status.type() == std::filesystem::file_type::not_found) {
        return {};
    }
    if (error) {
        return "der Pfad lässt sich nicht auflösen";
    }
    if (status.type() == std::filesystem::file_type::directory) {
        return "ein Verzeichnis";
    }
    if (status.type() != std::filesystem::file_type::regular) {
        return "keine gewöhnliche Datei";
    }
    // When the size query fails it returns the largest possible number, so the error must be
    // checked first or the file would count as too large.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > MAX_TEXT_FILE_BYTES) {
        return "größer als 1 GiB";
    }
    return {};
}

int Unreadable(const std::string& what, const std::string& path) {
    // The reason is looked up after the failed read, only to word the message; an empty one leaves
    // out the parentheses.
    const std::string reason = UnreadableReason(path);
    std::cerr << "tavsim: " << what << " " << path << " kann nicht gelesen werden"
              << (reason.empty() ? "" : " (" + reason + ")") << ".\n";
    return EXIT_UNREADABLE;
}

int Load(const std::string& path, std::ostream& errors, std::unique_ptr<CComponent>& root) {
    CReadCircuitResult read;
    std::error_code error;
    // With an error code is_directory returns false instead of throwing, so a missing path goes on
    // to ReadCircuitFile and fails there. Both cases share one message, in which Unreadable names
    // a directory as the reason.
    if (std::filesystem::is_directory(path, error) || !ReadCircuitFile(path, read)) {
        return Unreadable("Die Datei", path);
    }
    // The file was read but gave no tree, which has its own exit code. The caller's root is
    // replaced only after this test.
    if (!read.root) {
        std::cerr << "tavsim: " << path << " ist keine Schaltungsdatei.\n";
        return EXIT_NOT_A_CIRCUIT;
    }
    root = std::move(read.root);
    errors << FromCrLf(read.errors);
    return read.errors.empty() ? 0 : EXIT_READ_ERRORS;
}

int LoadMemories(CComponent* root, const std::string& path, std::ostream& errors, int status) {
    const std::vector<std::string> messages =
        LoadMemoriesAtStart(root, std::filesystem::path(path).parent_path());
    for (const std::string& message : messages) errors << "tavsim: " << message << "\n";
    // An earlier non-zero status wins over a memory that could not load: status 0 with one message
    // becomes EXIT_READ_ERRORS, any other status is returned as it came.
    return messages.empty() || status != 0 ? status : EXIT_READ_ERRORS;
}

bool Loaded(int status) {
    // Read errors still count as loaded, because Load hands over the root in that case too.
    return status == 0 || status == EXIT_READ_ERRORS;
}

bool ParseCount(const std::string& text, int& value) {
    // These tests keep stoi from throwing: it gets one to nine digits, at most 999999999, which
    // fits a 32-bit int. Signs and blanks are refused, and value is unchanged on failure.
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    value = std::stoi(text);
    return true;
}

std::string MaxCountText() {
    return std::to_string(MAX_COUNT);
}

std::vector<std::string> SplitNames(const std::string& list) {
    std::vector<std::string> names;
    std::size_t begin = 0;
    // The comparison includes size(), so an empty last name is kept: "A," gives "A" and "", and an
    // empty list gives one empty name. After the last name begin is size() + 1, which ends the
    // loop.
    while (begin <= list.size()) {
        const std::size_t end = std::min(list.find(',', begin), list.size());
        names.push_back(list.substr(begin, end - begin));
        begin = end + 1;
    }
    return names;
}

bool ParseClick(const std::string& text, std::vector<CClickRequest>& clicks) {
    // The last @ separates the time, so a name may contain one: "A@B@5" means tick 5 on "A@B". An
    // empty name before the @ is refused.
    const std::size_t at = text.rfind('@');
    int tick = 0;
    if (at == std::string::npos || at == 0 || !ParseCount(text.substr(at + 1), tick)) {
        return false;
    }
    clicks.emplace_back(text.substr(0, at), tick);
    return true;
}

namespace {

// Every part below `level` in pre-order, ICs looked into, whose name is `name`.
void CollectNamed(CComponent* level, const std::string& name, std::vector<CComponent*>& found) {
    // The level itself is not compared, only what lies below it. A label is passed over as a
    // match, yet the search still descends into it like any other child.
    for (CComponent* child : level->m_children) {
        const auto* device = KindCast<CIoDevice>(child);
        if ((device == nullptr || device->m_nKind != DEVICE_LABEL) && child->GetName() == name) {
            found.push_back(child);
        }
        CollectNamed(child, name, found);
    }
}

}  // namespace

CComponent* FindComponent(CComponent* root, const std::string& key) {
    // An id takes precedence, so a part whose name equals another part's id is reached by its own
    // id only.
    if (CComponent* found = CCircuitDump::FindById(root, key)) {
        return found;
    }
    std::vector<CComponent*> named;
    // An empty key is not searched by name, as it would match the parts that have no name.
    if (!key.empty()) {
        CollectNamed(root, key, named);
    }
    if (named.size() == 1) {
        return named.front();
    }
    if (named.empty()) {
        std::cerr << "tavsim: Kein Bauteil mit der Kennung oder dem Namen " << key << ".\n";
        return nullptr;
    }
    std::cerr << "tavsim: Den Namen " << key << " tragen mehrere Bauteile:";
    for (std::size_t i = 0; i < named.size(); ++i) {
        std::cerr << (i == 0 ? " " : ", ") << named[i]->m_pFrame->id;
    }
    std::cerr << "; eines davon wählt seine Kennung.\n";
    return nullptr;
}

int LastClickTime(const std::vector<CClick>& clicks, int ticks) {
    int last = -1;
    // The clicks need no order. For clicks at 3, 8 and 20 within 10 steps the result is 8.
    for (const CClick& click : clicks) {
        if (click.tick <= ticks) {
            last = std::max(last, click.tick);
        }
    }
    return last;
}

void KeepTimeForClicks(CSimulator& sim, int lastClick, int step) {
    // The comparison includes the click's own time: with the last click at 8 the clock is kept up
    // to step 8 and left alone from 9 on. A lastClick of -1 turns this off for any step from 0.
    if (step <= lastClick) {
        sim.IdleUntil(step);
    }
}

namespace {

// The component `key` names, as FindComponent finds it, without a message.
CComponent* FindQuietly(CComponent* root, const std::string& key) {
    if (CComponent* found = CCircuitDump::FindById(root, key)) {
        return found;
    }
    std::vector<CComponent*> named;
    if (!key.empty()) {
        CollectNamed(root, key, named);
    }
    // Several parts with the name give null, just like none, so ResolveClicks then reads a key
    // with "=" as a name and a value.
    return named.size() == 1 ? named.front() : nullptr;
}

// "NAME=VALUE" for a switch row; `key` names no component as a whole.
int ResolveValueClick(CComponent* root, const std::string& key, int tick,
                      std::vector<CClick>& clicks) {
    // The last "=" separates the value, so "A=B=5" sets the row "A=B" to 5. The key must contain
    // one, which ResolveClicks checks before the call.
    const std::size_t equals = key.rfind('=');
    const std::string name = key.substr(0, equals);
    const std::string value = key.substr(equals + 1);
    CComponent* target = FindComponent(root, name);
    if (target == nullptr) {
        return EXIT_UNKNOWN_ID;
    }
    auto* row = KindCast<CIoDevice>(target);
    if (row == nullptr || row->m_nKind != DEVICE_SWITCH || !row->IsBus()) {
        std::cerr << "tavsim: --click " << key << ": " << name
                  << " ist keine Schalterreihe; nur sie nimmt einen Wert.\n";
        return EXIT_USAGE;
    }
    const std::optional<std::uint64_t> bits = ParseBusNumber(value, row->GetBusWidth());
    if (!bits) {
        std::cerr << "tavsim: --click " << key << ": " << value
                  << " ist kein Wert für die Schalterreihe " << name << " mit "
                  << row->GetBusWidth() << " Bit (dezimal, 0x1F oder 0b0101).\n";
        return EXIT_USAGE;
    }
    // Bits are stored only here, after the target has proved to be a CIoDevice; PerformClick
    // relies on that for its cast.
    clicks.push_back({target, tick, bits});
    return 0;
}

}  // namespace

int ResolveClicks(CComponent* root, const std::vector<CClickRequest>& requests,
                  std::vector<CClick>& clicks) {
    for (const auto& [key, tick] : requests) {
        // A name that holds "=" itself keeps meaning its component.
        if (key.find('=') != std::string::npos && FindQuietly(root, key) == nullptr) {
            if (const int status = ResolveValueClick(root, key, tick, clicks); status != 0) {
                return status;
            }
            continue;
        }
        CComponent* target = FindComponent(root, key);
        if (target == nullptr) {
            return EXIT_UNKNOWN_ID;
        }
        // Clicks keep the order of the requests. If a later request fails, the ones resolved
        // before it remain in the list.
        clicks.push_back({target, tick, std::nullopt});
    }
    return 0;
}

int LoadClicked(const std::string& path, const std::vector<CClickRequest>& requests,
                std::unique_ptr<CComponent>& root, std::vector<CClick>& clicks) {
    const int status = Load(path, std::cerr, root);
    // Without a circuit there is nothing to search, so Load's status is returned as it is. A click
    // that fails replaces the status of a circuit with read errors.
    if (Loaded(status)) {
        if (const int failed = ResolveClicks(root.get(), requests, clicks); failed != 0) {
            return failed;
        }
    }
    return status;
}

void PerformClick(const CClick& click, CSimulator* sim) {
    if (click.bits) {
        // The cast is unchecked and holds because ResolveValueClick sets bits for switch rows
        // alone.
        static_cast<CIoDevice*>(click.target)->SetBits(*click.bits);
    }
    ClickWhileSimulating(click.target, sim);
}

bool StoppedByBudget(CSimulator& sim, int tick, COscillationFinder* finder,
                     const CSimImage* image) {
    if (!sim.IsOverBudget()) {
        return false;
    }
    std::cerr << "tavsim: Die Simulation wurde in Schritt " << tick << " angehalten: ";
    if (sim.IsOutOfMemory()) {
        std::cerr << "Der Arbeitsspeicher reicht nicht.\n";
    } else {
        std::cerr << "mehr als " << sim.GetEventLimit() << " Ereignisse stehen aus.\n";
    }
    if (finder != nullptr) {
        // The events still pending at the stop are noted before Find evaluates what was gathered.
        // An empty description prints no line.
        finder->NotePending(sim, [image] { return image; });
        if (const std::string where = COscillationFinder::Describe(finder->Find());
            !where.empty()) {
            std::cerr << "tavsim: " << where << "\n";
        }
    }
    return true;
}

int RunWatched(CSimulator& sim, int ticks, COscillationFinder& finder, const CSimImage* image) {
    const auto watch = [image] { return image; };
    // Watching costs a call per event, so the bulk of a run goes unwatched.
    const std::size_t near = std::max<std::size_t>(sim.GetEventLimit() / 4, 1);
    // The mark near is a quarter of the limit, 250 for a limit of 1000. It is at least 1, since a
    // limit below 4 would give 0 and the test for fewer pending events could not succeed.
    int taken = 0;
    while (taken < ticks && !finder.WatchNearLimit(sim, watch) && !sim.IsOverBudget()) {
        const int steps = sim.Run(ticks - taken, near);
        taken += steps;
        // Fewer pending events than the mark means the run did not end because of it, so the steps
        // taken are returned, even if they are fewer than ticks. Otherwise the loop asks the
        // finder again whether to watch.
        if (sim.GetPendingCount() < near) {
            return taken;
        }
    }
    // Steps left without a stop mean that WatchNearLimit returned true, so the remaining ones run
    // under watch and without the mark.
    if (taken < ticks && !sim.IsOverBudget()) {
        taken += sim.Run(ticks - taken);
    }
    return taken;
}

std::size_t EventLimitFor(int asked, bool given) {
    // A negative count would turn into a huge size here; ParseCount does not produce one.
    const auto wanted = static_cast<std::size_t>(asked);
    const std::size_t limit = EventLimitInForce(wanted, AvailableMemoryBytes());
    // The note appears only when the limit was lowered: 1000000 asked with 400000 in force prints
    // 400000 and returns it.
    if (limit < wanted) {
        std::cerr << "tavsim: " << (given ? "--max-events " : "Die Vorgabe --max-events ") << wanted
                  << " ist mehr, als der Arbeitsspeicher hält; es gelten höchstens " << limit
                  << " ausstehende Ereignisse.\n";
    }
    return limit;
}

void Tick(CSimulator& sim) {
    // One step is both calls in this order: Advance first, then Deliver.
    sim.Advance();
    sim.Deliver();
}
