#include "line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace htmlbatch {

LineReader::LineReader(FileSystem& fileSystem, const FileHandle& source, int unitSize,
                       bool bigEndian, std::size_t bufferSize)
    : fileSystem_(fileSystem),
      source_(source),
      unit_(unitSize),
      bigEndian_(bigEndian),
      ownBuffer_(bufferSize, '\0'),
      buffer_(ownBuffer_) {}

LineReader::LineReader(FileSystem& fileSystem, const FileHandle& source, int unitSize,
                       bool bigEndian, std::string& buffer)
    : fileSystem_(fileSystem),
      source_(source),
      unit_(unitSize),
      bigEndian_(bigEndian),
      buffer_(buffer) {
  if (buffer_.size() < kBufferSize) buffer_.resize(kBufferSize);
}

bool LineReader::fill() {
  if (eof_ || errno_ != 0 || stopped_) return false;
  // Keep the unread bytes (a line in progress) at the front, and grow when a line fills the buffer.
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
  const long got =
      fileSystem_.read(source_, buffer_.data() + end_, buffer_.size() - end_, bytesRead_);
  if (got < 0) {
    errno_ = static_cast<int>(-got);
    return false;
  }
  if (got == 0) {
    eof_ = true;
    return false;
  }
  end_ += static_cast<std::size_t>(got);
  bytesRead_ += static_cast<std::uint64_t>(got);
  if (hook_ && !hook_(bytesRead_)) {
    stopped_ = true;
    return false;
  }
  return true;
}

LineReader::Status LineReader::failure() const {
  return stopped_ ? Status::kStopped : errno_ != 0 ? Status::kError : Status::kEnd;
}

std::size_t LineReader::findCr(std::size_t from) const {
  const char* base = buffer_.data();
  std::size_t pos = from;
  while (pos < end_) {
    const void* hit = std::memchr(base + pos, '\r', end_ - pos);
    if (!hit) return std::string::npos;
    const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
    if (unit_ == 1) return at;
    // UTF-16: CR is the unit 000D at an even offset from the start of the line.
    const std::size_t offset = at - begin_;
    if (bigEndian_) {
      if (offset % 2 == 1 && base[at - 1] == 0) return at - 1;
    } else if (offset % 2 == 0 && at + 1 < end_ && base[at + 1] == 0) {
      return at;
    } else if (offset % 2 == 0 && at + 1 == end_) {
      return std::string::npos;  // the unit's second byte is not read yet
    }
    pos = at + 1;
  }
  return std::string::npos;
}

bool LineReader::isLfAt(std::size_t pos) const {
  if (unit_ == 1) return buffer_[pos] == '\n';
  const char first = buffer_[pos], second = buffer_[pos + 1];
  return bigEndian_ ? (first == 0 && second == '\n') : (first == '\n' && second == 0);
}

LineReader::Status LineReader::next(std::string_view* line) {
  while (skip_ > 0) {
    if (end_ - begin_ >= skip_) {
      begin_ += skip_;
      skip_ = 0;
    } else {
      skip_ -= end_ - begin_;
      begin_ = end_;
      if (!fill()) return failure();
    }
  }
  std::size_t searched = begin_;
  for (;;) {
    const std::size_t cr = findCr(searched);
    if (cr != std::string::npos) {
      // A CR LF whose LF is not read yet: read on before deciding.
      std::size_t at = cr;
      if (at + 2 * static_cast<std::size_t>(unit_) > end_ && !eof_) {
        const std::size_t lineStart = begin_;
        const bool more = fill();
        at -= lineStart;  // fill() moved the unread bytes to the front of the buffer
        if (more) {
          searched = at;
          continue;
        }
        if (errno_ != 0 || stopped_) return failure();
      }
      const std::size_t after = at + static_cast<std::size_t>(unit_);
      *line = std::string_view(buffer_.data() + begin_, at - begin_);
      begin_ = after;
      if (begin_ + static_cast<std::size_t>(unit_) <= end_ && isLfAt(begin_)) begin_ += unit_;
      return Status::kLine;
    }
    // No terminator yet: everything after the start of the line is searched; read more.
    const std::size_t lineStart = begin_;
    std::size_t resumeAt = end_ - lineStart;
    if (unit_ == 2 && resumeAt > 0) resumeAt -= 1;  // a CR split from its zero byte
    if (fill()) {
      searched = resumeAt;
      continue;
    }
    if (errno_ != 0 || stopped_) return failure();
    if (begin_ == end_) return Status::kEnd;
    *line = std::string_view(buffer_.data() + begin_, end_ - begin_);
    begin_ = end_;
    return Status::kLine;
  }
}

}  // namespace htmlbatch
