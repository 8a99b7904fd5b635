/*
 * Fills the memories of a circuit tree from files and words the German message for each file that
 * fails. LoadMemoriesAtStart walks the tree, resolves each file name against the circuit's folder,
 * lets ReadMemoryFile put the words straight into the device's state and collects the failures.
 * HasMemoriesToLoad uses the same LoadsAtStart test, so the question and the loading agree on
 * which parts count.
 */
#include "components/memoryloader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <system_error>

#include "components/librarydevice.h"
#include "components/oscillationfinder.h"
#include "fileformat/ansipath.h"
#include "fileformat/memorywords.h"

namespace {

// True only when the kind has a file setting, loading at start is on and a file is named. A true
// answer also proves that the part is a CLibraryDevice, which LoadMemoriesAtStart relies on for
// its cast.
bool LoadsAtStart(const CComponent* component) {
    const auto* device = KindCast<CLibraryDevice>(component);
    return device != nullptr && (device->Info().settings & SETTING_FILE) != 0 &&
           device->GetSettings().loadAtStart && !device->GetSettings().file.empty();
}

// Visits a part before its children, so messages come in tree order. `visit` must not change the
// child lists, as they are being iterated.
template <class Visit>
void EachComponent(CComponent* component, const Visit& visit) {
    visit(component);
    for (CComponent* child : component->m_children) EachComponent(child, visit);
}

}  // namespace

std::string MemoryFileMessage(const std::string& file, const std::string& reason, bool ansi) {
    // Only the reason is converted; the file name goes in as it is. A reason that cannot be
    // converted stays UTF-8.
    const std::string error = ansi ? Utf8ToAnsi(reason).value_or(reason) : reason;
    const bool atPlace = error.rfind("Zeile ", 0) == 0 || error.rfind("Byte ", 0) == 0;
    // The reasons of ReadMemoryFile go on the sentence ("Datei \"a.hex\" nicht gefunden.").
    const bool continues = !error.empty() && error[0] >= 'a' && error[0] <= 'z';
    return "Datei \"" + file + "\"" + (atPlace ? ", " : continues ? " " : ": ") + error + ".";
}

bool ReadMemoryFile(const std::filesystem::path& path, const CLibrarySettings& settings,
                    std::vector<std::uint64_t>& words, std::string& error) {
    // The error_code overload reports instead of throwing. Any other status failure falls through
    // to the open below, which then gives the reason.
    std::error_code code;
    const std::filesystem::file_status status = std::filesystem::status(path, code);
    if (status.type() == std::filesystem::file_type::not_found) {
        error = "nicht gefunden";
        return false;
    }
    // Tested before opening, because some platforms open a directory as a stream and fail only
    // when reading.
    if (status.type() == std::filesystem::file_type::directory) {
        error = "ist ein Verzeichnis";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "kann nicht gelesen werden";
        return false;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Reaching the end sets eof and is no failure; only bad() tells of a read that broke off.
    if (in.bad()) {
        error = "kann nicht gelesen werden";
        return false;
    }
    return ReadMemoryContents(bytes, GuessMemoryFileKind(PathToAnsi(path.filename()), bytes),
                              {settings.addressBits, settings.width}, words, error);
}

MemoryFileKind MemoryFileKindForSaving(const std::filesystem::path& path) {
    std::string ending = PathToAnsi(path.extension());
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // letters beyond ASCII have where char is signed.
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending == ".bin"                        ? MemoryFileKind::BINARY
           : ending == ".ihx" || ending == ".ihex" ? MemoryFileKind::INTEL_HEX
                                                   : MemoryFileKind::HEX_WORDS;
}

std::filesystem::path MemoryFilePath(const CLibraryDevice& memory,
                                     const std::filesystem::path& folder) {
    // A name written on Windows (daten\prog.hex) names the same file everywhere.
    std::string name = memory.GetSettings().file;
    std::replace(name.begin(), name.end(), '\\', '/');
    const std::filesystem::path file = AnsiToPath(name);
    // With the folder "/c", "daten\prog.hex" becomes "/c/daten/prog.hex"; an absolute name ignores
    // the folder.
    return file.is_absolute() || folder.empty() ? file : folder / file;
}

bool HasMemoriesToLoad(const CComponent* root) {
    if (LoadsAtStart(root))
        return true;
    for (const CComponent* child : root->m_children)
        if (HasMemoriesToLoad(child))
            return true;
    return false;
}

std::vector<std::string> LoadMemoriesAtStart(CComponent* root, const std::filesystem::path& folder,
                                             bool ansi) {
    std::vector<std::string> messages;
    EachComponent(root, [&](CComponent* component) {
        if (!LoadsAtStart(component))
            return;
        auto* memory = static_cast<CLibraryDevice*>(component);
        std::string error;
        // A failure is noted and the walk goes on, so one bad file does not keep the other
        // memories from loading.
        if (!ReadMemoryFile(MemoryFilePath(*memory, folder), memory->GetSettings(),
                            memory->m_state.memory, error))
            messages.push_back("Speicher " + COscillationFinder::NameOf(memory) + ": " +
                               MemoryFileMessage(memory->GetSettings().file, error, ansi));
    });
    return messages;
}
