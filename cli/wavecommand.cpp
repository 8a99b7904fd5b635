#include "cli/wavecommand.h"

#include <algorithm>
#include <iostream>
#include <memory>

#include "cli/commandsupport.h"
#include "cli/picturerenderer.h"
#include "components/oscillationfinder.h"
#include "fileformat/picturename.h"
#include "fileformat/replacingfile.h"
#include "model/component.h"
#include "sim/simulator.h"
#include "timeline/simulationclick.h"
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
    std::vector<std::string> probes;
    std::vector<CClickRequest> clicks;
};

std::string Parse(const std::vector<std::string>& args, WaveOptions& options) {
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--ticks" && hasValue) {
            if (!ParseCount(args[++i], options.ticks)) {
                return "--ticks erwartet eine Zahl ab 0.";
            }
        } else if (arg == "--max-events" && hasValue) {
            if (!ParseCount(args[++i], options.maxEvents) || options.maxEvents == 0) {
                return "--max-events erwartet eine Zahl ab 1.";
            }
        } else if (arg == "--probe" && hasValue) {
            options.probes.push_back(args[++i]);
        } else if (arg == "--click" && hasValue) {
            if (!ParseClick(args[++i], options.clicks)) {
                return "--click erwartet ID@K.";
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

bool EndsWith(std::string text, const std::string& end) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The whole recording in one picture.
bool WriteDiagram(const CWaveTimeline& timeline, const std::string& path) {
    const CWaveView view =
        CWaveDiagram::WholeRecording(timeline, kPicturePlotWidth, kPictureMaxPixelsPerTick);
    const CSize size = CWaveDiagram::GetSize(timeline, view);
    const DrawFunction draw = [&](CDC& dc) { CWaveDiagram::Draw(&dc, timeline, view); };
    if (!IsPngName(path) && !IsSvgName(path))
        return false;
    std::string problem;
    const std::string bytes =
        RenderPicture(CRect{0, 0, size.cx, size.cy}, draw, IsPngName(path), problem);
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
    const bool vcd = EndsWith(options.out, ".vcd");
    if (!vcd && !EndsWith(options.out, ".svg") && !EndsWith(options.out, ".png")) {
        return Usage("wave schreibt nur .svg, .png und .vcd.");
    }
    std::unique_ptr<CComponent> tree;
    std::vector<std::pair<CComponent*, int>> clicks;
    const int status = LoadClicked(options.file, options.clicks, tree, clicks);
    if (!Loaded(status)) {
        return status;
    }
    CComponent* root = tree.get();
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
    sim.SetEventLimit(static_cast<std::size_t>(options.maxEvents));
    root->Simulate(&sim);
    if (StoppedByBudget(sim, 0)) {
        return EXIT_EVENT_BUDGET;
    }
    COscillationFinder finder;
    CWaveTimeline timeline;
    for (CComponent* probe : probes) {
        timeline.Add(probe, sim.GetTime());
    }
    // The same steps as run: the clicks of step K, the sample, then the step.
    for (int k = 0; k <= options.ticks; ++k) {
        for (const auto& [target, tick] : clicks) {
            if (tick == k) {
                ClickWhileSimulating(target, &sim);
            }
        }
        timeline.Sample(sim.GetTime());
        if (k < options.ticks) {
            finder.WatchNearLimit(sim);
            Tick(sim);
            if (StoppedByBudget(sim, k + 1, &finder)) {
                return EXIT_EVENT_BUDGET;
            }
        }
    }
    const bool written = vcd ? timeline.SaveVcd(options.out) : WriteDiagram(timeline, options.out);
    if (!written) {
        std::cerr << "tavsim: Die Datei " << options.out << " kann nicht geschrieben werden.\n";
        return EXIT_UNWRITABLE;
    }
    return status;
}
