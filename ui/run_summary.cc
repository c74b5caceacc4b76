/*
 * Builds the confirmation texts from the file count, the folders and the options. Each active
 * edit's caption follows a CR, except comment removal, which starts the list. So options with only
 * trim-and-join and replace give CR, trim caption, CR, replace caption.
 */
#include "run_summary.h"

#include "edit_captions.h"

namespace htmlbatch {

RunSummary buildRunSummary(int fileCount, const QString& folder, const QString& outputFolderName,
                           const ConversionOptions& options) {
  const QChar cr = QLatin1Char('\r');
  RunSummary s;
  s.title = QStringLiteral("轉換 ") + QString::number(fileCount) + QStringLiteral(" 個檔案");
  s.header = s.title + cr + QStringLiteral("由目錄: ") + folder + cr + QStringLiteral("到目錄: ") +
             folder + QLatin1Char('/') + outputFolderName;
  const auto caption = [](const char* text) { return QString::fromUtf8(text); };
  if (options.removeCommentContent) s.editList = caption(captions::kRemoveComments);
  if (options.trimAndJoin) s.editList += cr + caption(captions::kTrimAndJoin);
  if (options.restoreActive()) s.editList += cr + caption(captions::kRestore);
  if (options.insertActive()) s.editList += cr + caption(captions::kInsert);
  if (options.replaceEnabled) s.editList += cr + caption(captions::kReplace);
  return s;
}

}  // namespace htmlbatch
