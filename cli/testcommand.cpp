/*
 * Checks circuit files against one test table and reports the results as text lines and, if asked,
 * as JUnit XML, JSON, HTML and Gradescope files. TestCommand parses the options, reads the table
 * once and hands each file to TestFile, either in turn or in forked workers. TestFile returns an
 * Outcome of counts and text pieces, which a worker passes back through a temporary file.
 * TestCommand then joins the pieces in file order, whatever the number of jobs, and returns the
 * gravest status unless an output file could not be written.
 */
#include "cli/testcommand.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>

#include "cli/commandsupport.h"
#include "cli/svgdc.h"
#include "components/complexcomponent.h"
#include "fileformat/replacingfile.h"
#include "fileformat/textfile.h"
#include "fileformat/xmltext.h"
#include "sim/simulator.h"
#include "testing/circuitsignature.h"
#include "testing/grader.h"
#include "testing/gradereport.h"
#include "testing/icharness.h"
#include "testing/openinputs.h"
#include "testing/testrunner.h"
#include "testing/testtablereader.h"

namespace {

// What the options ask of each file, so that a worker makes only the pieces wanted.
struct Wanted {
    // The table file's name without directory and extension.
    std::string tableName;
    bool json = false;
    bool report = false;
    bool similar = false;
    // In seconds; 0 means that --timeout was not given, since the option itself refuses values
    // below 1.
    int timeout = 0;
    std::size_t eventLimit = DEFAULT_EVENT_LIMIT;
};

// What checking one file gave; plain data so that a worker process can hand it back.
struct Outcome {
    int status = 0;  // the read's status, or EXIT_ROW_FAILED
    // Table rows while TestFile works; at its end this becomes the number of JUnit cases without
    // the error case.
    int rows = 0;
    int failures = 0;
    int errors = 0;  // 1 when the file could not be checked at all
    // The pieces of output, each joined in file order by the parent.
    enum { OUT, ERR, JUNIT, GRADESCOPE, JSON, HTML, SIGNATURE, TEXTS };
    // WriteOutcome and ReadOutcome loop over the whole array, so a new piece named before TEXTS is
    // carried between processes without further changes.
    std::string texts[TEXTS];
};

std::string TestCase(const std::string& file, const std::string& name, const std::string& fault,
                     const char* kind) {
    std::string xml = "  <testcase classname=\"" + XmlEscapeAnsi(file) + "\" name=\"" +
                      XmlEscapeAnsi(name) + "\"";
    // An empty fault makes a passed case. Otherwise kind becomes the name of the child element,
    // "failure" or "error" in the calls below.
    if (fault.empty()) {
        return xml + "/>\n";
    }
    return xml + ">\n   <" + kind + " message=\"" + XmlEscapeAnsi(fault) + "\"/>\n  </testcase>\n";
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

bool IsIcName(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".ic";
}

// A table with headings reports one case per group; one without, one case per row as always.
bool HasHeadings(const CTestTable& table) {
    return std::any_of(table.m_groups.begin(), table.m_groups.end(),
                       [](const CTestGroup& group) { return !group.name.empty(); });
}

std::string JunitCases(const CTestTable& table, const CFileGrade& grade) {
    const std::string& path = grade.path;
    std::string cases;
    // Messages about the whole file go into the cases below, since they belong to no single row.
    const std::string faults = Joined(grade.messages);
    if (HasHeadings(table)) {
        for (const CGradedGroup& group : grade.groups) {
            std::string fault = faults;
            bool failed = false;
            for (const CGradedRow& row : group.rows) {
                // Rows count as failed here only if the grade was really checked; otherwise the
                // file's messages alone explain the case.
                if (grade.checked && !row.passed) {
                    fault += gradereport::RowLine(grade, row) + "\n";
                    failed = true;
                }
            }
            // The group's own message is added only after a failed row, so a passed group stays
            // without a fault.
            if (failed && !group.message.empty()) {
                fault += group.message + "\n";
            }
            // Every part ends with a line end, and the last one should not close the message
            // attribute.
            while (!fault.empty() && fault.back() == '\n') {
                fault.pop_back();
            }
            cases += TestCase(path, group.name, fault, "failure");
        }
        return cases;
    }
    for (const CGradedGroup& group : grade.groups) {
        for (const CGradedRow& row : group.rows) {
            std::string fault = faults;
            // A failed row of a checked circuit shows its own fault in place of the file's
            // messages.
            if (grade.checked && !row.passed) {
                fault = gradereport::RowFault(grade, row);
            }
            cases += TestCase(path, gradereport::RowName(grade, row), fault, "failure");
        }
    }
    return cases;
}

// Writes the report through the atomic path, quietly: the caller says what failed.
bool WriteQuietly(const std::string& path, const std::string& text) {
    // The braces matter: with parentheses this line would declare a function.
    CReplacingFile file{std::filesystem::path(path)};
    std::ostream out(&file);
    out << text;
    // The order keeps a broken text from replacing the target: Commit is reached only if the file
    // opened and the stream took the text.
    return file.IsOpen() && out && file.Commit();
}

// `gradescope` names the file for this submission's results, written here so that the
// processes share the cost of making each file durable; a failure leaves its name in the
// outcome.
Outcome TestFile(const CTestTable& table, const Wanted& wanted, const std::string& path,
                 const std::string& gradescope) {
    // The clock starts before loading, and GradeCircuit gets this moment together with the
    // timeout.
    const auto start = std::chrono::steady_clock::now();
    Outcome outcome;
    std::string* texts = outcome.texts;
    outcome.rows = static_cast<int>(table.m_rows.size());
    // The loader reports on standard error; the report is kept to print it in file order.
    std::ostringstream err;
    std::ostringstream readErrors;
    // From here until the buffer is put back, whatever is written to std::cerr lands in err.
    // Leaving the function in between would keep std::cerr pointing at a buffer that no longer
    // exists.
    std::streambuf* const saved = std::cerr.rdbuf(err.rdbuf());
    std::unique_ptr<CComponent> root;
    outcome.status = Load(path, readErrors, root);
    if (Loaded(outcome.status)) {
        // The lines are marked with the file below, as the reader's are.
        std::ostringstream memories;
        outcome.status = LoadMemories(root.get(), path, memories, outcome.status);
        std::istringstream lines(memories.str());
        // Cuts the first eight characters, the length of "tavsim: ", so each line must be at least
        // that long.
        for (std::string line; std::getline(lines, line);) readErrors << line.substr(8) << "\n";
    }
    std::cerr.rdbuf(saved);
    const std::string prefix = path + ": ";
    // Among many files, each reader error line says which file it is about.
    std::istringstream lines(readErrors.str());
    for (std::string line; std::getline(lines, line);) {
        err << prefix << line << "\n";
    }
    texts[Outcome::ERR] = err.str();
    CFileGrade grade;
    std::string svg;
    // No circuit could be loaded. The file then counts as one error with no rows, instead of as a
    // table full of failed rows. A grade is still made, because the other reports list this file
    // too.
    if (outcome.status != 0 && outcome.status != EXIT_READ_ERRORS) {
        outcome.rows = 0;
        outcome.errors = 1;
        texts[Outcome::OUT] = prefix + "nicht geprüft\n";
        std::string reason = texts[Outcome::ERR];
        while (!reason.empty() && reason.back() == '\n') {
            reason.pop_back();
        }
        texts[Outcome::JUNIT] = TestCase(path, "Datei lesen", reason, "error");
        // The student reads why, without the program's name in front.
        grade = UncheckedGrade(table, wanted.tableName, path,
                               reason.rfind("tavsim: ", 0) == 0 ? reason.substr(8) : reason);
    } else {
        auto* level = static_cast<CComplexComponent*>(root.get());
        // The circuit that is drawn can differ from the one that is graded: for an .ic file the
        // picture shows the component inside.
        CComplexComponent* drawn = level;
        if (wanted.similar) {
            // Taken before WrapIcPorts works on the level, so it describes the circuit as loaded.
            texts[Outcome::SIGNATURE] = CircuitSignature(level);
        }
        std::string problem;
        if (IsIcName(path)) {
            // If the level holds several such components, the last one is drawn.
            for (CComponent* child : level->m_children) {
                if (auto* ic = KindCast<CComplexComponent>(child)) {
                    drawn = ic;
                }
            }
            // When the ports cannot be wrapped, the picture falls back to the whole level, and
            // problem says why.
            if (!WrapIcPorts(level, problem)) {
                drawn = level;
            }
        }
        if (wanted.report) {
            // The picture is made before GradeCircuit gets the circuit.
            svg = LightLevelSvg(drawn);
        }
        if (!problem.empty()) {
            grade = UncheckedGrade(table, wanted.tableName, path, problem);
        } else {
            grade = GradeCircuit(table, wanted.tableName, path, level, wanted.timeout, start, drawn,
                                 wanted.eventLimit);
        }
        for (const std::string& message : grade.messages) {
            texts[Outcome::OUT] += prefix + message + "\n";
        }
        // A gate hanging on an open input makes rows pass or fail by chance; said beside the
        // results, so that the format and the exit status stay as they are.
        for (const std::string& notice : OpenGateInputs(level)) {
            texts[Outcome::ERR] += prefix + notice + "\n";
        }
        // With 8 rows and 6 passed this is 2; for an unchecked circuit it is 8, as no row has
        // proved itself.
        outcome.failures = grade.checked ? grade.rows - grade.passedRows : grade.rows;
        for (const CGradedGroup& group : grade.groups) {
            for (const CGradedRow& row : group.rows) {
                // A failed row for which nothing was seen gets no line of its own, but it still
                // counts in the total below.
                if (grade.checked && !row.passed && !row.seen.empty()) {
                    texts[Outcome::OUT] += prefix + gradereport::RowLine(grade, row) + "\n";
                }
            }
        }
        // This line needs outcome.rows as table rows, so it must come before the conversion to
        // cases further down.
        texts[Outcome::OUT] += prefix + std::to_string(outcome.rows - outcome.failures) + " von " +
                               std::to_string(outcome.rows) + " Zeilen bestanden\n";
        if (table.m_bGrading) {
            texts[Outcome::OUT] += prefix + PointsText(grade.score) + " von " +
                                   PointsText(grade.maxScore) + " Punkten\n";
        }
        // A message fails the file even when every row passed. The new status also replaces
        // EXIT_READ_ERRORS, which Severity ranks lower.
        if (outcome.failures > 0 || !grade.messages.empty()) {
            outcome.status = EXIT_ROW_FAILED;
        }
        texts[Outcome::JUNIT] = JunitCases(table, grade);
    }
    // A table of 12 rows under 3 headed groups gives 3 cases, the same table without headings 12.
    // A file that could not be read gives 0 + 1, its one error case.
    const int cases = HasHeadings(table) && outcome.errors == 0
                          ? static_cast<int>(grade.groups.size())
                          : outcome.rows + outcome.errors;
    int failed = 0;
    if (HasHeadings(table) && outcome.errors == 0) {
        for (const CGradedGroup& group : grade.groups) {
            // A message about the file fails each group, as JunitCases writes it into each group's
            // case.
            const bool any = !grade.messages.empty() ||
                             std::any_of(group.rows.begin(), group.rows.end(),
                                         [](const CGradedRow& row) { return !row.passed; });
            failed += any ? 1 : 0;
        }
    } else {
        failed = outcome.failures;
    }
    // The suite is wrapped around the cases only now, because its opening tag needs the counts.
    texts[Outcome::JUNIT] = " <testsuite name=\"" + XmlEscapeAnsi(path) + "\" tests=\"" +
                            std::to_string(cases) + "\" failures=\"" + std::to_string(failed) +
                            "\" errors=\"" + std::to_string(outcome.errors) + "\">\n" +
                            texts[Outcome::JUNIT] + " </testsuite>\n";
    // The counts the JUnit summary adds up.
    outcome.rows = cases - outcome.errors;
    outcome.failures = failed;
    // An empty name means that no such file was asked for. A circuit that could not be read gets
    // its results file as well.
    if (!gradescope.empty() && !WriteQuietly(gradescope, gradereport::GradescopeResults(grade))) {
        texts[Outcome::GRADESCOPE] = gradescope;
    }
    if (wanted.json) {
        texts[Outcome::JSON] = gradereport::FileJson(grade);
    }
    if (wanted.report) {
        // The picture is empty here for a file that could not be read.
        texts[Outcome::HTML] = gradereport::FileHtml(grade, svg);
    }
    return outcome;
}

void WriteOutcome(std::FILE* file, const Outcome& o) {
    // One header line holds the four counts and the length of each text; the texts follow without
    // separators. The lengths allow a text to hold line ends or any other bytes.
    std::fprintf(file, "%d %d %d %d", o.status, o.rows, o.failures, o.errors);
    for (const std::string& text : o.texts) {
        std::fprintf(file, " %zu", text.size());
    }
    std::fputc('\n', file);
    for (const std::string& text : o.texts) {
        std::fwrite(text.data(), 1, text.size(), file);
    }
}

bool ReadOutcome(std::FILE* file, Outcome& o) {
    // Reads one outcome and leaves the file at the start of the next, so calls must follow the
    // order of writing. On failure the outcome may be half filled, and the caller replaces it.
    if (std::fscanf(file, "%d %d %d %d", &o.status, &o.rows, &o.failures, &o.errors) != 4) {
        return false;
    }
    std::size_t sizes[Outcome::TEXTS] = {};
    for (std::size_t& size : sizes) {
        if (std::fscanf(file, " %zu", &size) != 1) {
            return false;
        }
    }
    // Exactly one character is taken. White space in a scanf format would also swallow blanks at
    // the start of the first text.
    if (std::fgetc(file) != '\n') {
        return false;
    }
    for (int i = 0; i < Outcome::TEXTS; ++i) {
        o.texts[i].resize(sizes[i]);
        if (sizes[i] > 0 && std::fread(o.texts[i].data(), 1, sizes[i], file) != sizes[i]) {
            return false;
        }
    }
    return true;
}

const std::string& TargetOf(const std::vector<std::string>& targets, std::size_t i) {
    // Static, because the function returns a reference that must outlive the call. The list is
    // empty when --gradescope was not given.
    static const std::string none;
    return i < targets.size() ? targets[i] : none;
}

// Spreads the files over `jobs` worker processes, file i to worker i mod jobs; each worker
// writes its outcomes to a temporary file that the parent reads once all have ended.
std::vector<Outcome> TestInWorkers(const CTestTable& table, const Wanted& wanted,
                                   const std::vector<std::string>& files,
                                   const std::vector<std::string>& gradescope, int jobs) {
    // Full size from the start, so each result goes to its file's index and the order does not
    // depend on which worker ends first.
    std::vector<Outcome> outcomes(files.size());
    std::vector<std::FILE*> results;
    std::vector<pid_t> workers;
    // A forked child gets a copy of unwritten output, which could then appear twice.
    std::cout.flush();
    std::cerr.flush();
    for (int job = 0; job < jobs; ++job) {
        // Opened before the fork, so parent and child share the open file and need no name for it.
        std::FILE* result = std::tmpfile();
        // Without a temporary file no worker is started; the -1 marks its files as failed in the
        // second loop.
        const pid_t pid = result == nullptr ? -1 : fork();
        if (pid == 0) {
            // With 7 files and 3 jobs, worker 0 takes files 0, 3 and 6, worker 1 takes 1 and 4,
            // and worker 2 takes 2 and 5.
            for (std::size_t i = job; i < files.size(); i += jobs) {
                WriteOutcome(result, TestFile(table, wanted, files[i], TargetOf(gradescope, i)));
            }
            // _exit skips the parent's exit handlers and does not write out stdio buffers, so the
            // result must be flushed by hand first.
            std::fflush(result);
            _exit(0);
        }
        results.push_back(result);
        workers.push_back(pid);
    }
    for (int job = 0; job < jobs; ++job) {
        int wstatus = 0;
        // The test for a positive pid comes first because waitpid with -1 would wait for any child
        // and take away another worker's exit status.
        const bool ended = workers[job] > 0 && waitpid(workers[job], &wstatus, 0) == workers[job] &&
                           WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0;
        if (results[job] != nullptr) {
            // Both processes share one file position, and the worker left it at the end of what it
            // wrote.
            std::rewind(results[job]);
        }
        // The same steps as in the worker, since the outcomes stand in the file in that order.
        for (std::size_t i = job; i < files.size(); i += jobs) {
            if (!ended || !ReadOutcome(results[job], outcomes[i])) {
                // A worker that could not start or died: its files count as failed.
                outcomes[i] = Outcome();
                outcomes[i].status = EXIT_ROW_FAILED;
                outcomes[i].errors = 1;
                outcomes[i].texts[Outcome::ERR] =
                    "tavsim: Die Prüfung von " + files[i] + " ist abgebrochen.\n";
            }
        }
        if (results[job] != nullptr) {
            std::fclose(results[job]);
        }
    }
    return outcomes;
}

// The worst status decides: a file that could not be checked, then a failed row, then
// read errors.
int Severity(int status) {
    // The codes are turned into ranks, so their own numbers need not follow the order of gravity.
    switch (status) {
        case EXIT_UNREADABLE:
            return 4;
        case EXIT_NOT_A_CIRCUIT:
            return 3;
        case EXIT_ROW_FAILED:
            return 2;
        case EXIT_READ_ERRORS:
            return 1;
        default:
            return 0;
    }
}

bool WriteReport(const std::string& path, const std::string& text) {
    // "-" is standard output, as save writes it.
    if (path == "-") {
        std::cout << text << std::flush;
        // The flush above makes a failed write show in the stream's state before it is tested.
        return static_cast<bool>(std::cout);
    }
    if (!WriteQuietly(path, text)) {
        std::cerr << "tavsim: Die Datei " << path << " kann nicht geschrieben werden.\n";
        return false;
    }
    return true;
}

// Where each submission's results file goes: OUT itself for one, OUT/NAME.json for several.
// Empty, with the message, when two submissions would share a name.
std::vector<std::string> GradescopeTargets(const std::string& out,
                                           const std::vector<std::string>& files) {
    if (files.size() == 1) {
        return {out};
    }
    std::vector<std::string> targets;
    std::map<std::string, std::string> taken;
    for (const std::string& file : files) {
        // The directory and extension are dropped, so a/add.ic and b/add.ic would both become
        // add.json and one would overwrite the other.
        const std::string name = std::filesystem::path(file).stem().string() + ".json";
        if (const auto it = taken.find(name); it != taken.end()) {
            Usage("--gradescope: " + it->second + " und " + file + " ergäben beide " + name + ".");
            return {};
        }
        // Remembers which file took the name, so that the message can give both.
        taken.emplace(name, file);
        targets.push_back((std::filesystem::path(out) / name).string());
    }
    return targets;
}

// Groups of at least two submissions with the same circuit, in the order of their first file.
std::vector<std::vector<std::string>> SimilarGroups(const std::vector<std::string>& files,
                                                    const std::vector<Outcome>& outcomes) {
    std::vector<std::vector<std::string>> groups;
    std::map<std::string, std::size_t> bySignature;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& signature = outcomes[i].texts[Outcome::SIGNATURE];
        // Files that could not be read have no signature; without this test they would form a
        // group of equals.
        if (signature.empty()) {
            continue;
        }
        // The current size is the index a new group will get. A known signature keeps its old
        // index, and then no group is added.
        const auto [it, fresh] = bySignature.emplace(signature, groups.size());
        if (fresh) {
            groups.emplace_back();
        }
        groups[it->second].push_back(files[i]);
    }
    // Removing shifts the groups, so the indexes in bySignature no longer fit; they are not used
    // after this.
    groups.erase(std::remove_if(groups.begin(), groups.end(),
                                [](const auto& group) { return group.size() < 2; }),
                 groups.end());
    return groups;
}

}  // namespace

int TestCommand(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    std::string junit;
    std::string gradescope;
    std::string json;
    std::string report;
    Wanted wanted;
    int jobs = 1;
    int maxEvents = static_cast<int>(DEFAULT_EVENT_LIMIT);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--junit" && hasValue) {
            junit = args[++i];
        } else if (args[i] == "--gradescope" && hasValue) {
            gradescope = args[++i];
        } else if (args[i] == "--json" && hasValue) {
            json = args[++i];
        } else if (args[i] == "--report" && hasValue) {
            report = args[++i];
        } else if (args[i] == "--similar") {
            wanted.similar = true;
        } else if (args[i] == "--timeout" && hasValue) {
            if (!ParseCount(args[++i], wanted.timeout) || wanted.timeout < 1) {
                return Usage("--timeout erwartet eine Zahl von Sekunden ab 1.");
            }
        } else if (args[i] == "--jobs" && hasValue) {
            const std::string& value = args[++i];
            // Length and digits are checked before stoi, which therefore can neither throw nor
            // overflow. The value is stored within the condition, so 0 is refused after the
            // assignment.
            if (value.empty() || value.size() > 4 ||
                value.find_first_not_of("0123456789") != std::string::npos ||
                (jobs = std::stoi(value)) < 1) {
                return Usage("--jobs erwartet eine Zahl von 1 bis 9999.");
            }
        } else if (args[i] == "--max-events" && hasValue) {
            if (!ParseCount(args[++i], maxEvents) || maxEvents == 0) {
                return Usage("--max-events erwartet eine Zahl ab 1.");
            }
        } else if (args[i].rfind("--", 0) == 0) {
            return Usage("Unbekannte oder unvollständige Option " + args[i] + ".");
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() < 2) {
        return Usage("test erwartet eine Tabelle und mindestens eine Datei.");
    }
    const std::vector<std::string> files(positional.begin() + 1, positional.end());
    std::vector<std::string> gradescopeTargets;
    if (!gradescope.empty()) {
        // Clashing names are found before any circuit is tested. The function has already printed
        // the message, so only the status is left to return.
        gradescopeTargets = GradescopeTargets(gradescope, files);
        if (gradescopeTargets.empty()) {
            return EXIT_USAGE;
        }
    }
    std::string text;
    if (!ReadTextFile(positional[0], text)) {
        return Unreadable("Die Tabelle", positional[0]);
    }
    const CTestTableReader reader(text);
    // A table with errors ends the command before any file is checked, as every result would rest
    // on it.
    if (!reader.GetErrors().empty()) {
        std::istringstream lines(reader.GetErrors());
        for (std::string line; std::getline(lines, line);) {
            std::cerr << "tavsim: " << positional[0] << ": " << line << "\n";
        }
        return EXIT_READ_ERRORS;
    }
    wanted.tableName = std::filesystem::path(positional[0]).stem().string();
    wanted.eventLimit = static_cast<std::size_t>(maxEvents);
    wanted.json = !json.empty();
    wanted.report = !report.empty();
    if (!gradescope.empty() && files.size() > 1) {
        // A failure here is not reported at once: the results files then cannot be written, and
        // that is reported for each of them. The directory must exist before TestFile runs.
        std::error_code ignored;
        std::filesystem::create_directories(gradescope, ignored);
    }
    std::vector<Outcome> outcomes;
    // A single file is checked in this process, and there are never more workers than files, so
    // none is started without work.
    if (jobs > 1 && files.size() > 1) {
        outcomes = TestInWorkers(reader.GetTable(), wanted, files, gradescopeTargets,
                                 std::min<int>(jobs, static_cast<int>(files.size())));
    } else {
        for (std::size_t i = 0; i < files.size(); ++i) {
            outcomes.push_back(
                TestFile(reader.GetTable(), wanted, files[i], TargetOf(gradescopeTargets, i)));
        }
    }
    int status = 0;
    int tests = 0;
    int failures = 0;
    int errors = 0;
    std::string suites;
    // "-" writes the report to standard output, as save does; the lines otherwise printed
    // there go to standard error then.
    const bool junitToStdout = junit == "-";
    std::ostream& lines = junitToStdout ? std::cerr : std::cout;
    std::vector<std::string> jsonFiles;
    std::vector<std::string> htmlFiles;
    for (const Outcome& outcome : outcomes) {
        // Both streams are flushed file by file, so that on a shared terminal a file's errors
        // stand beside its results.
        std::cerr << outcome.texts[Outcome::ERR] << std::flush;
        lines << outcome.texts[Outcome::OUT] << std::flush;
        if (Severity(outcome.status) > Severity(status)) {
            status = outcome.status;
        }
        // TestFile took the error case out of the rows; adding it back gives the number of cases
        // in the suite.
        tests += outcome.rows + outcome.errors;
        failures += outcome.failures;
        errors += outcome.errors;
        suites += outcome.texts[Outcome::JUNIT];
        jsonFiles.push_back(outcome.texts[Outcome::JSON]);
        htmlFiles.push_back(outcome.texts[Outcome::HTML]);
    }
    const std::vector<std::vector<std::string>> similar =
        wanted.similar ? SimilarGroups(files, outcomes) : std::vector<std::vector<std::string>>();
    for (const std::vector<std::string>& group : similar) {
        std::string names;
        for (const std::string& name : group) {
            names += (names.empty() ? "" : ", ") + name;
        }
        lines << "Gleiche Abgaben: " << names << "\n";
    }
    // Each report is written on the left of &&, so an earlier failure does not keep the later ones
    // from being tried.
    bool written = true;
    if (!junit.empty()) {
        // Names are kept as the circuit files hold them.
        written =
            WriteReport(junit,
                        "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
                        "<testsuites name=\"" +
                            XmlEscapeAnsi(positional[0]) + "\" tests=\"" + std::to_string(tests) +
                            "\" failures=\"" + std::to_string(failures) + "\" errors=\"" +
                            std::to_string(errors) + "\">\n" + suites + "</testsuites>\n") &&
            written;
    }
    // A worker leaves only the name of a file it could not write; the message and the change of
    // status follow here.
    for (const Outcome& outcome : outcomes) {
        if (!outcome.texts[Outcome::GRADESCOPE].empty()) {
            std::cerr << "tavsim: Die Datei " << outcome.texts[Outcome::GRADESCOPE]
                      << " kann nicht geschrieben werden.\n";
            written = false;
        }
    }
    if (!json.empty()) {
        written = WriteReport(json, gradereport::JsonDocument(positional[0], jsonFiles,
                                                              wanted.similar, similar)) &&
                  written;
    }
    if (!report.empty()) {
        written = WriteReport(report, gradereport::HtmlPage(positional[0], htmlFiles, similar)) &&
                  written;
    }
    // A missing output file outweighs the test results, even when rows failed.
    return written ? status : EXIT_UNWRITABLE;
}
