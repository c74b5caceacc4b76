// What the window tells the user before a run: a title naming the number of files, a header with
// the source and output folders, and the list of the edits that will be applied. Lines are broken
// with a single CR (code 13), as message boxes take them.
#pragma once

#include <QString>

#include "conversion_options.h"

namespace htmlbatch {

struct RunSummary {
  QString title;  // "轉換 <n> 個檔案"
  QString header;  // title, CR, "由目錄: <folder>", CR, "到目錄: <folder>/<output folder name>"
  QString editList;  // the captions of the active edits, each after a CR except the first edit's

  // The confirmation text: header, CR, edit list.
  QString confirmationText() const { return header + QLatin1Char('\r') + editList; }
};

// Builds the summary of a run over fileCount files in folder into its subfolder
// outputFolderName. The edit list names exactly the edits options will apply; an empty list
// means there is nothing to do. Because only the comment removal is written without a leading CR,
// a list that does not start with it starts with a CR (a blank line in the confirmation).
RunSummary buildRunSummary(int fileCount, const QString& folder, const QString& outputFolderName,
                           const ConversionOptions& options);

}  // namespace htmlbatch
