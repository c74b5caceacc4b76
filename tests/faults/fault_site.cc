/*
 * Provides the fault table's folder and checks. FaultSite makes a temporary root with the source
 * folder site, recordBefore snapshots every regular file's bytes and each output path's kind
 * before the run, and checkAfter compares against that snapshot. expectedConversion computes what
 * a correct output must be from its source, and describePath names what stands at a path without
 * following links. SmallDisk mounts a tiny in-memory file system for the disk-full row and
 * unmounts it when destroyed.
 */
#include "fault_site.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <stdexcept>

#include "naive_line_split.h"

namespace htmlbatch::testing {

namespace fs = std::filesystem;

ConversionOptions faultTableOptions(const std::string& outputFolderName) {
  ConversionOptions options;
  // Only the first of the replace pairs is set; the rows' pages use "<cat>" as the text to
  // replace.
  options.replaceEnabled = true;
  options.replacePairs[0] = {"<cat>", "<dog>"};
  options.outputFolderName = outputFolderName;
  return options;
}

// The mark found at the start sets the code unit size and byte order, then every line gets "<cat>"
// replaced at most once and a CR LF in those units. The line end is added after each line
// naiveSplitLines yields, the last one included.
std::string expectedConversion(std::string_view source) {
  int unit = 1;
  bool bigEndian = false;
  std::size_t bom = 0;
  if (source.starts_with("\xEF\xBB\xBF")) {
    // A three-byte UTF-8 mark keeps one-byte units; only its length is recorded so it is copied
    // unchanged.
    bom = 3;
  } else if (source.starts_with("\xFF\xFE")) {
    unit = 2;
    bom = 2;
  } else if (source.starts_with("\xFE\xFF")) {
    unit = 2;
    bigEndian = true;
    bom = 2;
  }
  // ASCII texts in the file's code units.
  auto inUnits = [&](std::string_view ascii) {
    std::string out;
    for (char c : ascii) {
      if (unit == 2 && bigEndian) out.push_back('\0');
      out.push_back(c);
      if (unit == 2 && !bigEndian) out.push_back('\0');
    }
    return out;
  };
  const std::string search = inUnits("<cat>"), replacement = inUnits("<dog>");
  const std::string lineEnd = inUnits("\r\n");
  // The mark bytes, if any, are copied unchanged at the front of the output.
  std::string out(source.substr(0, bom));
  for (const NaiveLine& line : naiveSplitLines(source.substr(bom), unit, bigEndian)) {
    std::string text(line.text);
    // The first occurrence that starts on a unit boundary. In a one-byte file "<" is never the
    // second byte of a CP950 character, so a byte match is a character match there too.
    for (std::size_t at = text.find(search); at != std::string::npos;
         at = text.find(search, at + 1)) {
      // In two-byte units a match at an odd offset straddles units and is not a character match;
      // it is passed over and the search resumes one byte later.
      if (at % unit == 0) {
        text.replace(at, search.size(), replacement);
        break;
      }
    }
    out += text;
    out += lineEnd;
  }
  return out;
}

std::string describePath(const std::string& path) {
  struct stat st;
  // lstat describes a link itself rather than its target.
  if (::lstat(path.c_str(), &st) != 0) return "absent";
  if (S_ISLNK(st.st_mode)) {
    char target[4096];
    // readlink does not add a terminating NUL, so exactly n bytes are used; on failure n is -1 and
    // the target text is empty.
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
    return "link to " + std::string(target, n > 0 ? n : 0);
  }
  if (S_ISREG(st.st_mode)) return "file";
  if (S_ISDIR(st.st_mode)) return "folder";
  return "other";
}

SmallDisk::SmallDisk(const std::string& at) : at_(at) {
  fs::create_directory(at_);
  // Mounting needs privilege; on failure mounted_ stays false and the folder remains an ordinary
  // one.
  mounted_ = ::mount("htmlbatch-test", at_.c_str(), "tmpfs", 0, "size=128k") == 0;
}

SmallDisk::~SmallDisk() {
  // MNT_DETACH unmounts even while something still uses the file system.
  if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
}

FaultSite::FaultSite() {
  std::error_code error;
  const fs::path memory = "/dev/shm";
  // /dev/shm is used only when it is a folder this user may write; otherwise the system's
  // temporary folder is used.
  const fs::path parent = fs::is_directory(memory, error) && ::access(memory.c_str(), W_OK) == 0
                              ? memory
                              : fs::temp_directory_path();
  std::string pattern = (parent / "htmlbatch-faults-XXXXXX").native();
  // mkdtemp replaces the XXXXXX in the buffer itself, which is why it gets pattern.data(); without
  // a root there is nothing to test in, so it throws.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
  root_ = pattern;
  site_ = root_ / "site";
  fs::create_directory(site_);
}

// Owner permissions are added back to every real folder before removal, because remove_all cannot
// empty a folder a row made unreadable or read-only. Every call takes an error code, so nothing
// throws from the destructor.
FaultSite::~FaultSite() {
  std::error_code ignored;
  for (auto it = fs::recursive_directory_iterator(
           root_, fs::directory_options::skip_permission_denied, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  // The root itself may have had its permissions narrowed by the test.
  fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(root_, ignored);
}

std::string FaultSite::sitePath(std::string_view name) const {
  // Plain joining, without normalising: "" gives a trailing slash and ".." or "a/b" pass through
  // as written.
  return site_.native() + "/" + std::string(name);
}

void FaultSite::write(std::string_view name, std::string_view bytes) const {
  writeFile(sitePath(name), bytes);
}

void FaultSite::recordBefore(const std::string& outputFolderName,
                             const std::vector<std::string>& names) {
  outputFolder_ = sitePath(outputFolderName);
  names_ = names;
  std::error_code ignored;
  // A file left at an output path by an earlier run is no source (unless the output path names
  // a source itself): the run may replace it.
  std::set<fs::path> sources, staleOutputs;
  // weakly_canonical follows links, so a link in the output folder that points at a source
  // resolves to that source's path.
  for (const std::string& name : names)
    sources.insert(fs::weakly_canonical(sitePath(name), ignored));
  for (const std::string& name : names) {
    const fs::path output = fs::weakly_canonical(outputFolder_ + "/" + name, ignored);
    // Only a regular file counts as a stale output, and only when it resolves to no source; a link
    // or folder at the output path is left alone here.
    if (describePath(outputFolder_ + "/" + name) == "file" && sources.count(output) == 0) {
      staleOutputs.insert(output);
    }
  }
  // The whole root is walked, not only site, so files beside the site and in the output folder are
  // recorded too; stale outputs are left out because the run may replace them.
  for (auto it = fs::recursive_directory_iterator(
           root_, fs::directory_options::skip_permission_denied, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_regular_file(ignored) && !it->is_symlink(ignored) &&
        staleOutputs.count(fs::weakly_canonical(it->path(), ignored)) == 0) {
      struct stat st;
      // A file the row made unreadable is recorded by its size; it is compared the same way.
      if (::access(it->path().c_str(), R_OK) == 0) {
        sources_[it->path()] = readFile(it->path());
      } else if (::stat(it->path().c_str(), &st) == 0) {
        sources_[it->path()] = "<unreadable, " + std::to_string(st.st_size) + " bytes>";
      }
    }
  }
  for (const std::string& name : names) {
    // Each name's output path is described before the run, so a name that is not converted can be
    // checked to leave it as it was.
    outputBefore_[name] = describePath(outputFolder_ + "/" + name);
  }
}

void FaultSite::sourceChangedTo(const fs::path& path, std::string bytes) {
  // Replaces the recorded bytes, so checkAfter expects the changed content.
  sources_[path] = std::move(bytes);
}

void FaultSite::checkAfter(const std::map<std::string, FileOutcome>& outcomes) const {
  // Every source, byte for byte.
  for (const auto& [path, bytes] : sources_) {
    SCOPED_TRACE("source " + path.string());
    struct stat st;
    std::string now;
    // A source recorded by size is compared by size again, or as "<missing>" when it can no longer
    // be found.
    if (bytes.starts_with("<unreadable, ")) {
      now = ::stat(path.c_str(), &st) == 0
                ? "<unreadable, " + std::to_string(st.st_size) + " bytes>"
                : "<missing>";
    } else {
      now = readFile(path);
    }
    // Comparing with == and printing only the sizes keeps megabyte-sized contents out of the
    // failure message.
    EXPECT_TRUE(now == bytes) << "a source changed (" << bytes.size() << " bytes before, "
                              << now.size() << " after)";
  }
  // Every output that exists is a whole, correct conversion; a name that was not converted
  // leaves its output path as it was.
  std::set<std::string> expectedEntries;
  for (const std::string& name : names_) {
    SCOPED_TRACE("name '" + name + "'");
    const std::string output = outputFolder_ + "/" + name;
    const auto outcome = outcomes.find(name);
    // A name missing from outcomes counts as not converted.
    const bool converted = outcome != outcomes.end() && outcome->second == FileOutcome::kConverted;
    if (converted) {
      expectedEntries.insert(name);
      // ASSERT ends checkAfter here, since reading a missing output would make the rest
      // meaningless.
      ASSERT_EQ(describePath(output), "file");
      const std::string source = readFile(sitePath(name));
      const std::string written = readFile(output);
      EXPECT_TRUE(written == expectedConversion(source))
          << "the output is not the conversion of its source (" << written.size() << " bytes, "
          << expectedConversion(source).size() << " expected)";
    } else {
      // A name not converted must leave its output path of the same kind as before; if something
      // stood there, it remains an expected entry.
      EXPECT_EQ(describePath(output), outputBefore_.at(name));
      if (outputBefore_.at(name) != "absent") expectedEntries.insert(name);
    }
  }
  // Nothing else appears in an output folder of its own (a left-over partial file, say).
  struct stat st;
  // The scan for unexpected entries runs only when the output folder is a real folder apart from
  // both the site and the root, where sources and other files legitimately stand beside the
  // outputs.
  if (::lstat(outputFolder_.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
      fs::weakly_canonical(outputFolder_) != fs::weakly_canonical(site_) &&
      fs::weakly_canonical(outputFolder_) != fs::weakly_canonical(root())) {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(outputFolder_, ignored)) {
      EXPECT_TRUE(expectedEntries.count(entry.path().filename().native()) > 0)
          << "unexpected entry " << entry.path();
    }
  }
}

}  // namespace htmlbatch::testing
