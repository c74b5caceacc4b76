#include "console_report.h"

#include <string>

#include "printable_name.h"
#include "stop_signals.h"

namespace htmlbatch {
namespace {

double megabytes(std::uint64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

}  // namespace

ConsoleReport::ConsoleReport(std::FILE* err, bool showProgress, std::size_t totalFiles,
                             std::uint64_t totalBytes)
    : err_(err),
      showProgress_(showProgress),
      totalFiles_(totalFiles),
      totalBytes_(totalBytes),
      start_(std::chrono::steady_clock::now()),
      lastDrawn_(start_) {}

void ConsoleReport::fileDone(const FileReport& report) {
  ++filesDone_;
  if (report.outcome == FileOutcome::kConverted) {
    ++converted_;
  } else {
    ++notConverted_;
    if (lineShown_) std::fputc('\n', err_);
    lineShown_ = false;
    std::fprintf(err_, "htmlbatch-cli: %s: %s", printableName(report.name.native()).c_str(),
                 describe(report.outcome));
    if (!report.detail.empty()) std::fprintf(err_, " (%s)", report.detail.c_str());
    std::fputc('\n', err_);
  }
  drawProgress(false);
}

void ConsoleReport::progress(std::uint64_t bytes) {
  bytesDone_ += bytes;
  drawProgress(false);
}

bool ConsoleReport::stopRequested() { return stopSignal() != 0; }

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

void ConsoleReport::finish(bool stopped) {
  if (!showProgress_ && !stopped) return;
  if (showProgress_) {
    drawProgress(true);
    std::fputc('\n', err_);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  std::fprintf(err_, "%sconverted %zu of %zu files, %.1f MB in %.2f s\n",
               stopped ? "stopped: " : "", converted_, totalFiles_, megabytes(bytesDone_), seconds);
}

}  // namespace htmlbatch
