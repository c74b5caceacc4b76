// Paths as the engine joins and splits them: texts of the file system's bytes, parts joined by
// "/" exactly as given (no normalising), so a path in a report is the path the user gave.
#pragma once

#include <string>
#include <string_view>

namespace htmlbatch {

// What follows the last "/" of path (all of path when it has none): "a/b.htm" gives "b.htm".
std::string fileNameOf(std::string_view path);

// What comes before the last "/" of path: "a/b" gives "a", "/a" gives "/", and a path without
// "/" gives ".".
std::string parentOf(std::string_view path);

// True for a name that stands directly in a folder: not empty, not "." or "..", without "/".
bool isPlainName(std::string_view name);

}  // namespace htmlbatch
