// FileConverter converts one listed file of a run: it opens the source, makes sure the output is
// not a source, reads the source line by line in its own encoding, applies the pipeline, and writes
// the output. Whatever fails, no source is changed, both files are closed when it returns, and an
// output that could not be written whole is removed.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "conversion_options.h"
#include "encoding_policy.h"
#include "line_pipeline.h"
#include "run_observer.h"
#include "text_codec.h"
#include "unchanged_line_filter.h"

namespace htmlbatch {

class FileConverter {
 public:
  // sourceFolder and outputFolder are path texts without trailing "/" (joined with "/" as they
  // are); the options, the policy and the observer (may be null) must outlive the converter.
  FileConverter(const ConversionOptions& options, const EncodingPolicy& policy,
                std::string sourceFolder, std::string outputFolder, RunObserver* observer);

  // Remembers the identity of every listed source, so that no output may be written into one.
  void protectSources(const std::vector<std::filesystem::path>& names);

  FileReport convert(const std::filesystem::path& name);

 private:
  enum class Pass { kDone, kNotUtf8, kReadError, kWriteError };
  Pass convertOnce(int source, int output, TextCodec& codec, std::size_t bomLength,
                   std::string_view bom, bool rewind, FileReport& report);
  TextCodec* codec(const std::string& name, bool strictUtf8);
  const UnchangedLineFilter& filterFor(TextCodec& codec);

  const ConversionOptions& options_;
  const EncodingPolicy& policy_;
  std::string sourceFolder_;
  std::string outputFolder_;
  RunObserver* observer_;
  LinePipeline pipeline_;
  std::set<std::pair<dev_t, ino_t>> sources_;
  std::map<std::pair<std::string, bool>, std::unique_ptr<TextCodec>> codecs_;
  std::map<const TextCodec*, std::unique_ptr<UnchangedLineFilter>> filters_;
  std::string line_;            // the current decoded line, reused from line to line
  std::string readBuffer_;      // kept from file to file
  std::string writeBuffer_;     // kept from file to file
  std::uint64_t reported_ = 0;  // bytes of the current file already reported as progress
  int errno_ = 0;
};

}  // namespace htmlbatch
