// The command line of htmlbatch-cli, turned into a ConversionOptions record, a folder, a file
// pattern and the front end's own switches. Options are read with the C library's getopt_long,
// so they are spelled as every GNU tool's are: grouped short options (-nv), attached values (-j2,
// -oout), --name=value, unambiguous abbreviations of long names, and "--" ending the options.
// Errors are values: parse() never exits or throws.
#pragma once

#include <string>
#include <vector>

#include "conversion_options.h"
#include "encoding_policy.h"
#include "line_ends_option.h"

namespace htmlbatch {

// When a diff is coloured: --color=auto (when standard output is a terminal), always or never.
enum class ColorChoice { kAuto, kAlways, kNever };

struct CliArguments {
  ConversionOptions options;
  std::string folder;                     // as given (file-system bytes)
  std::string patterns = "*.htm;*.html";  // UTF-8
  int jobs = 0;                           // files converted at once; 0: one per core
  std::string encoding;  // from --encoding, as encodingForGivenName() maps it; empty when not given
  bool noDetect = false;  // --no-detect: pages that name no encoding and are not UTF-8 are CP950
  bool progress = false;
  bool verbose = false;    // say more; at least the summary at the end
  bool dryRun = false;     // write nothing; say what a run would do to each file
  bool diff = false;       // a dry run that shows each change as a unified diff
  bool recursive = false;  // every folder below FOLDER too
  std::string filesFrom;   // --files-from LIST: the files to convert, "-" standard input
  bool nulSeparated = false;  // -0: the list's paths end at NUL, not at LF
  std::string editsFile;   // --edits FILE: the edits it holds, under the command line's options
  bool printEdits = false;  // --print-edits: write the edits as an edits file and exit
  bool exitCode = false;   // --exit-code: a dry run exits 1 when a file would change
  bool quiet = false;      // -q: no lines, diffs or summary; trouble is still said
  ColorChoice color = ColorChoice::kAuto;
  bool help = false;
  bool version = false;
};

struct CliParse {
  CliArguments arguments;
  std::string error;  // empty when the command line is good
};

// args excludes the program name. Texts are taken in the locale's encoding (policy) and held as
// UTF-8; the folder is kept as the file system's bytes.
CliParse parseCliArguments(const std::vector<std::string>& args, const EncodingPolicy& policy);

// The text printed by --help.
std::string cliUsage();

}  // namespace htmlbatch
