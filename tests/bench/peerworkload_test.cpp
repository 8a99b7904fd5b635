#include "bench/peers/peerworkload.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "bench/peers/peerdocument.h"
#include "fileformat/textfile.h"

namespace {

// The named outputs of the dump that `tavsim run FILE --ticks N` prints after its last step.
std::map<std::string, int> RunTavsim(const std::string& file, int ticks) {
#ifdef QUARN_TAVSIM
    const std::string command =
        std::string(QUARN_TAVSIM) + " run '" + file + "' --ticks " + std::to_string(ticks);
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string text;
    std::array<char, 4096> buffer{};
    while (pipe && fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr) {
        text += buffer.data();
    }
    std::map<std::string, int> outputs;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto name = line.find(" name=\"");
        const auto out = line.find(" out=");
        if (name == std::string::npos || out == std::string::npos) {
            continue;
        }
        const auto end = line.find('"', name + 7);
        outputs[line.substr(name + 7, end - name - 7)] = line[out + 5] - '0';
    }
    return outputs;
#else
    (void)file;
    (void)ticks;
    return {};
#endif
}

class PeerWorkloadTest : public ::testing::TestWithParam<EPeerKind> {};

// One block of each kind, drawn as a document: after some cycles ending low and ending high,
// tavsim's settled outputs are what the arithmetic says (the generator has checked its own
// netlist against the same arithmetic, and the document's links against the netlist).
TEST_P(PeerWorkloadTest, TavsimComputesTheExpectedOutputsAtBothClockLevels) {
    const CPeerWorkload workload(GetParam(), 1);
    const CPeerDocument document(workload.Netlist(), workload.HalfPeriod());
#ifndef QUARN_TAVSIM
    GTEST_SKIP() << "tavsim is not built here";
#endif
    const std::string file =
        (std::filesystem::path(::testing::TempDir()) / (workload.Name() + "_peer.tvx")).string();
    ASSERT_TRUE(WriteTextFile(file, document.ToXml()));
    for (const int cycles : {0, 3}) {
        for (const bool high : {false, true}) {
            SCOPED_TRACE("cycles " + std::to_string(cycles) + (high ? " high" : " low"));
            EXPECT_EQ(RunTavsim(file, workload.Ticks(cycles, high)), workload.Expected(high));
        }
    }
    std::filesystem::remove(file);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PeerWorkloadTest, ::testing::ValuesIn(CPeerWorkload::Kinds()),
                         [](const ::testing::TestParamInfo<EPeerKind>& info) {
                             return CPeerWorkload::KindName(info.param);
                         });

}  // namespace
