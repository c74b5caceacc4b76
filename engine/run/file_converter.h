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
#include "line_reader.h"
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
  ~FileConverter();
  FileConverter(const FileConverter&) = delete;
  FileConverter& operator=(const FileConverter&) = delete;

  // The identities (device, inode) of sources.
  using SourceSet = std::set<std::pair<dev_t, ino_t>>;

  // The identity of every name of names in sourceFolder that can be found, and, in *bytes, the
  // sizes of the regular files among them added up.
  static std::shared_ptr<const SourceSet> findSources(
      FileSystem& fileSystem, const std::string& sourceFolder,
      const std::vector<std::filesystem::path>& names, std::uint64_t* bytes);

  // No output may be written into one of sources; the set is shared by the converters of a run.
  void protectSources(std::shared_ptr<const SourceSet> sources) { sources_ = std::move(sources); }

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
  // Why a conversion must start again from the first byte: the page was read as UTF-8 and is
  // not, or lines were ended at LF before a CR showed that the page holds one.
  enum class Again { kNo, kNotUtf8, kHoldsCr };
  // reader reads the page from its first byte; it may hold bytes read already (the head).
  Step convertOnce(const FileHandle& output, TextCodec& codec,
                   std::size_t bomLength, std::string_view bom, LineEnds lineEnds,
                   FileReport& report, LineReader& reader, Again* again);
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
  std::shared_ptr<const SourceSet> sources_;
  std::map<std::pair<std::string, bool>, std::unique_ptr<TextCodec>> codecs_;
  std::map<const TextCodec*, std::unique_ptr<UnchangedLineFilter>> filters_;
  std::string line_;            // the current decoded line, reused from line to line
  std::string readBuffer_;      // kept from file to file
  std::string writeBuffer_;     // kept from file to file
  std::uint64_t reported_ = 0;  // bytes of the current file already reported as progress
};

}  // namespace htmlbatch
