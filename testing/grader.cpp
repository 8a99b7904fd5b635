/*
 * Grades a circuit against a test table and lays out the result for the reports. GradeCircuit
 * starts from Skeleton, which holds every row and maximum but no score, so a grade that ends early
 * still shows the whole table. Building the CTestRunner brings up errors such as missing names;
 * after that come the part rules, the run of the rows and, only if no message was recorded, the
 * sum of the points. UncheckedGrade returns the bare skeleton with a reason.
 */
#include "testing/grader.h"

#include "testing/partcensus.h"
#include "testing/testrunner.h"

// Expects 0 or more, since the digits are taken from the remainder. 205 gives "2,05", its tens
// digit being written even when 0, while 250 gives "2,5" without the last zero.
std::string PointsText(long long hundredths, char mark) {
    std::string text = std::to_string(hundredths / 100);
    const long long part = hundredths % 100;
    if (part != 0) {
        text += mark;
        text += static_cast<char>('0' + part / 10);
        if (part % 10 != 0) {
            text += static_cast<char>('0' + part % 10);
        }
    }
    return text;
}

std::string MissingNameMessage(const std::string& name, const std::vector<std::string>& present) {
    std::string message = "In der Schaltung fehlt ein Bauteil namens '" + name + "'.";
    if (present.empty()) {
        return message + " Sie hat keinen benannten Schalter und keinen benannten Ausgang.";
    }
    message += " Sie hat ";
    for (std::size_t i = 0; i < present.size(); ++i) {
        // The inner parentheses build a std::string first; without them two character pointers
        // would be added, which does not compile.
        message += (i == 0 ? "" : ", ") + ("'" + present[i] + "'");
    }
    return message + ".";
}

namespace {

// The groups of the table with their maxima and every row, unseen and unscored.
CFileGrade Skeleton(const CTestTable& table, const std::string& tableName,
                    const std::string& path) {
    CFileGrade grade;
    grade.path = path;
    grade.inputNames = table.m_inputs;
    grade.outputNames = table.m_outputs;
    grade.rows = static_cast<int>(table.m_rows.size());
    // GroupCount must cover both m_groups and the group of every row, as both index this vector
    // unchecked. Groups left without a name get the table's name below.
    grade.groups.resize(table.GroupCount());
    for (std::size_t g = 0; g < table.m_groups.size(); ++g) {
        grade.groups[g].name = table.m_groups[g].name;
        grade.groups[g].message = table.m_groups[g].message;
    }
    for (CGradedGroup& group : grade.groups) {
        if (group.name.empty()) {
            group.name = tableName;
        }
    }
    for (const CTestRow& row : table.m_rows) {
        // Rows enter their group in table order, which GradeCircuit relies on to find them again.
        CGradedGroup& group = grade.groups[row.group];
        CGradedRow& graded = group.rows.emplace_back();
        graded.line = row.line;
        graded.inputs = row.inputs;
        graded.busInputs = row.busInputs;
        graded.expected = row.outputs;
        graded.points = row.points;
        graded.hidden = row.hidden;
        group.maxScore += row.points;
        grade.maxScore += row.points;
    }
    return grade;
}

}  // namespace

CFileGrade UncheckedGrade(const CTestTable& table, const std::string& tableName,
                          const std::string& path, const std::string& reason) {
    CFileGrade grade = Skeleton(table, tableName, path);
    grade.messages.push_back(reason);
    return grade;
}

CFileGrade GradeCircuit(const CTestTable& table, const std::string& tableName,
                        const std::string& path, CComponent* level, int timeoutSeconds,
                        std::chrono::steady_clock::time_point start, const CComponent* solution,
                        std::size_t eventLimit) {
    CFileGrade grade = Skeleton(table, tableName, path);
    CTestRunner runner(table, level);
    runner.SetEventLimit(eventLimit);
    if (!runner.GetErrors().empty()) {
        // A name the circuit lacks is said once, with what it has; other faults as found.
        const std::vector<std::string>& missing = runner.GetMissingNames();
        const std::vector<std::string> present = runner.GetNamesOnLevel();
        for (const std::string& name : missing) {
            grade.messages.push_back(MissingNameMessage(name, present));
        }
        std::size_t begin = 0;
        const std::string& errors = runner.GetErrors();
        while (begin < errors.size()) {
            // On a last line without a newline `end` is npos; the length is then far too large and
            // substr cuts it at the end of the text.
            const std::size_t end = errors.find('\n', begin);
            const std::string line = errors.substr(begin, end - begin);
            begin = end == std::string::npos ? errors.size() : end + 1;
            bool said = false;
            for (const std::string& name : missing) {
                // A line with this ending repeats a name already reported above: with S1 missing,
                // one ending in " mit dem Namen S1." is left out.
                const std::string tail = " mit dem Namen " + name + ".";
                said = said || (line.size() >= tail.size() &&
                                line.compare(line.size() - tail.size(), tail.size(), tail) == 0);
            }
            if (!said) {
                grade.messages.push_back(line);
            }
        }
        return grade;
    }
    // With a `solution` the rules apply to it alone, although `level` is what runs. A broken rule
    // does not stop the run, so the report still shows what the rows gave.
    const std::vector<std::string> broken =
        CPartCensus(solution != nullptr ? solution : level)
            .Check(table.m_allowedKinds, table.m_nMaxParts, table.m_nMaxGates);
    grade.messages.insert(grade.messages.end(), broken.begin(), broken.end());
    if (timeoutSeconds > 0) {
        // Counted from the caller's start, so time spent before this call uses up the allowance
        // too; a timeout of 0 or less sets no deadline.
        runner.SetDeadline(start + std::chrono::seconds(timeoutSeconds));
    }
    grade.checked = true;
    std::vector<std::size_t> next(grade.groups.size(), 0);
    for (const CRowResult& result : runner.RunAll()) {
        const CTestRow& row = table.m_rows[result.row];
        // `next` counts the rows already filled in each group. Results for rows of groups 0, 1, 0
        // land in the first row of group 0, the first of group 1 and the second of group 0. This
        // holds only while results come in table order without gaps; rows without a result stay
        // unpassed.
        CGradedRow& graded = grade.groups[row.group].rows[next[row.group]++];
        graded.seen = result.seen;
        graded.passed = result.passed;
        graded.failure = result.failure;
        if (result.passed) {
            // Counted even when a message later keeps the score at 0.
            ++grade.passedRows;
        }
    }
    if (runner.TimedOut()) {
        grade.messages.push_back("Die Prüfung dauerte länger als " +
                                 std::to_string(timeoutSeconds) + " s und wurde abgebrochen.");
    }
    // Broken rules and an unfinished run give no points, whatever the rows showed.
    if (!grade.messages.empty()) {
        return grade;
    }
    for (CGradedGroup& group : grade.groups) {
        for (const CGradedRow& row : group.rows) {
            if (row.passed) {
                group.score += row.points;
            }
        }
        grade.score += group.score;
    }
    return grade;
}
