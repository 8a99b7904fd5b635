#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

class CComponent;
class COscillationFinder;
class CSimImage;
class CSimulator;

// What every tavsim command shares: exit codes, usage errors, loading a circuit, and the
// simulation step and click as the editor takes them.
constexpr int EXIT_READ_ERRORS = 1;
constexpr int EXIT_NOT_A_CIRCUIT = 2;
constexpr int EXIT_UNREADABLE = 3;
constexpr int EXIT_UNWRITABLE = 4;
constexpr int EXIT_UNKNOWN_ID = 5;
// run, export: the simulation stopped at its event limit.
constexpr int EXIT_EVENT_BUDGET = 6;
// test: a row of a test table failed.
constexpr int EXIT_ROW_FAILED = 7;
// wave: a probe id that names nothing, or nothing the diagram can show.
constexpr int EXIT_UNKNOWN_PROBE = 8;
constexpr int EXIT_USAGE = 64;

// Prints the message and the hint to --help on standard error; returns EXIT_USAGE.
int Usage(const std::string& message);

// Reads a file as the editor opens a document into `root`; the error text goes to `errors`
// with LF line ends. Returns 0, 1 with read errors, or 2 and 3 (with a message on standard
// error) when nothing was read.
int Load(const std::string& path, std::ostream& errors, std::unique_ptr<CComponent>& root);
// Why `path` cannot be read, in German for a message ("ein Verzeichnis"); empty when no reason
// is known (a missing file, a read that failed).
std::string UnreadableReason(const std::string& path);
// The message that `what` ("Die Datei", "Die Tabelle") at `path` cannot be read, with its
// reason, on standard error; returns EXIT_UNREADABLE.
int Unreadable(const std::string& what, const std::string& path);
// Whether Load gave a circuit.
bool Loaded(int status);
// Before a simulation of the circuit read from `path`: each memory that loads its file at every
// start does so, relative to the circuit's folder; each one that cannot gets a line
// "tavsim: Speicher …" on `errors` (it keeps its words). Returns `status`, or EXIT_READ_ERRORS
// in place of 0 when a memory could not load.
int LoadMemories(CComponent* root, const std::string& path, std::ostream& errors, int status);

// A decimal count of at most nine digits, so at most MAX_COUNT.
constexpr int MAX_COUNT = 999'999'999;
bool ParseCount(const std::string& text, int& value);
// MAX_COUNT for messages.
std::string MaxCountText();

// The names of a comma-separated option value ("A,B,C"), empty ones included.
std::vector<std::string> SplitNames(const std::string& list);
// A click of --click, "ID@K" (an id or a name, then a time), appended to `clicks`; false when
// the text is not of that form. "NAME=VALUE@K" sets a switch row to VALUE instead; which form
// it is shows when the circuit is read (a name may hold "=" itself).
using CClickRequest = std::pair<std::string, int>;
bool ParseClick(const std::string& text, std::vector<CClickRequest>& clicks);
// A click that names its component: at `tick`, a click on `target`, or with `bits` the value
// of a switch row.
struct CClick {
    CComponent* target = nullptr;
    int tick = 0;
    std::optional<std::uint64_t> bits;
};
// The components the clicks name, with their times. Returns 0, or with the message for the
// first click that fails EXIT_UNKNOWN_ID (an id or name that names no single component) or
// EXIT_USAGE (a value for a part that is no switch row, or that does not fit it).
int ResolveClicks(CComponent* root, const std::vector<CClickRequest>& requests,
                  std::vector<CClick>& clicks);
// Load for a simulation with clicks: the circuit and the components the clicks name. Returns
// Load's status, or ResolveClicks' when a click fails.
int LoadClicked(const std::string& path, const std::vector<CClickRequest>& requests,
                std::unique_ptr<CComponent>& root, std::vector<CClick>& clicks);
// The click as the editor makes it: a switch row takes its value first.
void PerformClick(const CClick& click, CSimulator* sim);
// The component `key` names below `root`: the one with that id, else the one part carrying
// that name (a label's text names no part). Null, with the message, when none does or when
// several carry the name (their ids are listed).
CComponent* FindComponent(CComponent* root, const std::string& key);
// A click is due at a simulation time, so time runs on for it as for a pending event. The
// time of the last click of `clicks` performed within `ticks` steps, -1 when there is none.
int LastClickTime(const std::vector<CClick>& clicks, int ticks);
// After `step` steps, while a click up to `lastClick` is still to come, the clock of an idle
// simulation is moved on to `step` (while an event is pending, time and steps stay equal).
void KeepTimeForClicks(CSimulator& sim, int lastClick, int step);

// The event limit for `asked` (`given` with --max-events, else the default), held to what the
// memory can hold; when that lowers it, a note on standard error says so.
std::size_t EventLimitFor(int asked, bool given);
// True, with the message, when the simulation stopped in step `tick`: at its event limit or
// because memory ran out. A finder that watched the stop adds where the circuit ran away (on
// `image`, when it runs on one).
bool StoppedByBudget(CSimulator& sim, int tick, COscillationFinder* finder = nullptr,
                     const CSimImage* image = nullptr);
// `ticks` steps as CSimulator::Run takes them, the finder attached once a stop comes near
// (the simulation runs on `image`); returns the steps taken.
int RunWatched(CSimulator& sim, int ticks, COscillationFinder& finder, const CSimImage* image);

// One simulation step as the view's timer takes it.
void Tick(CSimulator& sim);
