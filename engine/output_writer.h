// OutputWriter writes converted lines to an open output file, in its source's encoding, in one of
// two forms: plain (each line followed by CR LF) or joined (each line with its leading and trailing
// spaces removed, non-empty ones followed by one space, no line breaks added). Output is collected
// in a large buffer and written in big blocks; the first failed write is remembered and every later
// write is skipped, so the caller can remove the incomplete file.
#pragma once

#include <string>
#include <string_view>

#include "file_system.h"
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

  // Writes bytes as they are (a byte-order mark).
  void writeRaw(std::string_view bytes);

  // Writes one decoded line in the writer's form.
  void write(std::string_view line);

  // Writes one line that is already in the file's encoding, in the writer's form. Only for codecs
  // in which ASCII bytes are always ASCII characters, so spaces can be trimmed as bytes.
  void writeEncoded(std::string_view bytes);

  // Writes what is buffered. False when any write failed; errorNumber() tells why.
  bool finish();

  int errorNumber() const { return errno_; }
  bool failed() const { return errno_ != 0; }

 private:
  void encode(std::string_view text);
  void flushIfFull();
  void flush();

  FileSystem& fileSystem_;
  const FileHandle& output_;
  TextCodec& codec_;
  bool joined_;
  std::size_t threshold_;
  std::string ownBuffer_;
  std::string& buffer_;
  std::string lineEnd_;  // CR LF in the file's encoding
  std::string space_;    // " " in the file's encoding
  int errno_ = 0;
};

}  // namespace htmlbatch
