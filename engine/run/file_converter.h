// FileConverter converts one listed file of a run: it opens the source, makes sure the output is
// not a source, reads the source line by line in its own encoding, applies the pipeline, writes an
// unnamed output and names it only when it is whole. Whatever fails, no source is changed, what
// stood under the output's name before stays, and every file it opened is closed when it returns.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "conversion_options.h"
#include "encoding_policy.h"
#include "file_system.h"
#include "line_pipeline.h"
#include "run_observer.h"
#include "text_codec.h"
#include "unchanged_line_filter.h"

namespace htmlbatch {

class FileConverter {
 public:
  // sourceFolder and outputFolder are path texts without trailing "/" (joined with "/" as they
  // are); the options, the policy, the file system and the observer (may be null) must outlive
  // the converter.
  FileConverter(const ConversionOptions& options, const EncodingPolicy& policy,
                FileSystem& fileSystem, std::string sourceFolder, std::string outputFolder,
                RunObserver* observer);

  // Remembers the identity of every listed source, so that no output may be written into one.
  void protectSources(const std::vector<std::filesystem::path>& names);
  // Protects the sources another converter of the same run protects; the set is shared, read-only.
  void shareProtectedSources(const FileConverter& other) { sources_ = other.sources_; }

  FileReport convert(const std::filesystem::path& name);

 private:
  // Why a step of a conversion failed: the outcome it gives the file, the system's error number
  // when there is one, and the reason as text.
  struct Failure {
    FileOutcome outcome;
    int error = 0;
    std::string detail;
  };
  using Step = std::optional<Failure>;

  Step openSource(const std::string& path, FileHandle* source, FileIdentity* identity);
  Step checkOutputPath(const std::string& path, const FileIdentity& source, int* permissions);
  Step writeConversion(const FileHandle& source, const FileIdentity& identity, FileHandle* output,
                       FileReport& report);
  Step convertOnce(const FileHandle& source, const FileHandle& output, TextCodec& codec,
                   std::size_t bomLength, std::string_view bom, FileReport& report, bool* notUtf8);
  // For a page that names no encoding and is not valid UTF-8: the detector's pick, when one is
  // taken, replaces *current (cp950, the default) and the report says what the detector said.
  void detectEncodingOf(const FileHandle& source, TextCodec& cp950, FileReport& report,
                        TextCodec** current);
  TextCodec* codec(const std::string& name, bool strictUtf8);
  const UnchangedLineFilter& filterFor(TextCodec& codec);

  const ConversionOptions& options_;
  const EncodingPolicy& policy_;
  FileSystem& fileSystem_;
  std::string sourceFolder_;
  std::string outputFolder_;
  RunObserver* observer_;
  LinePipeline pipeline_;
  std::shared_ptr<const std::set<std::pair<dev_t, ino_t>>> sources_;
  std::map<std::pair<std::string, bool>, std::unique_ptr<TextCodec>> codecs_;
  std::map<const TextCodec*, std::unique_ptr<UnchangedLineFilter>> filters_;
  std::string line_;            // the current decoded line, reused from line to line
  std::string readBuffer_;      // kept from file to file
  std::string writeBuffer_;     // kept from file to file
  std::uint64_t reported_ = 0;  // bytes of the current file already reported as progress
};

}  // namespace htmlbatch
