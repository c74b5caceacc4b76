#include "file_listing.h"

#include <sys/stat.h>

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

std::string_view trimBlanks(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

bool isHidden(const std::filesystem::path& name) {
  const std::string& s = name.native();
  return !s.empty() && s.front() == '.';
}

// Lists the entries of folder whose status passes keep, hidden names left out, sorted. The status
// is that of what a symbolic link points to when followLinks, else that of the link itself.
template <typename Keep>
std::vector<std::filesystem::path> listEntries(const std::filesystem::path& folder,
                                               std::error_code& error, Keep keep,
                                               bool followLinks = true) {
  std::vector<std::filesystem::path> names;
  error.clear();
  std::filesystem::directory_iterator it(folder, error);
  if (error) return names;
  for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
    const std::filesystem::path name = it->path().filename();
    if (isHidden(name)) continue;
    std::error_code statusError;
    const std::filesystem::file_status status =
        followLinks ? it->status(statusError) : it->symlink_status(statusError);
    if (statusError) continue;
    if (keep(name, status)) names.push_back(name);
  }
  if (error) return {};
  std::sort(names.begin(), names.end(), nameLess);
  return names;
}

}  // namespace

bool matchesWildcard(std::string_view name, std::string_view pattern) {
  return matchFolded(foldedCharacters(name), foldedCharacters(pattern));
}

bool matchesAnyPattern(std::string_view name, std::string_view patterns) {
  std::size_t start = 0;
  while (start <= patterns.size()) {
    std::size_t end = patterns.find(';', start);
    if (end == std::string_view::npos) end = patterns.size();
    const std::string_view pattern = trimBlanks(patterns.substr(start, end - start));
    if (!pattern.empty() && matchesWildcard(name, pattern)) return true;
    start = end + 1;
  }
  return false;
}

bool nameLess(const std::filesystem::path& a, const std::filesystem::path& b) {
  const std::u32string fa = foldedCharacters(a.native());
  const std::u32string fb = foldedCharacters(b.native());
  if (fa != fb) return fa < fb;
  return a.native() < b.native();
}

std::vector<std::filesystem::path> listMatchingFiles(const std::filesystem::path& folder,
                                                     std::string_view patterns,
                                                     std::error_code& error) {
  return listEntries(
      folder, error, [patterns](const std::filesystem::path& name, std::filesystem::file_status s) {
        return std::filesystem::is_regular_file(s) && matchesAnyPattern(name.native(), patterns);
      });
}

std::vector<std::filesystem::path> listSubfolders(const std::filesystem::path& folder,
                                                  std::error_code& error) {
  return listEntries(folder, error,
                     [](const std::filesystem::path&, std::filesystem::file_status s) {
                       return std::filesystem::is_directory(s);
                     });
}

std::vector<std::filesystem::path> listSubfoldersNotLinked(const std::filesystem::path& folder,
                                                           std::error_code& error) {
  return listEntries(
      folder, error,
      [](const std::filesystem::path&, std::filesystem::file_status s) {
        return std::filesystem::is_directory(s);
      },
      false);
}

std::uint64_t listedBytes(const std::filesystem::path& folder,
                          const std::vector<std::filesystem::path>& names) {
  std::uint64_t bytes = 0;
  for (const auto& name : names) {
    struct stat st;
    const std::string path = folder.native() + "/" + name.native();
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) bytes += st.st_size;
  }
  return bytes;
}

}  // namespace htmlbatch
