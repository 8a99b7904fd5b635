// Files that read with faults the model has no place for: the reader drops what cannot be
// kept, says so in one line, and from then on a save reads back to itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "circuitbuilder.h"
#include "fileformat/textfile.h"
#include "sim/simulator.h"

using namespace circuit;

namespace {

const std::filesystem::path kFixtures = std::filesystem::path(QUARN_SOURCE_DIR) / "tests/fixtures";

// Every port level of the tree after `ticks` steps of simulation, in tree order.
std::string LevelsAfter(CComponent* root, int ticks) {
    CSimulator sim;
    root->Simulate(&sim);
    for (int tick = 0; tick < ticks; ++tick) {
        sim.Advance();
        sim.Deliver();
    }
    std::string levels;
    auto walk = [&levels](auto& self, const CComponent* c) -> void {
        for (const CInputPort* in : c->m_inputs) {
            levels += std::to_string(in->GetLevel()) + ' ';
        }
        for (const COutputPort* out : c->m_outputs) {
            levels += std::to_string(out->m_nLevel) + ' ';
        }
        levels += '|';
        for (const CComponent* child : c->m_children) {
            self(self, child);
        }
    };
    walk(walk, root);
    return levels;
}

// The values of every id attribute in the text, one of each; false when one repeats.
bool IdsAreUnique(const std::string& text) {
    std::set<std::string> seen;
    for (std::size_t at = text.find(" id=\""); at != std::string::npos;
         at = text.find(" id=\"", at + 1)) {
        const std::size_t start = at + 5;
        if (!seen.insert(text.substr(start, text.find('"', start) - start)).second) {
            return false;
        }
    }
    return true;
}

struct Case {
    const char* file;
    const char* message;  // the error line the first read gives
    int lines;            // how often: once per dropped port or link
};

TEST(SaveStability, FaultsWithoutPlaceInTheModelAreDroppedOnceAndSavesReadBackToThemselves) {
    const Case cases[] = {
        {"rootports.tvx", "Port ohne Platz im Bauteil, wird ausgelassen", 2},
        {"labelports.tvx", "Port ohne Platz im Bauteil, wird ausgelassen", 1},
        {"outputtoroot.tvx", "Ausgang mit umgebendem IC verbunden, wird ausgelassen", 1},
        {"outputtoic.tvx", "Ausgang mit umgebendem IC verbunden, wird ausgelassen", 1},
        // The root's id is the LED's: the first registration wins, and a save must not write
        // it twice.
        {"rootid.tvx", "Ausgang mit umgebendem IC verbunden, wird ausgelassen", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string text;
        ASSERT_TRUE(ReadTextFile((kFixtures / c.file).string(), text));
        const ReadResult first = ReadDocumentText(text);
        ASSERT_TRUE(first.root);
        int lines = 0;
        for (std::size_t at = first.errors.find(c.message); at != std::string::npos;
             at = first.errors.find(c.message, at + 1)) {
            ++lines;
        }
        EXPECT_EQ(lines, c.lines) << first.errors;
        EXPECT_EQ(std::count(first.errors.begin(), first.errors.end(), '\n'), c.lines)
            << first.errors;

        const std::string saved = DocumentToXml(first.root.get());
        EXPECT_TRUE(IdsAreUnique(saved)) << saved;
        const ReadResult second = ReadDocumentText(saved);
        ASSERT_TRUE(second.root);
        EXPECT_EQ(second.errors, "");
        EXPECT_EQ(DocumentToXml(second.root.get()), saved);
        EXPECT_EQ(LevelsAfter(second.root.get(), 40), LevelsAfter(first.root.get(), 40));
    }
}

}  // namespace
