/*
 * Turns one file's preview, or a whole list of them, into the window's sentences. verdictText
 * chooses its words by the verdict. encodingText joins the encoding's name to the reason that
 * reasonText gives. previewCounts tallies the verdicts against the number of names listed.
 */
#include "preview_text.h"

#include "run_report.h"
#include "system_error_text.h"

namespace htmlbatch {
namespace {

// detected is built before the switch so that both kDetected and kDefault can quote it. It stays
// empty when the detector named no charset.
QString reasonText(EncodingReason reason, const EncodingDetection& detection) {
  // What the detector said, also when its pick was not taken.
  const QString detected =
      detection.charset.empty()
          ? QString()
          : QStringLiteral("偵測為 %1，信心 %2")
                .arg(QString::fromStdString(detection.charset))
                .arg(detection.confidence);
  switch (reason) {
    case EncodingReason::kByteOrderMark:
      return QStringLiteral("依位元組順序標記");
    case EncodingReason::kGiven:
      return QStringLiteral("依指定的編碼");
    case EncodingReason::kDeclared:
      return QStringLiteral("依網頁的宣告");
    case EncodingReason::kLocale:
      return QStringLiteral("依系統語系的字元集");
    case EncodingReason::kValidUtf8:
      return QStringLiteral("內容是有效的 UTF-8");
    case EncodingReason::kDetected:
      return QStringLiteral("依編碼偵測（") + detected + QStringLiteral("）");
    case EncodingReason::kDefault:
      // The detector did name a charset, but the default was used, so its pick is shown and marked
      // as not taken.
      if (!detected.isEmpty()) {
        return QStringLiteral("用預設字元集（") + detected + QStringLiteral("，未採用）");
      }
      return QStringLiteral("無其他線索，用預設字元集");
    // kNone returns an empty reason, so encodingText shows the encoding name alone.
    case EncodingReason::kNone:
      break;
  }
  return {};
}

}  // namespace

QString verdictText(const FilePreview& preview) {
  switch (preview.verdict) {
    case PreviewVerdict::kWouldChange:
      return QStringLiteral("會變更 %1 行").arg(preview.changes.changed);
    case PreviewVerdict::kUnchanged:
      return QStringLiteral("不變");
    case PreviewVerdict::kSkipped:
      return QStringLiteral("略過: ") + outcomeReason(preview.report.outcome);
    case PreviewVerdict::kWouldFail: {
      QString text = QStringLiteral("會失敗: ") + outcomeReason(preview.report.outcome);
      // The system error is added only when there is detail text to go with it.
      if (!preview.report.detail.empty()) {
        text += QStringLiteral(" (") +
                shownSystemError(preview.report.error, preview.report.detail) + QLatin1Char(')');
      }
      return text;
    }
    case PreviewVerdict::kStopped:
      return QStringLiteral("已停止");
  }
  return {};
}

QString encodingText(const FilePreview& preview) {
  // An empty encoding means the file was never read, so there is nothing to say about it.
  if (preview.report.encoding.empty()) return {};
  const QString encoding = QString::fromStdString(preview.report.encoding);
  const QString reason = reasonText(preview.report.encodingReason, preview.report.detection);
  return reason.isEmpty() ? encoding : encoding + QStringLiteral("，") + reason;
}

QString previewCounts(const std::vector<FilePreview>& previews, std::size_t listed) {
  std::size_t change = 0, same = 0, skipped = 0, failed = 0;
  for (const FilePreview& p : previews) {
    switch (p.verdict) {
      case PreviewVerdict::kWouldChange:
        ++change;
        break;
      case PreviewVerdict::kUnchanged:
        ++same;
        break;
      case PreviewVerdict::kSkipped:
        ++skipped;
        break;
      case PreviewVerdict::kWouldFail:
        ++failed;
        break;
      // A stopped file lands in no count, so it is counted among the undone below.
      case PreviewVerdict::kStopped:
        break;
    }
  }
  QString text = QStringLiteral("%1 個檔案會變更，%2 個不變，%3 個略過").arg(change).arg(same).arg(skipped);
  if (failed > 0) text += QStringLiteral("，%1 個會失敗").arg(failed);
  // Unsigned subtraction, so it holds only while previews has at most listed entries. For example,
  // listed 5 with verdicts change, same and stopped gives undone 5−1−1−0−0 = 3: two names had no
  // verdict and one was stopped.
  const std::size_t undone = listed - change - same - skipped - failed;
  if (undone > 0) text += QStringLiteral("，%1 個未處理").arg(undone);
  return text;
}

}  // namespace htmlbatch
