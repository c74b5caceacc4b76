#include "cli_arguments.h"

#include <functional>
#include <map>

#include "encoding_label.h"

namespace htmlbatch {

std::string cliUsage() {
  return R"usage(Usage: htmlbatch-cli [options] FOLDER
Converts every file of FOLDER that matches the pattern into the output subfolder of FOLDER,
line by line, with the chosen edits. The sources are never changed.

  -p, --pattern PATTERNS    ";"-separated wildcards, default "*.htm;*.html"
  -o, --output NAME         output subfolder name, default "1"
      --remove-comments     remove comments with their content
      --trim-join           trim spaces and join all lines into one
      --restore KEYWORD     restore commented-out text whose comment holds KEYWORD
      --replace SEARCH REPL a replacement pair; up to ten, applied in the order given
      --anchor TEXT         anchor for insertion, default "</BODY>"
      --insert-before TEXT  insert TEXT before the anchor
      --insert-after TEXT   insert TEXT after the anchor
      --case-sensitive      case-sensitive anchor search
  -r, --recursive           FOLDER and every folder below it, each into its own output subfolder
  -n, --dry-run             write nothing; say for each file what a run would make of it
      --diff                a dry run that shows every change as a unified diff
      --color WHEN          colour the diff: auto (on a terminal), always or never
  -j, --jobs N              convert N files at once (1 to 256), default one per core
      --encoding NAME       read every file without a byte-order mark in NAME (a label such as
                            big5, shift_jis, gbk, euc-kr, latin1, utf-8, or a name iconv knows),
                            whatever the file declares
      --lf-ends-lines       a line feed alone ends a line too, and each line is written back with
                            the line end it had
      --no-detect           read a file that names no encoding and is not UTF-8 as Big5 (CP950)
                            without asking the encoding detector
      --progress            show progress on standard error, and a summary at the end
  -v, --verbose             name each file's encoding and why it was chosen, and give a summary
  -h, --help                show this help
      --version             show the version

Every output is written under a hidden name and given its name only when whole, so an output that
exists is always a whole conversion. SIGINT (Ctrl+C) or SIGTERM stops the run: the file in progress
leaves nothing, files already converted stay, and a summary says what was done.

A dry run creates and writes nothing, not even the output folder, but reads and checks every file
as a run would and ends with the exit status the run would give. It prints a line for each file
("differs, N lines changed (-R +A)", "unchanged", or why it would be skipped or fail) and a
summary. With --diff, standard output holds only the diffs, "--- NAME" against "+++ OUTPUT/NAME",
decoded from each file's encoding and shown in UTF-8 (a byte that does not decode as "\xNN"); the
lines and the summary go to standard error. Lines end at LF, as for diff and patch, and keep their
own ends, so for a UTF-8 page patch turns the source into exactly what the run would write.

With --recursive the folders are taken depth first in name order; links to folders are not
followed, names starting with "." and the output folders (with all below them) are left out, and
names are given relative to FOLDER. A folder below FOLDER without a matching file gets no output
folder. A folder that cannot be read is named and the rest goes on.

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

A line ends at CR or CR LF; a line feed alone stays in the line, so a page whose lines end in LF
alone is one line, and is named on standard error. --lf-ends-lines reads it line by line.

Exit status: 0 every listed file was converted; 1 a file was skipped or failed, or a folder below
FOLDER cannot be read; 2 the command line is wrong, FOLDER cannot be read or an output folder
cannot be made; 130 or 143 the run was stopped by SIGINT or SIGTERM.
)usage";
}

CliParse parseCliArguments(const std::vector<std::string>& args, const EncodingPolicy& policy) {
  CliParse result;
  CliArguments& a = result.arguments;
  ConversionOptions& o = a.options;
  int pairs = 0;
  bool haveFolder = false;

  // Options that take texts, with what each does with them.
  using Setter = std::function<bool(const std::vector<std::string>&)>;
  struct TextOption {
    int count;
    Setter set;
  };
  const std::map<std::string, TextOption> textOptions = {
      {"--pattern",
       {1,
        [&](const auto& v) {
          a.patterns = v[0];
          return true;
        }}},
      {"--output",
       {1,
        [&](const auto& v) {
          o.outputFolderName = v[0];
          return true;
        }}},
      {"--restore",
       {1,
        [&](const auto& v) {
          o.restoreEnabled = true;
          o.restoreKeyword = v[0];
          return true;
        }}},
      {"--replace",
       {2,
        [&](const auto& v) {
          if (pairs == kReplacePairCount) {
            result.error = "at most 10 --replace pairs";
            return false;
          }
          o.replaceEnabled = true;
          o.replacePairs[pairs++] = {v[0], v[1]};
          return true;
        }}},
      {"--jobs",
       {1,
        [&](const auto& v) {
          const std::string& n = v[0];
          const bool digits =
              !n.empty() && n.size() <= 3 && n.find_first_not_of("0123456789") == std::string::npos;
          a.jobs = digits ? std::stoi(n) : 0;
          if (a.jobs < 1 || a.jobs > 256) {
            result.error = "--jobs needs a number from 1 to 256";
            return false;
          }
          return true;
        }}},
      {"--anchor",
       {1,
        [&](const auto& v) {
          o.anchor = v[0];
          return true;
        }}},
      {"--insert-before",
       {1,
        [&](const auto& v) {
          o.insertBefore = true;
          o.insertText = v[0];
          return true;
        }}},
      {"--insert-after",
       {1,
        [&](const auto& v) {
          o.insertAfter = true;
          o.insertText = v[0];
          return true;
        }}},
      {"--color",
       {1,
        [&](const auto& v) {
          const std::map<std::string, ColorChoice> choices = {{"auto", ColorChoice::kAuto},
                                                              {"always", ColorChoice::kAlways},
                                                              {"never", ColorChoice::kNever}};
          const auto choice = choices.find(v[0]);
          if (choice == choices.end()) {
            result.error = "--color takes auto, always or never";
            return false;
          }
          a.color = choice->second;
          return true;
        }}},
      {"--encoding",
       {1,
        [&](const auto& v) {
          a.encoding = encodingForGivenName(v[0]);
          if (a.encoding.empty()) result.error = "unknown encoding " + v[0];
          return !a.encoding.empty();
        }}},
  };
  const std::map<std::string, bool*> switches = {
      {"--remove-comments", &o.removeCommentContent},
      {"--trim-join", &o.trimAndJoin},
      {"--case-sensitive", &o.anchorCaseSensitive},
      {"--lf-ends-lines", &a.lfEndsLines},
      {"--no-detect", &a.noDetect},
      {"--progress", &a.progress},
      {"--verbose", &a.verbose},
      {"--dry-run", &a.dryRun},
      {"--diff", &a.diff},
      {"--recursive", &a.recursive},
      {"--help", &a.help},
      {"--version", &a.version},
  };

  const std::map<std::string, std::string> shortNames = {
      {"-p", "--pattern"},   {"-o", "--output"},  {"-h", "--help"}, {"-n", "--dry-run"},
      {"-r", "--recursive"}, {"-v", "--verbose"}, {"-j", "--jobs"},
  };

  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      if (haveFolder) {
        result.error = "only one FOLDER may be given";
        return result;
      }
      a.folder = arg;
      haveFolder = true;
      continue;
    }
    if (const auto s = shortNames.find(arg); s != shortNames.end()) arg = s->second;
    std::vector<std::string> values;
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
      values.push_back(arg.substr(eq + 1));
      arg.resize(eq);
    }
    if (const auto s = switches.find(arg); s != switches.end() && values.empty()) {
      *s->second = true;
      continue;
    }
    const auto t = textOptions.find(arg);
    if (t == textOptions.end()) {
      result.error = "unknown option " + args[i];
      return result;
    }
    while (static_cast<int>(values.size()) < t->second.count) {
      if (++i >= args.size()) {
        result.error = arg + " needs " + (t->second.count == 1 ? "a value" : "two values");
        return result;
      }
      values.push_back(args[i]);
    }
    for (auto& value : values) {
      std::string utf8;
      if (!policy.textAsUtf8(value, &utf8)) {
        result.error = "the value of " + arg + " is not text in the locale's encoding";
        return result;
      }
      value = utf8;
    }
    if (!t->second.set(values)) return result;
  }
  if (a.help || a.version) return result;
  if (a.diff) a.dryRun = true;
  if (o.insertBefore && o.insertAfter) {
    result.error = "choose one of --insert-before and --insert-after";
  } else if (!haveFolder) {
    result.error = "no FOLDER given";
  } else if (!o.anyEditActive()) {
    result.error =
        "no edit chosen: give at least one of --remove-comments, --trim-join, --restore, "
        "--replace, --insert-before, --insert-after";
  }
  return result;
}

}  // namespace htmlbatch
