#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

class CComplexComponent;

// What reading a circuit's text gave: the outermost complex component with every link made,
// and one line per problem ("Line:..." with CR LF, empty when none). The root is null only
// when the text is no circuit file.
struct CReadCircuitResult {
    std::unique_ptr<CComplexComponent> root;
    std::string errors;

    CReadCircuitResult();
    CReadCircuitResult(CReadCircuitResult&&) noexcept;
    CReadCircuitResult& operator=(CReadCircuitResult&&) noexcept;
    ~CReadCircuitResult();
};

// How the text begins: a document or IC file with its prologue, or clipboard text that
// starts directly with the outermost element.
enum class ECircuitText { File, Clipboard };

// Reads a whole circuit: prologue (for files), elements, then the links.
CReadCircuitResult ReadCircuit(std::string text, ECircuitText kind = ECircuitText::File);
// The same for a document or IC file, read piece by piece while it is scanned, so the whole
// text is never held; false (and `result` left alone) where ReadTextFile would refuse the
// file, with the system's reason in `error` when it is given.
bool ReadCircuitFile(const std::string& path, CReadCircuitResult& result,
                     std::error_code* error = nullptr);
// The same, telling `progress` after each piece how far the reading is (bytes of the file
// read, its size); when it returns false the reading stops, false is returned with
// `cancelled` set and `result` left alone.
bool ReadCircuitFile(const std::string& path, CReadCircuitResult& result,
                     const std::function<bool(std::uintmax_t done, std::uintmax_t size)>& progress,
                     bool& cancelled, std::error_code* error = nullptr);
