// The system's common errors said in the window's language. A report names why a file or a folder
// failed; the common errors read in Chinese (找不到檔案或目錄, 權限不足, …), the rare ones keep the
// system's own text.
#pragma once

#include <QString>
#include <string>

namespace htmlbatch {

// The text for errno value err; systemText (the system's description, in the locale's encoding)
// where err is not one of the common errors or is 0.
QString shownSystemError(int err, const std::string& systemText);

}  // namespace htmlbatch
