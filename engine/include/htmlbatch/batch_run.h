// BatchRun converts every listed file of a folder into the output subfolder, line by line, through
// the LinePipeline and the OutputWriter. Nothing is raised to the caller: a name that cannot be
// converted is reported and the run goes on. Sources are never changed, and every output that
// exists afterwards is a whole conversion of its source (outputs are written unnamed and named only
// when whole), also when the run is stopped or the process is killed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "conversion_options.h"
#include "encoding_policy.h"
#include "file_system.h"
#include "run_observer.h"

namespace htmlbatch {

// How a run ended as a whole; what happened to each name goes to the observer.
struct RunResult {
  std::string outputFolder;        // the folder the outputs went to
  int outputFolderError = 0;       // errno when the output folder could not be made; nothing ran
  std::string outputFolderDetail;  // that error as text
  bool stopped = false;            // the observer asked to stop before every name was done

  bool outputFolderFailed() const { return outputFolderError != 0; }
};

// The identities (device and inode) of the sources of a run.
using SourceIdentities = std::set<std::pair<dev_t, ino_t>>;

// Where a run writes and what it must never write over, when a front end decides it (a tree run).
struct RunPlacement {
  // The output folder's path text; empty: sourceFolder + "/" + options.outputFolderName.
  std::string outputFolder;
  // Make the output folder's missing parents as well (an absolute output folder of a tree run).
  bool makeParents = false;
  // Every source of the whole run, gathered before its first output is named; no output is
  // written over any of them. Null: the listed names of this folder.
  std::shared_ptr<const SourceIdentities> sources;
  // With sources: the sizes of this folder's listed regular files added up, found with them, so
  // the run need not look at each source again to choose its number of jobs.
  std::uint64_t sourceBytes = 0;
};

class BatchRun {
 public:
  // The policy decides how files without a byte-order mark are read (by default the locale's);
  // every file operation goes through fileSystem, which must outlive the run. jobs is the most
  // files converted at once (0: one per core). A run takes one job for every 64 KB its sources
  // hold, since a thread costs more than a few small pages; with one job, or one name, it converts
  // on the calling thread and starts no other.
  explicit BatchRun(EncodingPolicy policy = EncodingPolicy::fromLocale(),
                    FileSystem& fileSystem = defaultFileSystem(), int jobs = 0);

  // Makes sourceFolder + "/" + options.outputFolderName (one level; an existing folder is reused)
  // and converts each name of fileNames (plain names in sourceFolder, in order) into a same-named
  // file there. When the output folder cannot be made, nothing else is done and the result says
  // why. The observer, when given, hears each name as soon as it finishes (fileFinished) and then
  // in list order (fileDone), and can stop the run; it is only ever called on the thread that
  // called run(). An exception that leaves one file's conversion (memory running out, say) fails
  // that file with its reason, and the run goes on.
  RunResult run(const ConversionOptions& options, const std::filesystem::path& sourceFolder,
                const std::vector<std::filesystem::path>& fileNames,
                RunObserver* observer = nullptr);
  // As run(), with the output folder and the sources to protect given by placement.
  RunResult run(const ConversionOptions& options, const std::filesystem::path& sourceFolder,
                const std::vector<std::filesystem::path>& fileNames, RunObserver* observer,
                const RunPlacement& placement);

  // The identities of names (plain names in folder) that stand on the file system; a name that
  // cannot be identified adds nothing. *bytes, when given, is the sizes of the regular files among
  // them added up.
  SourceIdentities identify(const std::filesystem::path& folder,
                            const std::vector<std::filesystem::path>& names,
                            std::uint64_t* bytes = nullptr) const;

  const EncodingPolicy& policy() const { return policy_; }

 private:
  EncodingPolicy policy_;
  FileSystem& fileSystem_;
  int jobs_;
};

}  // namespace htmlbatch
