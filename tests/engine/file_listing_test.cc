/*
 * Tests wildcard matching, semicolon-separated pattern lists, and the listing of matching files
 * and subfolders. Matching ignores letter case even beyond ASCII and counts "?" as one UTF-8
 * character or one stray byte. Listings leave out names starting with a dot and keep names that
 * are not UTF-8 as their raw bytes. They include links to files or folders and sort ignoring case.
 * A folder that cannot be read gives an error and an empty list.
 */
#include "file_listing.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace htmlbatch {
namespace {

namespace fs = std::filesystem;

class ScopedFolder {
 public:
  // mkdtemp fills in the six X's in place and creates the folder, so it needs the writable buffer
  // pattern.data() gives.
  ScopedFolder() {
    std::string pattern = (fs::temp_directory_path() / "file_listing_XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  // Errors go to an ignored error_code, so removal never throws from the destructor.
  ~ScopedFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }
  // Each file holds one byte; the content does not matter to the listings.
  void file(const fs::path& name) { std::ofstream(path_ / name) << "x"; }
  void folder(const fs::path& name) { fs::create_directories(path_ / name); }

 private:
  fs::path path_;
};

// Native strings compare the raw bytes, so a failure message shows names exactly as listed.
std::vector<std::string> strings(const std::vector<fs::path>& names) {
  std::vector<std::string> out;
  for (const auto& n : names) out.push_back(n.native());
  return out;
}

TEST(FileListingTest, WildcardMatching) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  } const cases[] = {
      {"a.htm", "*.htm", true},
      {"a.html", "*.htm", false},
      {"A.HTM", "*.htm", true},
      {"a.htm", "*.HTM", true},
      {"a.htm", "?.htm", true},
      {"ab.htm", "?.htm", false},
      {".htm", "*.htm", true},
      {"a.htm.bak", "*.htm", false},
      {"a.htm", "*", true},
      {"abc", "a*c", true},
      {"abcbc", "a*bc", true},
      {"abcbd", "a*bc", false},
      {"abc", "a**c", true},
      {"ac", "a*?c", false},
      {"abc", "", false},
      {"", "*", true},
      {"ÄRGER.htm", "ärger.*", true},  // letter case beyond ASCII
      {"資料.htm", "資?.htm", true},   // "?" is one character, not one byte
      {"資料.htm", "資??????.htm", false},
      {"\xff.htm", "?.htm", true},  // a byte that is not UTF-8 is one character
      {"\xff.htm", "\xff.htm", true},
      {"\xfe.htm", "\xff.htm", false},
  };
  // "abcbc" against "a*bc" needs "*" to take "bc", so the pattern's "bc" meets the name's last two
  // letters. "ac" fails "a*?c" because "?" needs one character.
  for (const auto& c : cases) {
    EXPECT_EQ(matchesWildcard(c.name, c.pattern), c.matches)
        << "name '" << c.name << "' pattern '" << c.pattern << "'";
  }
}

TEST(FileListingTest, PatternListsAreSeparatedBySemicolons) {
  struct Case {
    const char* name;
    const char* patterns;
    bool matches;
  } const cases[] = {
      {"a.html", "*.htm;*.html", true},
      {"a.htm", "*.htm;*.html", true},
      {"a.txt", "*.htm;*.html", false},
      {"a.html", "*.htm; *.html", true},  // blanks around a pattern do not count
      {"a.htm", "*.htm;", true},          // a pattern being typed
      {"a.htm", ";", false},
      {"a.htm", "", false},
      {"a.htm", " ", false},
  };
  // The empty piece after a trailing ";" matches nothing, and a list without a non-blank pattern
  // matches no name.
  for (const auto& c : cases) {
    EXPECT_EQ(matchesAnyPattern(c.name, c.patterns), c.matches)
        << "name '" << c.name << "' patterns '" << c.patterns << "'";
  }
}

TEST(FileListingTest, ListsMatchingRegularFilesSortedWithoutHiddenOnes) {
  ScopedFolder f;
  for (const char* name : {"b.htm", "A.HTML", "a.htm", "c.txt", ".hidden.htm", "B.htm"}) {
    f.file(name);
  }
  f.folder("folder.htm");
  // link.htm points to a regular file and is listed. dangling.htm's target is missing, so it is
  // left out, as is the folder named folder.htm.
  fs::create_symlink(f.path() / "a.htm", f.path() / "link.htm");
  fs::create_symlink(f.path() / "missing", f.path() / "dangling.htm");

  // The error starts set, so the test shows that a successful listing clears it.
  std::error_code error = std::make_error_code(std::errc::io_error);
  const auto names = listMatchingFiles(f.path(), "*.htm;*.html", error);
  EXPECT_FALSE(error);
  // Names are sorted ignoring case, with equal names in byte order: "B.htm" (0x42) comes before
  // "b.htm" (0x62).
  EXPECT_EQ(strings(names),
            (std::vector<std::string>{"a.htm", "A.HTML", "B.htm", "b.htm", "link.htm"}));
}

TEST(FileListingTest, KeepsNamesThatAreNotUtf8AsTheirBytes) {
  ScopedFolder f;
  const std::string big5Name = "\xb8\xea\xae\xc6.htm";  // "資料" in Big5
  f.file(big5Name);
  std::error_code error;
  const auto names = listMatchingFiles(f.path(), "*.htm", error);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].native(), big5Name);
  // The returned name, joined to the folder, still reaches the file.
  EXPECT_TRUE(fs::exists(f.path() / names[0]));
}

TEST(FileListingTest, ListsSubfoldersSortedWithoutHiddenOnes) {
  ScopedFolder f;
  for (const char* name : {"zeta", "Alpha", ".git", "beta"}) f.folder(name);
  f.file("file");
  // A link to a folder counts as a subfolder; ".git" is hidden and "file" is no folder.
  fs::create_directory_symlink(f.path() / "beta", f.path() / "linked");
  std::error_code error;
  EXPECT_EQ(strings(listSubfolders(f.path(), error)),
            (std::vector<std::string>{"Alpha", "beta", "linked", "zeta"}));
  EXPECT_FALSE(error);
}

TEST(FileListingTest, FolderThatCannotBeReadGivesAnErrorAndNoNames) {
  ScopedFolder f;
  std::error_code error;
  // A missing folder gives an empty list with the error set. The error is cleared between calls,
  // so the second check stands on its own.
  EXPECT_TRUE(listMatchingFiles(f.path() / "gone", "*", error).empty());
  EXPECT_TRUE(error);
  error.clear();
  EXPECT_TRUE(listSubfolders(f.path() / "gone", error).empty());
  EXPECT_TRUE(error);
}

}  // namespace
}  // namespace htmlbatch
