#include "file_converter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "detection_sample.h"
#include "encoding_choice.h"
#include "encoding_detection.h"
#include "filter_pacing.h"
#include "line_reader.h"
#include "output_writer.h"
#include "path_text.h"
#include "system_error.h"

namespace htmlbatch {
namespace {

// A buffer that a very long line made large is not kept for the next file.
constexpr std::size_t kKeptBufferSize = 4 * 1024 * 1024;

// The read and write buffers of the thread's last converter, handed on to its next one: a
// folder tree is converted one run per folder, and a fresh buffer of 256 KB costs more than
// converting a small page.
thread_local std::string spareReadBuffer;
thread_local std::string spareWriteBuffer;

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
      pipeline_(options) {
  readBuffer_.swap(spareReadBuffer);
  writeBuffer_.swap(spareWriteBuffer);
}

FileConverter::~FileConverter() {
  if (readBuffer_.size() <= kKeptBufferSize) spareReadBuffer.swap(readBuffer_);
  if (writeBuffer_.capacity() <= kKeptBufferSize) spareWriteBuffer.swap(writeBuffer_);
}

std::shared_ptr<const FileConverter::SourceSet> FileConverter::findSources(
    FileSystem& fileSystem, const std::string& sourceFolder,
    const std::vector<std::filesystem::path>& names, std::uint64_t* bytes) {
  auto sources = std::make_shared<SourceSet>();
  *bytes = 0;
  for (const auto& name : names) {
    FileIdentity identity;
    if (fileSystem.identifyPath(sourceFolder + "/" + name.native(), &identity) == 0) {
      sources->insert({identity.device, identity.inode});
      if (identity.kind == FileKind::kRegular) *bytes += identity.size;
    }
  }
  return sources;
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
  // A folder or a device standing under a listed name is there, but is no page to read.
  if (identity->kind == FileKind::kFolder) {
    return Failure{FileOutcome::kReadFailed, EISDIR, systemErrorText(EISDIR)};
  }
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
  if (standing.sameFileAs(source)) {
    return Failure{FileOutcome::kSkippedOwnOutput, 0, "the output is a source file"};
  }
  if (sources_ && sources_->count({standing.device, standing.inode}) > 0) {
    return Failure{FileOutcome::kSkippedOwnOutput, 0, "the output is another source of the run"};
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

  // Each pass reads the page from its first byte; the first one from the bytes its head was read
  // with.
  std::optional<LineReader> reader;
  auto startReading = [&] {
    if (readBuffer_.size() > kKeptBufferSize) std::string().swap(readBuffer_);
    reader.emplace(fileSystem_, source, 1, false, readBuffer_);
    reader->expectSize(identity.size);
  };
  startReading();
  // The head is read whole even when the file system hands it over in pieces: a byte-order
  // mark or a declaration cut short would choose the wrong encoding.
  const long buffered = reader->readHead(kDeclarationScanLength);
  if (buffered < 0) {
    const int err = static_cast<int>(-buffered);
    return Failure{FileOutcome::kReadFailed, err, systemErrorText(err)};
  }
  char head[kDeclarationScanLength];
  const std::size_t headLength = std::min<std::size_t>(buffered, sizeof head);
  std::memcpy(head, reader->data(), headLength);
  if (observer_ && observer_->stopRequested()) {
    return Failure{FileOutcome::kStopped, 0, "the run was stopped"};
  }
  const EncodingChoice choice = chooseEncoding(std::string_view(head, headLength), policy_);
  report.encodingReason = choice.reason;
  TextCodec* current = codec(choice.codec, choice.tentativeUtf8);
  if (!current) {  // the chosen character set is unknown to the converter
    current = codec("UTF-8", true);
    report.encodingReason = EncodingReason::kValidUtf8;
  }

  reported_ = 0;
  std::size_t bomLength = choice.bomLength;
  LineEnds lineEnds = options_.lineEnds;
  Again again = Again::kNo;
  Step step;
  // At most three passes: each reason to start again can arise once.
  for (;;) {
    step = convertOnce(*output, *current, bomLength, std::string_view(head, bomLength),
                       lineEnds, report, *reader, &again);
    if (step || again == Again::kNo) break;
    startReading();
    fileSystem_.discardOutput(output);
    if (const int err = fileSystem_.createOutput(outputFolder_, output)) return writeFailure(err);
    if (again == Again::kHoldsCr) {
      lineEnds = LineEnds::kCr;
    } else {  // not UTF-8 after all: what the detector reads in it, else the fallback
      current = codec(kFallbackCharset, false);
      report.encodingReason = EncodingReason::kDefault;
      if (current && policy_.detect) detectEncodingOf(source, *current, report, &current);
      if (!current) current = codec("UTF-8", false);
      bomLength = 0;
    }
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

FileConverter::Step FileConverter::convertOnce(const FileHandle& output,
                                               TextCodec& codec, std::size_t bomLength,
                                               std::string_view bom, LineEnds lineEnds,
                                               FileReport& report, LineReader& reader,
                                               Again* again) {
  if (line_.capacity() > kKeptBufferSize) std::string().swap(line_);
  if (writeBuffer_.capacity() > kKeptBufferSize) std::string().swap(writeBuffer_);
  reader.setUnits(codec.unitSize(), codec.name() == "UTF-16BE");
  if (observer_) {
    // Progress and the stop are looked at once per read, not per line.
    auto heard = [this](std::uint64_t bytesRead) {
      if (bytesRead > reported_) {
        observer_->progress(bytesRead - reported_);
        reported_ = bytesRead;
      }
      return !observer_->stopRequested();
    };
    // The bytes read with the head are heard as a read of their own.
    if (reader.bytesRead() > reported_ && !heard(reader.bytesRead())) {
      return Failure{FileOutcome::kStopped, 0, "the run was stopped"};
    }
    reader.setReadHook(heard);
  }
  reader.skip(bomLength);
  reader.setLineEnds(lineEnds);
  fileSystem_.noteOutputEncoding(output, codec.name());
  OutputWriter writer(fileSystem_, output, codec, options_.trimAndJoin, writeBuffer_);
  writer.writeRaw(bom);
  pipeline_.reset();
  const UnchangedLineFilter& filter = filterFor(codec);
  const bool filtering = filter.usable();
  FilterPacing pacing;

  std::string_view bytes;
  LineReader::Status status;
  while ((status = reader.next(&bytes)) == LineReader::Status::kLine) {
    if (!codec.accepts(bytes)) {
      *again = Again::kNotUtf8;
      return std::nullopt;
    }
    // Under LineEnds::kAuto the rule is settled once the first line is read.
    writer.keepLineEnds(reader.lfEndsLines());
    bool unchanged = false;
    if (filtering && pacing.worthAsking()) {
      unchanged = filter.unchanged(bytes, pipeline_.state());
      pacing.answered(unchanged);
    }
    if (unchanged) {
      writer.writeEncoded(bytes, reader.lineEnd());  // no edit applies: the bytes go as they came
    } else {
      line_.clear();
      codec.decodeAccepted(bytes, line_);
      pipeline_.apply(line_);
      writer.write(line_, reader.lineEnd());
    }
    if (writer.failed()) break;  // the output is lost anyway; reading on would only cost time
  }
  *again = Again::kNo;
  report.bytesRead = reader.bytesRead();
  report.lineEnds = reader.lineEndsSeen();
  if (status == LineReader::Status::kHoldsCr) {
    *again = Again::kHoldsCr;
    return std::nullopt;
  }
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
