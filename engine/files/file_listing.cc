/*
 * Matches file names against semicolon-separated wildcard patterns using * and ?, ignoring case,
 * and orders names by their case-folded characters. Names are compared as sequences of folded code
 * points. A byte that is not valid UTF-8 is mapped above every code point, so such a name still
 * matches itself byte for byte. listEntries reads a folder through FileSystem, drops hidden names
 * and sorts with nameLess; the public listers differ only in which entries they keep.
 */
#include "file_listing.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "case_fold.h"
#include "utf8_text.h"

namespace htmlbatch {
namespace {

// A byte that is not part of valid UTF-8 becomes a value above every code point, so it equals only
// the same byte.
constexpr std::uint32_t kRawByteBase = 0x110000;

// Decodes UTF-8 into case-folded characters; see kRawByteBase for the bytes that do not decode.
std::u32string foldedCharacters(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    // A zero length marks a byte that starts no valid sequence; byte 0xFF, for example, becomes
    // 0x1100FF.
    if (utf8SequenceLength(s, i) == 0) {
      out.push_back(kRawByteBase + static_cast<unsigned char>(s[i]));
      ++i;
      continue;
    }
    std::size_t length = 0;
    const std::uint32_t c = readCodePoint(s, i, &length);
    out.push_back(foldCase(static_cast<char32_t>(c)));
    i += length;
  }
  return out;
}

// A greedy match that remembers only the latest star: on a mismatch, that star takes one more name
// character. Trace of a*c on abcc: the star is at p=1; 'b' fails, so the star takes it; 'c'
// matches at n=2; at n=3 the pattern is used up, so the star takes n=2 too, and 'c' then matches
// at n=3, so the result is true.
bool matchFolded(const std::u32string& name, const std::u32string& pattern) {
  std::size_t n = 0, p = 0;
  std::size_t starPattern = std::u32string::npos, starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == U'*') {
      starPattern = p++;
      starName = n;
    } else if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (starPattern != std::u32string::npos) {
      p = starPattern + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'*') ++p;
  return p == pattern.size();
}

// Only spaces and tabs are trimmed, and an all-blank text gives an empty view.
std::string_view trimBlanks(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

bool isHidden(const std::string& name) { return !name.empty() && name.front() == '.'; }

// Lists the entries of folder that keep accepts, hidden names left out, sorted.
template <typename Keep>
std::vector<std::filesystem::path> listEntries(FileSystem& fileSystem,
                                               const std::filesystem::path& folder,
                                               std::error_code& error, Keep keep) {
  std::vector<std::filesystem::path> names;
  error.clear();
  std::vector<FolderEntry> entries;
  if (const int err = fileSystem.listFolder(folder.native(), &entries)) {
    error.assign(err, std::system_category());
    return names;
  }
  for (FolderEntry& entry : entries) {
    if (isHidden(entry.name) || !keep(entry)) continue;
    names.emplace_back(std::move(entry.name));
  }
  std::sort(names.begin(), names.end(), nameLess);
  return names;
}

}  // namespace

bool matchesWildcard(std::string_view name, std::string_view pattern) {
  return matchFolded(foldedCharacters(name), foldedCharacters(pattern));
}

bool matchesAnyPattern(std::string_view name, std::string_view patterns) {
  std::size_t start = 0;
  // The loop runs while start <= size, so the empty segment after a trailing ';' is visited as
  // well. Empty segments are skipped, so "*.htm; ;*.html" tries "*.htm" and then "*.html".
  while (start <= patterns.size()) {
    std::size_t end = patterns.find(';', start);
    if (end == std::string_view::npos) end = patterns.size();
    const std::string_view pattern = trimBlanks(patterns.substr(start, end - start));
    if (!pattern.empty() && matchesWildcard(name, pattern)) return true;
    start = end + 1;
  }
  return false;
}

// Names compare first by their folded characters, and raw bytes break ties. "A.htm" and "a.htm"
// therefore stay distinct but sit next to each other, which keeps the order strict.
bool nameLess(const std::filesystem::path& a, const std::filesystem::path& b) {
  const std::u32string fa = foldedCharacters(a.native());
  const std::u32string fb = foldedCharacters(b.native());
  if (fa != fb) return fa < fb;
  return a.native() < b.native();
}

std::vector<std::filesystem::path> listMatchingFiles(const std::filesystem::path& folder,
                                                     std::string_view patterns,
                                                     std::error_code& error,
                                                     FileSystem& fileSystem) {
  return listEntries(fileSystem, folder, error, [patterns](const FolderEntry& entry) {
    return entry.kind == FileKind::kRegular && matchesAnyPattern(entry.name, patterns);
  });
}

std::vector<std::filesystem::path> listSubfolders(const std::filesystem::path& folder,
                                                  std::error_code& error, FileSystem& fileSystem) {
  return listEntries(fileSystem, folder, error,
                     [](const FolderEntry& entry) { return entry.kind == FileKind::kFolder; });
}

std::vector<std::filesystem::path> listSubfoldersNotLinked(const std::filesystem::path& folder,
                                                           std::error_code& error,
                                                           FileSystem& fileSystem) {
  return listEntries(fileSystem, folder, error, [](const FolderEntry& entry) {
    return entry.kind == FileKind::kFolder && !entry.symbolicLink;
  });
}

// This sums the sizes of the names that are regular files at the time of the call; a missing or
// non-regular name adds nothing.
std::uint64_t listedBytes(const std::filesystem::path& folder,
                          const std::vector<std::filesystem::path>& names, FileSystem& fileSystem) {
  std::uint64_t bytes = 0;
  for (const auto& name : names) {
    FileIdentity identity;
    if (fileSystem.identifyPath(folder.native() + "/" + name.native(), &identity) == 0 &&
        identity.kind == FileKind::kRegular) {
      bytes += identity.size;
    }
  }
  return bytes;
}

}  // namespace htmlbatch
