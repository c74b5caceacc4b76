/*
 * Turns htmlbatch-cli's arguments into a CliParse in two getopt_long passes over copies of the
 * arguments. The first pass only finds --edits, so the edits file can be loaded as the base. The
 * second applies every option over that base, so the command line wins. Text values pass through
 * the EncodingPolicy's locale-to-UTF-8 conversion, while the folder and the --files-from path keep
 * their bytes. Every failure is stored in result.error and parsing returns at once; the checks
 * after the loop combine options and report only the first problem found.
 */
#include "cli_arguments.h"

#include <getopt.h>

#include <map>

#include "edits_file.h"
#include "encoding_label.h"

namespace htmlbatch {

// The raw string uses the delimiter usage because the text holds )" (as in "(-R +A)"), which would
// end a plain R"( string.
std::string cliUsage() {
  return R"usage(Usage: htmlbatch-cli [options] FOLDER
Converts every file of FOLDER that matches the pattern into the output subfolder of FOLDER,
line by line, with the chosen edits. The sources are never changed.

  -p, --pattern PATTERNS    ";"-separated wildcards, default "*.htm;*.html"
  -o, --output NAME         output subfolder name, default "1"; an absolute path names the
                            output folder itself (its parents are made)
      --remove-comments     remove comments with their content
      --trim-join           trim spaces and join all lines into one
      --restore KEYWORD     restore commented-out text whose comment holds KEYWORD
      --replace SEARCH REPL a replacement pair; up to ten, applied in the order given
      --anchor TEXT         anchor for insertion, default "</BODY>"
      --insert-before TEXT  insert TEXT before the anchor
      --insert-after TEXT   insert TEXT after the anchor
      --case-sensitive      case-sensitive anchor search
  -r, --recursive           FOLDER and every folder below it, each into its own output subfolder
      --files-from LIST     the files listed in LIST ("-": standard input), one path a line,
                            relative to FOLDER or absolute below it, each into its own folder's
                            output subfolder, in list order
  -0, --null                the paths of LIST end at NUL (find -print0, git ls-files -z, rg -l0)
      --edits FILE          the edits kept in FILE (TOML); the options given here override it
      --print-edits         write the edits chosen as an edits file to standard output and exit
  -n, --dry-run             write nothing; say for each file what a run would make of it
      --exit-code           with --dry-run or --diff: exit 1 when a file would change, 0 when
                            none would, 2 on trouble (a file skipped or failed), as git diff does
  -q, --quiet               print no lines, diffs or summary; trouble is still said
      --diff                a dry run that shows every change as a unified diff
      --color WHEN          colour the diff: auto (on a terminal), always or never
  -j, --jobs N              convert N files at once (1 to 256), default one per core
      --encoding NAME       read every file without a byte-order mark in NAME (a label such as
                            big5, shift_jis, gbk, euc-kr, latin1, utf-8, or a name iconv knows),
                            whatever the file declares
      --line-ends WHICH     which line ends end a line: auto (the default), cr or any
      --lf-ends-lines       the same as --line-ends=any
      --no-detect           read a file that names no encoding and is not UTF-8 as Big5 (CP950)
                            without asking the encoding detector
      --progress            show progress on standard error, and a summary at the end
  -v, --verbose             name each file's encoding and why it was chosen, and each folder
                            --recursive leaves out and why, and give a summary
  -h, --help                show this help
      --version             show the version

Every output is written under a hidden name and given its name only when whole, so an output that
exists is always a whole conversion. SIGINT (Ctrl+C) or SIGTERM stops the run: the file in progress
leaves nothing, files already converted stay, and a summary says what was done.

A dry run creates and writes nothing, not even the output folder, but reads and checks every file
as a run would and ends with the exit status the run would give. It prints a line for each file
("differs, N lines changed (-R +A)", "unchanged", or why it would be skipped or fail) and a
summary. With --diff, standard output holds only the diffs, "--- NAME" against "+++ OUTPUT/NAME"
(each name followed by a tab, as diff -u writes it, so patch takes names with spaces), decoded
from each file's encoding and shown in UTF-8 (a byte that does not decode as "\xNN"); the lines
and the summary go to standard error. Lines end at LF, as for diff and patch, and keep their
own ends, so for a UTF-8 page patch turns the source into exactly what the run would write.

With --recursive the folders are taken depth first in name order, and names are given relative
to FOLDER. Left out are the folders named like the output folder (with all below them), folders
whose names start with ".", links to folders, and a folder met a second time; --verbose names
each with the reason, and the summary counts them. A folder below FOLDER without a matching file
gets no output folder. A folder that cannot be read is named and the rest goes on. The output
folder is then one plain name, made in each folder, or an absolute path below which the tree is
mirrored: FOLDER/sub/x.htm goes to OUT/sub/x.htm.

No output ever replaces a source: the sources of the whole run, one folder or a tree, are known
before the first output is written, and an output whose name stands on any of them (through a
link, "..", or an output folder that leads into another folder) is skipped with the reason. An
absolute output folder inside FOLDER is refused. When no file matches the pattern, that is said
and nothing is made.

The summary counts the files converted, skipped and failed; a dry run also counts the unchanged
ones (converted, but the output would equal the source). A real run does not compare its outputs
with their sources, so its summary does not count them.

Each file is written in the encoding it was read in: its byte-order mark's; else the --encoding
NAME; else the one its first 1024 bytes declare (<meta charset>, a Content-Type <meta>, or an
XML declaration); else the locale's when that is a legacy one; else UTF-8 when the file is valid
UTF-8; else the encoding ICU's detector reads in 16 KB from where its text starts (after any ASCII),
where that is a CJK one (GBK, Shift_JIS, EUC-JP, EUC-KR, Big5) or the file does not read plausibly
as Big5; else Big5 (CP950). -v names the detector's pick and its confidence. Bytes that do not
decode are carried through unchanged.

In a page that holds an LF and no CR, lines end at LF: each line keeps its LF, and a line break in
an inserted text becomes LF. In any other page a line ends at CR or CR LF, a line feed alone stays
in the line, and each line is written with CR LF. --line-ends=cr keeps the CR rule for every page;
--line-ends=any (or --lf-ends-lines) ends lines at CR LF, CR and LF in every page, each line
keeping its own end.

With --files-from, the files are the paths LIST names, in its order (a path listed twice is
converted once), and the output folder follows the rules of --recursive. A path outside FOLDER, a
missing one or a folder is named with the reason, and the exit status is then 1. Outputs are whole
or absent and the same list gives the same bytes, so a big run can be split by its list over
several processes or machines into the same folders, and a part that failed simply run again.

An edits file (--edits) is TOML: remove-comments, trim-join and case-sensitive (true or false),
restore, anchor, insert-before or insert-after, output, pattern and line-ends (texts), and up to
ten [[replace]] tables with search and replacement. --print-edits writes one.

Options may be grouped (-nv), take their values attached (-j2, -oout, --jobs=2) and be cut short
while they stay unambiguous; "--" ends the options.

Exit status: 0 every listed file was converted, or no file matches; 1 a file was skipped or
failed, a listed path is not converted, or a folder below FOLDER cannot be read (with --exit-code:
1 a file would change, 2 a file would be skipped or fail); 2 the command line is wrong (also an empty output
folder name, one that with --recursive is not one plain name or an absolute path, or an absolute
one inside FOLDER, a broken edits file), FOLDER cannot be read or an output folder cannot be made; 130 or 143 the
run was stopped by SIGINT or SIGTERM.
)usage";
}

namespace {

// The long options' own codes, beyond every short option's character.
enum LongOnly : int {
  // 256 is one past the largest unsigned char value, so no long-only code can equal a short
  // option's character as getopt_long returns it. The other codes follow in order.
  kRemoveComments = 256,
  kTrimJoin,
  kRestore,
  kReplace,
  kAnchor,
  kInsertBefore,
  kInsertAfter,
  kCaseSensitive,
  kDiff,
  kColor,
  kEncoding,
  kLineEnds,
  kLfEndsLines,
  kNoDetect,
  kProgress,
  kVersion,
  kFilesFrom,
  kEdits,
  kPrintEdits,
  kExitCode,
};

// Each entry's val is what getopt_long returns for it. Names that have a short form return its
// character, so -p and --pattern reach the same case; the others return a LongOnly code. The
// all-null entry ends the table, as getopt_long requires.
const struct option kLongOptions[] = {
    {"pattern", required_argument, nullptr, 'p'},
    {"output", required_argument, nullptr, 'o'},
    {"remove-comments", no_argument, nullptr, kRemoveComments},
    {"trim-join", no_argument, nullptr, kTrimJoin},
    {"restore", required_argument, nullptr, kRestore},
    {"replace", required_argument, nullptr, kReplace},
    {"anchor", required_argument, nullptr, kAnchor},
    {"insert-before", required_argument, nullptr, kInsertBefore},
    {"insert-after", required_argument, nullptr, kInsertAfter},
    {"case-sensitive", no_argument, nullptr, kCaseSensitive},
    {"recursive", no_argument, nullptr, 'r'},
    {"dry-run", no_argument, nullptr, 'n'},
    {"diff", no_argument, nullptr, kDiff},
    {"color", required_argument, nullptr, kColor},
    {"jobs", required_argument, nullptr, 'j'},
    {"encoding", required_argument, nullptr, kEncoding},
    {"line-ends", required_argument, nullptr, kLineEnds},
    {"lf-ends-lines", no_argument, nullptr, kLfEndsLines},
    {"no-detect", no_argument, nullptr, kNoDetect},
    {"progress", no_argument, nullptr, kProgress},
    {"verbose", no_argument, nullptr, 'v'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {"files-from", required_argument, nullptr, kFilesFrom},
    {"null", no_argument, nullptr, '0'},
    {"edits", required_argument, nullptr, kEdits},
    {"print-edits", no_argument, nullptr, kPrintEdits},
    {"exit-code", no_argument, nullptr, kExitCode},
    {"quiet", no_argument, nullptr, 'q'},
    {nullptr, 0, nullptr, 0},
};

// ":" first: a missing value is told apart from an unknown option.
constexpr const char* kShortOptions = ":p:o:rnj:vhq0";

// The name an option is known by in messages: its long name, or "-x".
std::string optionName(int code) {
  // Walks the table to its null end. A code shared by a short and a long option is named by the
  // long one, so 'j' gives "--jobs".
  for (const struct option* o = kLongOptions; o->name; ++o) {
    if (o->val == code) return std::string("--") + o->name;
  }
  // Reached only for a code that no entry has; the code is cast to a character for the dash form.
  return std::string("-") + static_cast<char>(code);
}

// Allowing at most three digits keeps std::stoi from overflowing or throwing, and signs, spaces or
// letters give 0, which the range check then rejects. For example, "8" gives 8 and true, "300"
// gives 300 and false, and "0008" fails because it has four characters.
bool parseJobs(const std::string& n, int* jobs) {
  const bool digits =
      !n.empty() && n.size() <= 3 && n.find_first_not_of("0123456789") == std::string::npos;
  *jobs = digits ? std::stoi(n) : 0;
  return *jobs >= 1 && *jobs <= 256;
}

// Why the insertion asked for cannot run, or empty.
std::string insertionProblem(const ConversionOptions& o) {
  // An empty result means no problem. When no insertion is asked for, nothing needs checking. The
  // anchor is checked before the text, so when both are empty the message is about the anchor.
  if (!o.insertBefore && !o.insertAfter) return {};
  const std::string option = o.insertBefore ? "--insert-before" : "--insert-after";
  if (o.anchor.empty()) return option + " has no anchor: --anchor is empty";
  if (o.insertText.empty()) return option + " has no text to insert: its TEXT is empty";
  return {};
}

}  // namespace

CliParse parseCliArguments(const std::vector<std::string>& args, const EncodingPolicy& policy) {
  CliParse result;
  CliArguments& a = result.arguments;
  ConversionOptions& o = a.options;
  // Counts the command line's --replace pairs and is the index of the next free slot in
  // o.replacePairs.
  int pairs = 0;

  // getopt_long works on a C argument vector and may reorder it; it gets a copy.
  std::vector<std::string> storage{"htmlbatch-cli"};
  // storage[0] stands for the program name, which getopt_long skips. argv points into storage, so
  // storage must outlive every getopt_long call, and its null end mirrors a real argv.
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : storage) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(storage.size());

  // A text value, converted from the locale's encoding to UTF-8.
  const auto text = [&](int code, const char* value, std::string* out) {
    // On failure, result.error names the option through optionName, and the caller returns at
    // once.
    if (policy.textAsUtf8(value, out)) return true;
    result.error = "the value of " + optionName(code) + " is not text in the locale's encoding";
    return false;
  };

  // opterr is getopt's global switch. With it at 0, nothing is printed and errors arrive as the
  // ':' or '?' codes handled in the switch below.
  opterr = 0;  // the messages are ours
  int code;
  // A first look finds the edits file, whose edits the options of the command line then override.
  // Its errors are left to the full reading below.
  // It works on a copy of its own, since getopt_long reorders what it reads.
  bool editsGiven = false;
  {
    // look points into lookStorage, not storage, so the permutation done here leaves argv's order
    // untouched for the second pass.
    std::vector<std::string> lookStorage = storage;
    std::vector<char*> look;
    for (std::string& arg : lookStorage) look.push_back(arg.data());
    look.push_back(nullptr);
    // With glibc, an optind of 0 makes getopt_long reinitialise its hidden scanning state instead
    // of only restarting at the first argument.
    optind = 0;
    while ((code = getopt_long(argc, look.data(), kShortOptions, kLongOptions, nullptr)) != -1) {
      // --replace's REPL is a separate argument. Stepping optind over it keeps a REPL such as
      // "--edits" from being read as an option: "--replace a --edits" sets no edits file.
      if (code == kReplace && optind < argc) ++optind;  // its second value
      if (code == kEdits) {
        // The last --edits given wins. An empty value is remembered through editsGiven, so
        // "--edits=" is an error rather than no file.
        a.editsFile = optarg;
        editsGiven = true;
      }
    }
  }
  if (editsGiven && a.editsFile.empty()) {
    result.error = "--edits needs a FILE";
    return result;
  }
  if (!a.editsFile.empty()) {
    EditsFileExtras extras;
    // The file's edits are written into o before any option is applied; a broken file ends the
    // parse with readEditsFile's message.
    if (!readEditsFile(a.editsFile, &o, &extras, &result.error)) return result;
    // Set before the loop so that a -p on the command line overwrites it.
    if (!extras.pattern.empty()) a.patterns = extras.pattern;
  }
  bool pairsGiven = false;   // the command line's pairs replace the file's
  bool insertGiven = false;  // and its insertion the file's

  optind = 0;  // start afresh: every parse is a new command line
  while ((code = getopt_long(argc, argv.data(), kShortOptions, kLongOptions, nullptr)) != -1) {
    // The raw bytes of optarg, or empty for options that take no value. Used where no UTF-8
    // conversion is wanted.
    const std::string value = optarg ? optarg : "";
    switch (code) {
      case 'p':
        if (!text(code, optarg, &a.patterns)) return result;
        break;
      case 'o':
        if (!text(code, optarg, &o.outputFolderName)) return result;
        break;
      case kRemoveComments:
        o.removeCommentContent = true;
        break;
      case kTrimJoin:
        o.trimAndJoin = true;
        break;
      case kRestore:
        o.restoreEnabled = true;
        if (!text(code, optarg, &o.restoreKeyword)) return result;
        break;
      case kReplace: {
        // Two values: SEARCH is the option's own, REPL the argument after it, taken as it is.
        if (optind >= argc) {
          result.error = "--replace needs two values";
          return result;
        }
        // getopt_long has left optind at the argument after SEARCH. Taking that argument and
        // advancing means the loop never sees REPL, so a REPL that starts with "-" is not an
        // option: --replace '<b>' '-' gives the pair <b> and -.
        const char* replacement = argv[optind++];
        if (!pairsGiven) {
          // The first --replace on the command line empties the pairs from the edits file, so
          // pairs from the file and the command line never mix.
          o.replacePairs = {};
          pairsGiven = true;
        }
        // Checked before the slot is taken, so pairs always stays a valid index into
        // o.replacePairs.
        if (pairs == kReplacePairCount) {
          result.error = "at most 10 --replace pairs";
          return result;
        }
        ReplacePair& pair = o.replacePairs[pairs++];
        if (!text(code, optarg, &pair.search) || !text(code, replacement, &pair.replacement)) {
          return result;
        }
        o.replaceEnabled = true;
        break;
      }
      case kAnchor:
        if (!text(code, optarg, &o.anchor)) return result;
        break;
      case kInsertBefore:
      case kInsertAfter:
        // The first insertion option clears both sides set by the edits file. A second, opposite
        // option on the command line then leaves both sides set, which the checks after the loop
        // reject.
        if (!insertGiven) o.insertBefore = o.insertAfter = false;  // over the edits file's side
        insertGiven = true;
        (code == kInsertBefore ? o.insertBefore : o.insertAfter) = true;
        // The text comes from the last insertion option: --insert-before A --insert-after B keeps
        // B.
        if (!text(code, optarg, &o.insertText)) return result;
        break;
      case kCaseSensitive:
        o.anchorCaseSensitive = true;
        break;
      case 'r':
        a.recursive = true;
        break;
      case 'n':
        a.dryRun = true;
        break;
      case kDiff:
        a.diff = true;
        break;
      case kColor: {
        const std::map<std::string, ColorChoice> choices = {{"auto", ColorChoice::kAuto},
                                                            {"always", ColorChoice::kAlways},
                                                            {"never", ColorChoice::kNever}};
        // The map accepts only the exact words; "Auto" or an abbreviation such as "al" is refused.
        const auto choice = choices.find(value);
        if (choice == choices.end()) {
          result.error = "--color takes auto, always or never";
          return result;
        }
        a.color = choice->second;
        break;
      }
      case 'j':
        if (!parseJobs(value, &a.jobs)) {
          result.error = "--jobs needs a number from 1 to 256";
          return result;
        }
        break;
      case kEncoding: {
        std::string name;
        if (!text(code, optarg, &name)) return result;
        // encodingForGivenName gives an empty string for a name it cannot map, and that is the
        // only failure checked here.
        a.encoding = encodingForGivenName(name);
        if (a.encoding.empty()) {
          result.error = "unknown encoding " + name;
          return result;
        }
        break;
      }
      case kLineEnds:
        // parseLineEnds gets the raw bytes, not the locale-converted text.
        if (!parseLineEnds(value, &o.lineEnds)) {
          result.error = "--line-ends takes auto, cr or any";
          return result;
        }
        break;
      case kLfEndsLines:
        // Sets the same value as --line-ends=any, so whichever of the two comes last decides.
        o.lineEnds = LineEnds::kAny;
        break;
      case kNoDetect:
        a.noDetect = true;
        break;
      case kProgress:
        a.progress = true;
        break;
      case 'v':
        a.verbose = true;
        break;
      case 'h':
        a.help = true;
        break;
      case kVersion:
        a.version = true;
        break;
      case kFilesFrom:
        if (value.empty()) {
          result.error = "--files-from needs a LIST (- for standard input)";
          return result;
        }
        // Kept as raw bytes, not converted to UTF-8, like FOLDER.
        a.filesFrom = value;
        break;
      case '0':
        a.nulSeparated = true;
        break;
      case kEdits:
        break;  // read above
      case kPrintEdits:
        a.printEdits = true;
        break;
      case kExitCode:
        a.exitCode = true;
        break;
      case 'q':
        a.quiet = true;
        break;
      case ':': {
        // Named as it was given: "-o" or "--output".
        const std::string given = argv[optind - 1];
        result.error = (given.starts_with("--") ? given.substr(0, given.find('='))
                                                : std::string("-") + static_cast<char>(optopt)) +
                       " needs a value";
        return result;
      }
      default: {
        // An unknown short option is in optopt; an unknown or ambiguous long one is the argument
        // just passed.
        std::string name = optopt ? std::string("-") + static_cast<char>(optopt)
                                  : std::string(argv[optind - 1]);
        name = name.substr(0, name.find('='));
        result.error = "unknown option " + name;
        return result;
      }
    }
  }
  // These switches print and exit, so no FOLDER or edit is needed and the later checks are
  // skipped.
  if (a.help || a.version || a.printEdits) return result;
  // getopt_long has moved every non-option argument to the end, from optind on, so FOLDER may
  // stand before or after the options.
  const bool haveFolder = optind < argc;
  if (haveFolder) a.folder = argv[optind++];
  if (optind < argc) {
    result.error = "only one FOLDER may be given";
    return result;
  }
  // --diff implies a dry run before --exit-code is checked, so --diff --exit-code is accepted.
  if (a.diff) a.dryRun = true;
  if (a.exitCode && !a.dryRun) {
    result.error = "--exit-code goes with --dry-run or --diff";
    return result;
  }
  if (a.filesFrom.empty() && a.nulSeparated) {
    result.error = "-0 goes with --files-from";
    return result;
  }
  if (!a.filesFrom.empty() && a.recursive) {
    result.error = "choose one of --files-from and --recursive";
    return result;
  }
  // Only the first of these failures is reported. A missing FOLDER is reported after an insertion
  // conflict and before an empty anchor or insertion text.
  if (o.insertBefore && o.insertAfter) {
    result.error = "choose one of --insert-before and --insert-after";
  } else if (!haveFolder) {
    result.error = "no FOLDER given";
  } else if (const std::string problem = insertionProblem(o); !problem.empty()) {
    result.error = problem;
  } else if (o.outputFolderName.empty()) {
    result.error = "the output folder name is empty";
  } else if (!o.anyEditActive()) {
    result.error =
        "no edit chosen: give at least one of --remove-comments, --trim-join, --restore, "
        "--replace, --insert-before, --insert-after";
  }
  return result;
}

}  // namespace htmlbatch
