/*
 * Edits a logic function on four tabs that are all views of the single m_function. Each edit,
 * whether a clicked cell, a moved column or a typed expression, changes m_function and then calls
 * Refresh, which redraws the table, minimises the outputs again and updates the diagram and the
 * solution steps. Values are stored per output, one character for each input combination, with the
 * first input as the most significant bit of the row number. Anything that changes the number or
 * order of inputs must therefore rewrite every output's values too. BuildCircuit goes the other
 * way and passes a circuit made from the function to the owner's handler.
 */
#include "editor/qt/analysiswnd.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "analysis/expression.h"
#include "analysis/expressionparser.h"
#include "analysis/kvlayout.h"
#include "analysis/solutionsteps.h"
#include "components/complexcomponent.h"
#include "editor/qt/codepage.h"
#include "editor/qt/kvdiagramwidget.h"
#include "fileformat/textfile.h"
#include "testing/testtablereader.h"

namespace {

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.c_str(), static_cast<qsizetype>(text.size()));
}

// The function's values with its inputs in a new order: order[i] is the old place of input i.
std::vector<char> Reordered(const std::vector<char>& values, int n, const std::vector<int>& order) {
    // Works backwards from each new row to the old row holding its value. With n = 3 and order {1,
    // 0, 2}, new row 4 (binary 100) has just input 0 set, which was input 1 before, so bit 1 is
    // set and out[4] = values[2].
    std::vector<char> out(values.size());
    for (std::uint32_t m = 0; m < values.size(); ++m) {
        std::uint32_t old = 0;
        for (int i = 0; i < n; ++i) {
            // Input i is bit n - 1 - i of the row number, both in the new order and in the old
            // one.
            if ((m >> (n - 1 - i)) & 1) {
                old |= 1u << (n - 1 - order[static_cast<std::size_t>(i)]);
            }
        }
        out[m] = values[old];
    }
    return out;
}

}  // namespace

CAnalysisWnd::CAnalysisWnd(QWidget* parent, BuildHandler build)
    : QDialog(parent), m_build(std::move(build)) {
    setWindowTitle(QStringLiteral("Schaltung analysieren"));
    resize(760, 560);
    auto* layout = new QVBoxLayout(this);
    m_pTabs = new QTabWidget(this);
    layout->addWidget(m_pTabs);

    // Wahrheitstabelle
    auto* tablePage = new QWidget(m_pTabs);
    auto* tableLayout = new QVBoxLayout(tablePage);
    m_pTable = new QTableWidget(tablePage);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->verticalHeader()->hide();
    tableLayout->addWidget(m_pTable);
    auto* tableButtons = new QHBoxLayout;
    // Makes a button in the row under the table and connects its click to the handler.
    const auto button = [&](const char* text, auto handler) {
        auto* b = new QPushButton(QString::fromUtf8(text), tablePage);
        connect(b, &QPushButton::clicked, this, handler);
        tableButtons->addWidget(b);
        return b;
    };
    // The proposed name counts on from the present columns: with two inputs the new one is called
    // E3.
    button("Eingang hinzufügen",
           [this] { AddInput(QStringLiteral("E%1").arg(m_function.m_inputs.size() + 1)); });
    button("Ausgang hinzufügen",
           [this] { AddOutput(QStringLiteral("Y%1").arg(m_function.m_outputs.size() + 1)); });
    button("Umbenennen …", [this] {
        // The current column is -1 while no cell is current, and there is then no header item to
        // read.
        const int column = m_pTable->currentColumn();
        if (column < 0)
            return;
        bool ok = false;
        const QString name = QInputDialog::getText(
            this, QStringLiteral("Umbenennen"), QStringLiteral("Name:"), QLineEdit::Normal,
            m_pTable->horizontalHeaderItem(column)->text(), &ok);
        if (ok)
            RenameColumn(column, name);
    });
    // No check for a missing current column is needed here, since MoveColumn ignores a negative
    // one.
    button("< Nach links", [this] { MoveColumn(m_pTable->currentColumn(), -1); });
    button("Nach rechts >", [this] { MoveColumn(m_pTable->currentColumn(), 1); });
    button("Tabelle öffnen …", [this] {
        const QString path =
            QFileDialog::getOpenFileName(this, QStringLiteral("Tabelle öffnen"), QString(),
                                         QStringLiteral("Testtabellen (*.tvt);;Alle Dateien (*)"));
        std::string text;
        if (path.isEmpty() || !ReadTextFile(ToAnsi(path), text))
            return;
        const CTestTableReader reader(text);
        CLogicFunction function;
        // Errors from reading the file take precedence: the conversion runs only if there are
        // none, and it writes its own message into the same string.
        std::string error = reader.GetErrors();
        if (error.empty() && CLogicFunction::FromTable(reader.GetTable(), function, error)) {
            for (auto* names : {&function.m_inputs, &function.m_outputs})
                for (std::string& name : *names) name = FromAnsi(name).toStdString();
            SetFunction(function);
        } else {
            m_pError->setText(Utf8(error).trimmed());
        }
    });
    tableLayout->addLayout(tableButtons);
    // Input columns ignore clicks because their digits are just the row number in binary. In an
    // output column the row is the combination to change.
    connect(m_pTable, &QTableWidget::cellClicked, this, [this](int row, int column) {
        const int inputs = m_function.Inputs();
        if (column >= inputs)
            CycleCell(static_cast<std::size_t>(column - inputs), static_cast<std::uint32_t>(row));
    });
    m_pTabs->addTab(tablePage, QStringLiteral("Wahrheitstabelle"));

    // Ausdruck
    auto* formPage = new QWidget(m_pTabs);
    auto* formLayout = new QVBoxLayout(formPage);
    auto* options = new QHBoxLayout;
    m_pConjunctive = new QCheckBox(QStringLiteral("Konjunktive Form"), formPage);
    m_pShared = new QCheckBox(QStringLiteral("Gemeinsame Terme"), formPage);
    options->addWidget(m_pConjunctive);
    options->addWidget(m_pShared);
    options->addStretch();
    formLayout->addLayout(options);
    m_pForms = new QLabel(formPage);
    m_pForms->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pForms->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_pForms->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pForms->setWordWrap(true);
    formLayout->addWidget(m_pForms, 1);
    formLayout->addWidget(new QLabel(QStringLiteral("Ausdruck (NAME = AUSDRUCK):"), formPage));
    auto* typed = new QHBoxLayout;
    m_pTyped = new QLineEdit(formPage);
    auto* enter = new QPushButton(QStringLiteral("In die Tabelle"), formPage);
    typed->addWidget(m_pTyped, 1);
    typed->addWidget(enter);
    formLayout->addLayout(typed);
    m_pError = new QLabel(formPage);
    m_pError->setStyleSheet(QStringLiteral("color: #c00000"));
    formLayout->addWidget(m_pError);
    auto* buildRow = new QHBoxLayout;
    m_pGates = new QComboBox(formPage);
    // The order of the entries matters: the index is passed to BuildCircuit as its gates number,
    // 0, 1 or 2.
    m_pGates->addItems(
        {QStringLiteral("UND/ODER/NICHT"), QStringLiteral("nur NAND"), QStringLiteral("nur NOR")});
    auto* buildButton = new QPushButton(QStringLiteral("Schaltung aufbauen"), formPage);
    buildRow->addWidget(m_pGates);
    buildRow->addWidget(buildButton);
    buildRow->addStretch();
    formLayout->addLayout(buildRow);
    // The button and the Enter key in the field take the same path.
    connect(enter, &QPushButton::clicked, this, [this] { EnterExpression(m_pTyped->text()); });
    connect(m_pTyped, &QLineEdit::returnPressed, this,
            [this] { EnterExpression(m_pTyped->text()); });
    connect(buildButton, &QPushButton::clicked, this,
            [this] { BuildCircuit(m_pGates->currentIndex()); });
    connect(m_pConjunctive, &QCheckBox::toggled, this, &CAnalysisWnd::Refresh);
    connect(m_pShared, &QCheckBox::toggled, this, &CAnalysisWnd::Refresh);
    m_pTabs->addTab(formPage, QStringLiteral("Ausdruck"));

    // KV-Diagramm
    auto* kvPage = new QWidget(m_pTabs);
    auto* kvLayout = new QVBoxLayout(kvPage);
    m_pKvOutput = new QComboBox(kvPage);
    kvLayout->addWidget(m_pKvOutput);
    m_pDiagram = new CKvDiagramWidget(kvPage);
    kvLayout->addWidget(m_pDiagram, 1);
    m_pDiagram->SetClickHandler(
        [this](std::uint32_t minterm) { CycleCell(ChosenOutput(), minterm); });
    // Keeps the output boxes of the diagram and the steps on the same index. Setting the other box
    // runs its handler, which sets this one in turn, but a box given the index it already has
    // emits no signal, so the exchange ends there. The m_bFilling test keeps out the changes
    // Refresh causes while it refills both boxes.
    connect(m_pKvOutput, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_bFilling && index >= 0) {
            m_pStepsOutput->setCurrentIndex(index);
            Refresh();
        }
    });
    m_pTabs->addTab(kvPage, QStringLiteral("KV-Diagramm"));

    // Lösungsweg
    auto* stepsPage = new QWidget(m_pTabs);
    auto* stepsLayout = new QVBoxLayout(stepsPage);
    m_pStepsOutput = new QComboBox(stepsPage);
    stepsLayout->addWidget(m_pStepsOutput);
    m_pSteps = new QPlainTextEdit(stepsPage);
    m_pSteps->setReadOnly(true);
    m_pSteps->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    stepsLayout->addWidget(m_pSteps, 1);
    connect(m_pStepsOutput, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_bFilling && index >= 0) {
            m_pKvOutput->setCurrentIndex(index);
            Refresh();
        }
    });
    m_pTabs->addTab(stepsPage, QStringLiteral("Lösungsweg"));
}

// Replaces the whole function; the chosen output stays at its index if the new function has that
// many outputs.
void CAnalysisWnd::SetFunction(const CLogicFunction& function) {
    m_function = function;
    Refresh();
}

// The diagram's box decides, as the steps' box follows it. The result is 0 even when there are no
// outputs, so callers must check it before using it as an index.
std::size_t CAnalysisWnd::ChosenOutput() const {
    const int index = m_pKvOutput->currentIndex();
    return index < 0 ? 0 : static_cast<std::size_t>(index);
}

QString CAnalysisWnd::FormText(std::size_t output) const {
    // The forms date from the last Refresh, so an output added since then has none yet and gives
    // an empty text.
    if (output >= m_forms.size())
        return {};
    return Utf8(
        CExpression::QuoteName(m_function.m_outputs[output]) + " = " +
        CExpression::FromForm(m_forms[output], m_function.Inputs()).ToText(m_function.m_inputs));
}

QString CAnalysisWnd::ExpressionError() const {
    return m_pError->text();
}

QString CAnalysisWnd::StepsText() const {
    return m_pSteps->toPlainText();
}

void CAnalysisWnd::FillTable() {
    // Columns are the inputs first and then the outputs, and row m is input combination m. The
    // click, rename and move code relies on this layout.
    const int n = m_function.Inputs();
    const int columns = n + static_cast<int>(m_function.m_outputs.size());
    m_pTable->setColumnCount(columns);
    m_pTable->setRowCount(static_cast<int>(m_function.Combinations()));
    QStringList headers;
    for (const std::string& name : m_function.m_inputs) headers << Utf8(name);
    for (const std::string& name : m_function.m_outputs) headers << Utf8(name);
    m_pTable->setHorizontalHeaderLabels(headers);
    for (std::uint32_t m = 0; m < m_function.Combinations(); ++m) {
        for (int c = 0; c < columns; ++c) {
            // Input c shows bit n - 1 - c of the row: with three inputs, row 5 (binary 101) reads
            // 1, 0, 1. Output columns show the stored character itself.
            const char value = c < n ? (((m >> (n - 1 - c)) & 1) != 0 ? '1' : '0')
                                     : m_function.m_values[static_cast<std::size_t>(c - n)][m];
            // Items are reused between refreshes, so just cells new to the table are allocated.
            auto* item = m_pTable->item(static_cast<int>(m), c);
            if (item == nullptr) {
                item = new QTableWidgetItem;
                item->setTextAlignment(Qt::AlignCenter);
                m_pTable->setItem(static_cast<int>(m), c, item);
            }
            item->setText(QString(QChar::fromLatin1(value)));
            // Grey marks the input columns, which cannot be clicked to change.
            item->setBackground(c < n ? QColor(235, 235, 235) : QColor(Qt::white));
        }
    }
}

// Must follow every change to m_function, because the forms, boxes, diagram and steps are all
// derived from it here. The flag silences the handlers of the two output boxes, which would
// otherwise call Refresh again from within.
void CAnalysisWnd::Refresh() {
    m_bFilling = true;
    FillTable();
    const EForm form = m_pConjunctive->isChecked() ? EForm::Conjunctive : EForm::Disjunctive;
    // Has to precede the loop below, since FormText reads m_forms.
    m_forms = m_function.Minimize(form, m_pShared->isChecked());
    QStringList lines;
    for (std::size_t o = 0; o < m_forms.size(); ++o) {
        lines << FormText(o).toHtmlEscaped() +
                     (m_forms[o].heuristic
                          ? QStringLiteral(" <i>(heuristisch, nicht als kleinste bewiesen)</i>")
                          : QString());
    }
    m_pForms->setText(lines.join(QStringLiteral("<br>")));
    // Read before the boxes are cleared, because clearing resets the index to -1. The choice is
    // clamped to the last output: index 2 with two outputs left becomes 1, and with no outputs it
    // becomes -1, which selects nothing.
    const int chosen =
        std::min<int>(m_pKvOutput->currentIndex() < 0 ? 0 : m_pKvOutput->currentIndex(),
                      static_cast<int>(m_function.m_outputs.size()) - 1);
    for (QComboBox* box : {m_pKvOutput, m_pStepsOutput}) {
        box->clear();
        for (const std::string& name : m_function.m_outputs) box->addItem(Utf8(name));
        box->setCurrentIndex(chosen);
    }
    // From here on the boxes hold their final index and their handlers may react again.
    m_bFilling = false;
    const std::size_t output = ChosenOutput();
    std::vector<QString> inputs;
    for (const std::string& name : m_function.m_inputs) inputs.push_back(Utf8(name));
    // False just when the function has no outputs; the diagram and the steps are then emptied.
    if (output < m_function.m_values.size()) {
        // The loops are always the sum of products' terms, as a KV diagram is read.
        const CMinimalForm loops =
            form == EForm::Disjunctive && !m_pShared->isChecked()
                ? m_forms[output]
                : CMinimizer::Minimize(m_function.Inputs(), m_function.m_values[output],
                                       EForm::Disjunctive);
        // Forms that are already separate sums of products serve as loops directly. For the
        // conjunctive form or shared terms, the chosen output is minimised once more by itself.
        m_pDiagram->SetContent(inputs, m_function.m_values[output], loops.terms);
        // The steps are limited to fewer inputs than the table, and a function without inputs has
        // none to show.
        if (m_function.Inputs() >= 1 && m_function.Inputs() <= CSolutionSteps::MAX_INPUTS) {
            const CSolutionSteps steps(m_function.Inputs(), m_function.m_values[output]);
            m_pSteps->setPlainText(Utf8(steps.ToText(m_function.m_inputs)));
        } else {
            m_pSteps->setPlainText(
                QStringLiteral("Der Lösungsweg wird für 1 bis 6 Eingänge gezeigt."));
        }
    } else {
        m_pDiagram->SetContent(inputs, {}, {});
        m_pSteps->clear();
    }
}

void CAnalysisWnd::CycleCell(std::size_t output, std::uint32_t minterm) {
    // Covers a click on the diagram while there is no output, where ChosenOutput still gives 0.
    if (output >= m_function.m_values.size() || minterm >= m_function.Combinations())
        return;
    char& cell = m_function.m_values[output][minterm];
    // Anything other than 0 or 1 goes back to 0, which closes the cycle.
    cell = cell == VALUE_LOW ? VALUE_HIGH : cell == VALUE_HIGH ? VALUE_ANY : VALUE_LOW;
    Refresh();
}

void CAnalysisWnd::AppendInput(const std::string& name) {
    // Leaves the redraw to the caller, so that several inputs can be added before a single
    // Refresh.
    m_function.m_inputs.push_back(name);
    for (std::vector<char>& values : m_function.m_values) {
        std::vector<char> wider(values.size() * 2);
        // The new input is the lowest bit, so each old value is doubled in place: {0, 1} for input
        // A becomes {0, 0, 1, 1} for A and B. Shifting m right by one drops the new bit and gives
        // the old row.
        for (std::uint32_t m = 0; m < wider.size(); ++m) wider[m] = values[m >> 1];
        values = std::move(wider);
    }
}

void CAnalysisWnd::AddInput(const QString& name) {
    // Each input doubles the rows of every output, so the number is capped. At the limit the call
    // does nothing.
    if (m_function.Inputs() >= CCircuitBuilder::MAX_INPUTS)
        return;
    AppendInput(name.toStdString());
    Refresh();
}

void CAnalysisWnd::AddOutput(const QString& name) {
    m_function.m_outputs.push_back(name.toStdString());
    // One value for each combination, all 0, which keeps the values parallel to the names.
    m_function.m_values.emplace_back(m_function.Combinations(), VALUE_LOW);
    Refresh();
}

void CAnalysisWnd::RenameColumn(int column, const QString& name) {
    const std::string text = name.trimmed().toStdString();
    const int n = m_function.Inputs();
    if (text.empty() || column < 0)
        return;
    // Refuses a name that any column already has, its own included, without a message.
    // EnterExpression finds an output by its name and rejects one that is also an input, so names
    // have to stay distinct.
    for (const auto* names : {&m_function.m_inputs, &m_function.m_outputs})
        if (std::find(names->begin(), names->end(), text) != names->end())
            return;
    // Columns from n onwards are outputs, so n is subtracted to get the index among them. A column
    // past the last output changes nothing.
    if (column < n)
        m_function.m_inputs[static_cast<std::size_t>(column)] = text;
    else if (static_cast<std::size_t>(column - n) < m_function.m_outputs.size())
        m_function.m_outputs[static_cast<std::size_t>(column - n)] = text;
    Refresh();
}

void CAnalysisWnd::MoveColumn(int column, int step) {
    const int n = m_function.Inputs();
    const int target = column + step;
    // There may be no current cell, in which case the buttons pass -1.
    if (column < 0)
        return;
    if (column < n) {
        // A column stays within its group: the last input cannot move right into the outputs, nor
        // the first output left into the inputs.
        if (target < 0 || target >= n)
            return;
        std::vector<int> order(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
        std::swap(order[static_cast<std::size_t>(column)], order[static_cast<std::size_t>(target)]);
        // Swapping two inputs swaps two bits of every row number, so all outputs have to be
        // reordered along with the names. The order is the identity with two entries exchanged.
        for (std::vector<char>& values : m_function.m_values) values = Reordered(values, n, order);
        std::swap(m_function.m_inputs[static_cast<std::size_t>(column)],
                  m_function.m_inputs[static_cast<std::size_t>(target)]);
    } else {
        const int outputs = static_cast<int>(m_function.m_outputs.size());
        if (target < n || target >= n + outputs)
            return;
        // Outputs do not affect the row numbers, so exchanging the name and the whole column of
        // values is enough.
        std::swap(m_function.m_outputs[static_cast<std::size_t>(column - n)],
                  m_function.m_outputs[static_cast<std::size_t>(target - n)]);
        std::swap(m_function.m_values[static_cast<std::size_t>(column - n)],
                  m_function.m_values[static_cast<std::size_t>(target - n)]);
    }
    Refresh();
    // The moved column stays current, so pressing the button again moves the same one further.
    m_pTable->setCurrentCell(0, target);
}

bool CAnalysisWnd::EnterExpression(const QString& typed) {
    const std::string text = typed.toStdString();
    // A copy, because the parser appends names it does not know. m_function stays untouched until
    // every check below has passed.
    std::vector<std::string> names = m_function.m_inputs;
    CExpressionParser parser(names, true);
    std::string name;
    CExpression expression;
    bool parsed = false;
    if (text.find('=') != std::string::npos) {
        parsed = parser.ParseAssignment(text, name, expression);
    } else {
        parsed = parser.Parse(text, expression);
        // A bare expression goes to the chosen output, or to a new output Y if there is none.
        name =
            m_function.m_outputs.empty() ? std::string("Y") : m_function.m_outputs[ChosenOutput()];
    }
    // Three refusals share this branch: a syntax error, too many inputs once new names are
    // counted, and a target that is also an input. The last also catches a target that occurs in
    // its own expression, because the parser has by then added it to the names.
    if (!parsed || names.size() > static_cast<std::size_t>(CCircuitBuilder::MAX_INPUTS) ||
        std::find(names.begin(), names.end(), name) != names.end()) {
        m_pError->setText(
            !parsed ? Utf8(parser.GetError())
            : names.size() > static_cast<std::size_t>(CCircuitBuilder::MAX_INPUTS)
                ? QStringLiteral("Höchstens 12 Eingänge.")
                : QStringLiteral("Der Ausgang %1 ist zugleich ein Eingang.").arg(Utf8(name)));
        if (!parsed) {
            // The column counts characters, as the field does.
            m_pTyped->setCursorPosition(std::max(parser.GetErrorColumn() - 1, 0));
            m_pTyped->setFocus();
        }
        return false;
    }
    m_pError->clear();
    // New names become inputs after the known ones.
    for (std::size_t i = m_function.m_inputs.size(); i < names.size(); ++i) AppendInput(names[i]);
    // Must come after the new inputs are appended, since the length of the table depends on their
    // number and has to match the other outputs.
    std::vector<char> values = expression.Table(m_function.Inputs());
    // A known output is overwritten in its place, keeping its column; an unknown one is added at
    // the end.
    const auto found = std::find(m_function.m_outputs.begin(), m_function.m_outputs.end(), name);
    if (found == m_function.m_outputs.end()) {
        m_function.m_outputs.push_back(name);
        m_function.m_values.push_back(std::move(values));
    } else {
        m_function.m_values[static_cast<std::size_t>(found - m_function.m_outputs.begin())] =
            std::move(values);
    }
    Refresh();
    return true;
}

bool CAnalysisWnd::BuildCircuit(int gates) {
    const EGateSet set = gates == 1   ? EGateSet::NandOnly
                         : gates == 2 ? EGateSet::NorOnly
                                      : EGateSet::AndOrNot;
    // The circuit's names are stored in the file's code page.
    CLogicFunction ansi = m_function;
    // Works on the copy, so the window keeps its UTF-8 names.
    for (auto* names : {&ansi.m_inputs, &ansi.m_outputs})
        for (std::string& name : *names) name = ToAnsi(Utf8(name));
    std::string error;
    // Of the two check boxes just the form is passed on; the one for shared terms does not affect
    // the circuit.
    const EForm form = m_pConjunctive->isChecked() ? EForm::Conjunctive : EForm::Disjunctive;
    std::unique_ptr<CComplexComponent> circuit = CCircuitBuilder::Build(ansi, set, form, error);
    // A null circuit means failure, with the reason in error.
    if (!circuit) {
        m_pError->setText(Utf8(error).trimmed());
        return false;
    }
    m_pError->clear();
    // Ownership passes to the handler. Without a handler the circuit is destroyed on return and
    // the result is still true.
    if (m_build)
        m_build(std::move(circuit));
    return true;
}
