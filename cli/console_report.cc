/*
 * Reports a conversion run on the console: it keeps counts of outcomes and folders, writes
 * messages to the error stream and optional encoding lines, draws a throttled progress bar on one
 * redrawn line, and ends with a summary. The caller feeds it per-file and per-folder events. Every
 * message goes through printLine, which first ends any progress line. finish() closes the bar's
 * line, and printSummary builds the last line from the counts kept.
 */
#include "console_report.h"

#include <algorithm>
#include <string>

#include "printable_name.h"
#include "stop_signals.h"

namespace htmlbatch {
namespace {

// Binary megabytes: 1572864 bytes gives 1.5.
double megabytes(std::uint64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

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

// Only the bar's file count moves here; outcome counts and messages come through fileDone.
void ConsoleReport::fileFinished(const FileReport& /*report*/) {
  ++filesFinished_;
  drawProgress(false);
}

void ConsoleReport::fileDone(const FileReport& report) {
  const std::string name = printableName(report.name.native());
  counts_.add(report.outcome);
  // A converted file prints nothing. Any other outcome is always counted, but it is named only
  // while namesSaid_ is set.
  if (report.outcome != FileOutcome::kConverted && namesSaid_) {
    std::string message = "htmlbatch-cli: " + name + ": " + describe(report.outcome);
    if (!report.detail.empty()) message += " (" + report.detail + ")";
    printLine(err_, message);
  }
  if (encodingsOut_) {
    printLine(encodingsOut_,
              report.encodingReason == EncodingReason::kNone
                  ? name + ": not read"
                  : name + ": " + report.encoding + " (" +
                        describe(report.encodingReason, report.detection) +
                        "), line ends: " + describe(report.lineEnds));
  }
  drawProgress(false);
}

void ConsoleReport::folderUnreadable(const std::filesystem::path& relative,
                                     const std::string& reason) {
  ++unreadableFolders_;
  printLine(err_, "htmlbatch-cli: " + printableName(relative.native()) +
                      ": cannot read the folder (" + reason + ")");
}

void ConsoleReport::folderLeftOut(const LeftOutFolder& folder) {
  ++leftOutFolders_;
  if (encodingsOut_) {
    printLine(encodingsOut_, printableName(folder.relative.native()) + "/: left out (" +
                                 describe(folder.reason) + ")");
  }
}

void ConsoleReport::outputFolderFailed(const std::string& path, const std::string& reason) {
  ++failedOutputFolders_;
  printLine(err_,
            "htmlbatch-cli: cannot make the output folder " + printableName(path) + ": " + reason);
}

void ConsoleReport::pathRefused(const std::string& listed, const std::string& reason) {
  // A refused listed path counts as skipped in the summary, even though it never reaches fileDone.
  ++counts_.skipped;
  printLine(err_, "htmlbatch-cli: " + printableName(listed) + ": skipped: " + reason);
}

void ConsoleReport::printLine(std::FILE* out, const std::string& text) {
  if (!out) return;  // a stream left out (--quiet)
  // A progress line on err_ has no newline. Ending it first keeps the message from being written
  // over the bar, and the next drawProgress starts a new bar below it.
  if (out == err_ && lineShown_) std::fputc('\n', err_);
  if (out == err_) lineShown_ = false;
  std::fputs(text.c_str(), out);
  std::fputc('\n', out);
}

void ConsoleReport::progress(std::uint64_t bytes) {
  bytesDone_ += bytes;
  drawProgress(false);
}

bool ConsoleReport::stopRequested() { return stopSignal() != 0; }

void ConsoleReport::drawProgress(bool force) {
  if (!showProgress_) return;
  const auto now = std::chrono::steady_clock::now();
  // Unforced draws come at most every 200 ms. Because lastDrawn_ starts at start_, the first one
  // is also delayed.
  if (!force && now - lastDrawn_ < std::chrono::milliseconds(200)) return;
  lastDrawn_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const double rate = seconds > 0 ? megabytes(bytesDone_) / seconds : 0.0;
  // The bar fills by the bytes read, so a big file moves it while it is read; the files finished
  // stand beside it.
  const int width = 30;
  // Example: with 30 columns, 10 MB in total and 2.5 MB read, 30*2621440/10485760 gives 7 full
  // cells, the integer division dropping the half. The min keeps a byte count above the total at
  // 30. With no total bytes, the files finished decide, and with neither total the bar is full.
  const int filled =
      totalBytes_ ? static_cast<int>(width * std::min<std::uint64_t>(bytesDone_, totalBytes_) /
                                     totalBytes_)
      : totalFiles_ ? static_cast<int>(width * filesFinished_ / totalFiles_)
                    : width;
  // \r returns to the line's start, and %-*.*s prints filled of the thirty '#' characters, padded
  // with spaces to width.
  std::fprintf(err_, "\r[%-*.*s] %zu/%zu files, %.1f/%.1f MB, %.1f MB/s", width, filled,
               "##############################", filesFinished_, totalFiles_,
               megabytes(bytesDone_), megabytes(totalBytes_), rate);
  std::fflush(err_);
  lineShown_ = true;
}

void ConsoleReport::finish() {
  if (!showProgress_) return;
  drawProgress(true);
  std::fputc('\n', err_);
  lineShown_ = false;
}

void ConsoleReport::printSummary(std::FILE* out, bool stopped, bool dryRun) {
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  std::string line = stopped ? "stopped: " : "";
  // For example, a dry run gives "would convert 3 of 5 files (1 unchanged), 1 skipped, 0 failed,
  // 2.0 MB in 0.45 s", and a stopped run starts with "stopped: ".
  line += (dryRun ? "would convert " : "converted ") + std::to_string(counts_.converted) + " of " +
          std::to_string(totalFiles_) + " files";
  if (dryRun) line += " (" + std::to_string(unchanged_) + " unchanged)";
  line += ", " + std::to_string(counts_.skipped) + " skipped, " + std::to_string(counts_.failed) + " failed";
  if (unreadableFolders_ > 0) {
    line += ", " + std::to_string(unreadableFolders_) +
            (unreadableFolders_ == 1 ? " folder unreadable" : " folders unreadable");
  }
  if (leftOutFolders_ > 0) {
    line += ", " + std::to_string(leftOutFolders_) +
            (leftOutFolders_ == 1 ? " folder left out" : " folders left out");
  }
  char tail[64];
  std::snprintf(tail, sizeof tail, ", %.1f MB in %.2f s", megabytes(bytesDone_), seconds);
  printLine(out, line + tail);
}

}  // namespace htmlbatch
