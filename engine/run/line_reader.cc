#include "line_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "prefix_scanner.h"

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
    markedWords_ = 0;  // the kept bytes moved: their marks are made again
  }
  markedWords_ = std::min(markedWords_, end_ / 64);  // a word made short of 64 bytes is made again
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
  const std::size_t asked = buffer_.size() - end_;
  const long got = fileSystem_.read(source_, buffer_.data() + end_, asked, bytesRead_);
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
  // Short at the expected size: the end, with no read more to say so.
  if (static_cast<std::size_t>(got) < asked && expectedSize_ > 0 && bytesRead_ == expectedSize_) {
    eof_ = true;
  }
  if (hook_ && !hook_(bytesRead_)) {
    stopped_ = true;
    return false;
  }
  return true;
}

long LineReader::readHead(std::size_t n) {
  while (end_ < n && fill()) {
  }
  return errno_ != 0 ? -static_cast<long>(errno_) : static_cast<long>(end_);
}

void LineReader::setLineEnds(LineEnds rule) {
  lfEndsLines_ = rule == LineEnds::kAny;
  unsettled_ = rule == LineEnds::kAuto;
  crRestarts_ = false;
}

PageLineEnds LineReader::lineEndsSeen() const {
  switch (endsSeen_) {
    case 0:
      return PageLineEnds::kNone;
    case 1u << static_cast<int>(LineEnd::kCrLf):
      return PageLineEnds::kCrLf;
    case 1u << static_cast<int>(LineEnd::kCr):
      return PageLineEnds::kCr;
    case 1u << static_cast<int>(LineEnd::kLf):
      return PageLineEnds::kLf;
    default:
      return PageLineEnds::kMixed;
  }
}

LineReader::Status LineReader::failure() const {
  return stopped_ ? Status::kStopped : errno_ != 0 ? Status::kError : Status::kEnd;
}

namespace {

// The marks of count (at most 64) bytes at p: bit k set when p[k] is a CR or an LF.
std::uint64_t crOrLfBits(const char* p, std::size_t count) {
#if defined(__SSE2__)
  if (count == 64) {
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i nl = _mm_set1_epi8('\n');
    std::uint64_t bits = 0;
    for (int k = 0; k < 4; ++k) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      const __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(x, nl));
      bits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hit))) << (16 * k);
    }
    return bits;
  }
#endif
  std::uint64_t bits = 0;
  for (std::size_t k = 0; k < count; ++k) {
    if (p[k] == '\r' || p[k] == '\n') bits |= std::uint64_t{1} << k;
  }
  return bits;
}

// The first byte in [p, end) that is a CR, or also an LF when lf is set; nullptr when none. For
// UTF-16, and for one-byte units where only CR ends lines.
const char* findTerminatorByte(const char* p, const char* end, bool lf) {
  const auto n = static_cast<std::size_t>(end - p);
  if (!lf) return static_cast<const char*>(std::memchr(p, '\r', n));
  static const PrefixScanner crOrLf = [] {
    PrefixScanner scanner;
    scanner.addByte('\r');
    scanner.addByte('\n');
    return scanner;
  }();
  const std::size_t at = crOrLf.next(reinterpret_cast<const unsigned char*>(p), n, 0);
  return at < n ? p + at : nullptr;
}

}  // namespace

void LineReader::markThrough(std::size_t w) {
  // A few words at a time: a page whose lines turn out to end at CR needs no more of them.
  constexpr std::size_t kWordsAtOnce = 16;
  const std::size_t stop = std::min((end_ + 63) / 64, std::max(w + 1, markedWords_ + kWordsAtOnce));
  if (ends_.size() < stop) ends_.resize(stop);
  for (std::size_t k = markedWords_; k < stop; ++k) {
    ends_[k] = crOrLfBits(buffer_.data() + k * 64, std::min<std::size_t>(64, end_ - k * 64));
  }
  markedWords_ = stop;
}

std::size_t LineReader::findEnd(std::size_t from) {
  const char* base = buffer_.data();
  if (marking()) {  // the first mark at or after from
    if (from >= end_) return std::string::npos;
    std::size_t w = from / 64;
    if (w >= markedWords_) markThrough(w);
    std::uint64_t bits = ends_[w] & (~std::uint64_t{0} << (from % 64));
    while (bits == 0) {
      if (++w * 64 >= end_) return std::string::npos;
      if (w >= markedWords_) markThrough(w);
      bits = ends_[w];
    }
    return w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
  }
  std::size_t pos = from;
  while (pos < end_) {
    const char* hit = findTerminatorByte(base + pos, base + end_, lfEndsLines_ || unsettled_);
    if (!hit) return std::string::npos;
    const std::size_t at = static_cast<std::size_t>(hit - base);
    if (unit_ == 1) return at;
    // UTF-16: CR (or LF) is the unit 000D (000A) at an even offset from the start of the line.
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

bool LineReader::unitIs(std::size_t pos, char c) const {
  if (unit_ == 1) return buffer_[pos] == c;
  const char first = buffer_[pos], second = buffer_[pos + 1];
  return bigEndian_ ? (first == 0 && second == c) : (first == c && second == 0);
}

LineReader::Status LineReader::next(std::string_view* line) {
  if (holdsCr_) return Status::kHoldsCr;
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
    const std::size_t found = findEnd(searched);
    if (found != std::string::npos) {
      std::size_t at = found;
      if (unitIs(at, '\n')) {  // an LF alone, where LF ends lines
        if (unsettled_) {      // the first line end of the page is an LF
          unsettled_ = false;
          lfEndsLines_ = true;
          crRestarts_ = true;
        }
        *line = std::string_view(buffer_.data() + begin_, at - begin_);
        begin_ = at + static_cast<std::size_t>(unit_);
        lineEnd_ = LineEnd::kLf;
        endsSeen_ |= 1u << static_cast<int>(LineEnd::kLf);
        return Status::kLine;
      }
      if (crRestarts_) {
        holdsCr_ = true;
        return Status::kHoldsCr;
      }
      unsettled_ = false;  // the first line end of the page is a CR: CR and CR LF end lines
      // A CR LF whose LF is not read yet: read on before deciding.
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
      lineEnd_ = LineEnd::kCr;
      if (begin_ + static_cast<std::size_t>(unit_) <= end_ && unitIs(begin_, '\n')) {
        begin_ += unit_;
        lineEnd_ = LineEnd::kCrLf;
      }
      endsSeen_ |= 1u << static_cast<int>(lineEnd_);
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
    lineEnd_ = LineEnd::kNone;
    unsettled_ = false;  // a page without CR or LF is read as one line
    return Status::kLine;
  }
}

}  // namespace htmlbatch
