#include "cli/testcommand.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "cli/commandsupport.h"
#include "components/complexcomponent.h"
#include "fileformat/replacingfile.h"
#include "fileformat/textfile.h"
#include "fileformat/xmltext.h"
#include "testing/testrunner.h"
#include "testing/testtablereader.h"

namespace {

// What checking one file gave; plain data so that a worker process can hand it back.
struct Outcome {
    int status = 0;  // the read's status, or EXIT_ROW_FAILED
    int rows = 0;
    int failures = 0;
    int errors = 0;  // 1 when the file could not be checked at all
    std::string out;
    std::string err;
    std::string junit;
};

std::string TestCase(const std::string& file, const std::string& name, const std::string& fault,
                     const char* kind) {
    std::string xml = "  <testcase classname=\"" + XmlEscapeAnsi(file) + "\" name=\"" +
                      XmlEscapeAnsi(name) + "\"";
    if (fault.empty()) {
        return xml + "/>\n";
    }
    return xml + ">\n   <" + kind + " message=\"" + XmlEscapeAnsi(fault) + "\"/>\n  </testcase>\n";
}

Outcome TestFile(const CTestTable& table, const std::string& path) {
    Outcome outcome;
    outcome.rows = static_cast<int>(table.m_rows.size());
    // The loader reports on standard error; the report is kept to print it in file order.
    std::ostringstream err;
    std::ostringstream readErrors;
    std::streambuf* const saved = std::cerr.rdbuf(err.rdbuf());
    std::unique_ptr<CComponent> root;
    outcome.status = Load(path, readErrors, root);
    std::cerr.rdbuf(saved);
    const std::string prefix = path + ": ";
    // Among many files, each reader error line says which file it is about.
    std::istringstream lines(readErrors.str());
    for (std::string line; std::getline(lines, line);) {
        err << prefix << line << "\n";
    }
    outcome.err = err.str();
    std::string cases;
    if (outcome.status != 0 && outcome.status != EXIT_READ_ERRORS) {
        outcome.rows = 0;
        outcome.errors = 1;
        outcome.out = prefix + "nicht geprüft\n";
        std::string reason = outcome.err;
        while (!reason.empty() && reason.back() == '\n') {
            reason.pop_back();
        }
        cases = TestCase(path, "Datei lesen", reason, "error");
    } else {
        CTestRunner runner(table, root.get());
        if (!runner.GetErrors().empty()) {
            std::istringstream lines(runner.GetErrors());
            for (std::string line; std::getline(lines, line);) {
                outcome.out += prefix + line + "\n";
            }
            // Every row fails with the columns' faults, so each still shows as its own case.
            outcome.failures = outcome.rows;
            for (const CTestRow& row : table.m_rows) {
                cases += TestCase(path, "Zeile " + std::to_string(row.line), runner.GetErrors(),
                                  "failure");
            }
        }
        for (const CRowResult& result : runner.RunAll()) {
            const CTestRow& row = table.m_rows[result.row];
            const std::string name =
                "Zeile " + std::to_string(row.line) + ": " + runner.DescribeInputs(result.row);
            std::string fault;
            if (!result.passed) {
                ++outcome.failures;
                fault = "erwartet " + runner.DescribeOutputs(result.row, {}) + ", gesehen " +
                        runner.DescribeOutputs(result.row, result.seen);
                outcome.out += prefix + name + " | " + fault + "\n";
            }
            cases += TestCase(path, name, fault, "failure");
        }
        outcome.out += prefix + std::to_string(outcome.rows - outcome.failures) + " von " +
                       std::to_string(outcome.rows) + " Zeilen bestanden\n";
        if (outcome.failures > 0) {
            outcome.status = EXIT_ROW_FAILED;
        }
    }
    outcome.junit = " <testsuite name=\"" + XmlEscapeAnsi(path) + "\" tests=\"" +
                    std::to_string(outcome.rows + outcome.errors) + "\" failures=\"" +
                    std::to_string(outcome.failures) + "\" errors=\"" +
                    std::to_string(outcome.errors) + "\">\n" + cases + " </testsuite>\n";
    return outcome;
}

void WriteOutcome(std::FILE* file, const Outcome& o) {
    std::fprintf(file, "%d %d %d %d %zu %zu %zu\n", o.status, o.rows, o.failures, o.errors,
                 o.out.size(), o.err.size(), o.junit.size());
    for (const std::string* text : {&o.out, &o.err, &o.junit}) {
        std::fwrite(text->data(), 1, text->size(), file);
    }
}

bool ReadOutcome(std::FILE* file, Outcome& o) {
    std::size_t sizes[3] = {};
    if (std::fscanf(file, "%d %d %d %d %zu %zu %zu", &o.status, &o.rows, &o.failures, &o.errors,
                    &sizes[0], &sizes[1], &sizes[2]) != 7 ||
        std::fgetc(file) != '\n') {
        return false;
    }
    std::string* texts[3] = {&o.out, &o.err, &o.junit};
    for (int i = 0; i < 3; ++i) {
        texts[i]->resize(sizes[i]);
        if (sizes[i] > 0 && std::fread(texts[i]->data(), 1, sizes[i], file) != sizes[i]) {
            return false;
        }
    }
    return true;
}

// Spreads the files over `jobs` worker processes, file i to worker i mod jobs; each worker
// writes its outcomes to a temporary file that the parent reads once all have ended.
std::vector<Outcome> TestInWorkers(const CTestTable& table, const std::vector<std::string>& files,
                                   int jobs) {
    std::vector<Outcome> outcomes(files.size());
    std::vector<std::FILE*> results;
    std::vector<pid_t> workers;
    std::cout.flush();
    std::cerr.flush();
    for (int job = 0; job < jobs; ++job) {
        std::FILE* result = std::tmpfile();
        const pid_t pid = result == nullptr ? -1 : fork();
        if (pid == 0) {
            for (std::size_t i = job; i < files.size(); i += jobs) {
                WriteOutcome(result, TestFile(table, files[i]));
            }
            std::fflush(result);
            _exit(0);
        }
        results.push_back(result);
        workers.push_back(pid);
    }
    for (int job = 0; job < jobs; ++job) {
        int wstatus = 0;
        const bool ended = workers[job] > 0 && waitpid(workers[job], &wstatus, 0) == workers[job] &&
                           WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0;
        if (results[job] != nullptr) {
            std::rewind(results[job]);
        }
        for (std::size_t i = job; i < files.size(); i += jobs) {
            if (!ended || !ReadOutcome(results[job], outcomes[i])) {
                // A worker that could not start or died: its files count as failed.
                outcomes[i] = Outcome();
                outcomes[i].status = EXIT_ROW_FAILED;
                outcomes[i].errors = 1;
                outcomes[i].err = "tavsim: Die Prüfung von " + files[i] + " ist abgebrochen.\n";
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

}  // namespace

int TestCommand(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    std::string junit;
    int jobs = 1;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--junit" && hasValue) {
            junit = args[++i];
        } else if (args[i] == "--jobs" && hasValue) {
            const std::string& value = args[++i];
            if (value.empty() || value.size() > 4 ||
                value.find_first_not_of("0123456789") != std::string::npos ||
                (jobs = std::stoi(value)) < 1) {
                return Usage("--jobs erwartet eine Zahl von 1 bis 9999.");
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
    std::string text;
    if (!ReadTextFile(positional[0], text)) {
        return Unreadable("Die Tabelle", positional[0]);
    }
    const CTestTableReader reader(text);
    if (!reader.GetErrors().empty()) {
        std::istringstream lines(reader.GetErrors());
        for (std::string line; std::getline(lines, line);) {
            std::cerr << "tavsim: " << positional[0] << ": " << line << "\n";
        }
        return EXIT_READ_ERRORS;
    }
    const std::vector<std::string> files(positional.begin() + 1, positional.end());
    std::vector<Outcome> outcomes;
    if (jobs > 1 && files.size() > 1) {
        outcomes = TestInWorkers(reader.GetTable(), files,
                                 std::min<int>(jobs, static_cast<int>(files.size())));
    } else {
        for (const std::string& file : files) {
            outcomes.push_back(TestFile(reader.GetTable(), file));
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
    std::ostream& report = junitToStdout ? std::cerr : std::cout;
    for (const Outcome& outcome : outcomes) {
        std::cerr << outcome.err << std::flush;
        report << outcome.out << std::flush;
        if (Severity(outcome.status) > Severity(status)) {
            status = outcome.status;
        }
        tests += outcome.rows + outcome.errors;
        failures += outcome.failures;
        errors += outcome.errors;
        suites += outcome.junit;
    }
    // Names are kept as the circuit files hold them.
    const auto writeReport = [&](std::ostream& xml) {
        xml << "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<testsuites name=\""
            << XmlEscapeAnsi(positional[0]) << "\" tests=\"" << tests << "\" failures=\""
            << failures << "\" errors=\"" << errors << "\">\n"
            << suites << "</testsuites>\n";
    };
    if (junitToStdout) {
        writeReport(std::cout);
    } else if (!junit.empty()) {
        CReplacingFile file{std::filesystem::path(junit)};
        std::ostream xml(&file);
        writeReport(xml);
        if (!file.IsOpen() || !xml || !file.Commit()) {
            std::cerr << "tavsim: Die Datei " << junit << " kann nicht geschrieben werden.\n";
            return EXIT_UNWRITABLE;
        }
    }
    return status;
}
