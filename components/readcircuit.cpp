/*
 * Turns circuit text, given as a string or read from a file, into a component tree together with
 * the reader's errors. Both ways end in ReadWith, which reads the tree, then resolves its links
 * and then checks widths. The file overloads hand over their result only once the whole file has
 * been read.
 */
#include "components/readcircuit.h"

#include "components/circuitreader.h"
#include "components/complexcomponent.h"
#include "components/rebuildconnections.h"
#include "fileformat/textfilereader.h"

// Defined here, where CComplexComponent is a complete type, which deleting `root` needs.
CReadCircuitResult::CReadCircuitResult() = default;
CReadCircuitResult::CReadCircuitResult(CReadCircuitResult&&) noexcept = default;
CReadCircuitResult& CReadCircuitResult::operator=(CReadCircuitResult&&) noexcept = default;
CReadCircuitResult::~CReadCircuitResult() = default;

namespace {

CReadCircuitResult ReadWith(CCircuitReader& reader, ECircuitText kind) {
    CReadCircuitResult result;
    // Only a File must begin with a prologue; when that fails, the result has no tree.
    if (kind == ECircuitText::File && !reader.ReadPrologue()) {
        return result;
    }
    std::unique_ptr<CComponent> root = reader.ReadRoot();
    reader.ResolveLinks();
    // Links read from a file are not rebuilt; their width errors are found here.
    if (root != nullptr && reader.HasReadBus())
        MarkWidthErrors(root.get());
    // Ownership passes on without a copy. The unchecked cast relies on ReadRoot making a
    // CComplexComponent; a null root stays null.
    result.root.reset(static_cast<CComplexComponent*>(root.release()));
    result.errors = reader.GetErrors();
    return result;
}

}  // namespace

CReadCircuitResult ReadCircuit(std::string text, ECircuitText kind) {
    CCircuitReader reader(std::move(text));
    return ReadWith(reader, kind);
}

bool ReadCircuitFile(const std::string& path, CReadCircuitResult& result, std::error_code* error) {
    bool cancelled = false;
    return ReadCircuitFile(path, result, {}, cancelled, error);
}

// `cancelled` is set on every return and can be true only together with false. `result` is
// replaced only on success, since the tree is built in a local first.
bool ReadCircuitFile(const std::string& path, CReadCircuitResult& result,
                     const std::function<bool(std::uintmax_t done, std::uintmax_t size)>& progress,
                     bool& cancelled, std::error_code* error) {
    cancelled = false;
    CTextFileReader file(path);
    if (file.Failed()) {
        if (error != nullptr) {
            *error = file.Error();
        }
        return false;
    }
    file.SetProgress(progress);
    CCircuitReader reader(file);
    CReadCircuitResult read = ReadWith(reader, ECircuitText::File);
    // The rest after the circuit is read too: a file that fails or outgrows the bound there
    // is refused as a whole file would be.
    for (std::string rest; file.ReadPiece(rest);) {
        rest.clear();
    }
    // Catches failures during the parse as well as in the rest, as ReadWith does not look at the
    // file's state.
    if (file.Failed()) {
        if (error != nullptr) {
            *error = file.Error();
        }
        cancelled = file.Cancelled();
        return false;
    }
    result = std::move(read);
    // True means that the file was read; errors in the circuit's text are in `result.errors`.
    return true;
}
