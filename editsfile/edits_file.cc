/*
 * Reads and writes the TOML edits file that holds the conversion options. readEdits parses the
 * text with toml++. An EditsReader then checks every key against the known ones and reads the
 * values into copies of the options and extras. A file that fails therefore leaves the caller's
 * values untouched. Every error message starts with the line and column it concerns. writeEdits
 * goes the other way: one key per active option, with inserted text turned from the typed CR LF
 * into the file's LF.
 */
#include "edits_file.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <toml++/toml.h>

namespace htmlbatch {
namespace {

// The only keys allowed at the top level; any other key is an error, whatever its value.
constexpr std::string_view kKnownKeys[] = {
    "remove-comments", "trim-join", "restore", "anchor",  "case-sensitive",
    "insert-before",   "insert-after", "output", "pattern", "replace", "line-ends"};

// The line-end rules by the names --line-ends takes.
constexpr std::pair<std::string_view, LineEnds> kLineEndNames[] = {
    {"auto", LineEnds::kAuto}, {"cr", LineEnds::kCr}, {"any", LineEnds::kAny}};

// Uses the start of the region, as toml++ gives it, as a prefix for every message.
std::string where(const toml::source_region& region) {
  return "line " + std::to_string(region.begin.line) + ", column " +
         std::to_string(region.begin.column) + ": ";
}

// A typed line break is CR LF, as in the window's insertion box; a file holds LF.
std::string lineBreaksAsTyped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Adds a CR only before an LF that has none: "a\nb" becomes "a\r\nb", "a\r\nb" stays, and a
    // lone CR stays.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

std::string lineBreaksAsLf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Drops a CR only directly before an LF, so text whose breaks are all CR LF round-trips
    // through this function and lineBreaksAsTyped.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

// Reads the values of one table into options; the first problem ends the reading.
class EditsReader {
 public:
  EditsReader(const toml::table& table, ConversionOptions& options, EditsFileExtras& extras)
      : table_(table), options_(options), extras_(extras) {}

  bool read(std::string* error) {
    // Every key is checked before any value is read, so an unknown key is reported even when a
    // value is also wrong.
    for (const auto& [key, node] : table_) {
      if (std::find(std::begin(kKnownKeys), std::end(kKnownKeys), key.str()) ==
          std::end(kKnownKeys)) {
        *error = where(key.source()) + "unknown key \"" + std::string(key.str()) + "\"";
        return false;
      }
    }
    // The && chain stops at the first failing reader, so with several bad values the error names
    // the first in this order, not in file order.
    return flag("remove-comments", &options_.removeCommentContent, error) &&
           flag("trim-join", &options_.trimAndJoin, error) && restore(error) &&
           text("anchor", &options_.anchor, error) &&
           flag("case-sensitive", &options_.anchorCaseSensitive, error) && insertion(error) &&
           text("output", &options_.outputFolderName, error) &&
           text("pattern", &extras_.pattern, error) && lineEnds(error) && pairs(error);
  }

 private:
  template <typename T>
  bool value(std::string_view key, T* out, const char* kind, std::string* error) {
    const toml::node* node = table_.get(key);
    // A missing key keeps the value the options already had.
    if (!node) return true;
    // Needs the exact TOML type: an integer for a flag, or a bare word for a text, fails and is
    // not converted.
    const std::optional<T> got = node->value_exact<T>();
    if (!got) {
      *error = where(node->source()) + "\"" + std::string(key) + "\" takes " + kind;
      return false;
    }
    *out = *got;
    return true;
  }
  bool flag(std::string_view key, bool* out, std::string* error) {
    return value(key, out, "true or false", error);
  }
  bool text(std::string_view key, std::string* out, std::string* error) {
    return value(key, out, "a text in quotes", error);
  }

  bool lineEnds(std::string* error) {
    std::string name;
    // With no key the current rule stays.
    if (!table_.contains("line-ends")) return true;
    if (!text("line-ends", &name, error)) return false;
    for (const auto& [known, rule] : kLineEndNames) {
      if (name == known) {
        options_.lineEnds = rule;
        return true;
      }
    }
    *error = where(table_.get("line-ends")->source()) + "\"line-ends\" takes auto, cr or any";
    return false;
  }

  bool restore(std::string* error) {
    if (!table_.contains("restore")) return true;
    // The key's presence turns restore on before its type is checked; a wrong type still fails the
    // read, and readEdits then discards the copy.
    options_.restoreEnabled = true;
    return text("restore", &options_.restoreKeyword, error);
  }

  bool insertion(std::string* error) {
    const bool before = table_.contains("insert-before");
    const bool after = table_.contains("insert-after");
    // With both keys present, the error points at insert-after.
    if (before && after) {
      *error = where(table_.get("insert-after")->source()) +
               "give one of \"insert-before\" and \"insert-after\"";
      return false;
    }
    if (!before && !after) return true;
    std::string inserted;
    if (!text(before ? "insert-before" : "insert-after", &inserted, error)) return false;
    // Stored with CR LF breaks, as the insertion box would hold them.
    options_.insertText = lineBreaksAsTyped(inserted);
    options_.insertBefore = before;
    // Exactly one of insertBefore and insertAfter ends up true.
    options_.insertAfter = after;
    return true;
  }

  bool pairs(std::string* error) {
    const toml::node* node = table_.get("replace");
    if (!node) return true;
    const toml::array* list = node->as_array();
    // Refuses a plain value, a single table, or an array holding anything other than tables.
    if (!list || !list->is_array_of_tables()) {
      *error = where(node->source()) + "\"replace\" takes [[replace]] tables";
      return false;
    }
    // The error points at the first table past the limit.
    if (list->size() > static_cast<std::size_t>(kReplacePairCount)) {
      *error = where((*list)[kReplacePairCount].source()) + "at most " +
               std::to_string(kReplacePairCount) + " [[replace]] pairs";
      return false;
    }
    // Slots the file does not fill stay empty, and the assignment below replaces every earlier
    // pair, not only the listed ones.
    std::array<ReplacePair, kReplacePairCount> read{};
    for (std::size_t i = 0; i < list->size(); ++i) {
      // The dereference relies on the is_array_of_tables check above.
      const toml::table& pair = *(*list)[i].as_table();
      for (const auto& [key, value] : pair) {
        if (key.str() != "search" && key.str() != "replacement") {
          *error = where(key.source()) + "unknown key \"" + std::string(key.str()) +
                   "\" in [[replace]]";
          return false;
        }
      }
      // A missing key gives an empty optional, as a value of the wrong type does.
      const std::optional<std::string> search = pair["search"].value_exact<std::string>();
      const std::optional<std::string> replacement =
          pair["replacement"].value_exact<std::string>();
      // An empty replacement is allowed; an empty search is not.
      if (!search || search->empty() || !replacement) {
        *error = where(pair.source()) +
                 "each [[replace]] needs a non-empty \"search\" and a \"replacement\" text";
        return false;
      }
      read[i] = {*search, *replacement};
    }
    options_.replaceEnabled = !list->empty();
    options_.replacePairs = read;
    return true;
  }

  const toml::table& table_;
  ConversionOptions& options_;
  EditsFileExtras& extras_;
};

std::string quoted(std::string_view text) {
  std::ostringstream out;
  // One quoted line, with line breaks as \n: a multi-line string would lose a leading line break.
  out << toml::toml_formatter{toml::value<std::string>{std::string(text)},
                              toml::format_flags::allow_unicode_strings};
  return out.str();
}

std::string yesNo(bool on) { return on ? "true" : "false"; }

}  // namespace

bool readEdits(std::string_view text, ConversionOptions* options, EditsFileExtras* extras,
               std::string* error) {
  toml::table table;
  try {
    // A syntax error arrives as toml::parse_error and is turned into the same line-and-column
    // message.
    table = toml::parse(text);
  } catch (const toml::parse_error& e) {
    *error = where(e.source()) + std::string(e.description());
    return false;
  }
  // The readers work on copies; the results are written back only on success.
  ConversionOptions read = *options;
  EditsFileExtras readExtras = extras ? *extras : EditsFileExtras{};
  if (!EditsReader(table, read, readExtras).read(error)) return false;
  *options = read;
  // With no extras given, the pattern is still checked but then dropped.
  if (extras) *extras = readExtras;
  return true;
}

bool readEditsFile(const std::string& path, ConversionOptions* options, EditsFileExtras* extras,
                   std::string* error) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (!in || !(text << in.rdbuf())) {
    *error = path + ": cannot be read";
    return false;
  }
  if (!readEdits(text.str(), options, extras, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

std::string writeEdits(const ConversionOptions& o, const EditsFileExtras& extras) {
  std::string out = "# htmlbatch edits: read back with --edits FILE\n";
  out += "remove-comments = " + yesNo(o.removeCommentContent) + "\n";
  out += "trim-join = " + yesNo(o.trimAndJoin) + "\n";
  // Restore is written only when active, so reading the file back leaves it disabled when it was
  // off.
  if (o.restoreActive()) out += "restore = " + quoted(o.restoreKeyword) + "\n";
  out += "anchor = " + quoted(o.anchor) + "\n";
  out += "case-sensitive = " + yesNo(o.anchorCaseSensitive) + "\n";
  if (o.insertActive()) {
    out += std::string(o.insertBefore ? "insert-before" : "insert-after") + " = " +
           quoted(lineBreaksAsLf(o.insertText)) + "\n";
  }
  out += "output = " + quoted(o.outputFolderName) + "\n";
  // Only the matching name is written; a rule outside the three names writes no line-ends key.
  for (const auto& [name, rule] : kLineEndNames) {
    if (rule == o.lineEnds) out += "line-ends = " + quoted(name) + "\n";
  }
  if (!extras.pattern.empty()) out += "pattern = " + quoted(extras.pattern) + "\n";
  if (o.replaceEnabled) {
    for (const ReplacePair& pair : o.replacePairs) {
      // Slots with an empty search are skipped; every pair written has a non-empty search, as
      // readEdits requires.
      if (pair.search.empty()) continue;
      out += "\n[[replace]]\nsearch = " + quoted(pair.search) +
             "\nreplacement = " + quoted(pair.replacement) + "\n";
    }
  }
  return out;
}

}  // namespace htmlbatch
