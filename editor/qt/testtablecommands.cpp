/*
 * Carries out the two test commands: run a table file against the circuit, and write the circuit's
 * truth table to a file. OnCommand asks for the path and passes it to TestWith or MakeTable, which
 * both work on a copy of the circuit. TestWith keeps the table, its name and the grade in members
 * and fills the result window. That window's handlers call ShowRow and SaveReport, which combine
 * those members with the document as it is at that moment, so a successful TestWith has to come
 * first.
 */
#include "editor/qt/testtablecommands.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>

#include "components/complexcomponent.h"
#include "components/memoryloader.h"
#include "components/readcircuit.h"
#include "document/tavexdoc.h"
#include "editor/qt/codepage.h"
#include "editor/qt/dialogsupport.h"
#include "editor/qt/filedialog.h"
#include "editor/qt/picturerender.h"
#include "editor/qt/prompter.h"
#include "editor/qt/tavexviewwidget.h"
#include "editor/qt/testresultwnd.h"
#include "editor/tavexview.h"
#include "editor/viewpainter.h"
#include "fileformat/ansipath.h"
#include "fileformat/replacingfile.h"
#include "fileformat/textfile.h"
#include "model/commandids.h"
#include "model/xmlwriter.h"
#include "testing/grader.h"
#include "testing/gradereport.h"
#include "testing/openinputs.h"
#include "testing/testrunner.h"
#include "testing/testtablereader.h"
#include "testing/truthtable.h"

namespace {

const char TABLE_FILTER[] = "Testtabellen (*.tvt)|*.tvt|Alle Dateien (*.*)|*.*||";
const char REPORT_FILTER[] = "Berichte (*.html)|*.html|Alle Dateien (*.*)|*.*||";
constexpr int PICTURE_MARGIN = 20;
// "Testtabelle erzeugen" asks before it writes a longer table.
constexpr std::size_t MAX_ROWS_UNASKED = 64;

std::filesystem::path LocalPath(const QString& path) {
    // Goes through UTF-16, so that umlauts and other characters in a file name do not depend on
    // the code page.
    return std::filesystem::path(path.toStdU16String());
}

}  // namespace

CTestTableCommands::CTestTableCommands(CTavexViewWidget* view,
                                       std::function<QString()> documentPath)
    : m_pView(view), m_documentPath(std::move(documentPath)) {}

CTestTableCommands::~CTestTableCommands() = default;

// False says that the id is not one of the two commands. Both are always enabled and never carry a
// check mark.
bool CTestTableCommands::OnUpdateCommand(unsigned id, bool* enabled, bool* checked) {
    if (id != ID_TEST_CIRCUIT && id != ID_MAKE_TEST_TABLE)
        return false;
    *enabled = true;
    *checked = false;
    return true;
}

bool CTestTableCommands::OnCommand(unsigned id) {
    if (id != ID_TEST_CIRCUIT && id != ID_MAKE_TEST_TABLE)
        return false;
    const bool save = id == ID_MAKE_TEST_TABLE;
    const std::optional<std::filesystem::path> path =
        RunFileDialog(m_pView, save, "tvt", ProposedTableName(), TABLE_FILTER);
    if (path) {
        const QString name = QString::fromStdU16String(path->u16string());
        save ? MakeTable(name) : TestWith(name);
    }
    // True means the command was handled, even if the dialog was cancelled or the work failed;
    // failures have been told by then.
    return true;
}

std::string CTestTableCommands::ProposedReportName() const {
    const QString document = m_documentPath();
    if (document.isEmpty())
        return {};
    // Only the last extension is dropped: "adder.v2.abc" proposes "adder.v2.html".
    const QFileInfo info(document);
    return PathToAnsi(
        LocalPath(info.dir().filePath(info.completeBaseName() + QStringLiteral(".html"))));
}

std::string CTestTableCommands::ProposedTableName() const {
    const QString document = m_documentPath();
    if (document.isEmpty())
        return {};
    const QFileInfo info(document);
    return PathToAnsi(
        LocalPath(info.dir().filePath(info.completeBaseName() + QStringLiteral(".tvt"))));
}

void CTestTableCommands::Message(const QString& text) const {
    ShowAppMessage(m_pView, text, QMessageBox::Warning);
}

std::unique_ptr<CComponent> CTestTableCommands::CopyOfCircuit() const {
    // Written from the document in memory, not from its file, so unsaved edits are part of the
    // test. The caller owns the returned tree.
    return ReadCircuit(DocumentToXml(m_pView->GetDocument()->GetRoot())).root;
}

bool CTestTableCommands::TestWith(const QString& path) {
    std::string text;
    if (!ReadTextFile(LocalPath(path).string(), text)) {
        Message(QStringLiteral("Die Tabelle %1 kann nicht gelesen werden.").arg(path));
        return false;
    }
    const CTestTableReader reader(text);
    if (!reader.GetErrors().empty()) {
        Message(QStringLiteral("Die Tabelle %1 hat Fehler:\n%2")
                    .arg(path, FromAnsi(reader.GetErrors()).trimmed()));
        return false;
    }
    std::unique_ptr<CComponent> circuit = CopyOfCircuit();
    // The test starts a simulation of the copy: its memories load their files as every start.
    const std::vector<std::string> memories =
        LoadMemoriesAtStart(circuit.get(), LocalPath(m_documentPath()).parent_path(), true);
    // Messages from loading memories are shown, but the test goes on.
    if (!memories.empty()) {
        std::string text;
        for (const std::string& line : memories) text += (text.empty() ? "" : "\n") + line;
        Message(FromAnsi(text));
    }
    CTestRunner runner(reader.GetTable(), circuit.get());
    // A name the circuit lacks is said once in the result window, with the names it has; a
    // name several parts carry or a value a part cannot show is told here, and nothing runs.
    if (!runner.GetErrors().empty() && runner.GetMissingNames().empty()) {
        Message(QStringLiteral("Die Tabelle %1 passt nicht zur Schaltung:\n%2")
                    .arg(path, FromAnsi(runner.GetErrors()).trimmed()));
        return false;
    }
    // The members change only after the checks above. A table that is turned down leaves the last
    // run in place, and an open result window still fits its own rows.
    m_table = reader.GetTable();
    m_tableName = QFileInfo(path).fileName();
    const QString document = m_documentPath();
    const std::string documentName =
        ToAnsi(document.isEmpty() ? QStringLiteral("Unbenannt") : QFileInfo(document).fileName());
    m_grade = GradeCircuit(m_table, ToAnsi(QFileInfo(path).completeBaseName()), documentName,
                           circuit.get());
    // The rows in table order: groups follow one another, so their rows do too.
    std::vector<CRowResult> results;
    // Flattens the groups into one list whose running number serves as the row index: groups of 2
    // and 3 rows give 0, 1 and 2, 3, 4. The result window and ShowRow use that number to index the
    // table's rows, so the order here must match the table's.
    for (const CGradedGroup& group : m_grade.groups) {
        for (const CGradedRow& row : group.rows) {
            CRowResult result;
            result.row = results.size();
            result.passed = row.passed;
            result.seen = row.seen;
            result.failure = row.failure;
            results.push_back(std::move(result));
        }
    }
    // Found on the document itself, so that the gates are named as the editor names them.
    QStringList notices;
    for (const std::string& notice : OpenGateInputs(m_pView->GetDocument()->GetRoot()))
        notices << FromAnsi(notice);
    // Empty on the first test, and again if the main window has deleted the dialog. Handlers and
    // position are set only on creation, so later runs leave the window where the user moved it.
    if (!m_pResults) {
        m_pResults = new CTestResultWnd(m_pView->window());
        m_pResults->SetRowHandler([this](std::size_t row) { ShowRow(row); });
        m_pResults->SetSaveHandler([this] {
            const std::optional<std::filesystem::path> target =
                RunFileDialog(m_pResults, true, "html", ProposedReportName(), REPORT_FILTER);
            if (target)
                SaveReport(QString::fromStdU16String(target->u16string()));
        });
        // Filled before it is placed, because ShowResults may widen the window and the position
        // depends on its width.
        m_pResults->ShowResults(m_tableName, runner, results, &m_grade, notices);
        m_pResults->show();
        // At the frame's right edge, so that the circuit on the left stays in view.
        const QRect frame = m_pView->window()->geometry();
        // With a right edge at 1200 and a window 520 wide, the left side lands at 660. The maximum
        // keeps a window wider than the frame from starting left of it.
        m_pResults->move(
            std::max(frame.left(), frame.right() - m_pResults->frameGeometry().width() - 20),
            frame.top() + 120);
    } else {
        m_pResults->ShowResults(m_tableName, runner, results, &m_grade, notices);
        m_pResults->show();
    }
    m_pResults->raise();
    return true;
}

// Points and messages come from the last run, while the picture is drawn from the document's
// present top level.
bool CTestTableCommands::SaveReport(const QString& path) {
    CComplexComponent* level = m_pView->GetDocument()->GetRoot();
    CRect area;
    // Collects the rectangle around all parts of the top level, which becomes the picture's extent
    // once the margin is added.
    for (CComponent* child : level->m_children) {
        CRect rect;
        area = area.Union(child->GetRect(&rect)->Normalized());
    }
    std::string svg;
    // A circuit without any extent gives a page with an empty picture text instead of a drawing.
    if (!area.IsEmpty()) {
        svg = RenderToSvg(area.Inflated(PICTURE_MARGIN), [level](CDC& dc) {
                  CViewPainter::Paint(&dc, level, nullptr, false, {});
              }).toStdString();
    }
    const std::string page =
        gradereport::HtmlPage(ToAnsi(m_tableName), {gradereport::FileHtml(m_grade, svg)}, {});
    if (!ReplaceFileContents(LocalPath(path), page)) {
        Message(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(path));
        return false;
    }
    return true;
}

// Works on the document itself, not on a copy: the switches stay as the rows set them and the
// simulation keeps running for the user to look at.
bool CTestTableCommands::ShowRow(std::size_t row) {
    CTavexView& view = m_pView->View();
    CTavexDoc* doc = m_pView->GetDocument();
    // The table's names are looked up from the root, so the view has to be on that level for the
    // result to be seen.
    if (doc->GetCurrentLevel() != doc->GetRoot()) {
        Message(QStringLiteral("Eine Zeile lässt sich nur auf der obersten Ebene zeigen."));
        return false;
    }
    // Built anew for each call, because the circuit may have been edited since the test; names
    // that no longer fit are reported instead of run.
    CTestRunner runner(m_table, doc->GetRoot());
    if (!runner.GetErrors().empty() || row >= m_table.m_rows.size()) {
        Message(QStringLiteral("Die Tabelle passt nicht mehr zur Schaltung:\n%1")
                    .arg(FromAnsi(runner.GetErrors()).trimmed()));
        return false;
    }
    // A fresh simulation from switches at 0, as the test ran: earlier rows give the state.
    if (view.GetMode() == ID_SIMULATE)
        view.OnCommand(ID_SIMULATE);
    // Has to come between ending the old simulation and starting the new one, so that the new one
    // begins with the switches at 0. The same command does both: sent while simulating it ends the
    // simulation, sent again it starts one.
    runner.ResetSwitches();
    view.OnCommand(ID_SIMULATE);
    // The rows click and step outside the view's pacing: going back starts after them.
    doc->Change(CHANGE_LEVELS, [&] {
        // Includes the row itself: for row 2 the rows 0, 1 and 2 run. In a circuit that stores
        // state, row 2 alone could give a different result.
        for (std::size_t i = 0; i <= row; ++i) runner.RunRow(*view.GetSimulator(), i);
    });
    view.Repaint();
    return true;
}

bool CTestTableCommands::MakeTable(const QString& path) {
    std::unique_ptr<CComponent> circuit = CopyOfCircuit();
    std::vector<std::string> inputs;
    // Only the inputs are needed to work out the table's length, so no list is passed for the
    // outputs.
    CTruthTable::DefaultColumns(circuit.get(), &inputs, nullptr);
    // A long table is rarely what was meant and takes a while to make: asked first. Beyond
    // the most inputs Make itself says why it writes nothing.
    // A switch row counts with its bits.
    const std::size_t bits = CTruthTable::InputBits(circuit.get(), inputs);
    // The first test also keeps the shift within range. Two single switches and a row of 4 bits
    // make 6 bits and 64 rows, which is written unasked; 7 bits make 128 rows and bring up the
    // question.
    if (bits <= CTruthTable::MAX_INPUTS && (std::size_t{1} << bits) > MAX_ROWS_UNASKED) {
        CMessage question;
        // Names the bits separately only when they differ from the number of inputs, that is, when
        // some input is wider than one bit.
        question.text =
            (bits == inputs.size()
                 ? QStringLiteral("Die Wahrheitstabelle hat %1 Zeilen (%2 Eingänge). Soll sie "
                                  "trotzdem geschrieben werden?")
                       .arg(qulonglong{1} << bits)
                       .arg(inputs.size())
                 : QStringLiteral("Die Wahrheitstabelle hat %1 Zeilen (%2 Eingänge mit %3 "
                                  "Bits). Soll sie trotzdem geschrieben werden?")
                       .arg(qulonglong{1} << bits)
                       .arg(inputs.size())
                       .arg(bits));
        question.icon = QMessageBox::Question;
        question.answers = {EAnswer::Yes, EAnswer::No};
        question.defaultAnswer = EAnswer::No;
        // Anything but a yes ends here with false and without a further message, before a file is
        // touched.
        if (CPrompter::Current().Ask(m_pView, question) != EAnswer::Yes)
            return false;
    }
    CTestTable table;
    std::string error;
    // The table is made completely before the file is opened for writing, so a failure here leaves
    // an existing file at `path` as it was.
    if (!CTruthTable::Make(circuit.get(), {}, {}, table, error)) {
        Message(FromAnsi(error).trimmed());
        return false;
    }
    const QString document = m_documentPath();
    const QString name =
        document.isEmpty() ? QStringLiteral("Unbenannt") : QFileInfo(document).fileName();
    // The title goes into the table's text with the document's name, or "Unbenannt" while there is
    // no file.
    if (!WriteTextFile(LocalPath(path).string(),
                       table.ToText(ToAnsi(QStringLiteral("Wahrheitstabelle von ") + name)))) {
        Message(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(path));
        return false;
    }
    return true;
}
