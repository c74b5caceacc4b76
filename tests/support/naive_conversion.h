// The plain model of a whole file's conversion, for tests and fuzz targets to compare a batch run
// against: the lines of the plain splitter, decoded, edited by the plain pipeline, and written in
// plain or joined form. Only the decoding and encoding of characters is the engine's own.
#pragma once

#include <string>
#include <string_view>

#include "conversion_options.h"
#include "naive_line_split.h"
#include "naive_pipeline.h"
#include "text_codec.h"

namespace htmlbatch::testing {

// In text, every line break (CR LF, CR, or LF) replaced by lineBreak.
inline Chars naiveWithLineBreaks(const Chars& text, const Chars& lineBreak) {
  Chars out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == U'\r' || text[i] == U'\n') {
      out += lineBreak;
      if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// The output of a file whose first bomLength bytes are a byte-order mark and whose lines are in
// codec, under the line-end rule. Plain form: each line followed by CR LF; or, when LF ends lines
// (see naiveLfEndsLines), by the terminator it had
// (none for a last line without one), the line breaks in its text written as that terminator, or
// as the last one before it when it has none. Joined form: each line with its spaces trimmed,
// followed by one space when that leaves anything.
inline std::string naiveConvert(std::string_view file, std::size_t bomLength, TextCodec& codec,
                                bool bigEndian, const ConversionOptions& o) {
  const bool lfEndsLines =
      naiveLfEndsLines(file.substr(bomLength), codec.unitSize(), bigEndian, o.lineEnds);
  NaivePipeline model{o};
  std::string out(file.substr(0, bomLength));
  Chars lastTerminator;
  for (const NaiveLine& raw :
       naiveSplitLines(file.substr(bomLength), codec.unitSize(), bigEndian, lfEndsLines)) {
    std::string decoded, terminator;
    codec.decode(raw.text, decoded);
    codec.decode(raw.terminator, terminator);
    std::string text = model.apply(decoded);
    if (o.trimAndJoin) {
      const std::string trimmed = naiveEncode(naiveTrimSpaces(naiveDecode(text)));
      if (trimmed.empty()) continue;
      codec.encode(trimmed, out);
      codec.encode(" ", out);
    } else if (!lfEndsLines) {
      codec.encode(text, out);
      codec.encode("\r\n", out);
    } else {
      if (!terminator.empty()) lastTerminator = naiveDecode(terminator);
      if (!lastTerminator.empty()) {
        text = naiveEncode(naiveWithLineBreaks(naiveDecode(text), lastTerminator));
      }
      codec.encode(text, out);
      out.append(raw.terminator);
    }
  }
  return out;
}

}  // namespace htmlbatch::testing
