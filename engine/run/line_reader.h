// LineReader splits an open file into lines by one of the LineEnds rules: a line ends at CR or at
// CR LF, and the terminator is not part of it; an LF alone stays in the line, or ends it where the
// rule says so; the last line needs no terminator. For UTF-16 files the CR and LF are 16-bit units.
// The file is read through one large buffer, so a line costs no system call of its own; memory
// grows with the longest line, not with the file. Where LF may end lines, the CR and LF bytes of
// each read are marked in one pass over it, so finding a line's end costs a look at a word of
// marks, not a search for two bytes; where only CR does, one byte is searched for.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion_options.h"
#include "file_system.h"
#include "line_end.h"
#include "run_observer.h"

namespace htmlbatch {

class LineReader {
 public:
  // kHoldsCr: under LineEnds::kAuto, a CR came after lines had already ended at LF; the page
  // holds a CR, so it must be read again from its start under LineEnds::kCr.
  enum class Status { kLine, kEnd, kError, kStopped, kHoldsCr };

  // Called after every read from the file with the bytes read so far; returning false stops the
  // reading (next() then answers kStopped), also in the middle of a long line.
  using ReadHook = std::function<bool(std::uint64_t bytesRead)>;

  // Reads source from its first byte through fileSystem; both stay owned by the caller. unitSize is
  // 1, or 2 for UTF-16 (bigEndian tells the byte order).
  LineReader(FileSystem& fileSystem, const FileHandle& source, int unitSize, bool bigEndian,
             std::size_t bufferSize = kBufferSize);

  // The same, reading through a buffer the caller keeps from file to file, so a run of many small
  // files does not allocate and clear a new one for each.
  LineReader(FileSystem& fileSystem, const FileHandle& source, int unitSize, bool bigEndian,
             std::string& buffer);

  void setReadHook(ReadHook hook) { hook_ = std::move(hook); }

  // The size the file had when it was opened. A read that comes short at that size has reached the
  // end, so a small page is read in one read, without a second one to find its end; a page that
  // changed since is for the caller to find when it looks at the file again.
  void expectSize(std::uint64_t size) { expectedSize_ = size; }

  // Reads until at least n bytes are buffered or the file ends, before the first next(), which
  // then starts from them (the page's head, which decides its encoding, costs no read of its own).
  // The buffered bytes are at data(). Returns how many are buffered, or minus an errno value.
  long readHead(std::size_t n);
  const char* data() const { return buffer_.data(); }

  // The unit size and byte order, when the caller knew them only after readHead().
  void setUnits(int unitSize, bool bigEndian) {
    unit_ = unitSize;
    bigEndian_ = bigEndian;
  }

  static constexpr std::size_t kBufferSize = 256 * 1024;

  // Skips the first n bytes (a byte-order mark) before the first line.
  void skip(std::size_t n) { skip_ = n; }

  // Which units end lines (kCr by default). Set before the first line. Under kAuto the rule is
  // settled by the first CR or LF unit: a CR first settles kCr; an LF first lets LF end lines,
  // and a CR found after that gives kHoldsCr; a page without either is read as kCr reads it.
  void setLineEnds(LineEnds rule);

  // Reads the next line's bytes without terminator into *line, valid until the next call.
  // kEnd after the last line; kError when the file could not be read (errorNumber() tells why);
  // kStopped when the read hook asked to stop; kHoldsCr as said above, and again on every call.
  Status next(std::string_view* line);

  // How the line next() gave last ended.
  LineEnd lineEnd() const { return lineEnd_; }

  // True when LF ends lines under the rule in force, so lines keep their own ends. Under kAuto
  // it is settled by the time next() gives the first line.
  bool lfEndsLines() const { return lfEndsLines_; }

  // How the lines read so far ended.
  PageLineEnds lineEndsSeen() const;

  int errorNumber() const { return errno_; }
  std::uint64_t bytesRead() const { return bytesRead_; }

 private:
  bool fill();             // reads more bytes; false at end of file, on error, or when stopped
  Status failure() const;  // what a failed fill() means for the caller
  // Position of the first unit at or after from that ends a line (CR, and LF when LF ends lines),
  // or npos.
  std::size_t findEnd(std::size_t from);
  bool unitIs(std::size_t pos, char c) const;
  // True when line ends are found by marks: one-byte units, and LF may end lines.
  bool marking() const { return unit_ == 1 && (lfEndsLines_ || unsettled_); }
  // Makes the marks of ends_[w], and of the words before it that are not made yet.
  void markThrough(std::size_t w);

  FileSystem& fileSystem_;
  const FileHandle& source_;
  ReadHook hook_;
  int unit_;
  bool bigEndian_;
  std::string ownBuffer_;
  std::string& buffer_;
  std::size_t begin_ = 0;  // start of unread bytes in buffer_
  std::size_t end_ = 0;    // end of valid bytes in buffer_
  // Bit k of word w: buffer_[64 * w + k] is a CR or an LF byte, while marking(). The first
  // markedWords_ words are made, as far as end_; bits at or after end_ are clear.
  std::vector<std::uint64_t> ends_;
  std::size_t markedWords_ = 0;
  std::size_t skip_ = 0;
  std::uint64_t expectedSize_ = 0;  // 0: not known
  bool eof_ = false;
  bool stopped_ = false;
  bool lfEndsLines_ = false;
  bool unsettled_ = false;   // kAuto before the first CR or LF: both are looked for
  bool crRestarts_ = false;  // kAuto settled on LF: a CR means the page must be read again
  bool holdsCr_ = false;     // kHoldsCr was answered
  LineEnd lineEnd_ = LineEnd::kNone;
  unsigned endsSeen_ = 0;  // a bit per LineEnd that ended a line
  int errno_ = 0;
  std::uint64_t bytesRead_ = 0;
};

}  // namespace htmlbatch
