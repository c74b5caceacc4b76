// The command line of the window, htmlbatch [--edits FILE] [FOLDER]: the folder to start in, and the switches
// that print and exit. Read before Qt starts, so --help and --version need no display. Errors are
// values: parse() never exits or throws.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace htmlbatch {

struct WindowCommandLine {
  std::filesystem::path folder;  // as given (file-system bytes); empty: the current folder
  std::string editsFile;         // --edits FILE: the kept edits to open with; empty: none
  bool help = false;
  bool version = false;
  std::string error;  // empty when the command line is good
};

// args excludes the program name. "--" ends the options, so a folder may start with "-";
// --edits takes its FILE as the next argument or after "=".
WindowCommandLine parseWindowCommandLine(const std::vector<std::string>& args);

// The text printed by --help.
std::string windowUsage();

// Why folder cannot be the start folder, as one line ("cannot open X: reason"); empty when it is a
// folder that can be listed.
std::string startFolderProblem(const std::filesystem::path& folder);

}  // namespace htmlbatch
