#include "cli_arguments.h"

#include <functional>
#include <map>

#include "encoding_label.h"
#include "utf8_text.h"

namespace htmlbatch {
namespace {

// A text typed on the command line, as UTF-8: converted from the locale's legacy character set, or
// checked to be UTF-8 already. False when it is not valid text.
bool toUtf8(const std::string& localeText, const EncodingPolicy& policy, std::string* utf8) {
  if (policy.legacyCharset.empty()) {
    *utf8 = localeText;
    return validUtf8Prefix(localeText) == localeText.size();
  }
  return convertCharset(localeText, policy.legacyCharset.c_str(), "UTF-8", utf8);
}

}  // namespace

std::string cliUsage() {
  return R"(Usage: htmlbatch-cli [options] FOLDER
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
      --encoding NAME       read every file without a byte-order mark in NAME (a label such as
                            big5, shift_jis, gbk, euc-kr, latin1, utf-8, or a name iconv knows),
                            whatever the file declares
      --lf-ends-lines       a line feed alone ends a line too, and each line is written back with
                            the line end it had
  -v, --verbose             name each file's encoding, and why it was chosen
      --progress            show progress on standard error, and a summary at the end
  -h, --help                show this help
      --version             show the version

Each file is written in the encoding it was read in: its byte-order mark's; else the --encoding
NAME; else the one its first 1024 bytes declare (<meta charset>, a Content-Type <meta>, or an
XML declaration); else the locale's when that is a legacy one; else UTF-8 when the file is valid
UTF-8, and Big5 (CP950) when not. Bytes that do not decode are carried through unchanged.

A line ends at CR or CR LF; a line feed alone stays in the line, so a page whose lines end in LF
alone is one line, and is named on standard error. --lf-ends-lines reads it line by line.

Exit status: 0 every listed file was converted; 1 a file was skipped or failed;
2 the command line is wrong or the folder cannot be read.
)";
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
      {"--verbose", &a.verbose},
      {"--progress", &a.progress},
      {"--help", &a.help},
      {"--version", &a.version},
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
    if (arg == "-p") arg = "--pattern";
    if (arg == "-o") arg = "--output";
    if (arg == "-h") arg = "--help";
    if (arg == "-v") arg = "--verbose";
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
      if (!toUtf8(value, policy, &utf8)) {
        result.error = "the value of " + arg + " is not text in the locale's encoding";
        return result;
      }
      value = utf8;
    }
    if (!t->second.set(values)) return result;
  }
  if (a.help || a.version) return result;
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
