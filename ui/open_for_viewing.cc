#include "open_for_viewing.h"

#include <string>
#include <vector>

#include "file_exists.h"

namespace htmlbatch {

namespace fs = std::filesystem;

fs::path viewingPath(const fs::path& folder, const fs::path& name) {
  return fs::path(folder.native() + "/" + name.native());
}

void openForViewing(Platform& platform, const fs::path& folder, const fs::path& name) {
  const fs::path path = viewingPath(folder, name);
  const fs::path editor = "EDIT.EXE";
  if (FileExists(editor)) {
    // Started by its full name: a bare name would be looked up along PATH, not here.
    std::error_code error;
    const fs::path here = fs::current_path(error);
    const fs::path program = error ? fs::path(".") / editor : here / editor;
    if (platform.startProgram(program, {path.native()})) return;
  }
  platform.openWithDesktop(path);
}

}  // namespace htmlbatch
