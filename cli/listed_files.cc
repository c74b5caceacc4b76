/*
 * Reads a --files-from list whole and turns its entries into tree-run folders. placeListedFiles
 * splits the text and normalizes each entry with belowTop. It drops repeats and asks the file
 * system what stands at each path. Each entry is then either refused with a reason or appended to
 * a folder group. Groups follow list order, so the tree plus the refused list hold every non-empty
 * entry except repeats.
 */
#include "listed_files.h"

#include <cerrno>
#include <set>

#include "system_error.h"

namespace htmlbatch {
namespace {

namespace fs = std::filesystem;

// path below top, as a normal relative path, or empty when it leads out of top (or is top).
fs::path belowTop(const fs::path& listed, const fs::path& top) {
  fs::path relative;
  if (listed.is_absolute()) {
    // An absolute entry is taken relative to the absolute top, e.g. /data/site/sub/a.html with top
    // /data/site gives sub/a.html; one elsewhere starts with .. and is refused.
    relative = listed.lexically_normal().lexically_relative(fs::absolute(top).lexically_normal());
  } else {
    // A relative entry is only normalized: sub/../a.html becomes a.html, while ../a.html keeps its
    // leading .. and is refused.
    relative = listed.lexically_normal();
  }
  if (relative.empty() || relative == "." || *relative.begin() == "..") return {};
  if (relative.filename().empty()) return {};  // "sub/": a folder by its spelling
  return relative;
}

}  // namespace

bool readFileList(const std::string& path, std::FILE* in, std::string* text, std::string* error) {
  std::FILE* file = path == "-" ? in : std::fopen(path.c_str(), "rb");
  if (!file) {
    *error = "cannot read the file list " + path + ": " + systemErrorText(errno);
    return false;
  }
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text->append(buffer, got);
  const bool failed = std::ferror(file);
  // errno is kept here because fclose may overwrite it.
  const int err = errno;
  // Standard input belongs to the caller and is not closed.
  if (file != in) std::fclose(file);
  if (failed) {
    *error = "cannot read the file list " + path + ": " + systemErrorText(err);
    return false;
  }
  return true;
}

ListedFiles placeListedFiles(std::string_view text, bool nulSeparated, const fs::path& top,
                             FileSystem& fileSystem) {
  ListedFiles result;
  std::set<fs::path> seen;
  const char separator = nulSeparated ? '\0' : '\n';
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(separator, start);
    // A last entry without a trailing separator runs to the end; a trailing separator leaves start
    // at size, so no empty entry follows it.
    if (end == std::string_view::npos) end = text.size();
    std::string_view entry = text.substr(start, end - start);
    start = end + 1;
    // Lets a list written with CR LF line ends name the same paths.
    if (!nulSeparated && entry.ends_with('\r')) entry.remove_suffix(1);
    if (entry.empty()) continue;

    const std::string listed(entry);
    const fs::path relative = belowTop(listed, top);
    if (relative.empty()) {
      result.refused.push_back({listed, "outside FOLDER"});
      continue;
    }
    // Repeats are compared after normalization, so a.html and ./a.html count once; the later one
    // is neither converted nor refused.
    if (!seen.insert(relative).second) continue;
    FileIdentity identity;
    if (const int err = fileSystem.identifyPath(top.native() + "/" + relative.native(), &identity)) {
      result.refused.push_back({listed, err == ENOENT ? "no such file" : systemErrorText(err)});
      continue;
    }
    if (identity.kind != FileKind::kRegular) {
      result.refused.push_back(
          {listed, identity.kind == FileKind::kFolder ? "a folder" : "not a regular file"});
      continue;
    }
    const fs::path folder = relative.parent_path();
    // Only neighbours share a group: the list a/x, b/y, a/z gives three TreeFolders, for a, b and
    // a again.
    if (result.tree.empty() || result.tree.back().relative != folder) {
      result.tree.push_back(TreeFolder{folder, {}, {}});
    }
    result.tree.back().names.push_back(relative.filename());
  }
  return result;
}

}  // namespace htmlbatch
