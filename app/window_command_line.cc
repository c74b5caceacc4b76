/*
 * Reads the window's command line into a WindowCommandLine and checks a start folder before the
 * window opens. parseWindowCommandLine stops at the first error, leaving the fields read so far
 * set beside it, while startFolderProblem turns a folder that cannot be listed into one message
 * line.
 */
#include "window_command_line.h"

#include "file_listing.h"
#include "printable_name.h"

namespace htmlbatch {

std::string windowUsage() {
  return R"(Usage: htmlbatch [--edits FILE] [FOLDER]
Opens the window that edits a whole folder of HTML pages in one batch, on FOLDER, or on the
current folder when none is given. The files that match the pattern are converted line by line
into an output subfolder; the sources are never changed. For scripts, see htmlbatch-cli.

      --edits FILE  open with the edits kept in FILE (as htmlbatch-cli --print-edits writes)
  -h, --help        show this help
      --version     show the version

Exit status: 0 the window was closed; 1 there is no display to show it on;
2 the command line is wrong.
)";
}

WindowCommandLine parseWindowCommandLine(const std::vector<std::string>& args) {
  WindowCommandLine line;
  bool haveFolder = false;
  bool optionsEnded = false;
  // Options are recognised only before "--". After it, every argument, a second "--" included, is
  // taken as FOLDER. A lone "-" is also a folder, since an option needs a character after its
  // dash. A repeated --edits keeps the last FILE.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg == "--edits") {
      if (i + 1 == args.size()) {
        line.error = "--edits needs a FILE";
        return line;
      }
      line.editsFile = args[++i];
    } else if (!optionsEnded && arg.starts_with("--edits=")) {
      // 8 is the length of "--edits=", so "--edits=a.toml" gives "a.toml".
      line.editsFile = arg.substr(8);
      if (line.editsFile.empty()) {
        line.error = "--edits needs a FILE";
        return line;
      }
    } else if (!optionsEnded && (arg == "-h" || arg == "--help")) {
      line.help = true;
    } else if (!optionsEnded && arg == "--version") {
      line.version = true;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      line.error = "unknown option " + printableName(arg);
      return line;
    } else if (haveFolder) {
      line.error = "only one FOLDER may be given";
      return line;
    } else {
      line.folder = arg;
      haveFolder = true;
    }
  }
  return line;
}

std::string startFolderProblem(const std::filesystem::path& folder) {
  std::error_code error;
  // Only the error code matters here; the listing itself is dropped.
  listSubfolders(folder, error);  // the test the folder list makes before it opens a folder
  if (!error) return {};
  return "cannot open " + printableName(folder.native()) + ": " + error.message();
}

}  // namespace htmlbatch
