#include "output_writer.h"

#include <cerrno>
#include <cstring>

#include "whole_transfer.h"

namespace htmlbatch {
namespace {

// The joined form's piece of a line: the line without the spaces (code 32) at either end. Tabs and
// other blanks stay. Works alike on decoded text and on the bytes of an ASCII-transparent codec.
std::string_view trimSpaces(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

// Long lines are encoded in slices of about this size, cut at a character boundary, so the buffer
// stays small whatever the line's length.
constexpr std::size_t kSlice = 64 * 1024;

std::size_t characterBoundaryAtOrBefore(std::string_view text, std::size_t pos) {
  while (pos > 0 && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) --pos;
  return pos;
}

bool holdsLineBreak(std::string_view text) {
  return std::memchr(text.data(), '\r', text.size()) || std::memchr(text.data(), '\n', text.size());
}

// out = text with each of its line breaks (CR LF, CR or LF) written as lineBreak.
void withLineBreaks(std::string_view text, std::string_view lineBreak, std::string& out) {
  out.clear();
  std::size_t from = 0;
  for (std::size_t at = text.find_first_of("\r\n"); at != std::string_view::npos;
       at = text.find_first_of("\r\n", from)) {
    out.append(text.substr(from, at - from));
    out.append(lineBreak);
    from = at + (text.substr(at).starts_with("\r\n") ? 2 : 1);
  }
  out.append(text.substr(from));
}

}  // namespace

OutputWriter::OutputWriter(FileSystem& fileSystem, const FileHandle& output, TextCodec& codec,
                           bool joined, std::size_t bufferSize)
    : OutputWriter(fileSystem, output, codec, joined, ownBuffer_) {
  threshold_ = bufferSize;
}

OutputWriter::OutputWriter(FileSystem& fileSystem, const FileHandle& output, TextCodec& codec,
                           bool joined, std::string& buffer)
    : fileSystem_(fileSystem),
      output_(output),
      codec_(codec),
      joined_(joined),
      threshold_(kBufferSize),
      buffer_(buffer) {
  buffer_.clear();
  buffer_.reserve(threshold_ + kSlice * 4 + 64);
  for (LineEnd end : {LineEnd::kNone, LineEnd::kCr, LineEnd::kLf, LineEnd::kCrLf}) {
    codec_.encode(lineEndText(end), lineEnds_[static_cast<int>(end)]);
  }
  codec_.encode(" ", space_);
}

void OutputWriter::writeRaw(std::string_view bytes) {
  buffer_.append(bytes);
  flushIfFull();
}

void OutputWriter::encode(std::string_view text) {
  while (text.size() > kSlice) {
    std::size_t cut = characterBoundaryAtOrBefore(text, kSlice);
    if (cut == 0) cut = kSlice;  // cannot happen in valid text; never loop
    codec_.encode(text.substr(0, cut), buffer_);
    text.remove_prefix(cut);
    flushIfFull();
  }
  codec_.encode(text, buffer_);
}

const std::string& OutputWriter::terminator(LineEnd end) const {
  return lineEnds_[static_cast<int>(keepLineEnds_ ? end : LineEnd::kCrLf)];
}

void OutputWriter::write(std::string_view line, LineEnd end) {
  if (!joined_) {
    if (keepLineEnds_) {
      const LineEnd breaks = end != LineEnd::kNone ? end : lastEnd_;
      if (breaks != LineEnd::kNone && holdsLineBreak(line)) {
        withLineBreaks(line, lineEndText(breaks), lineWithItsBreaks_);
        line = lineWithItsBreaks_;
      }
      if (end != LineEnd::kNone) lastEnd_ = end;
    }
    encode(line);
    buffer_ += terminator(end);
  } else {
    if (const std::string_view piece = trimSpaces(line); !piece.empty()) {
      encode(piece);
      buffer_ += space_;
    }
  }
  flushIfFull();
}

void OutputWriter::writeEncoded(std::string_view bytes, LineEnd end) {
  if (!joined_) {
    buffer_.append(bytes);
    buffer_ += terminator(end);
    if (end != LineEnd::kNone) lastEnd_ = end;
  } else {
    if (const std::string_view piece = trimSpaces(bytes); !piece.empty()) {
      buffer_.append(piece);
      buffer_ += space_;
    }
  }
  flushIfFull();
}

void OutputWriter::flushIfFull() {
  if (buffer_.size() >= threshold_) flush();
}

void OutputWriter::flush() {
  if (errno_ == 0) errno_ = writeFully(fileSystem_, output_, buffer_.data(), buffer_.size());
  buffer_.clear();
}

bool OutputWriter::finish() {
  flush();
  return errno_ == 0;
}

}  // namespace htmlbatch
