/*
 * True when something other than a folder stands at the path; an empty name or a failed lookup
 * gives false.
 */
#include "file_exists.h"

namespace htmlbatch {

bool FileExists(const std::filesystem::path& name, FileSystem& fileSystem) {
  FileIdentity identity;
  if (name.empty() || fileSystem.identifyPath(name.native(), &identity) != 0) return false;
  return identity.kind != FileKind::kFolder;
}

}  // namespace htmlbatch
