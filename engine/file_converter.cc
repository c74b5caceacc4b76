/*
 * Converts one listed file. convert first opens the source without blocking and checks that it is
 * a regular file. It then opens the output without truncating it, refuses the output when its
 * device and inode match this source or any identity that protectSources recorded, and only then
 * empties it. It picks an encoding from the first bytes and runs convertOnce; if a tentative UTF-8
 * pass meets a line the strict codec rejects, the output is emptied and the whole file is done
 * again from byte 0 in the fallback character set. Codecs, filters and buffers are kept from file
 * to file, and on any failure the output is removed.
 */
#include "file_converter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "encoding_choice.h"
#include "file_exists.h"
#include "line_reader.h"
#include "output_writer.h"
#include "system_error.h"
#include "unique_fd.h"

namespace htmlbatch {
namespace {

// Only a single path component is accepted, so a listed name cannot lead outside either folder;
// the empty name, "." and ".." are refused too.
bool isPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Two paths are the same file when device and inode match, whatever names or links led to them.
bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

FileConverter::FileConverter(const ConversionOptions& options, const EncodingPolicy& policy,
                             std::string sourceFolder, std::string outputFolder,
                             RunObserver* observer)
    : options_(options),
      policy_(policy),
      sourceFolder_(std::move(sourceFolder)),
      outputFolder_(std::move(outputFolder)),
      observer_(observer),
      pipeline_(options) {}

// A name whose stat fails is skipped without a report. stat follows links, so the identity stored
// is that of the file the link points to.
void FileConverter::protectSources(const std::vector<std::filesystem::path>& names) {
  for (const auto& name : names) {
    struct stat st;
    const std::string path = sourceFolder_ + "/" + name.native();
    if (::stat(path.c_str(), &st) == 0) sources_.insert({st.st_dev, st.st_ino});
  }
}

// The cache is keyed by the (name, strict) pair. A null result is stored as well, so makeCodec is
// asked again on the next call with that pair.
TextCodec* FileConverter::codec(const std::string& name, bool strictUtf8) {
  auto& slot = codecs_[{name, strictUtf8}];
  if (!slot) slot = makeCodec(name, strictUtf8);
  return slot.get();
}

// There is one filter per codec object, keyed by its address, which stays valid because codecs_
// owns the codecs and never drops them.
const UnchangedLineFilter& FileConverter::filterFor(TextCodec& codec) {
  auto& slot = filters_[&codec];
  if (!slot) slot = std::make_unique<UnchangedLineFilter>(options_, codec);
  return *slot;
}

FileReport FileConverter::convert(const std::filesystem::path& name) {
  FileReport report;
  report.name = name;
  // Every early return goes through fail, which sets outcome and detail on the report that already
  // carries the name.
  auto fail = [&](FileOutcome outcome, std::string detail) {
    report.outcome = outcome;
    report.detail = std::move(detail);
    return report;
  };

  if (!isPlainName(name.native())) return fail(FileOutcome::kSkippedMissing, "not a file name");
  const std::string sourcePath = sourceFolder_ + "/" + name.native();
  // Non-blocking, so that a FIFO standing under a listed name cannot hang the run.
  UniqueFd source(::open(sourcePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!source.valid()) {
    // errno is saved before FileExists can overwrite it. A name with nothing behind it counts as
    // skipped, not as a failed read.
    const int err = errno;
    if (!FileExists(sourcePath)) return fail(FileOutcome::kSkippedMissing, "no such file");
    return fail(FileOutcome::kReadFailed, systemErrorText(err));
  }
  struct stat sourceStat;
  if (::fstat(source.get(), &sourceStat) != 0) {
    return fail(FileOutcome::kReadFailed, systemErrorText(errno));
  }
  // A folder under a listed name is skipped like a missing file, while a FIFO, device or socket is
  // a read failure.
  if (S_ISDIR(sourceStat.st_mode)) return fail(FileOutcome::kSkippedMissing, "not a file");
  if (!S_ISREG(sourceStat.st_mode)) return fail(FileOutcome::kReadFailed, "not a regular file");

  // The output must never be a source: not this one, not another listed one, not through a link.
  const std::string outputPath = outputFolder_ + "/" + name.native();
  // This matches the source just opened and every identity that protectSources recorded.
  auto isSource = [&](const struct stat& st) {
    return sameFile(st, sourceStat) || sources_.count({st.st_dev, st.st_ino}) > 0;
  };
  // Opened without truncating; emptied only once it is known not to be a source.
  struct stat outputStat;
  // O_CREAT is used without O_TRUNC, so if the path is another name of a source, nothing is lost
  // before isSource detects it.
  UniqueFd output(
      ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666));
  if (!output.valid()) {
    const int err = errno;
    // When the open itself fails, stat still tells whether the path is a source, for instance one
    // whose permissions forbid writing. That case is then reported as a skip rather than a write
    // error.
    if (::stat(outputPath.c_str(), &outputStat) == 0 && isSource(outputStat)) {
      return fail(FileOutcome::kSkippedOwnOutput, "the output is a source file");
    }
    return fail(FileOutcome::kWriteFailed, systemErrorText(err));
  }
  if (::fstat(output.get(), &outputStat) != 0) {
    return fail(FileOutcome::kWriteFailed, systemErrorText(errno));
  }
  // The check uses the descriptor actually opened, so a name swapped after the open is judged by
  // what was really opened.
  if (isSource(outputStat))
    return fail(FileOutcome::kSkippedOwnOutput, "the output is a source file");
  if (!S_ISREG(outputStat.st_mode)) return fail(FileOutcome::kWriteFailed, "not a regular file");
  if (outputStat.st_size != 0 && ::ftruncate(output.get(), 0) != 0) {
    return fail(FileOutcome::kWriteFailed, systemErrorText(errno));
  }

  char head[kDeclarationScanLength];
  // pread leaves the file position at 0, so the first pass still starts at the beginning. A failed
  // or empty read gives an empty view, and that leads to the tentative UTF-8 choice unless a
  // legacy set is configured.
  const ssize_t headLength = ::pread(source.get(), head, sizeof head, 0);
  const EncodingChoice choice =
      chooseEncoding(std::string_view(head, headLength > 0 ? headLength : 0), policy_);
  // bomLength is nonzero only when head began with the mark, so this view stays within the bytes
  // that were read.
  const std::string_view bom(head, choice.bomLength);
  report.encodingReason = choice.reason;

  // reported_ is not reset before the fallback pass, so bytes already reported in the failed pass
  // are not reported twice.
  reported_ = 0;
  Pass pass = Pass::kNotUtf8;
  TextCodec* current = codec(choice.codec, choice.tentativeUtf8);
  // Strict UTF-8 takes the unknown set's place, so a file that is not UTF-8 still reaches the
  // fallback pass below.
  if (!current) {  // the chosen character set is unknown to the converter
    current = codec("UTF-8", true);
    report.encodingReason = EncodingReason::kValidUtf8;
  }
  // rewind is false because nothing has moved the source position yet.
  pass = convertOnce(source.get(), output.get(), *current, choice.bomLength, bom, false, report);
  if (pass == Pass::kNotUtf8) {
    // Not UTF-8 after all: start again from the first byte in the fallback character set.
    if (::ftruncate(output.get(), 0) != 0 || ::lseek(output.get(), 0, SEEK_SET) != 0) {
      errno_ = errno;
      pass = Pass::kWriteError;
    } else {
      current = codec(kFallbackCharset, false);
      report.encodingReason = EncodingReason::kDefault;
      if (!current) current = codec("UTF-8", false);
      // rewind is true so that the source goes back to byte 0; no mark is skipped or written in
      // this pass.
      pass = convertOnce(source.get(), output.get(), *current, 0, {}, true, report);
    }
  }
  report.encoding = current->name();

  if (pass == Pass::kDone) {
    // A source that changed while it was read gave an output that matches no version of it.
    struct stat after;
    // The size and the nanosecond modification time are compared with the fstat taken before
    // reading, and a failed fstat counts as a change. errno_ set to 0 selects the fixed message at
    // the failure exit.
    if (::fstat(source.get(), &after) != 0 || after.st_size != sourceStat.st_size ||
        after.st_mtim.tv_sec != sourceStat.st_mtim.tv_sec ||
        after.st_mtim.tv_nsec != sourceStat.st_mtim.tv_nsec) {
      pass = Pass::kReadError;
      errno_ = 0;
    }
  }
  if (pass == Pass::kDone) {
    // A close can still report a delayed write error, so a nonzero value from reset fails the file
    // and is kept as its error number.
    const int closeError = output.reset();
    if (closeError != 0) {
      pass = Pass::kWriteError;
      errno_ = closeError;
    }
  }
  if (pass != Pass::kDone) {
    // The output is closed before it is unlinked, and the unlink's result is ignored.
    output.reset();
    ::unlink(outputPath.c_str());
    if (pass == Pass::kReadError) {
      return fail(FileOutcome::kReadFailed,
                  errno_ != 0 ? systemErrorText(errno_) : "the file changed while it was read");
    }
    return fail(FileOutcome::kWriteFailed, systemErrorText(errno_));
  }
  report.outcome = FileOutcome::kConverted;
  return report;
}

// Runs one full pass over the source. It returns kNotUtf8 at the first line the codec rejects,
// which leaves partial output for convert to empty.
FileConverter::Pass FileConverter::convertOnce(int source, int output, TextCodec& codec,
                                               std::size_t bomLength, std::string_view bom,
                                               bool rewind, FileReport& report) {
  if (rewind && ::lseek(source, 0, SEEK_SET) != 0) {
    errno_ = errno;
    return Pass::kReadError;
  }
  // A buffer that a very long line made large is not kept for the next file.
  constexpr std::size_t kKeptBufferSize = 4 * 1024 * 1024;
  // Each buffer that grew past 4 MiB is swapped with an empty string, which frees its memory.
  if (readBuffer_.size() > kKeptBufferSize) std::string().swap(readBuffer_);
  if (line_.capacity() > kKeptBufferSize) std::string().swap(line_);
  if (writeBuffer_.capacity() > kKeptBufferSize) std::string().swap(writeBuffer_);
  LineReader reader(source, codec.unitSize(), codec.name() == "UTF-16BE", readBuffer_);
  // The mark is skipped on reading and written back once, by writeRaw below.
  reader.skip(bomLength);
  reader.endLinesAtLf(policy_.lfEndsLines);
  OutputWriter writer(output, codec, options_.trimAndJoin, writeBuffer_);
  writer.keepLineEnds(policy_.lfEndsLines);
  writer.writeRaw(bom);
  // The pipeline is reset so that no edit state carries over from the previous file or the failed
  // pass.
  pipeline_.reset();
  const UnchangedLineFilter& filter = filterFor(codec);
  const bool filtering = filter.usable();

  std::string_view bytes;
  LineReader::Status status;
  while ((status = reader.next(&bytes)) == LineReader::Status::kLine) {
    if (!codec.accepts(bytes)) return Pass::kNotUtf8;
    // When the filter is usable and sees no trigger for the current states, the decode and
    // re-encode steps are skipped.
    if (filtering && filter.unchanged(bytes, pipeline_.uncommentState(), pipeline_.stripState())) {
      writer.writeEncoded(bytes, reader.lineEnd());  // no edit applies: the bytes go as they came
    } else {
      line_.clear();
      codec.decodeAccepted(bytes, line_);
      pipeline_.apply(line_);
      writer.write(line_, reader.lineEnd());
    }
    // The loop ends with status still kLine, so no read error is reported and the result rests on
    // writer.finish.
    if (writer.failed()) break;  // the output is lost anyway; reading on would only cost time
    // Only the bytes read since the last report are sent, which keeps the observer's total at one
    // count per byte.
    if (observer_ && reader.bytesRead() > reported_) {
      observer_->progress(reader.bytesRead() - reported_);
      reported_ = reader.bytesRead();
    }
  }
  report.bytesRead = reader.bytesRead();
  report.lfOnlyReadAsOneLine = !policy_.lfEndsLines && reader.lfOnlyLineEnds();
  if (status == LineReader::Status::kError) {
    errno_ = reader.errorNumber();
    return Pass::kReadError;
  }
  if (!writer.finish()) {
    errno_ = writer.errorNumber();
    return Pass::kWriteError;
  }
  return Pass::kDone;
}

}  // namespace htmlbatch
