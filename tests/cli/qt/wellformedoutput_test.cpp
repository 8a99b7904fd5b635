// What tavsim writes as XML (JUnit reports, SVG pictures and diagrams) stays well formed
// whatever bytes the names in it hold: every byte value goes through a real parser.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QXmlStreamReader>
#include <string>
#include <vector>

#include "tests/tempfoldertest.h"

namespace {

// tavsim with `args`, its output thrown away; the exit status. Arguments go as bytes, as a
// shell would pass them, so a name need not be valid in any encoding.
int RunTavsim(std::vector<std::string> args) {
    args.insert(args.begin(), TAVSIM_PROGRAM);
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The parser's complaint about the document, empty when it is well formed.
std::string XmlError(const std::string& document) {
    QXmlStreamReader reader(QByteArray(document.data(), static_cast<qsizetype>(document.size())));
    while (!reader.atEnd()) {
        reader.readNext();
    }
    return reader.hasError() ? reader.errorString().toStdString() + " at line " +
                                   std::to_string(reader.lineNumber())
                             : std::string();
}

// Every byte a name in a circuit file can hold: not NUL, not the quote that ends it, not a
// line end.
std::vector<char> NameBytes() {
    std::vector<char> bytes;
    for (int value = 1; value < 256; ++value) {
        if (value != '"' && value != '\n' && value != '\r') {
            bytes.push_back(static_cast<char>(value));
        }
    }
    return bytes;
}

std::string Circuit(const std::string& children) {
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE tavex>\n <component type=\"complex\" "
           "position=\"0,0\" size=\"0,0\" status=\"visible\" id=\"Schaltung\">\n  <ports>\n"
           "  </ports>\n" +
           children + " </component>\n";
}

std::string Device(const std::string& type, int index, const std::string& name) {
    const std::string id = "#" + std::to_string(index * 2);
    return "  <component type=\"" + type + "\" position=\"" + std::to_string(40 + index * 10) +
           ",40\" size=\"20,20\" status=\"compact\" name=\"" + name + "\" id=\"" + id +
           "\">\n   <ports>\n   </ports>\n  </component>\n";
}

class WellFormedOutput : public TempFolderTest {};

}  // namespace

TEST_F(WellFormedOutput, JunitReportWithEveryByteInFileAndColumnNames) {
    // A column per byte: none names a switch, so every row fails with a message naming it.
    std::string header;
    for (const char byte : NameBytes()) {
        header += "\"a" + std::string(1, byte) + "z\" ";
    }
    std::string row;
    for (std::size_t i = 0; i < NameBytes().size(); ++i) {
        row += "0 ";
    }
    WriteBytes(dir / "t.tvt", header + "\"a\"\"z\" | L\n" + row + "0 | 0\n");
    WriteBytes(dir / "c.tvx", Circuit(Device("led", 0, "L")));
    std::vector<std::string> args{"test", (dir / "t.tvt").string()};
    for (int value = 1; value < 256; ++value) {
        if (value == '/') {
            continue;
        }
        const std::filesystem::path name =
            dir / ("c" + std::string(1, static_cast<char>(value)) + ".tvx");
        std::filesystem::create_symlink(dir / "c.tvx", name);
        args.push_back(name.string());
    }
    args.push_back(dir / "missing\x01\x81.tvx");
    args.push_back("--junit");
    args.push_back((dir / "report.xml").string());
    EXPECT_EQ(RunTavsim(args), 3);
    const std::string report = ReadBytes(dir / "report.xml");
    ASSERT_NE(report.find("<testsuites"), std::string::npos);
    EXPECT_EQ(XmlError(report), "");
}

TEST_F(WellFormedOutput, SvgPictureOfLabelsAndDiagramOfASwitchWithEveryByteInTheirNames) {
    std::string labels;
    int index = 0;
    for (const char byte : NameBytes()) {
        labels += Device("label", index++, "a" + std::string(1, byte) + "z");
    }
    WriteBytes(dir / "labels.tvx", Circuit(labels));
    EXPECT_EQ(RunTavsim({"export", (dir / "labels.tvx").string(), (dir / "labels.svg").string()}),
              0);
    EXPECT_EQ(XmlError(ReadBytes(dir / "labels.svg")), "");

    std::string names;
    for (const char byte : NameBytes()) {
        names += byte;
    }
    WriteBytes(dir / "switch.tvx", Circuit(Device("switch", 0, names)));
    EXPECT_EQ(RunTavsim({"wave", (dir / "switch.tvx").string(), (dir / "wave.svg").string(),
                         "--probe", "#0", "--ticks", "3"}),
              0);
    EXPECT_EQ(XmlError(ReadBytes(dir / "wave.svg")), "");
}
