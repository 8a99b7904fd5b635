/*
 * Answers one menu command by turning the document's circuit into a logic function and showing it
 * in a window that is kept for the next call. The circuit is written to XML and read back as a
 * separate copy, whose named switches and LEDs become the columns of a truth table. The table is
 * then converted to a function, and its names change from the file's code page to UTF-8 before the
 * window gets them.
 */
#include "editor/qt/analysiscommands.h"

#include "components/complexcomponent.h"
#include "components/iodevice.h"
#include "components/readcircuit.h"
#include "document/tavexdoc.h"
#include "editor/qt/codepage.h"
#include "editor/qt/dialogsupport.h"
#include "editor/qt/tavexviewwidget.h"
#include "model/commandids.h"
#include "model/xmlwriter.h"
#include "testing/truthtable.h"

CAnalysisCommands::CAnalysisCommands(CTavexViewWidget* view, CAnalysisWnd::BuildHandler build)
    : m_pView(view), m_build(std::move(build)) {}

CAnalysisCommands::~CAnalysisCommands() {
    // The pointer is null if Qt has already destroyed the window along with its parent, and
    // deleting null does nothing.
    delete m_pWindow.data();
}

bool CAnalysisCommands::OnUpdateCommand(unsigned id, bool* enabled, bool* checked) {
    if (id != ID_ANALYZE_CIRCUIT)
        return false;
    *enabled = true;
    *checked = false;
    return true;
}

bool CAnalysisCommands::OnCommand(unsigned id) {
    if (id != ID_ANALYZE_CIRCUIT)
        return false;
    // The result is dropped: the command counts as handled even when Analyze ends with a message.
    Analyze();
    return true;
}

bool CAnalysisCommands::Analyze() {
    // A copy, so that running the table leaves the document's switches as they are.
    std::unique_ptr<CComponent> copy =
        ReadCircuit(DocumentToXml(m_pView->GetDocument()->GetRoot())).root;
    // Named switches are the inputs and named LEDs the outputs.
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    for (CComponent* child : copy->m_children) {
        const auto* device = dynamic_cast<const CIoDevice*>(child);
        if (device == nullptr || device->GetName().empty())
            continue;
        if (device->m_nKind == DEVICE_SWITCH)
            inputs.push_back(device->GetName());
        else if (device->m_nKind == DEVICE_LED)
            outputs.push_back(device->GetName());
    }
    CLogicFunction function;
    std::string error;
    CTestTable table;
    if (outputs.empty()) {
        // An empty function to start from: one input, one output, all 0.
        function.m_inputs = {"A"};
        function.m_outputs = {"Y"};
        function.m_values = {{VALUE_LOW, VALUE_LOW}};
    } else if (inputs.size() > static_cast<std::size_t>(CCircuitBuilder::MAX_INPUTS) ||
               !CTruthTable::Make(copy.get(), inputs, outputs, table, error) ||
               !CLogicFunction::FromTable(table, function, error)) {
        // The input count is tested first and sets no text, so an empty error here selects the
        // message about the limit.
        if (error.empty())
            error = "Analysiert werden Schaltungen mit höchstens 12 Schaltern.";
        ShowAppMessage(m_pView, QString::fromUtf8(error.c_str()).trimmed(), QMessageBox::Warning);
        return false;
    } else {
        for (auto* names : {&function.m_inputs, &function.m_outputs})
            for (std::string& name : *names) name = FromAnsi(name).toStdString();
    }
    // Made at the first successful analysis and reused later; the guarded pointer turns null if
    // the window is destroyed, and then a new one is made.
    if (!m_pWindow)
        m_pWindow = new CAnalysisWnd(m_pView->window(), m_build);
    m_pWindow->SetFunction(function);
    m_pWindow->show();
    m_pWindow->raise();
    return true;
}
