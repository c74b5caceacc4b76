/*
 * Turns per-file outcomes into the post-run message. outcomeReason and shownName give a phrase and
 * a one-line name. RunReport::add and addNotice count outcomes and gather a line for each name
 * worth mentioning, and finish records how the run ended. silent, text and details read that state
 * afterwards, so finish must come before them.
 */
#include "run_report.h"

#include <QFile>

#include "system_error_text.h"

namespace htmlbatch {

QString outcomeReason(FileOutcome outcome) {
  switch (outcome) {
    case FileOutcome::kConverted:
      return {};
    case FileOutcome::kSkippedMissing:
      return QStringLiteral("找不到檔案");
    case FileOutcome::kSkippedOwnOutput:
      return QStringLiteral("輸出會覆蓋來源檔");
    case FileOutcome::kReadFailed:
      return QStringLiteral("無法讀取");
    case FileOutcome::kWriteFailed:
      return QStringLiteral("無法寫入");
    case FileOutcome::kStopped:
      return QStringLiteral("已停止");
  }
  return {};
}

// Decodes the name with the platform's file-name encoding, then escapes each character below 0x20
// and 0x7F so a name never breaks its line. An ESC becomes \x1b and DEL becomes \x7f, while other
// characters, non-ASCII included, pass unchanged.
QString shownName(const std::filesystem::path& name) {
  QString shown;
  for (const QChar c : QFile::decodeName(name.c_str())) {
    if (c == QLatin1Char('\n')) {
      shown += QStringLiteral("\\n");
    } else if (c == QLatin1Char('\r')) {
      shown += QStringLiteral("\\r");
    } else if (c == QLatin1Char('\t')) {
      shown += QStringLiteral("\\t");
    } else if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
      shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    } else {
      shown += c;
    }
  }
  return shown;
}

void RunReport::add(const FileReport& report) {
  counts_.add(report.outcome);
  // Converted names are only counted and get no line.
  if (report.outcome == FileOutcome::kConverted) return;
  QString line = shownName(report.name) + QStringLiteral(": ") + outcomeReason(report.outcome);
  // The system error text is added only for a failure that carries a detail.
  if (isFailure(report.outcome) && !report.detail.empty()) {
    line += QStringLiteral(" (") + shownSystemError(report.error, report.detail) + QLatin1Char(')');
  }
  lines_ << line;
}

void RunReport::addNotice(const std::filesystem::path& name, const QString& notice) {
  lines_ << shownName(name) + QStringLiteral(": ") + notice;
  notices_ = true;
}

void RunReport::finish(const RunResult& result, const QString& error) {
  result_ = result;
  error_ = error;
}

bool RunReport::silent() const {
  return counts_.converted == listed_ && !notices_ && !result_.outputFolderFailed() && error_.isEmpty();
}

QString RunReport::text() const {
  QString headline;
  // Headline priority: a fault that ended the run, then the output folder failure, then a stop,
  // then unconverted names. The last branch is reached when every name converted but notices
  // exist.
  if (!error_.isEmpty()) {
    headline = QStringLiteral("轉換因錯誤中斷: ") + error_;
  } else if (result_.outputFolderFailed()) {
    headline = QStringLiteral("無法建立輸出目錄: ") + shownName(result_.outputFolder) +
               QStringLiteral(" (") + shownSystemError(result_.outputFolderError, result_.outputFolderDetail) +
               QLatin1Char(')');
  } else if (result_.stopped) {
    headline = QStringLiteral("轉換已停止。");
  } else if (counts_.converted < listed_) {
    headline = QStringLiteral("部分檔案沒有轉換。");
  } else {
    headline = QStringLiteral("轉換完成，請留意下列檔案。");
  }
  QString counts = QStringLiteral("已轉換 %1 個檔案，略過 %2 個，失敗 %3 個")
                       .arg(counts_.converted)
                       .arg(counts_.skipped)
                       .arg(counts_.failed);
  // The count of unprocessed names appears only when it is nonzero.
  if (notDone() > 0) counts += QStringLiteral("，未處理 %1 個").arg(notDone());
  return headline + QLatin1Char('\r') + counts + QStringLiteral("。");
}

QString RunReport::details() const { return lines_.join(QLatin1Char('\r')); }

}  // namespace htmlbatch
