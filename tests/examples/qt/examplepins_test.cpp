// Every pin name in the shipped examples is one the pin dialog confirms, so a user who opens
// the dialog on a shipped pin can press OK.
#include <gtest/gtest.h>

#include <QPushButton>
#include <filesystem>
#include <set>
#include <string>

#include "components/circuitreader.h"
#include "components/complexcomponent.h"
#include "components/iodevice.h"
#include "editor/qt/pinnamedlg.h"
#include "fileformat/textfile.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "tests/editor/qt/messageboxcatcher.h"
#include "tests/qtapp.h"

namespace {

// The names of the pins inside and of the ports they give their ICs.
void CollectPinNames(const CComponent* component, std::set<std::string>& names) {
    // Devices of other kinds, such as switches and labels, are passed over, as their names are not
    // pin names.
    if (const auto* device = dynamic_cast<const CIoDevice*>(component)) {
        if (device->m_nKind == DEVICE_INPUT_PIN || device->m_nKind == DEVICE_OUTPUT_PIN)
            names.insert(device->GetName());
    }
    // Ports are collected for ICs alone, since the ports of other components are not named by
    // pins. The set merges a pin and the port it names.
    if (dynamic_cast<const CComplexComponent*>(component) != nullptr) {
        for (const CInputPort* port : component->m_inputs) names.insert(port->m_strName);
        for (const COutputPort* port : component->m_outputs) names.insert(port->m_strName);
    }
    // Goes down through nested ICs, so pins at any depth are found.
    for (const CComponent* child : component->m_children) CollectPinNames(child, names);
}

TEST(ExamplePins, EveryShippedPinNamePassesThePinDialog) {
    // Qt needs its application object before the first widget is made.
    EnsureQtApp();
    const std::filesystem::path examples = std::filesystem::path(QUARN_SOURCE_DIR) / "examples";
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(examples)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".tvx" && ext != ".ic")
            continue;
        std::string text;
        ASSERT_TRUE(ReadTextFile(entry.path().string(), text)) << entry.path();
        CCircuitReader reader(std::move(text));
        ASSERT_TRUE(reader.ReadPrologue()) << entry.path();
        std::unique_ptr<CComponent> root = reader.ReadRoot();
        reader.ResolveLinks();
        // The names are copied as strings, so the circuit may be destroyed at the end of this
        // pass.
        CollectPinNames(root.get(), names);
    }
    // Without names the loop below would pass without testing anything, so one that is known to
    // exist is asked for.
    ASSERT_TRUE(names.count("Cin")) << "the adders' pins were not found";
    for (const std::string& name : names) {
        CPinNameDlg dialog(name);
        // Unlike exec, show returns at once, so the test can press the button itself.
        dialog.show();
        // The click runs inside the catcher, so a message that refuses the name is collected as
        // text and does not hold up the test.
        const CaughtMessages refusals = CatchMessageBoxes([&] { dialog.GetOkButton()->click(); });
        EXPECT_TRUE(refusals.texts.isEmpty())
            << name << ": " << refusals.texts.join(' ').toStdString();
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << name;
        // The dialog must also give the name back unchanged, not an adjusted form of it.
        EXPECT_EQ(dialog.GetText(), name);
    }
}

}  // namespace
