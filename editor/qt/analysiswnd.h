#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "analysis/circuitbuilder.h"
#include "analysis/logicfunction.h"

class CComplexComponent;
class CKvDiagramWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;

// "Schaltung analysieren …": a function's truth table (editable: cells cycle 0, 1, x; inputs
// and outputs can be added, renamed and moved), its minimal forms with a field to type an
// expression that fills the table, its KV diagram and the way to the minimal form. "Schaltung
// aufbauen" hands a new circuit to the owner. Names are held in UTF-8 while the window shows
// them.
class CAnalysisWnd : public QDialog {
    Q_OBJECT
public:
    using BuildHandler = std::function<void(std::unique_ptr<CComplexComponent>)>;

    CAnalysisWnd(QWidget* parent, BuildHandler build);

    void SetFunction(const CLogicFunction& function);
    const CLogicFunction& Function() const { return m_function; }
    QTabWidget* Tabs() const { return m_pTabs; }
    CKvDiagramWidget* Diagram() const { return m_pDiagram; }

    // The shown minimal form of an output, "NAME = EXPR".
    QString FormText(std::size_t output) const;
    // A typed "NAME = EXPR" (or a bare expression for the chosen output) into the table; false
    // with the message shown and the cursor at the fault.
    bool EnterExpression(const QString& text);
    QString ExpressionError() const;
    // 0, 1, x, 0 … of one output's cell.
    void CycleCell(std::size_t output, std::uint32_t minterm);
    void AddInput(const QString& name);
    void AddOutput(const QString& name);
    // Moves input or output `column` (table order) one place left or right.
    void MoveColumn(int column, int step);
    void RenameColumn(int column, const QString& name);
    // Builds the circuit of the table with the gates chosen (0 plain, 1 NAND, 2 NOR) and hands
    // it on; false with a message when it cannot be built.
    bool BuildCircuit(int gates);
    QString StepsText() const;

private:
    void Refresh();
    void FillTable();
    std::size_t ChosenOutput() const;
    // Adds an input as the last, least significant one; every output ignores it.
    void AppendInput(const std::string& name);

    CLogicFunction m_function;
    std::vector<CMinimalForm> m_forms;
    BuildHandler m_build;
    bool m_bFilling = false;
    QTabWidget* m_pTabs;
    QTableWidget* m_pTable;
    QLabel* m_pForms;
    QCheckBox* m_pConjunctive;
    QCheckBox* m_pShared;
    QLineEdit* m_pTyped;
    QLabel* m_pError;
    QComboBox* m_pGates;
    QComboBox* m_pKvOutput;
    CKvDiagramWidget* m_pDiagram;
    QComboBox* m_pStepsOutput;
    QPlainTextEdit* m_pSteps;
};
