// Edits kept in a file: every edit of a run (the options record's edits, its output folder and,
// when given, the file pattern) as a small TOML text that a user writes by hand or keeps from
// `htmlbatch-cli --print-edits`, and that both front ends read with --edits FILE. The format:
//
//   remove-comments = true          # remove comments with their content
//   trim-join = false               # trim every line and join them into one
//   restore = "KEYWORD"             # restore commented-out text whose comment holds KEYWORD
//   anchor = "</BODY>"              # where an insertion goes
//   case-sensitive = false          # the anchor's letter case counts
//   insert-before = "TEXT"          # insert TEXT before the anchor (or insert-after)
//   output = "1"                    # the output subfolder
//   pattern = "*.htm;*.html"        # which files of a folder are listed
//   line-ends = "auto"              # which line ends end a line: auto, cr or any
//   [[replace]]                     # up to ten pairs, applied in this order
//   search = "cat"
//   replacement = "dog"
//
// Every key may be left out; a key that is left out keeps what the options held before. A line
// break in an inserted text is written as LF and read as the CR LF a typed line break is.
#pragma once

#include <string>
#include <string_view>

#include "conversion_options.h"

namespace htmlbatch {

// What an edits file holds beyond the options record.
struct EditsFileExtras {
  std::string pattern;  // the file pattern; empty when the file gives none
};

// Reads the TOML text onto options (and extras, when not null). False when the text is not TOML,
// holds a key this format does not know, a value of the wrong kind, or more than ten pairs; error
// then says why and where ("line 3, column 7: ..."), and options is left as it was.
bool readEdits(std::string_view text, ConversionOptions* options, EditsFileExtras* extras,
               std::string* error);

// Reads the file at path as readEdits() does; an error names the path.
bool readEditsFile(const std::string& path, ConversionOptions* options, EditsFileExtras* extras,
                   std::string* error);

// The edits of options as the text readEdits() takes back: only the edits that are on, with the
// anchor, its case, and the output folder always given, so the text states the whole run.
std::string writeEdits(const ConversionOptions& options, const EditsFileExtras& extras = {});

}  // namespace htmlbatch
