/*
 * Makes a uniquely named folder under the system temporary directory and deletes it, with
 * everything in it, when the object is destroyed. The free helpers write, read and list files as
 * raw bytes and build paths under the fixture folder the build names. Before deleting, the
 * destructor gives the owner full rights on every folder again, so a test that locked a folder
 * still leaves nothing behind.
 */
#include "temp_folder.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace htmlbatch::testing {

TempFolder::TempFolder() {
  // mkdtemp replaces the trailing six X's in the buffer itself, so the pattern must be a writable
  // string that ends in exactly XXXXXX.
  std::string pattern = (std::filesystem::temp_directory_path() / "htmlbatch-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // Every filesystem call below takes this error code instead of throwing, so the destructor never
  // throws, even when a removal only partly succeeds.
  std::error_code ignored;
  // Give back permissions a test took away, so everything can be removed.
  for (auto it = std::filesystem::recursive_directory_iterator(
           path_, std::filesystem::directory_options::skip_permission_denied, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // Links are skipped so that no folder outside the temporary folder gets its permissions
    // changed through a link.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
  }
  // The iterator never yields the root itself, and without owner rights on it remove_all cannot
  // delete its entries.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream is checked after the write, so a failed open and a short write both throw.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // The marker string lets tests compare contents even when the file is absent.
  if (!in) return "<missing>";
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::set<std::string> entriesOf(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().native());
  }
  return names;
}

std::filesystem::path fixturePath(std::string_view relative) {
  // HTMLBATCH_FIXTURE_DIR must be defined by the build, or this does not compile.
  return std::filesystem::path(HTMLBATCH_FIXTURE_DIR) / relative;
}

}  // namespace htmlbatch::testing
