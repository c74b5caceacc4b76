#include "console_report.h"

#include <string>

namespace htmlbatch {
namespace {

double megabytes(std::uint64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// A file name as it can stand in a one-line message: control characters and the backslash are
// written as escapes ("\n", "\x1b"), every other byte as it is.
std::string printableName(const std::string& name) {
  std::string out;
  for (const char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (b < 0x20 || b == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", b);
      out += escape;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

ConsoleReport::ConsoleReport(std::FILE* err, bool showProgress, std::size_t totalFiles,
                             std::uint64_t totalBytes, std::FILE* encodingsOut)
    : err_(err),
      encodingsOut_(encodingsOut),
      showProgress_(showProgress),
      totalFiles_(totalFiles),
      totalBytes_(totalBytes),
      start_(std::chrono::steady_clock::now()),
      lastDrawn_(start_) {}

void ConsoleReport::fileDone(const FileReport& report) {
  ++filesDone_;
  const std::string name = printableName(report.name.native());
  if (report.outcome == FileOutcome::kConverted) {
    ++converted_;
  } else {
    ++notConverted_;
    endProgressLine();
    std::fprintf(err_, "htmlbatch-cli: %s: %s", name.c_str(), describe(report.outcome));
    if (!report.detail.empty()) std::fprintf(err_, " (%s)", report.detail.c_str());
    std::fputc('\n', err_);
  }
  if (report.lfOnlyReadAsOneLine) {
    endProgressLine();
    std::fprintf(err_,
                 "htmlbatch-cli: %s: its lines end in LF alone and were read as one line; "
                 "--lf-ends-lines reads them as lines\n",
                 name.c_str());
  }
  if (encodingsOut_) {
    endProgressLine();
    if (report.encodingReason == EncodingReason::kNone) {
      std::fprintf(encodingsOut_, "%s: not read\n", name.c_str());
    } else {
      std::fprintf(encodingsOut_, "%s: %s (%s)\n", name.c_str(), report.encoding.c_str(),
                   describe(report.encodingReason));
    }
  }
  drawProgress(false);
}

void ConsoleReport::endProgressLine() {
  if (lineShown_) std::fputc('\n', err_);
  lineShown_ = false;
}

void ConsoleReport::progress(std::uint64_t bytes) {
  bytesDone_ += bytes;
  drawProgress(false);
}

void ConsoleReport::drawProgress(bool force) {
  if (!showProgress_) return;
  const auto now = std::chrono::steady_clock::now();
  if (!force && now - lastDrawn_ < std::chrono::milliseconds(200)) return;
  lastDrawn_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const double rate = seconds > 0 ? megabytes(bytesDone_) / seconds : 0.0;
  const int width = 30;
  const int filled = totalFiles_ ? static_cast<int>(width * filesDone_ / totalFiles_) : width;
  std::fprintf(err_, "\r[%-*.*s] %zu/%zu files, %.1f/%.1f MB, %.1f MB/s", width, filled,
               "##############################", filesDone_, totalFiles_, megabytes(bytesDone_),
               megabytes(totalBytes_), rate);
  std::fflush(err_);
  lineShown_ = true;
}

void ConsoleReport::finish() {
  if (!showProgress_) return;
  drawProgress(true);
  std::fputc('\n', err_);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  std::fprintf(err_, "converted %zu of %zu files, %.1f MB in %.2f s\n", converted_, totalFiles_,
               megabytes(bytesDone_), seconds);
}

}  // namespace htmlbatch
