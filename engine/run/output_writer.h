// OutputWriter writes converted lines to an open output file, in its source's encoding, in one of
// two forms: plain (each line followed by CR LF, or by its own line end when lines keep their ends)
// or joined (each line with its leading and trailing spaces removed, non-empty ones followed by one
// space, no line breaks added). Output is collected in a large buffer and written in big blocks;
// the first failed write is remembered and every later write is skipped, so the caller can remove
// the incomplete file.
#pragma once

#include <string>
#include <string_view>

#include "file_system.h"
#include "line_end.h"
#include "text_codec.h"

namespace htmlbatch {

class OutputWriter {
 public:
  // Writes to output through fileSystem; both stay owned by the caller, and they and codec must
  // outlive the writer.
  OutputWriter(FileSystem& fileSystem, const FileHandle& output, TextCodec& codec, bool joined,
               std::size_t bufferSize = kBufferSize);

  // The same, collecting output in a buffer the caller keeps from file to file.
  OutputWriter(FileSystem& fileSystem, const FileHandle& output, TextCodec& codec, bool joined,
               std::string& buffer);

  static constexpr std::size_t kBufferSize = 256 * 1024;

  // With on, plain lines keep their own ends: each is written with the end it is given (none for
  // a last line without one), and each line break in its text (CR LF, CR or LF, as in an inserted
  // text) is written as that end too, or as the last end written when the line has none. Set
  // before the first line; joined lines are not affected.
  void keepLineEnds(bool on) { keepLineEnds_ = on; }

  // Writes bytes as they are (a byte-order mark).
  void writeRaw(std::string_view bytes);

  // Writes one decoded line in the writer's form; end is how the line ended in the source.
  void write(std::string_view line, LineEnd end = LineEnd::kCrLf);

  // Writes one line that is already in the file's encoding, in the writer's form. Only for codecs
  // in which ASCII bytes are always ASCII characters, so spaces can be trimmed as bytes; and, where
  // lines keep their ends, only for lines that hold no line break.
  void writeEncoded(std::string_view bytes, LineEnd end = LineEnd::kCrLf);

  // Writes what is buffered. False when any write failed; errorNumber() tells why.
  bool finish();

  int errorNumber() const { return errno_; }
  bool failed() const { return errno_ != 0; }

 private:
  void encode(std::string_view text);
  // The terminator of a plain line that ended with end, in the file's encoding.
  const std::string& terminator(LineEnd end) const;
  void flushIfFull();
  void flush();

  FileSystem& fileSystem_;
  const FileHandle& output_;
  TextCodec& codec_;
  bool joined_;
  std::size_t threshold_;
  std::string ownBuffer_;
  std::string& buffer_;
  bool keepLineEnds_ = false;
  std::string lineEnds_[4];  // every LineEnd in the file's encoding, by its value
  std::string space_;        // " " in the file's encoding
  LineEnd lastEnd_ = LineEnd::kNone;
  std::string lineWithItsBreaks_;  // a line whose breaks were made to follow its end
  int errno_ = 0;
};

}  // namespace htmlbatch
