// tavsim: reads, checks, saves, simulates and draws circuit files without a window.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "cli/analyzecommand.h"
#include "cli/commandsupport.h"
#include "cli/pictureexport.h"
#include "cli/tablecommand.h"
#include "cli/testcommand.h"
#include "cli/vcdportsampler.h"
#include "cli/wavecommand.h"
#include "components/circuitdump.h"
#include "components/complexcomponent.h"
#include "components/oscillationfinder.h"
#include "components/simimage.h"
#include "fileformat/replacingfile.h"
#include "fileformat/textfile.h"
#include "model/commandids.h"
#include "model/xmlwriter.h"
#include "sim/simulator.h"

namespace {

// The process ends right after a command: freeing a tree of a million heap blocks one by one
// would cost as much as a fifth of reading it, so the trees stay reachable here until exit.
void KeepUntilExit(std::unique_ptr<CComponent>& tree) {
    // The vector itself is allocated and never deleted, so no static destructor walks it at exit,
    // and its entries keep the trees reachable through a live pointer until the process ends.
    static auto* const kept = new std::vector<CComponent*>;
    // An empty pointer, as left by a load that produced no tree, is skipped. Otherwise release()
    // empties the caller's pointer, so a caller that still needs the tree must take its raw
    // pointer before this call.
    if (tree) {
        kept->push_back(tree.release());
    }
}

// Adjacent literals join into one string. Defaults and exit codes are written out here by hand,
// for example the 1000 ticks that RunOptions sets, so a change to one of them has to be made in
// this text too.
const char kHelp[] =
    "Aufruf: tavsim BEFEHL [ARGUMENTE]\n"
    "\n"
    "Liest, prüft, speichert, simuliert und zeichnet Schaltungsdateien (.tvx, .ic) ohne "
    "Fenster.\n"
    "\n"
    "Befehle:\n"
    "  check DATEI\n"
    "      Liest DATEI wie der Editor beim Öffnen und gibt die Lesefehler aus.\n"
    "  save EIN AUS\n"
    "      Liest EIN und schreibt die ganze Schaltung neu nach AUS, wie der Editor\n"
    "      speichert. AUS \"-\" schreibt auf die Standardausgabe.\n"
    "  run DATEI [--ticks N] [--click ID@K]... [--dump-at K]... [--vcd AUS.vcd|-] [--stats]\n"
    "      [--max-events N]\n"
    "      Simuliert die oberste Ebene N Schritte lang (Vorgabe 1000).\n"
    "      --click ID@K   klickt zur Simulationszeit K auf das Bauteil ID (die Zeit der\n"
    "                     Zeitachse von wave und der Zustände; bis dahin läuft die Zeit\n"
    "                     auch ohne ausstehende Ereignisse weiter)\n"
    "      --click NAME=WERT@K\n"
    "                     setzt zur Simulationszeit K die Schalterreihe NAME (Name oder\n"
    "                     Kennung) auf WERT: dezimal, 0x1F oder 0b0101\n"
    "      --dump-at K    gibt den Zustand nach K Schritten aus (ohne: nach dem letzten)\n"
    "      --vcd AUS.vcd  schreibt den Verlauf als Value Change Dump (\"-\": auf die\n"
    "                     Standardausgabe, die Zustände dann auf die Standardfehlerausgabe)\n"
    "      --stats        meldet die zugestellten Ereignisse und ihre Rate auf stderr\n"
    "      --max-events N höchstens N ausstehende Ereignisse (Vorgabe 16777216); darüber\n"
    "                     hält die Simulation an. Mehr, als der Arbeitsspeicher hält (die\n"
    "                     Hälfte des freien Speichers, 64 Bytes je Ereignis), wird mit einem\n"
    "                     Hinweis gesenkt.\n"
    "      Busse stehen im Zustand hexadezimal (out=0x1F), im Value Change Dump als\n"
    "      Vektor ihrer Bits (0, 1, x, z).\n"
    "      Speicher mit \"Beim Start laden\" lesen ihre Datei (relativ zum Ordner von\n"
    "      DATEI) vor dem ersten Schritt, auch bei wave, export --ticks und test; eine\n"
    "      fehlende oder fehlerhafte Datei wird mit Zeile gemeldet (Rückgabewert 1).\n"
    "      Zahlen (N, K) reichen bis 999999999. ID ist die Kennung eines Bauteils (#5)\n"
    "      oder sein Name; eine Kennung geht vor, ein Name mehrerer Bauteile wird mit\n"
    "      ihren Kennungen abgelehnt.\n"
    "  export DATEI AUS.png|AUS.svg [--ticks N] [--grid] [--max-events N]\n"
    "      Zeichnet die oberste Ebene wie der Editor, auf Wunsch nach N Schritten\n"
    "      Simulation und mit Gitternetz (in SVG als Muster).\n"
    "  test TABELLE DATEI [DATEI...] [--junit AUS.xml|-] [--jobs N] [--gradescope AUS]\n"
    "       [--json AUS.json] [--report AUS.html] [--timeout S] [--similar]\n"
    "      Prüft jede DATEI (.tvx oder .ic) gegen die Testtabelle (.tvt): meldet jede\n"
    "      abweichende Zeile mit Eingängen, erwarteten und gesehenen Werten und je Datei,\n"
    "      wie viele Zeilen bestanden (mit Gruppen und Punkten in der Tabelle auch die\n"
    "      Punkte).\n"
    "      Eine Busspalte nennt ihre Breite im Kopf (Daten[8]); ihre Werte stehen\n"
    "      dezimal, als 0x1F oder 0b0101, bei Ausgängen auch x für einen beliebigen Wert\n"
    "      oder beliebige Ziffern (0x1x, 0b10x1).\n"
    "      --junit AUS.xml    schreibt die Ergebnisse als JUnit-XML (ein Testfall je Zeile,\n"
    "                         mit Gruppen einer je Gruppe; \"-\": auf die Standardausgabe,\n"
    "                         die Zeilen dann auf die Standardfehlerausgabe)\n"
    "      --jobs N           verteilt die Dateien auf N Prozesse\n"
    "      --gradescope AUS   schreibt results.json für Gradescope; bei mehreren Dateien\n"
    "                         ist AUS ein Ordner mit NAME.json je Abgabe NAME.tvx\n"
    "      --json AUS.json    schreibt alle Dateien, Gruppen und Zeilen als JSON\n"
    "      --report AUS.html  schreibt eine Seite mit Punkten, Zeilen und Bild je Datei\n"
    "      --timeout S        bricht die Prüfung einer Datei nach S Sekunden ab\n"
    "      --similar          nennt Abgaben mit gleicher Schaltung (bis auf Lage, Namen\n"
    "                         und Reihenfolge der Bauteile)\n"
    "  table DATEI [--inputs A,B,...] [--outputs S,C,...]\n"
    "      Gibt die vollständige Wahrheitstabelle im Tabellenformat aus (höchstens 16\n"
    "      Eingänge; ohne Angabe alle benannten Schalter und alle benannten LEDs,\n"
    "      Anzeigen und Ausgangspins der obersten Ebene). Ein Bus zählt mit seinen Bits\n"
    "      und steht hexadezimal in seiner Spalte (Daten[8] mit 0x1F).\n"
    "  wave DATEI AUS.svg|AUS.png|AUS.vcd --probe ID [--probe ID]... [--ticks N]\n"
    "       [--click ID@K]... [--max-events N]\n"
    "      Simuliert wie run und zeichnet das Zeitdiagramm der Bauteile ID (Kennung\n"
    "      oder Name wie bei run; Schalter, Takte, LEDs, Pins, Gatter, Leitungen,\n"
    "      Anzeigen); seine Zeitachse ist die Simulationszeit, in der --click zählt.\n"
    "      Jede Änderung bleibt erhalten, soweit der Arbeitsspeicher reicht; sonst sagen\n"
    "      die Standardfehlerausgabe und ein Kommentar der VCD-Datei, ab wann die\n"
    "      Aufzeichnung vollständig ist.\n"
    "  analyze DATEI|TABELLE [--cnf] [--shared] [--inputs A,B,...] [--outputs Y,...]\n"
    "      Gibt je Ausgang einer Schaltung (Wahrheitstabelle wie bei table) oder einer\n"
    "      Tabelle (.tvt, fehlende Zeilen gelten als beliebig) die minimale Form aus:\n"
    "      NAME = AUSDRUCK mit !, &, | und Klammern, 0 oder 1 für Konstanten. Exakt\n"
    "      (die wenigsten Terme, dann die wenigsten Literale) bis 12 Eingänge; darüber,\n"
    "      bis 20, heuristisch, was auf stderr gemeldet wird. Ein Bus ist je Bit eine\n"
    "      Variable NAME[i], das höchste Bit zuerst (\"Y[0]\" = !\"A[0]\").\n"
    "      --cnf     konjunktive statt disjunktive Form\n"
    "      --shared  Terme mehrerer Ausgänge gemeinsam nutzen (zählen einmal)\n"
    "  build QUELLE AUS.tvx [--nand|--nor]\n"
    "      Baut aus einer Tabelle (.tvt) oder einer Datei mit Zeilen NAME = AUSDRUCK\n"
    "      eine Schaltung: benannte Schalter links, Gatter in Spalten, benannte LEDs\n"
    "      rechts; sie wird vor dem Schreiben gegen die Tabelle geprüft (bis 12\n"
    "      Eingänge). --nand nur NAND-Gatter, --nor nur NOR-Gatter.\n"
    "  --help\n"
    "      Zeigt diese Hilfe.\n"
    "\n"
    "Rückgabewerte:\n"
    "  0   ohne Fehler\n"
    "  1   mit Lesefehlern (die Schaltung wurde soweit möglich gelesen); analyze,\n"
    "      build: Fehler in Tabelle oder Ausdrücken (nichts geschrieben)\n"
    "  2   keine Schaltungsdatei\n"
    "  3   Datei nicht lesbar (mit dem Grund, etwa ein Pfad, der sich nicht auflösen lässt)\n"
    "  4   Ausgabe nicht schreibbar (Datei, Bild, Standardausgabe oder -fehlerausgabe;\n"
    "      eine alte Datei bleibt unverändert), Ausgabeart unbekannt oder Bild zu groß\n"
    "  5   unbekannte Bauteil-Kennung oder unbekannter (bei --click auch mehrdeutiger)\n"
    "      Name\n"
    "  6   Simulation wegen zu vieler ausstehender Ereignisse oder Speichermangels\n"
    "      angehalten\n"
    "  7   eine Zeile der Testtabelle nicht bestanden (oder eine Regel der Tabelle\n"
    "      verletzt oder die Zeit von --timeout überschritten)\n"
    "  8   wave: unbekannte, mehrdeutige oder nicht darstellbare Kennung (oder Name) bei\n"
    "      --probe\n"
    "  64  falscher Aufruf (auch table mit mehr als 16 Eingängen oder einer Spalte zweimal,\n"
    "      --click mit einem Wert für ein Bauteil, das keine Schalterreihe ist, oder einem\n"
    "      Wert, der nicht in ihre Breite passt)\n";

// The read errors are the result of this command, so they go to standard output, while save, run
// and export send theirs to standard error. The status from Load becomes the exit code unchanged.
int Check(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        return Usage("check erwartet genau eine Datei.");
    }
    std::unique_ptr<CComponent> root;
    const int status = Load(args[0], std::cout, root);
    // Called whatever the status is, because KeepUntilExit copes with a load that left no tree.
    KeepUntilExit(root);
    return status;
}

int Save(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        return Usage("save erwartet eine Eingabe- und eine Ausgabedatei.");
    }
    std::unique_ptr<CComponent> root;
    // Messages go to standard error because standard output may carry the circuit itself when the
    // target is "-".
    const int status = Load(args[0], std::cerr, root);
    if (!Loaded(status)) {
        return status;
    }
    // The raw pointer has to be taken first: KeepUntilExit releases root, and root.get() would be
    // null afterwards.
    CComponent* const tree = root.get();
    KeepUntilExit(root);
    const std::string text = DocumentToXml(tree);
    if (args[1] == "-") {
        // No check for a failed write is needed at this point, since main passes the returned
        // status through CheckStandardOutput, which flushes and tests the stream.
        std::cout << text;
        return status;
    }
    if (!WriteTextFile(args[1], text)) {
        std::cerr << "tavsim: Die Datei " << args[1] << " kann nicht geschrieben werden.\n";
        return EXIT_UNWRITABLE;
    }
    // The load status is returned rather than 0, so a circuit that was read with errors is still
    // written but the caller learns about them from the exit code.
    return status;
}

// Shared by run and export. ParseRunOptions accepts clicks, dumps, vcd and stats only for run, and
// picture and grid only for export; the fields of the other command keep their defaults.
struct RunOptions {
    std::string file;
    int ticks = 1000;
    // Lets export tell an explicit --ticks from the default of 1000: without the option it draws
    // the circuit unsimulated, while --ticks 0 still starts the simulation and runs no step.
    bool ticksGiven = false;
    // Requests as parsed from the command line, before any tree exists; LoadClicked later turns
    // them into CClick entries that belong to the loaded circuit.
    std::vector<CClickRequest> clicks;
    // Step counts in the order given, neither sorted nor freed of duplicates: the same K given
    // twice prints twice, and a K above ticks is not reached and prints nothing.
    std::vector<int> dumps;
    // Empty means no dump is wanted, and "-" means standard output.
    std::string vcd;
    bool stats = false;
    int maxEvents = static_cast<int>(DEFAULT_EVENT_LIMIT);
    // Handed to EventLimitFor together with the number, so that it can tell a limit the user asked
    // for from the default.
    bool maxEventsGiven = false;
    std::string picture;
    bool grid = false;
};

// Parses the options of run and export; returns an error message or empty.
std::string ParseRunOptions(const std::vector<std::string>& args, bool exporting,
                            RunOptions& options) {
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An option that needs a value but stands last fails its own branch and ends in the "--"
        // branch below. With the arguments "a.tvx --ticks", i is 1 and 2 < 2 is false, so --ticks
        // is reported as unknown or incomplete.
        const bool hasValue = i + 1 < args.size();
        if (arg == "--ticks" && hasValue) {
            // The increment consumes the value, so the loop does not see it again as an option or
            // a file name. This holds for each option here that takes a value.
            if (!ParseCount(args[++i], options.ticks)) {
                return "--ticks erwartet eine Zahl von 0 bis " + MaxCountText() + ".";
            }
            options.ticksGiven = true;
        } else if (arg == "--max-events" && hasValue) {
            options.maxEventsGiven = true;
            // ParseCount accepts 0, which is a valid tick count but not a valid event limit, so
            // zero is refused separately.
            if (!ParseCount(args[++i], options.maxEvents) || options.maxEvents == 0) {
                return "--max-events erwartet eine Zahl von 1 bis " + MaxCountText() + ".";
            }
        } else if (arg == "--grid" && exporting) {
            // The test of exporting in this and the following conditions makes an option of the
            // other command fall through to the "unknown option" message instead of being silently
            // ignored.
            options.grid = true;
        } else if (arg == "--click" && hasValue && !exporting) {
            if (!ParseClick(args[++i], options.clicks)) {
                return "--click erwartet ID@K mit K von 0 bis " + MaxCountText() + ".";
            }
        } else if (arg == "--dump-at" && hasValue && !exporting) {
            int tick = 0;
            if (!ParseCount(args[++i], tick)) {
                return "--dump-at erwartet eine Zahl von 0 bis " + MaxCountText() + ".";
            }
            options.dumps.push_back(tick);
        } else if (arg == "--vcd" && hasValue && !exporting) {
            // The next argument is taken as it stands, even if it begins with dashes: "--vcd
            // --stats" names a file "--stats" and does not switch the statistics on.
            options.vcd = args[++i];
        } else if (arg == "--stats" && !exporting) {
            options.stats = true;
        } else if (arg.rfind("--", 0) == 0) {
            // rfind with position 0 can match only at the start, which makes it a prefix test. It
            // must come after the known options, and it keeps a mistyped one from being counted as
            // a file name.
            return "Unbekannte oder unvollständige Option " + arg + ".";
        } else {
            positional.push_back(arg);
        }
    }
    // The count must match exactly, which also guarantees that the indices 0 and 1 used below
    // exist.
    if (positional.size() != (exporting ? 2u : 1u)) {
        return exporting ? "export erwartet eine Datei und ein Bild." : "run erwartet eine Datei.";
    }
    options.file = positional[0];
    if (exporting) {
        options.picture = positional[1];
    }
    return {};
}

// A simulator with the limit of the options; the caller starts the circuit.
std::unique_ptr<CSimulator> NewSimulator(const RunOptions& options) {
    auto sim = std::make_unique<CSimulator>();
    // The limit is set before the simulator is handed out, so it already applies when the caller's
    // image queues the first events.
    sim->SetEventLimit(EventLimitFor(options.maxEvents, options.maxEventsGiven));
    return sim;
}

int Run(const std::vector<std::string>& args) {
    RunOptions options;
    if (const std::string error = ParseRunOptions(args, false, options); !error.empty()) {
        return Usage(error);
    }
    std::unique_ptr<CComponent> tree;
    std::vector<CClick> clicks;
    // The clicks are resolved together with the load, so a click on an unknown component ends the
    // command before an output file is opened or a step is simulated.
    int status = LoadClicked(options.file, options.clicks, tree, clicks);
    if (!Loaded(status)) {
        return status;
    }
    CComponent* root = tree.get();
    KeepUntilExit(tree);
    // The status is passed in and replaced by the result, and it is not tested again here: the
    // simulation goes on after a memory file failed to load, and the exit code reports it at the
    // end.
    status = LoadMemories(root, options.file, std::cerr, status);
    if (options.dumps.empty()) {
        // Without --dump-at the state is printed once, after the last step; with the default
        // options that makes the list {1000}.
        options.dumps.push_back(options.ticks);
    }
    // The dump streams into its file, which replaces an old one only when it is whole. "-" is
    // standard output, as for save; the state dumps then go to standard error.
    const bool vcdToStdout = options.vcd == "-";
    std::ostream& dumpOut = vcdToStdout ? std::cerr : std::cout;
    // These three build on each other: the stream writes into the file's buffer and the sampler
    // writes to the stream. Locals are destroyed in reverse order, so keep the file first and the
    // sampler last.
    std::optional<CReplacingFile> vcdFile;
    std::optional<std::ostream> vcdOut;
    std::unique_ptr<CVcdPortSampler> vcd;
    if (vcdToStdout) {
        vcd = std::make_unique<CVcdPortSampler>(std::cout, root);
    } else if (!options.vcd.empty()) {
        vcdFile.emplace(options.vcd);
        // Tested before the simulation starts, so a path that cannot be written fails at once and
        // not after a long run.
        if (!vcdFile->IsOpen()) {
            std::cerr << "tavsim: Die Datei " << options.vcd << " kann nicht geschrieben werden.\n";
            return EXIT_UNWRITABLE;
        }
        vcdOut.emplace(&*vcdFile);
        vcd = std::make_unique<CVcdPortSampler>(*vcdOut, root);
    }

    // The simulator, k and the finder are declared outside the try block because the handler and
    // the statistics below still need the simulator, and the handler reports the step reached.
    std::unique_ptr<CSimulator> simulator = NewSimulator(options);
    CSimulator& sim = *simulator;
    // Starts from the load status, so a run that goes well still returns the code for read errors,
    // and only a stopped simulation replaces it.
    int result = status;
    // Only the ticks are timed: dumps and samples are output, not simulation.
    std::chrono::steady_clock::duration ticking{};
    int k = 0;
    const int lastClick = LastClickTime(clicks, options.ticks);
    COscillationFinder finder;
    // Memory running out stops the simulation as the event limit does, keeping what was
    // written; tavsim itself goes on to report it.
    try {
        const CSimImage image(root);
        image.Simulate(&sim);
        // Each pass handles one stopping point in a fixed order: dumps, clicks, sample, then the
        // run to the next point. A dump at K is therefore printed before the clicks of K are
        // performed, and the VCD sample of K is taken after them. With 0 ticks there is one pass
        // and no run.
        for (; k <= options.ticks;) {
            // Checked before anything is printed, so a simulation that was stopped during the
            // previous run does not produce a dump for this step.
            if (StoppedByBudget(sim, k, &finder, &image)) {
                result = EXIT_EVENT_BUDGET;
                break;
            }
            for (const int dump : options.dumps) {
                if (dump == k) {
                    CCircuitDump::Dump(root, sim, k, dumpOut);
                }
            }
            for (const CClick& click : clicks) {
                if (click.tick == k) {
                    PerformClick(click, &sim);
                }
            }
            // Clicks act on the simulator too and can add events, so the limit is checked again
            // before the state is sampled.
            if (StoppedByBudget(sim, k, &finder, &image)) {
                result = EXIT_EVENT_BUDGET;
                break;
            }
            if (vcd) {
                // The sample is stamped with the simulator's own time and not with the step
                // counter k.
                vcd->Sample(sim.GetTime());
            }
            // The last step gets its dumps, clicks and sample first, then the loop ends here.
            // Without this break, next would be k + 1 with a VCD and run one step too many, or
            // equal to k without one and ask for a run of no steps.
            if (k == options.ticks) {
                break;
            }
            // Up to the next step that prints, clicks or samples, in one run of the simulator.
            int next = vcd ? k + 1 : options.ticks;
            // Only points after k count, since those at k were handled above. Without a VCD, with
            // 100 ticks, a dump at 40 and a click at 25, next falls from 100 to 40 to 25; the runs
            // are then 25, 15 and 60 steps long.
            for (const int dump : options.dumps) {
                if (dump > k && dump < next) {
                    next = dump;
                }
            }
            for (const CClick& click : clicks) {
                if (click.tick > k && click.tick < next) {
                    next = click.tick;
                }
            }
            const auto start = std::chrono::steady_clock::now();
            // k grows by the count that RunWatched returns and is not set to next, because a run
            // can end early; the check at the top of the loop then ends the simulation. If the run
            // throws, k keeps the value from before it.
            k += RunWatched(sim, next - k, finder, &image);
            ticking += std::chrono::steady_clock::now() - start;
            KeepTimeForClicks(sim, lastClick, k);
        }
    } catch (const std::bad_alloc&) {
        // Marks the simulator as stopped first, so that the StoppedByBudget call after it has
        // something to report. The image was destroyed when the exception left the try block,
        // which is why neither it nor the finder is passed here.
        sim.StopOutOfMemory();
        StoppedByBudget(sim, k);
        result = EXIT_EVENT_BUDGET;
    }
    if (options.stats) {
        // Events per millisecond divided by 1000 are millions per second: 5,000,000 events in 250
        // ms give 20,000 per ms, printed as 20.00. The test for ms > 0 below avoids dividing by
        // zero when no step was timed.
        const double ms = std::chrono::duration<double, std::milli>(ticking).count();
        char line[160];
        std::snprintf(line, sizeof line,
                      "tavsim: %llu Ereignisse in %d Schritten, %.1f ms, %.2f Mio. je Sekunde\n",
                      static_cast<unsigned long long>(sim.GetDeliveredCount()), options.ticks, ms,
                      ms > 0 ? static_cast<double>(sim.GetDeliveredCount()) / ms / 1000.0 : 0.0);
        std::cerr << line;
    }
    // Also reached after a stopped simulation, so the dump up to that point is kept. A stream that
    // already failed skips Commit, which leaves an old file in place, and the code for unwritable
    // output then replaces the result.
    if (vcdFile) {
        if (!*vcdOut || !vcdFile->Commit()) {
            std::cerr << "tavsim: Die Datei " << options.vcd << " kann nicht geschrieben werden.\n";
            return EXIT_UNWRITABLE;
        }
    }
    return result;
}

int Export(const std::vector<std::string>& args) {
    RunOptions options;
    if (const std::string error = ParseRunOptions(args, true, options); !error.empty()) {
        return Usage(error);
    }
    std::unique_ptr<CComponent> root;
    int status = Load(options.file, std::cerr, root);
    if (!Loaded(status)) {
        return status;
    }
    // ExportPicture walks the children of the level, so the root from Load has to be a
    // CComplexComponent; the cast itself does not check this.
    auto* level = static_cast<CComplexComponent*>(root.get());
    KeepUntilExit(root);
    // Memory files are loaded only for a simulation. The image and the simulator end with this
    // block, so the picture is drawn from the component tree alone.
    if (options.ticksGiven) {
        status = LoadMemories(level, options.file, std::cerr, status);
        std::unique_ptr<CSimulator> sim = NewSimulator(options);
        int ticks = 0;
        COscillationFinder finder;
        bool stopped = false;
        try {
            const CSimImage image(level);
            image.Simulate(sim.get());
            // One run covers all steps, since export has no dumps, clicks or samples to stop for.
            ticks = RunWatched(*sim, options.ticks, finder, &image);
            // Where it ran away is read while the image still stands for its cells.
            stopped = StoppedByBudget(*sim, ticks, &finder, &image);
        } catch (const std::bad_alloc&) {
            sim->StopOutOfMemory();
            stopped = StoppedByBudget(*sim, ticks);
        }
        // A stopped simulation ends the command before drawing, so no picture is written and an
        // old file stays as it was.
        if (stopped) {
            return EXIT_EVENT_BUDGET;
        }
    }
    // A non-empty text is the reason for the failure. An unknown extension, an area too large to
    // draw, a drawing module that cannot be loaded and a failed write all arrive this way and
    // share one exit code.
    if (const std::string error = ExportPicture(level, options.picture, options.grid);
        !error.empty()) {
        std::cerr << "tavsim: " << error << "\n";
        return EXIT_UNWRITABLE;
    }
    return status;
}

// Output lost on the way to standard output (a full disk, a closed pipe) is a failure like an
// unwritable file, so it is checked once everything is written.
int CheckStandardOutput(int status) {
    // Two layers are tested: flushing std::cout hands its data on, fflush pushes out what the C
    // library still buffers, and ferror finds an error left by an earlier write. A failure here
    // replaces any status, even that of a command that had already failed.
    std::cout.flush();
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::cerr << "tavsim: Die Standardausgabe kann nicht geschrieben werden.\n";
        return EXIT_UNWRITABLE;
    }
    // Messages lost on standard error (--stats into a full disk) fail a run that went well;
    // a command that failed already keeps its own code.
    std::cerr.flush();
    // No message is printed, since the stream that would carry it is the one that failed.
    if ((!std::cerr || std::fflush(stderr) != 0 || std::ferror(stderr)) && Loaded(status)) {
        return EXIT_UNWRITABLE;
    }
    return status;
}

int Command(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        return Usage("Kein Befehl angegeben.");
    }
    // This must be a copy: erasing the first element moves the others forward, and a reference
    // would then name the first argument. After the erase, each command finds its own arguments
    // starting at index 0.
    const std::string command = args.front();
    args.erase(args.begin());
    if (command == "--help" || command == "-h" || command == "help") {
        // Help that was asked for is regular output with code 0; a missing or unknown command goes
        // through Usage instead.
        std::cout << kHelp;
        return 0;
    }
    if (command == "check") {
        return Check(args);
    }
    if (command == "save") {
        return Save(args);
    }
    if (command == "run") {
        return Run(args);
    }
    if (command == "export") {
        return Export(args);
    }
    if (command == "test") {
        return TestCommand(args);
    }
    if (command == "table") {
        return TableCommand(args);
    }
    if (command == "wave") {
        return Wave(args);
    }
    if (command == "analyze") {
        return AnalyzeCommand(args);
    }
    if (command == "build") {
        return BuildCommand(args);
    }
    return Usage("Unbekannter Befehl " + command + ".");
}

}  // namespace

// Commands return their exit code instead of ending the process, so that the output check runs
// last, after everything including usage errors has been written.
int main(int argc, char** argv) {
    return CheckStandardOutput(Command(argc, argv));
}
