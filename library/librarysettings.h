#pragma once

#include <cstdint>
#include <string>

// What a user sets for a library part. Each kind uses some of the fields (its catalog entry's
// mask); the others keep their defaults and are neither shown nor written.
struct CLibrarySettings {
    int width = 1;             // data bits, 1 to 64
    int inputs = 2;            // a wide gate's inputs (2 to 32), a multiplexer's data inputs
    int selectBits = 2;        // a decoder's select bits, an encoder's output bits
    int addressBits = 4;       // a memory's address bits, 1 to 24
    int targetWidth = 16;      // the bit extender's output width
    bool fallingEdge = false;  // clocked parts: triggered on the falling edge
    bool signedValues = false;
    bool countDown = false;
    // A counter's largest value; 0 stands for all ones of the width.
    std::uint64_t maximum = 0;
    // A memory's file, relative to the circuit's folder, and whether each start loads it.
    std::string file;
    bool loadAtStart = false;

    friend bool operator==(const CLibrarySettings&, const CLibrarySettings&) = default;
};

// The fields of a settings mask.
constexpr unsigned SETTING_WIDTH = 1u << 0;
constexpr unsigned SETTING_INPUTS = 1u << 1;
constexpr unsigned SETTING_SELECT = 1u << 2;
constexpr unsigned SETTING_ADDRESS = 1u << 3;
constexpr unsigned SETTING_TARGET = 1u << 4;
constexpr unsigned SETTING_EDGE = 1u << 5;
constexpr unsigned SETTING_SIGNED = 1u << 6;
constexpr unsigned SETTING_DIRECTION = 1u << 7;
constexpr unsigned SETTING_MAXIMUM = 1u << 8;
constexpr unsigned SETTING_FILE = 1u << 9;

// The settings as the file's text: `key=value` pairs joined by commas, only the fields of
// `mask` that differ from the defaults, in one fixed order. A file name is written with %XX
// for bytes that could end the value or the attribute, so the text stays one plain value.
std::string SettingsToText(const CLibrarySettings& settings, unsigned mask);
// A memory's words follow as the last pair, `words=` and the words as memory files hold them
// (hex, blank separated, `N*value` runs), up to the end of the text.
constexpr char WORDS_KEY[] = "words=";
// Reads that text into `settings` (fields not named keep their values) and clamps each value
// to its range; the words' text, if any, goes to `words`. False, with the first bad key or
// value in `error`, when something could not be read; what could be read is kept.
bool SettingsFromText(const std::string& text, CLibrarySettings* settings, std::string* words,
                      std::string* error);
// Each field of `mask` brought into its range.
void ClampSettings(CLibrarySettings* settings);
