// Watches that look at an output beside its source line by line as a dry run writes and reads
// them, holding neither whole: LineCompareWatch compares the two (by line keys, through
// StreamingLineDiff) and counts the changes; LineCaptureWatch keeps the bytes of chosen lines,
// so a diff laid out by line numbers can be shown with its texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "change_tally.h"
#include "dry_run_file_system.h"
#include "line_cutter.h"
#include "line_keys.h"
#include "streaming_line_diff.h"

namespace htmlbatch {

// Both texts' bytes may come before their encoding is told (a page's head is read before its
// encoding is chosen): they wait, then go on in order.
class EncodedPair : public DryRunFileSystem::OutputWatch {
 public:
  void encoding(const std::string& name) override;
  void sourceBytes(std::string_view bytes) override;
  void outputBytes(std::string_view bytes) override;

 protected:
  // The end of both texts: bytes that still wait are taken as UTF-8.
  void flush();
  virtual void start(const std::string& encoding) = 0;
  virtual void source(std::string_view bytes) = 0;
  virtual void output(std::string_view bytes) = 0;

 private:
  bool started_ = false;
  std::string waitingSource_, waitingOutput_;
};

class LineCompareWatch : public EncodedPair {
 public:
  // Each line's place is also told to also, when given (it must outlive the watch).
  explicit LineCompareWatch(DiffEvents* also = nullptr, StreamingLineDiff::Bounds bounds = {});

  // Both texts have ended: places the last lines.
  void finish();
  ChangeCount count() { return tally_.count(); }
  std::size_t blocks() { return tally_.blocks(); }

 private:
  // Tells each event to the tally and to also.
  class Both : public DiffEvents {
   public:
    Both(DiffEvents& first, DiffEvents* second) : first_(first), second_(second) {}
    void kept(std::size_t o, std::size_t n) override;
    void removed(std::size_t o) override;
    void added(std::size_t n) override;

   private:
    DiffEvents& first_;
    DiffEvents* second_;
  };

  void start(const std::string& encoding) override;
  void source(std::string_view bytes) override;
  void output(std::string_view bytes) override;

  ChangeTally tally_;
  Both events_;
  StreamingLineDiff diff_;
  std::optional<LineKeys> sourceKeys_, outputKeys_;
};

class LineCaptureWatch : public EncodedPair {
 public:
  struct Captured {
    std::string bytes;         // the line's first bytes, at most the cap
    std::uint64_t length = 0;  // all its bytes
  };
  // Keeps the lines numbered (from 0) in sourceLines and outputLines, both sorted, up to cap
  // bytes of each.
  LineCaptureWatch(std::vector<std::size_t> sourceLines, std::vector<std::size_t> outputLines,
                   std::size_t cap);

  void finish() { flush(); }
  // The kept lines, in the order asked for; a line the text did not have stays empty.
  const std::vector<Captured>& sourceCaptured() const { return source_.captured; }
  const std::vector<Captured>& outputCaptured() const { return output_.captured; }

 private:
  struct Side {
    std::vector<std::size_t> wanted;
    std::vector<Captured> captured;
    std::optional<LineCutter> cutter;
    std::size_t line = 0;  // the number of the line being cut
    std::size_t next = 0;  // the first wanted line not yet passed
  };
  void start(const std::string& encoding) override;
  void source(std::string_view bytes) override { take(source_, bytes); }
  void output(std::string_view bytes) override { take(output_, bytes); }
  void take(Side& side, std::string_view bytes);

  std::size_t cap_;
  Side source_, output_;
};

}  // namespace htmlbatch
