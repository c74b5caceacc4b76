#include "file_converter.h"

#include <cerrno>

#include "detection_sample.h"
#include "encoding_choice.h"
#include "encoding_detection.h"
#include "line_reader.h"
#include "output_writer.h"
#include "system_error.h"

namespace htmlbatch {
namespace {

bool isPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// An open source, closed when it goes out of scope.
struct ScopedSource {
  FileSystem& fileSystem;
  FileHandle handle;
  ~ScopedSource() {
    if (handle.valid()) fileSystem.close(&handle);
  }
};

// An output not named yet, thrown away when it goes out of scope unnamed.
struct PendingOutput {
  FileSystem& fileSystem;
  FileHandle handle;
  ~PendingOutput() { fileSystem.discardOutput(&handle); }
};

}  // namespace

FileConverter::FileConverter(const ConversionOptions& options, const EncodingPolicy& policy,
                             FileSystem& fileSystem, std::string sourceFolder,
                             std::string outputFolder, RunObserver* observer)
    : options_(options),
      policy_(policy),
      fileSystem_(fileSystem),
      sourceFolder_(std::move(sourceFolder)),
      outputFolder_(std::move(outputFolder)),
      observer_(observer),
      pipeline_(options) {}

void FileConverter::protectSources(const std::vector<std::filesystem::path>& names) {
  auto sources = std::make_shared<std::set<std::pair<dev_t, ino_t>>>();
  for (const auto& name : names) {
    FileIdentity identity;
    if (fileSystem_.identifyPath(sourceFolder_ + "/" + name.native(), &identity) == 0) {
      sources->insert({identity.device, identity.inode});
    }
  }
  sources_ = std::move(sources);
}

TextCodec* FileConverter::codec(const std::string& name, bool strictUtf8) {
  auto& slot = codecs_[{name, strictUtf8}];
  if (!slot) slot = makeCodec(name, strictUtf8);
  return slot.get();
}

const UnchangedLineFilter& FileConverter::filterFor(TextCodec& codec) {
  auto& slot = filters_[&codec];
  if (!slot) slot = std::make_unique<UnchangedLineFilter>(pipeline_, codec);
  return *slot;
}

FileReport FileConverter::convert(const std::filesystem::path& name) {
  FileReport report;
  report.name = name;
  auto failed = [&](Failure failure) {
    report.outcome = failure.outcome;
    report.error = failure.error;
    report.detail = std::move(failure.detail);
    return report;
  };
  if (!isPlainName(name.native()))
    return failed({FileOutcome::kSkippedMissing, 0, "not a file name"});

  ScopedSource source{fileSystem_, {}};
  FileIdentity identity;
  if (Step f = openSource(sourceFolder_ + "/" + name.native(), &source.handle, &identity)) {
    return failed(*f);
  }
  const std::string outputPath = outputFolder_ + "/" + name.native();
  int permissions = -1;
  if (Step f = checkOutputPath(outputPath, identity, &permissions)) return failed(*f);

  PendingOutput output{fileSystem_, {}};
  if (Step f = writeConversion(source.handle, identity, &output.handle, report)) {
    return failed(*f);
  }
  if (const int err = fileSystem_.nameOutput(&output.handle, outputPath, permissions)) {
    return failed({FileOutcome::kWriteFailed, err, systemErrorText(err)});
  }
  report.outcome = FileOutcome::kConverted;
  return report;
}

FileConverter::Step FileConverter::openSource(const std::string& path, FileHandle* source,
                                              FileIdentity* identity) {
  if (const int err = fileSystem_.openSource(path, source)) {
    if (err == ENOENT || err == ENOTDIR)
      return Failure{FileOutcome::kSkippedMissing, err, "no such file"};
    return Failure{FileOutcome::kReadFailed, err, systemErrorText(err)};
  }
  if (const int err = fileSystem_.identify(*source, identity)) {
    return Failure{FileOutcome::kReadFailed, err, systemErrorText(err)};
  }
  if (identity->kind == FileKind::kFolder)
    return Failure{FileOutcome::kSkippedMissing, EISDIR, "not a file"};
  if (identity->kind != FileKind::kRegular) {
    return Failure{FileOutcome::kReadFailed, 0, "not a regular file"};
  }
  return std::nullopt;
}

FileConverter::Step FileConverter::checkOutputPath(const std::string& path,
                                                   const FileIdentity& source, int* permissions) {
  // The output must never replace a source: not this one, not another listed one, not a link to
  // one. A link to anything else is replaced by the output, never written through.
  FileIdentity standing;
  if (fileSystem_.identifyPath(path, &standing) != 0) return std::nullopt;  // nothing there
  if (standing.sameFileAs(source) ||
      (sources_ && sources_->count({standing.device, standing.inode}) > 0)) {
    return Failure{FileOutcome::kSkippedOwnOutput, 0, "the output is a source file"};
  }
  if (standing.kind == FileKind::kFolder) {
    return Failure{FileOutcome::kWriteFailed, EISDIR, systemErrorText(EISDIR)};
  }
  if (standing.kind != FileKind::kRegular) {
    return Failure{FileOutcome::kWriteFailed, 0, "not a regular file"};
  }
  *permissions = static_cast<int>(standing.permissions);  // an output of an earlier run keeps them
  return std::nullopt;
}

FileConverter::Step FileConverter::writeConversion(const FileHandle& source,
                                                   const FileIdentity& identity, FileHandle* output,
                                                   FileReport& report) {
  auto writeFailure = [](int err) {
    return Failure{FileOutcome::kWriteFailed, err, systemErrorText(err)};
  };
  if (const int err = fileSystem_.createOutput(outputFolder_, output)) return writeFailure(err);

  char head[kDeclarationScanLength];
  const long headLength = fileSystem_.read(source, head, sizeof head, 0);
  if (headLength < 0) {
    const int err = static_cast<int>(-headLength);
    return Failure{FileOutcome::kReadFailed, err, systemErrorText(err)};
  }
  const EncodingChoice choice = chooseEncoding(std::string_view(head, headLength), policy_);
  report.encodingReason = choice.reason;
  TextCodec* current = codec(choice.codec, choice.tentativeUtf8);
  if (!current) {  // the chosen character set is unknown to the converter
    current = codec("UTF-8", true);
    report.encodingReason = EncodingReason::kValidUtf8;
  }

  reported_ = 0;
  bool notUtf8 = false;
  Step step = convertOnce(source, *output, *current, choice.bomLength,
                          std::string_view(head, choice.bomLength), report, &notUtf8);
  if (!step && notUtf8) {
    // Not UTF-8 after all: start again from the first byte in the fallback character set.
    fileSystem_.discardOutput(output);
    if (const int err = fileSystem_.createOutput(outputFolder_, output)) return writeFailure(err);
    current = codec(kFallbackCharset, false);
    report.encodingReason = EncodingReason::kDefault;
    if (current && policy_.detect) detectEncodingOf(source, *current, report, &current);
    if (!current) current = codec("UTF-8", false);
    step = convertOnce(source, *output, *current, 0, {}, report, &notUtf8);
  }
  report.encoding = current->name();
  if (step) return step;

  // A source that changed while it was read gave an output that matches no version of it.
  FileIdentity after;
  if (fileSystem_.identify(source, &after) != 0 || after.size != identity.size ||
      after.modifiedSeconds != identity.modifiedSeconds ||
      after.modifiedNanoseconds != identity.modifiedNanoseconds) {
    return Failure{FileOutcome::kReadFailed, 0, "the file changed while it was read"};
  }
  if (const int err = fileSystem_.close(output)) return writeFailure(err);
  return std::nullopt;
}

void FileConverter::detectEncodingOf(const FileHandle& source, TextCodec& cp950, FileReport& report,
                                     TextCodec** current) {
  std::string sample;
  bool cut = false;
  if (!readDetectionSample(fileSystem_, source, &sample, &cut)) return;
  DetectedEncoding detected = detectEncoding(sample, cut, cp950);
  report.detection = std::move(detected.detection);
  if (detected.codec.empty()) return;
  if (TextCodec* pick = codec(detected.codec, false)) {
    *current = pick;
    report.encodingReason = detected.reason;
  }
}

FileConverter::Step FileConverter::convertOnce(const FileHandle& source, const FileHandle& output,
                                               TextCodec& codec, std::size_t bomLength,
                                               std::string_view bom, FileReport& report,
                                               bool* notUtf8) {
  // A buffer that a very long line made large is not kept for the next file.
  constexpr std::size_t kKeptBufferSize = 4 * 1024 * 1024;
  if (readBuffer_.size() > kKeptBufferSize) std::string().swap(readBuffer_);
  if (line_.capacity() > kKeptBufferSize) std::string().swap(line_);
  if (writeBuffer_.capacity() > kKeptBufferSize) std::string().swap(writeBuffer_);
  LineReader reader(fileSystem_, source, codec.unitSize(), codec.name() == "UTF-16BE", readBuffer_);
  if (observer_) {
    // Progress and the stop are looked at once per read, not per line.
    reader.setReadHook([this](std::uint64_t bytesRead) {
      if (bytesRead > reported_) {
        observer_->progress(bytesRead - reported_);
        reported_ = bytesRead;
      }
      return !observer_->stopRequested();
    });
  }
  reader.skip(bomLength);
  reader.endLinesAtLf(policy_.lfEndsLines);
  OutputWriter writer(fileSystem_, output, codec, options_.trimAndJoin, writeBuffer_);
  writer.keepLineEnds(policy_.lfEndsLines);
  writer.writeRaw(bom);
  pipeline_.reset();
  const UnchangedLineFilter& filter = filterFor(codec);
  const bool filtering = filter.usable();

  std::string_view bytes;
  LineReader::Status status;
  while ((status = reader.next(&bytes)) == LineReader::Status::kLine) {
    if (!codec.accepts(bytes)) {
      *notUtf8 = true;
      return std::nullopt;
    }
    if (filtering && filter.unchanged(bytes, pipeline_.commentStates())) {
      writer.writeEncoded(bytes, reader.lineEnd());  // no edit applies: the bytes go as they came
    } else {
      line_.clear();
      codec.decodeAccepted(bytes, line_);
      pipeline_.apply(line_);
      writer.write(line_, reader.lineEnd());
    }
    if (writer.failed()) break;  // the output is lost anyway; reading on would only cost time
  }
  *notUtf8 = false;
  report.bytesRead = reader.bytesRead();
  report.lfOnlyReadAsOneLine = !policy_.lfEndsLines && reader.lfOnlyLineEnds();
  if (status == LineReader::Status::kStopped) {
    return Failure{FileOutcome::kStopped, 0, "the run was stopped"};
  }
  if (status == LineReader::Status::kError) {
    return Failure{FileOutcome::kReadFailed, reader.errorNumber(),
                   systemErrorText(reader.errorNumber())};
  }
  if (!writer.finish()) {
    return Failure{FileOutcome::kWriteFailed, writer.errorNumber(),
                   systemErrorText(writer.errorNumber())};
  }
  return std::nullopt;
}

}  // namespace htmlbatch
