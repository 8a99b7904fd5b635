#pragma once

#include <string>
#include <vector>

// One shipped example: its file name in examples/ and its text as the writer gives it (line
// feeds; on disk every line ends in CR LF).
struct CExampleFile {
    std::string name;
    std::string text;
};

// Every example circuit (.tvx) and example IC (.ic), built in memory and written as the editor
// writes documents and IC files.
std::vector<CExampleFile> BuildExampleFiles();
