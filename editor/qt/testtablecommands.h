#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "document/commandtarget.h"
#include "editor/qt/testresultwnd.h"
#include "testing/filegrade.h"
#include "testing/testtable.h"

class CComponent;
class CTavexViewWidget;

// "Schaltung testen ..." and "Testtabelle erzeugen ..." of the menu "Ansicht". A test runs on
// a copy of the circuit, so the document stays as it is; only showing a row in the circuit
// sets the document's switches, as clicking them in the simulation would.
class CTestTableCommands : public CCommandTarget {
public:
    // `documentPath` gives the document's file, empty while it has none.
    CTestTableCommands(CTavexViewWidget* view, std::function<QString()> documentPath);
    ~CTestTableCommands() override;

    bool OnCommand(unsigned id) override;
    bool OnUpdateCommand(unsigned id, bool* enabled, bool* checked) override;

    // The commands after their file dialog: run the table at `path` and show the result;
    // write the circuit's truth table to `path`. False when a message box told what failed.
    bool TestWith(const QString& path);
    bool MakeTable(const QString& path);
    // Runs the last table's rows up to `row` on the document's top level in the view's
    // simulation, which keeps running, and repaints.
    bool ShowRow(std::size_t row);
    // Writes the page of the last run, with the circuit's picture, to `path`. False when a
    // message box told what failed.
    bool SaveReport(const QString& path);

    CTestResultWnd* ResultWindow() const { return m_pResults; }

private:
    // The document's top level read back from its own text: a circuit to run that no run
    // can change.
    std::unique_ptr<CComponent> CopyOfCircuit() const;
    // Beside the document with its name and the extension .tvt; empty without a document file.
    std::string ProposedTableName() const;
    // Beside the document with its name and the extension .html.
    std::string ProposedReportName() const;
    void Message(const QString& text) const;

    CTavexViewWidget* m_pView;
    std::function<QString()> m_documentPath;
    // Owned by the main window, which may go before the commands do.
    QPointer<CTestResultWnd> m_pResults;
    CTestTable m_table;
    // The last run graded, for its report.
    CFileGrade m_grade;
    QString m_tableName;
};
