#include "run_summary.h"

#include "control_table.h"

namespace htmlbatch {

RunSummary buildRunSummary(int fileCount, const QString& folder, const QString& outputFolderName,
                           const ConversionOptions& options) {
  const QChar cr = QLatin1Char('\r');
  RunSummary s;
  s.title = QStringLiteral("轉換 ") + QString::number(fileCount) + QStringLiteral(" 個檔案");
  s.header = s.title + cr + QStringLiteral("由目錄: ") + folder + cr + QStringLiteral("到目錄: ") +
             folder + QLatin1Char('/') + outputFolderName;
  const auto caption = [](const char* name, int index) {
    return QString::fromUtf8(designCaption(name, index));
  };
  if (options.removeCommentContent) s.editList = caption("Check1", 0);
  if (options.trimAndJoin) s.editList += cr + caption("Check1", 1);
  if (options.restoreActive()) s.editList += cr + caption("Check1", 2);
  if (options.insertActive()) s.editList += cr + caption("Frame1", kNoIndex);
  if (options.replaceEnabled) s.editList += cr + caption("Check1", 4);
  return s;
}

}  // namespace htmlbatch
