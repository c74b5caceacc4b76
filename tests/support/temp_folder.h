// A real temporary folder for tests that work on files, removed with everything in it when the
// test ends, plus small helpers to write and read whole files as bytes.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace htmlbatch::testing {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

void writeFile(const std::filesystem::path& path, std::string_view bytes);
// The file's bytes; "<missing>" when it cannot be read.
std::string readFile(const std::filesystem::path& path);

// The names standing in a folder (files, folders, links, hidden ones too).
std::set<std::string> entriesOf(const std::filesystem::path& folder);

// The folder that holds the test fixture files (tests/fixtures in the source tree).
std::filesystem::path fixturePath(std::string_view relative);

}  // namespace htmlbatch::testing
