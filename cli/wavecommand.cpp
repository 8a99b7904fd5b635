/*
 * Runs the wave command: parses the arguments, loads the circuit, simulates it step by step while
 * sampling the probed components, and writes the recording as a picture or a dump. Parse returns
 * an error text, empty on success, and the checks of the options and of the output's name come
 * before anything is loaded. The recording's capacity is fixed before the simulation starts, from
 * the number of probes and ticks. Running out of events or memory ends the command without writing
 * the output file.
 */
#include "cli/wavecommand.h"

#include <algorithm>
#include <iostream>
#include <limits>
#include <memory>
#include <new>

#include "cli/commandsupport.h"
#include "cli/picturerenderer.h"
#include "components/oscillationfinder.h"
#include "fileformat/picturename.h"
#include "fileformat/replacingfile.h"
#include "model/component.h"
#include "sim/memoryceiling.h"
#include "sim/simulator.h"
#include "timeline/wavediagram.h"
#include "timeline/wavetimeline.h"

namespace {

// Pictures stay readable: at most this many pixels of plot, at most this many per tick.
constexpr int kPicturePlotWidth = 1200;
constexpr double kPictureMaxPixelsPerTick = 8.0;

struct WaveOptions {
    std::string file;
    std::string out;
    int ticks = 1000;
    int maxEvents = static_cast<int>(DEFAULT_EVENT_LIMIT);
    bool maxEventsGiven = false;
    std::vector<std::string> probes;
    std::vector<CClickRequest> clicks;
};

std::string Parse(const std::vector<std::string>& args, WaveOptions& options) {
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An option that comes last has no value and falls through to the branch for arguments
        // beginning with --, which reports it as incomplete.
        const bool hasValue = i + 1 < args.size();
        if (arg == "--ticks" && hasValue) {
            if (!ParseCount(args[++i], options.ticks)) {
                return "--ticks erwartet eine Zahl von 0 bis " + MaxCountText() + ".";
            }
        } else if (arg == "--max-events" && hasValue) {
            options.maxEventsGiven = true;
            if (!ParseCount(args[++i], options.maxEvents) || options.maxEvents == 0) {
                return "--max-events erwartet eine Zahl von 1 bis " + MaxCountText() + ".";
            }
        } else if (arg == "--probe" && hasValue) {
            // May be repeated; the order given here is the order in which Wave adds the probes to
            // the timeline.
            options.probes.push_back(args[++i]);
        } else if (arg == "--click" && hasValue) {
            if (!ParseClick(args[++i], options.clicks)) {
                return "--click erwartet ID@K mit K von 0 bis " + MaxCountText() + ".";
            }
        } else if (arg.rfind("--", 0) == 0) {
            return "Unbekannte oder unvollständige Option " + arg + ".";
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) {
        return "wave erwartet eine Datei und eine Ausgabedatei.";
    }
    if (options.probes.empty()) {
        return "wave erwartet mindestens ein --probe ID.";
    }
    options.file = positional[0];
    options.out = positional[1];
    return {};
}

// Room for every change the request can make (each probe at most once a step, and once more
// at the start), as far as half the memory allows; never less than the editor keeps.
std::size_t RingCapacity(std::size_t probes, int ticks) {
    // 2 probes over 1000 ticks want 2 * 1002 = 2004 changes: steps 0 to 1000 are 1001 samples,
    // plus the start. The cast comes before the addition so that the largest int cannot overflow.
    const std::size_t wanted = probes * (static_cast<std::size_t>(ticks) + 2);
    const std::size_t available = AvailableMemoryBytes();
    // The largest size_t is treated as no limit, so the wanted number is then used whole.
    const std::size_t fits = available == std::numeric_limits<std::size_t>::max()
                                 ? wanted
                                 : available / 2 / CWaveRecording::kBytesPerChange;
    return std::max(CWaveRecording::kDefaultCapacity, std::min(wanted, fits));
}

// The whole recording in one picture.
bool WriteDiagram(const CWaveTimeline& timeline, const std::string& path) {
    const CWaveView view =
        CWaveDiagram::WholeRecording(timeline, kPicturePlotWidth, kPictureMaxPixelsPerTick);
    // Size and drawing must share one view, or the rectangle would not fit what is drawn.
    const CSize size = CWaveDiagram::GetSize(timeline, view);
    const DrawFunction draw = [&](CDC& dc) { CWaveDiagram::Draw(&dc, timeline, view); };
    std::string problem;
    const std::string bytes =
        RenderPicture(CRect{0, 0, size.cx, size.cy}, draw, IsPngName(path), problem);
    // A problem text alone is not a failure: only empty bytes or a failed replacement of the file
    // make this return false.
    if (!problem.empty())
        std::cerr << "tavsim: " << problem << "\n";
    return !bytes.empty() && ReplaceFileContents(path, bytes);
}

}  // namespace

int Wave(const std::vector<std::string>& args) {
    WaveOptions options;
    if (const std::string error = Parse(args, options); !error.empty()) {
        return Usage(error);
    }
    const bool vcd = IsVcdName(options.out);
    // As export: an output of a kind that cannot be written is an unwritable output.
    if (!vcd && !IsSvgName(options.out) && !IsPngName(options.out)) {
        std::cerr << "tavsim: Die Datei " << options.out
                  << " kann nicht geschrieben werden (nur .svg, .png und .vcd).\n";
        return EXIT_UNWRITABLE;
    }
    // Declared before the simulator and the timeline, so the tree is destroyed after them; the
    // probes are raw pointers into it.
    std::unique_ptr<CComponent> tree;
    std::vector<CClick> clicks;
    int status = LoadClicked(options.file, options.clicks, tree, clicks);
    // A status can count as loaded and still matter later: LoadMemories receives it, and its
    // result is the exit code of a run that succeeds.
    if (!Loaded(status)) {
        return status;
    }
    CComponent* root = tree.get();
    status = LoadMemories(root, options.file, std::cerr, status);
    std::vector<CComponent*> probes;
    for (const std::string& id : options.probes) {
        CComponent* probe = FindComponent(root, id);
        if (probe == nullptr) {
            return EXIT_UNKNOWN_PROBE;
        }
        if (!CWaveProbe::CanProbe(probe)) {
            std::cerr << "tavsim: Das Bauteil " << id
                      << " kann nicht im Zeitdiagramm gezeigt werden.\n";
            return EXIT_UNKNOWN_PROBE;
        }
        probes.push_back(probe);
    }

    CSimulator sim;
    sim.SetEventLimit(EventLimitFor(options.maxEvents, options.maxEventsGiven));
    CWaveTimeline timeline(RingCapacity(probes.size(), options.ticks));
    // Declared outside the try block so that the handler can report the step reached.
    int k = 0;
    const int lastClick = LastClickTime(clicks, options.ticks);
    COscillationFinder finder;
    // Memory running out stops the simulation as the event limit does.
    try {
        // The initial simulation runs before the probes are added; a run stopped here ends with
        // nothing recorded.
        root->Simulate(&sim);
        if (StoppedByBudget(sim, 0)) {
            return EXIT_EVENT_BUDGET;
        }
        for (CComponent* probe : probes) {
            timeline.Add(probe, sim.GetTime());
        }
        // The same steps as run: the clicks of step K, the sample, then the step.
        for (; k <= options.ticks; ++k) {
            for (const CClick& click : clicks) {
                if (click.tick == k) {
                    PerformClick(click, &sim);
                }
            }
            timeline.Sample(sim.GetTime());
            if (k < options.ticks) {
                // The finder has to watch before the tick, since StoppedByBudget is given it right
                // after.
                finder.WatchNearLimit(sim);
                Tick(sim);
                if (StoppedByBudget(sim, k + 1, &finder)) {
                    return EXIT_EVENT_BUDGET;
                }
                KeepTimeForClicks(sim, lastClick, k + 1);
            }
        }
    } catch (const std::bad_alloc&) {
        sim.StopOutOfMemory();
        StoppedByBudget(sim, k);
        return EXIT_EVENT_BUDGET;
    }
    // Lost changes only bring a warning; the output is still written and the status stays as it
    // is.
    if (timeline.GetRecording().HasLostChanges()) {
        std::cerr << "tavsim: " << timeline.LostChangesText() << "\n";
    }
    const bool written = vcd ? timeline.SaveVcd(options.out) : WriteDiagram(timeline, options.out);
    if (!written) {
        std::cerr << "tavsim: Die Datei " << options.out << " kann nicht geschrieben werden.\n";
        return EXIT_UNWRITABLE;
    }
    return status;
}
