// The folder a fault-table row runs in, and the checks every row must pass: a temporary root
// holding the source folder "site"; a record of every source file's bytes taken before the run;
// the expected conversion of a source under the table's one edit (the first "<cat>" of every line
// becomes "<dog>"); and the check that, after the run, every source is byte-identical and every
// output that exists is a whole and correct conversion.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "conversion_options.h"
#include "run_observer.h"
#include "temp_folder.h"

namespace htmlbatch::testing {

// The options every row runs with.
ConversionOptions faultTableOptions(const std::string& outputFolderName);

// What the run must make of source bytes under faultTableOptions(): the byte-order mark kept,
// every line ended by CR LF in the file's code units, "<cat>" replaced once per line.
std::string expectedConversion(std::string_view source);

class FaultSite {
 public:
  // Makes the root in a file system held in memory when there is one (/dev/shm), else in the
  // temporary folder: the rows make and remove tens of thousands of files and hundreds of
  // megabytes, which takes seconds in memory and can take minutes on a disk with a journal.
  FaultSite();
  // Removes the root with everything in it, giving back permissions a row took away.
  ~FaultSite();
  FaultSite(const FaultSite&) = delete;
  FaultSite& operator=(const FaultSite&) = delete;

  const std::filesystem::path& root() const { return root_; }
  const std::filesystem::path& site() const { return site_; }
  // The path text of a name in the site, joined with "/" as the engine joins it.
  std::string sitePath(std::string_view name) const;

  void write(std::string_view name, std::string_view bytes) const;

  // Records the bytes of every regular file under the root (links are not followed), and the
  // state of every name's output path, before the run.
  void recordBefore(const std::string& outputFolderName, const std::vector<std::string>& names);
  // A source the row itself changed during the run (a file truncated while it was read).
  void sourceChangedTo(const std::filesystem::path& path, std::string bytes);

  // Checks, with GoogleTest expectations, what must hold after the run; outcomes gives each
  // listed name's outcome (names missing there count as not converted).
  void checkAfter(const std::map<std::string, FileOutcome>& outcomes) const;

 private:
  std::filesystem::path root_;
  std::filesystem::path site_;
  std::string outputFolder_;
  std::vector<std::string> names_;
  std::map<std::filesystem::path, std::string> sources_;
  std::map<std::string, std::string> outputBefore_;  // by name: "" absent, else a description
};

// A small file system mounted on the output folder, taken away again at the end.
class SmallDisk {
 public:
  // Makes the folder at and mounts a 128 KiB file system held in memory there, when permitted.
  explicit SmallDisk(const std::string& at);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }

 private:
  std::string at_;
  bool mounted_ = false;
};

// "absent", "file", "link to TARGET", "folder" or "other" for what stands at path (not followed).
std::string describePath(const std::string& path);

}  // namespace htmlbatch::testing
