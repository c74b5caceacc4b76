#include "file_exists.h"

#include <sys/stat.h>

namespace htmlbatch {

bool FileExists(const std::filesystem::path& name) {
  struct stat st;
  if (name.empty() || ::stat(name.c_str(), &st) != 0) return false;
  return !S_ISDIR(st.st_mode);
}

}  // namespace htmlbatch
