// What htmlbatch-cli says in a dry run. For each listed name one line: what a run would make of
// it ("differs, N lines changed (-R +A)", "unchanged" when the output would equal the source
// byte for byte, or why it would be skipped or fail); with --diff, before it, the unified diff of
// the source against the output the run would write, decoded from the file's encoding. Every
// report goes on to the console report, which counts it and draws the progress line.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "console_report.h"
#include "dry_run_file_system.h"
#include "text_codec.h"
#include "unified_diff.h"

namespace htmlbatch {

// Red, green, cyan and bold, as diff tools colour for a terminal.
DiffStyle terminalDiffStyle();

class DryRunReport : public RunObserver {
 public:
  // Each output is compared with its source as the run read it (both come through outputSink());
  // outputFolderName is the output folder's name, as file-system bytes. lines receives the lines,
  // diffs (when not null) the diffs. Everything given must outlive the report.
  DryRunReport(ConsoleReport& console, std::string outputFolderName, std::FILE* lines,
               std::FILE* diffs, DiffStyle style);

  // Where a DryRunFileSystem hands each output it would write.
  DryRunFileSystem::OutputSink outputSink();

  void fileDone(const FileReport& report) override;
  void progress(std::uint64_t bytes) override { console_.progress(bytes); }
  bool stopRequested() override { return console_.stopRequested(); }

 private:
  // Compares a converted name's output with its source: the verdict for its line.
  std::string compare(const FileReport& report, const std::string& source,
                      const std::string& output);
  TextCodec& codec(const std::string& encoding);

  ConsoleReport& console_;
  std::string outputFolderName_;
  std::FILE* lines_;
  std::FILE* diffs_;
  DiffStyle style_;
  // An output the run would write, with the source it was made from.
  struct Made {
    std::string source;
    std::string output;
  };
  std::mutex mutex_;                     // guards outputs_
  std::map<std::string, Made> outputs_;  // by file name, until the name's report comes
  std::map<std::string, std::unique_ptr<TextCodec>> codecs_;
};

}  // namespace htmlbatch
