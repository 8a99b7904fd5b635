#include "editor/qt/testtablecommands.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>

#include "components/complexcomponent.h"
#include "components/readcircuit.h"
#include "document/tavexdoc.h"
#include "editor/qt/codepage.h"
#include "editor/qt/dialogsupport.h"
#include "editor/qt/filedialog.h"
#include "editor/qt/tavexviewwidget.h"
#include "editor/qt/testresultwnd.h"
#include "editor/tavexview.h"
#include "fileformat/ansipath.h"
#include "fileformat/textfile.h"
#include "model/commandids.h"
#include "model/xmlwriter.h"
#include "testing/testrunner.h"
#include "testing/testtablereader.h"
#include "testing/truthtable.h"

namespace {

const char TABLE_FILTER[] = "Testtabellen (*.tvt)|*.tvt|Alle Dateien (*.*)|*.*||";

std::filesystem::path LocalPath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

}  // namespace

CTestTableCommands::CTestTableCommands(CTavexViewWidget* view,
                                       std::function<QString()> documentPath)
    : m_pView(view), m_documentPath(std::move(documentPath)) {}

CTestTableCommands::~CTestTableCommands() = default;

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
    return true;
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
    CTestRunner runner(reader.GetTable(), circuit.get());
    if (!runner.GetErrors().empty()) {
        Message(QStringLiteral("Die Tabelle %1 passt nicht zur Schaltung:\n%2")
                    .arg(path, FromAnsi(runner.GetErrors()).trimmed()));
        return false;
    }
    m_table = reader.GetTable();
    if (!m_pResults) {
        m_pResults = new CTestResultWnd(m_pView->window());
        m_pResults->SetRowHandler([this](std::size_t row) { ShowRow(row); });
        m_pResults->ShowResults(QFileInfo(path).fileName(), runner, runner.RunAll());
        m_pResults->show();
        // At the frame's right edge, so that the circuit on the left stays in view.
        const QRect frame = m_pView->window()->geometry();
        m_pResults->move(
            std::max(frame.left(), frame.right() - m_pResults->frameGeometry().width() - 20),
            frame.top() + 120);
    } else {
        m_pResults->ShowResults(QFileInfo(path).fileName(), runner, runner.RunAll());
        m_pResults->show();
    }
    m_pResults->raise();
    return true;
}

bool CTestTableCommands::ShowRow(std::size_t row) {
    CTavexView& view = m_pView->View();
    CTavexDoc* doc = m_pView->GetDocument();
    if (doc->GetCurrentLevel() != doc->GetRoot()) {
        Message(QStringLiteral("Eine Zeile lässt sich nur auf der obersten Ebene zeigen."));
        return false;
    }
    CTestRunner runner(m_table, doc->GetRoot());
    if (!runner.GetErrors().empty() || row >= m_table.m_rows.size()) {
        Message(QStringLiteral("Die Tabelle passt nicht mehr zur Schaltung:\n%1")
                    .arg(FromAnsi(runner.GetErrors()).trimmed()));
        return false;
    }
    // A fresh simulation from switches at 0, as the test ran: earlier rows give the state.
    if (view.GetMode() == ID_SIMULATE)
        view.OnCommand(ID_SIMULATE);
    runner.ResetSwitches();
    view.OnCommand(ID_SIMULATE);
    // The rows click and step outside the view's pacing: going back starts after them.
    doc->Change(CHANGE_LEVELS, [&] {
        for (std::size_t i = 0; i <= row; ++i) runner.RunRow(*view.GetSimulator(), i);
    });
    view.Repaint();
    return true;
}

bool CTestTableCommands::MakeTable(const QString& path) {
    std::unique_ptr<CComponent> circuit = CopyOfCircuit();
    CTestTable table;
    std::string error;
    if (!CTruthTable::Make(circuit.get(), {}, {}, table, error)) {
        Message(FromAnsi(error).trimmed());
        return false;
    }
    const QString document = m_documentPath();
    const QString name =
        document.isEmpty() ? QStringLiteral("Unbenannt") : QFileInfo(document).fileName();
    if (!WriteTextFile(LocalPath(path).string(),
                       table.ToText(ToAnsi(QStringLiteral("Wahrheitstabelle von ") + name)))) {
        Message(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(path));
        return false;
    }
    return true;
}
