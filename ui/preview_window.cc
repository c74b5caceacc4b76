/*
 * Builds the preview dialog: a counts label, an optional output-folder problem, and a splitter
 * with the file list beside the diff view, plus two buttons. Picking a row runs showSelected. For
 * a file that will not change, it shows a sentence at once; otherwise it asks the DiffLoader for
 * the diff. The loader's loaded signal reaches showDiff, which drops answers for a row no longer
 * selected. shownText_ keeps a plain-text copy of whatever the right side shows, for shownDiff,
 * and diffShown fires once the display settles.
 */
#include "preview_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTextEdit>
#include <QVBoxLayout>

#include "accessible_text.h"
#include "diff_loader.h"
#include "preview_text.h"
#include "run_report.h"

namespace htmlbatch {
namespace {

// The diff's colours: removed lines red, added lines green, kept lines grey, the start of a
// hunk on a pale blue.
struct LineColours {
  const char* background;
  const char* text;
};
constexpr LineColours kRemoved{"#fde4e4", "#a40000"};
constexpr LineColours kAdded{"#e2f5e2", "#11620f"};
constexpr LineColours kKept{"#ffffff", "#6e6e6e"};
constexpr LineColours kHunk{"#e8eef8", "#33457a"};
constexpr LineColours kNote{"#fff7d6", "#5a4a00"};

// Zero stands for a side the line is not on and becomes an empty cell. For example, an added line
// has an old number of 0.
QString number(std::size_t n) { return n == 0 ? QString() : QString::number(n); }

// Appends the plain-text form to plain and returns the HTML row. Only text is escaped, so markup
// inside a source line shows as written.
QString row(const LineColours& colours, const QString& oldNumber, const QString& newNumber,
            const QString& text, QString& plain) {
  plain += oldNumber + QLatin1Char('\t') + newNumber + QLatin1Char('\t') + text + QLatin1Char('\n');
  return QStringLiteral(
             "<tr style=\"background-color:%1; color:%2\">"
             "<td align=\"right\" style=\"white-space:pre; color:#8a8a8a\">%3 </td>"
             "<td align=\"right\" style=\"white-space:pre; color:#8a8a8a\">%4 </td>"
             "<td width=\"100%\" style=\"white-space:pre-wrap\">%5</td></tr>")
      .arg(QLatin1String(colours.background), QLatin1String(colours.text), oldNumber, newNumber,
           text.toHtmlEscaped());
}

// One file's diff as a table of rows the view wraps to its width; plain gets the same rows as
// text, "OLD<TAB>NEW<TAB>MARK TEXT" a line.
QString diffHtml(const FileDiffLines& diff, QString& plain) {
  QString html = QStringLiteral(
      "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"1\" "
      "style=\"font-family:monospace\">");
  for (const FileDiffLines::Line& line : diff.lines) {
    // A hunk row's numbers are where the hunk starts in each file. They go into its text, and the
    // number columns stay empty.
    if (line.mark == '@') {
      html += row(kHunk, {}, {},
                  QStringLiteral("⋯ 原檔第 %1 行、新檔第 %2 行起 ⋯")
                      .arg(line.oldNumber)
                      .arg(line.newNumber),
                  plain);
      continue;
    }
    QString text = QString::fromUtf8(line.text.data(), static_cast<qsizetype>(line.text.size()));
    // The line was cut short by the loader, and the row says how many bytes were left out.
    if (line.bytesLeftOut > 0) {
      text += QStringLiteral(" …（此行還有 %1 個位元組未顯示）").arg(line.bytesLeftOut);
    }
    // Any mark other than '-' or '+' is drawn as kept. The mark is put before the text, which
    // gives the "MARK TEXT" form of the plain copy.
    const LineColours& colours = line.mark == '-' ? kRemoved : line.mark == '+' ? kAdded : kKept;
    html += row(colours, number(line.oldNumber), number(line.newNumber),
                QLatin1Char(line.mark) + text, plain);
  }
  // These note rows report what the diff bounds left out, and they carry no line numbers.
  if (diff.linesLeftOut > 0) {
    html += row(kNote, {}, {}, QStringLiteral("還有 %1 行未顯示").arg(diff.linesLeftOut), plain);
  }
  if (diff.changesLeftOut > 0) {
    html += row(kNote, {}, {}, QStringLiteral("還有 %1 處變更未顯示").arg(diff.changesLeftOut),
                plain);
  }
  return html + QStringLiteral("</table>");
}

// A list row holds the name, then the verdict, then the encoding when there is one. Names past the
// end of previews have no verdict and read 未處理.
QString fileRowText(const std::filesystem::path& name, const FilePreview* preview) {
  QString text = shownName(name) + QStringLiteral("\n");
  if (preview == nullptr) return text + QStringLiteral("未處理");
  text += verdictText(*preview);
  const QString encoding = encodingText(*preview);
  if (!encoding.isEmpty()) text += QStringLiteral("\n") + encoding;
  return text;
}

}  // namespace

PreviewWindow::PreviewWindow(const QString& folderShown, const ConversionOptions& options,
                             const std::filesystem::path& folder,
                             const std::vector<std::filesystem::path>& names,
                             const std::vector<FilePreview>& previews,
                             const QString& outputFolderProblem, FileSystem& fileSystem,
                             QWidget* parent)
    : QDialog(parent), names_(names), previews_(previews) {
  setObjectName(QStringLiteral("PreviewWindow"));
  setWindowTitle(QStringLiteral("預覽變更 — ") + folderShown);
  setWindowModality(Qt::WindowModal);
  setSizeGripEnabled(true);
  // The loader is parented to the dialog, and it makes each diff within kShownDiff's bounds.
  loader_ = new DiffLoader(options, folder, kShownDiff, fileSystem, this);
  connect(loader_, &DiffLoader::loaded, this, &PreviewWindow::showDiff);

  // names_.size() is passed as the listed count, so names without a verdict appear as 未處理 in the
  // counts.
  counts_ = new QLabel(previewCounts(previews_, names_.size()), this);
  counts_->setObjectName(QStringLiteral("previewCounts"));
  setAccessibleText(counts_, QStringLiteral("預覽結果"), counts_->text());

  files_ = new QListWidget(this);
  files_->setObjectName(QStringLiteral("previewFiles"));
  files_->setAlternatingRowColors(true);
  files_->setSpacing(1);
  setAccessibleText(files_, QStringLiteral("檔案"),
                    QStringLiteral("每個檔案一列：會不會變更，以及讀取的編碼和原因；方向鍵移動"));
  // Rows follow list order, so row i matches previews_[i]. Any row past the verdicts gets a null
  // preview.
  for (std::size_t i = 0; i < names_.size(); ++i) {
    files_->addItem(fileRowText(names_[i], i < previews_.size() ? &previews_[i] : nullptr));
  }

  diff_ = new QTextEdit(this);
  diff_->setObjectName(QStringLiteral("previewDiff"));
  diff_->setReadOnly(true);
  diff_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  diff_->setLineWrapMode(QTextEdit::WidgetWidth);
  diff_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setAccessibleText(diff_, QStringLiteral("變更內容"),
                    QStringLiteral("所選檔案的變更：刪除的行標 -，加入的行標 +，附原檔和新檔的行號"));

  auto* split = new QSplitter(Qt::Horizontal, this);
  split->addWidget(files_);
  split->addWidget(diff_);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 3);
  split->setChildrenCollapsible(false);

  start_ = new QPushButton(QStringLiteral("開始轉換"), this);
  start_->setObjectName(QStringLiteral("previewStart"));
  start_->setDefault(true);
  setAccessibleText(start_, QStringLiteral("開始轉換"),
                    QStringLiteral("照這份預覽轉換，寫入輸出目錄"));
  close_ = new QPushButton(QStringLiteral("關閉"), this);
  close_->setObjectName(QStringLiteral("previewClose"));
  // Close is not auto-default, so Enter still presses 開始轉換.
  close_->setAutoDefault(false);
  setAccessibleText(close_, QStringLiteral("關閉"), QStringLiteral("回到主視窗，不寫入任何檔案"));
  connect(start_, &QPushButton::clicked, this, &QDialog::accept);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(start_);
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(counts_);
  if (!outputFolderProblem.isEmpty()) {
    auto* problem = new QLabel(QStringLiteral("無法建立輸出目錄: ") + outputFolderProblem, this);
    problem->setObjectName(QStringLiteral("previewProblem"));
    problem->setWordWrap(true);
    layout->addWidget(problem);
  }
  layout->addWidget(split, 1);
  layout->addLayout(buttons);

  setTabOrder(files_, diff_);
  setTabOrder(diff_, start_);
  setTabOrder(start_, close_);
  resize(960, 600);

  // Selecting row 0 runs showSelected for the first file as the dialog opens. An empty list
  // selects nothing, and the diff view stays blank.
  connect(files_, &QListWidget::currentRowChanged, this, &PreviewWindow::showSelected);
  files_->setFocus();
  if (!names_.empty()) files_->setCurrentRow(0);
}

PreviewWindow::~PreviewWindow() = default;

QString PreviewWindow::shownDiff() const { return shownText_; }

// Keeps shownDiff equal to the plain text on display.
void PreviewWindow::showText(const QString& text) {
  shownText_ = text;
  diff_->setPlainText(text);
}

void PreviewWindow::showSelected() {
  const int at = files_->currentRow();
  if (at < 0 || at >= static_cast<int>(names_.size())) return;
  // The row has no verdict, which happens when the preview ended early.
  if (at >= static_cast<int>(previews_.size())) {
    showText(QStringLiteral("這個檔案沒有預覽。"));
    emit diffShown();
    return;
  }
  const FilePreview& preview = previews_[at];
  // Only kWouldChange needs a diff. Unchanged files get their own sentence, and the other verdicts
  // show their verdict text.
  if (preview.verdict != PreviewVerdict::kWouldChange) {
    showText(preview.verdict == PreviewVerdict::kUnchanged
                 ? QStringLiteral("這個檔案轉換後和原檔相同。")
                 : verdictText(preview));
    emit diffShown();
    return;
  }
  // This placeholder stands until the loader answers. Here diffShown is emitted later, by
  // showDiff.
  showText(QStringLiteral("正在比較…"));
  loader_->request(names_[at]);
}

void PreviewWindow::showDiff(const std::filesystem::path& name, const FileDiffLines& diff) {
  const int at = files_->currentRow();
  // The loader may answer for a row the user has already left, so that answer is ignored.
  if (at < 0 || at >= static_cast<int>(names_.size()) || names_[at] != name) return;  // moved on
  // An empty diff means the source could not be compared again now.
  if (diff.lines.empty()) {
    showText(QStringLiteral("這個檔案現在無法比較（可能已被改動或移走）。"));
  } else {
    QString plain;
    // The HTML is shown while shownText_ takes the plain form, which is why showText is bypassed
    // here.
    diff_->setHtml(diffHtml(diff, plain));
    shownText_ = plain;
  }
  emit diffShown();
}

}  // namespace htmlbatch
