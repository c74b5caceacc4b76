#include "main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTextDocument>
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "accessible_text.h"
#include "caption_font.h"
#include "control_lookup.h"
#include "control_names.h"
#include "drive_list.h"
#include "file_list.h"
#include "folder_list.h"
#include "input_blocker.h"
#include "open_for_viewing.h"
#include "preview_command.h"
#include "preview_window.h"
#include "run_command.h"
#include "run_progress_dialog.h"
#include "run_report.h"
#include "run_summary.h"

namespace htmlbatch {
namespace {

namespace fs = std::filesystem;

// The folder the process was started in; "/" when it can no longer be read.
fs::path processFolder() {
  std::error_code error;
  fs::path folder = fs::current_path(error);
  return error ? fs::path("/") : normalFolder(folder);
}

QString displayPath(const fs::path& path) { return QFile::decodeName(path.c_str()); }

// The text of a multi-line box as typed, every line break as CR LF. The raw text keeps every
// character (the plain-text form would turn non-breaking spaces into spaces).
std::string multiLineText(const QPlainTextEdit& box) {
  QString text = box.document()->toRawText();
  text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
  text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
  return text.toStdString();
}

}  // namespace

MainWindow::MainWindow(Platform& platform, const fs::path& startFolder, FileSystem& fileSystem,
                       QWidget* parent)
    : QWidget(parent), platform_(platform), fileSystem_(fileSystem), startFolder_(startFolder) {
  setWindowTitle(QStringLiteral("Form1"));
  if (const QScreen* s = screen()) dpi_ = s->logicalDotsPerInch();
  resize(twipsToPixels(kClientWidthTwips, dpi_), twipsToPixels(kClientHeightTwips, dpi_));
  setFont(captionFont(font(), dpi_, *style()));  // createControl() gives it to each control
  buildControls();
  connectHandlers();
  Form_Load();
}

QWidget* MainWindow::createControl(const ControlSpec& design, int row, QWidget* container) {
  const QString caption = QString::fromUtf8(design.caption);
  QWidget* w = nullptr;
  switch (design.kind) {
    case ControlKind::kDriveList:
      w = new DriveList(container);
      break;
    case ControlKind::kFolderList:
      w = new FolderList(container);
      break;
    case ControlKind::kFileList:
      w = new FileList(container);
      break;
    case ControlKind::kTextBox: {
      auto* box = new QLineEdit(caption, container);
      box->setCursorPosition(0);  // show the start of a default text that does not fit
      w = box;
      break;
    }
    case ControlKind::kMultiLineTextBox: {
      auto* box = new QPlainTextEdit(caption, container);
      box->setTabChangesFocus(true);  // Tab moves on, as in every other box of the window
      w = box;
      break;
    }
    case ControlKind::kButton: {
      auto* button = new QPushButton(caption, container);
      QFont font(QStringLiteral("MS Sans Serif"));
      font.setPointSizeF(9.75);
      font.setBold(true);
      button->setFont(font);
      w = button;
      break;
    }
    case ControlKind::kLabel: {
      auto* label = new QLabel(caption, container);
      label->setTextFormat(Qt::PlainText);
      w = label;
      break;
    }
    case ControlKind::kCheckBox:
      w = new QCheckBox(caption, container);
      break;
    case ControlKind::kGroupBox: {
      auto* frame = new QGroupBox(caption, container);
      // The caption sits in the top border line, so the controls placed near the frame's top
      // edge stay inside the drawn frame.
      frame->setStyleSheet(QStringLiteral(
          "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 0.5em; }"
          "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }"));
      w = frame;
      break;
    }
    case ControlKind::kOptionButton:
      w = new QRadioButton(caption, container);
      break;
  }
  // Each control is given the caption font itself: under Frame1's style sheet Qt would give the
  // controls the application's font instead of the window's.
  if (design.kind != ControlKind::kButton) w->setFont(font());
  w->setObjectName(QString::fromLatin1(design.name));
  setAccessibleText(w, spokenName(design.name, design.index, row),
                    spokenDescription(design.name, design.index));
  const int index = isReplacementRow(design) ? row : design.index;
  if (index != kNoIndex) w->setProperty(kIndexProperty, index);
  const int top = design.top + (isReplacementRow(design) ? kRowStepTwips * row : 0);
  w->setGeometry(twipsToPixels(design.left, dpi_), twipsToPixels(top, dpi_),
                 twipsToPixels(design.width, dpi_), twipsToPixels(design.height, dpi_));
  return w;
}

void MainWindow::buildControls() {
  std::map<std::string, QWidget*> containers;
  std::vector<std::pair<int, QWidget*>> tabOrder;
  for (const ControlSpec& design : kControlTable) {
    QWidget* container = design.container ? containers.at(design.container) : this;
    const int rows = isReplacementRow(design) ? kReplacementRows : 1;
    for (int row = 0; row < rows; ++row) {
      QWidget* w = createControl(design, row, container);
      if (design.kind == ControlKind::kGroupBox) containers[design.name] = w;
      const int order =
          isReplacementRow(design) ? replacementRowTabOrder(design.name, row) : design.tabOrder;
      tabOrder.emplace_back(order, w);
    }
  }

  // Keyboard order as designed; labels and the frame take no focus and are passed over.
  std::sort(tabOrder.begin(), tabOrder.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  QWidget* previous = nullptr;
  for (const auto& [order, w] : tabOrder) {
    if (w->focusPolicy() == Qt::NoFocus) continue;
    if (previous) setTabOrder(previous, w);
    previous = w;
  }

  driveList_ = findControl<DriveList>(this, "Drive1");
  folderList_ = findControl<FolderList>(this, "Dir1");
  fileList_ = findControl<FileList>(this, "File1");
  patternBox_ = findControl<QLineEdit>(this, "Text1");
  okButton_ = findControl<QPushButton>(this, "OK");
  outputFolderLabel_ = findControl<QLabel>(this, "Label1");
  outputFolderBox_ = findControl<QLineEdit>(this, "Text2");
  insertFrame_ = findControl<QGroupBox>(this, "Frame1");
  restoreKeywordBox_ = findControl<QLineEdit>(this, "Text3");
  anchorBox_ = findControl<QLineEdit>(this, "Text4");
  insertTextBox_ = findControl<QPlainTextEdit>(this, "Text5");
  removeCommentsBox_ = findControl<QCheckBox>(this, "Check1", 0);
  trimAndJoinBox_ = findControl<QCheckBox>(this, "Check1", 1);
  restoreBox_ = findControl<QCheckBox>(this, "Check1", 2);
  anchorCaseSensitiveBox_ = findControl<QCheckBox>(this, "Check1", 3);
  replaceBox_ = findControl<QCheckBox>(this, "Check1", 4);
  insertBeforeButton_ = findControl<QRadioButton>(this, "Option1", 0);
  insertAfterButton_ = findControl<QRadioButton>(this, "Option1", 1);
  for (int i = 0; i < kReplacementRows; ++i) {
    searchBoxes_[i] = findControl<QLineEdit>(this, "Text6", i);
    arrowLabels_[i] = findControl<QLabel>(this, "Label2", i);
    replacementBoxes_[i] = findControl<QLineEdit>(this, "Text7", i);
  }
  // 目錄 is the caption of the output folder box: assistive technology reports the box as
  // labelled by it.
  outputFolderLabel_->setBuddy(outputFolderBox_);
}

void MainWindow::connectHandlers() {
  connect(driveList_, &DriveList::driveChanged, this, &MainWindow::Drive1_Change);
  connect(folderList_, &FolderList::pathChanged, this, &MainWindow::Dir1_Change);
  connect(patternBox_, &QLineEdit::textChanged, this, &MainWindow::Text1_Change);
  // One handler serves the five check boxes and hears the design's index of each.
  const QCheckBox* const editBoxes[] = {removeCommentsBox_, trimAndJoinBox_, restoreBox_,
                                        anchorCaseSensitiveBox_, replaceBox_};
  for (int i = 0; i < static_cast<int>(std::size(editBoxes)); ++i) {
    connect(editBoxes[i], &QCheckBox::toggled, this, [this, i] { Check1_Click(i); });
  }
  connect(fileList_, &FileList::entryClicked, this, &MainWindow::File1_Click);
  connect(fileList_, &FileList::entryDoubleClicked, this, &MainWindow::File1_DblClick);
  connect(okButton_, &QPushButton::clicked, this, &MainWindow::OK_Click);
}

void MainWindow::Form_Load() {
  const fs::path folder = processFolder();
  driveList_->setDrive(
      driveOf(folder, driveList_->roots()));  // runs Drive1_Change, then Dir1_Change
  // The start folder is opened as a browse would open it (Dir1_Change follows with the drive).
  if (startFolder_.empty() || !folderList_->setPath(startFolder_)) {
    folderList_->setPath(folder);
    // A current folder that cannot be read: open the nearest one above it that can.
    for (fs::path up = folder; folderList_->path().empty() && up != up.parent_path();) {
      up = up.parent_path();
      folderList_->setPath(up);
    }
  }
  fileList_->setPattern(patternBox_->text().toStdString());
  setWindowTitle(displayPath(fileList_->path()));
}

void MainWindow::Drive1_Change() {
  // A drive's current folder is the process's folder on the drive that holds it, else its root.
  const fs::path folder = processFolder();
  const fs::path& drive = driveList_->drive();
  const fs::path target = driveOf(folder, driveList_->roots()) == drive ? folder : drive;
  if (!folderList_->setPath(target)) showDriveOfOpenFolder();  // unreadable: stay where we were
}

void MainWindow::Dir1_Change() {
  fileList_->setPath(folderList_->path());
  okButton_->setEnabled(true);
  setWindowTitle(displayPath(fileList_->path()));
  showDriveOfOpenFolder();  // the folder list may have crossed onto another volume
}

void MainWindow::Text1_Change() { fileList_->setPattern(patternBox_->text().toStdString()); }

void MainWindow::Check1_Click(int /*index*/) { okButton_->setEnabled(true); }

void MainWindow::File1_Click() {}

void MainWindow::File1_DblClick() {
  if (const auto name = fileList_->selectedEntry())
    openForViewing(platform_, fileList_->path(), *name);
}

void MainWindow::OK_Click() {
  // The input blocker keeps the user's hand off OK while a run goes, but assistive technology
  // presses a button through its accessibility action, past any event filter: that press starts
  // no second run.
  if (run_ != nullptr || preview_ != nullptr) return;
  // One snapshot of the choices and of the list as shown: the summary names exactly what runs.
  const ConversionOptions options = currentOptions();
  const fs::path folder = fileList_->path();
  const std::vector<fs::path> names = fileList_->entries();
  const RunSummary summary = buildRunSummary(static_cast<int>(names.size()), displayPath(folder),
                                             outputFolderBox_->text(), options);
  if (summary.editList.isEmpty()) {
    platform_.messageBox(QStringLiteral("請選擇作用"), MessageButtons::kOk, MessageIcon::kStop,
                         summary.title);
    return;
  }
  const MessageAnswer answer = platform_.messageBox(
      summary.confirmationText(), MessageButtons::kOkPreviewCancel, MessageIcon::kNone,
      summary.title);
  if (answer == MessageAnswer::kCancel) return;
  // The preview and the run share the snapshot: 開始轉換 runs exactly what was previewed.
  if (answer == MessageAnswer::kPreview && !previewAccepted(options, folder, names)) {
    if (closeAfterRun_) {  // the user closed the window during the preview
      closeAfterRun_ = false;
      close();
    }
    return;
  }

  RunCommand run(options, folder, names, fileSystem_, runJobs_);
  RunReport report(names.size());
  connect(&run, &RunCommand::fileDone, this, [&report](const FileReport& r) { report.add(r); });
  {
    // Whatever the run does, OK ends disabled and the pointer ends as it was.
    struct AfterRun {
      Platform& platform;
      QPushButton* ok;
      ~AfterRun() {
        ok->setEnabled(false);
        platform.setBusyPointer(false);
      }
    } afterRun{platform_, okButton_};
    platform_.setBusyPointer(true);
    runLocked(run, summary.title);
  }
  report.finish(run.result(), run.error());

  // The output folder and the files of the folder appear in the lists as they are now.
  folderList_->reread();
  fileList_->reread();
  if (closeAfterRun_) {  // the user closed the window during the run: it closes now
    closeAfterRun_ = false;
    close();
    return;
  }
  if (!report.silent()) {
    platform_.messageBoxWithDetails(report.text(), report.details(), MessageIcon::kWarning,
                                    summary.title);
  }
}

void MainWindow::runLocked(RunCommand& run, const QString& title) {
  // Nothing typed or clicked into the window counts while the run goes; the window still paints.
  const InputBlocker blocker(this);
  RunProgressDialog progress(run, title, this);
  const QScopedValueRollback<RunCommand*> going(run_, &run);
  run.start();
  progress.showAfter(kProgressDelay);
  run.waitForFinished();
}

bool MainWindow::previewAccepted(const ConversionOptions& options, const fs::path& folder,
                                 const std::vector<fs::path>& names) {
  const QString title = QStringLiteral("預覽變更 — ") + displayPath(folder);
  PreviewCommand command(options, folder, names, fileSystem_);
  // Until the preview window is closed, OK starts nothing else (a screen reader can press it
  // past the window's modality) and closing the main window ends the preview first.
  const QScopedValueRollback<PreviewCommand*> going(preview_, &command);
  {
    // The window takes no input while the verdicts are made; after a moment a dialog shows how
    // far they are, and its 取消 (or Escape) returns to the window with nothing written.
    const InputBlocker blocker(this);
    QProgressDialog progress(QStringLiteral("正在預覽每個檔案會怎麼變更…"), QStringLiteral("取消"), 0,
                             static_cast<int>(names.size()), this);
    progress.setObjectName(QStringLiteral("PreviewProgress"));
    progress.setWindowTitle(title);
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(static_cast<int>(kProgressDelay.count()));
    if (auto* bar = progress.findChild<QProgressBar*>()) {
      setAccessibleText(bar, QStringLiteral("已預覽的檔案"));
    }
    if (auto* cancel = progress.findChild<QPushButton*>()) {
      setAccessibleText(cancel, QStringLiteral("取消"), QStringLiteral("停止預覽，回到主視窗"));
    }
    connect(&progress, &QProgressDialog::canceled, &command, &PreviewCommand::stop);
    connect(&command, &PreviewCommand::filePreviewed, &progress,
            [&] { progress.setValue(static_cast<int>(command.previews().size())); });
    command.start();
    command.waitForFinished();
  }
  if (command.incomplete()) return false;
  PreviewWindow window(displayPath(folder), options, folder, names, command.previews(),
                       command.outputFolderProblem(), fileSystem_, this);
  return window.exec() == QDialog::Accepted;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (preview_ != nullptr) {
    closeAfterRun_ = true;
    preview_->stop();
    if (auto* shown = findChild<PreviewWindow*>()) shown->reject();
    event->ignore();
    return;
  }
  if (run_ == nullptr) {
    QWidget::closeEvent(event);
    return;
  }
  closeAfterRun_ = true;
  run_->stop();
  event->ignore();
}

void MainWindow::showDriveOfOpenFolder() {
  if (!folderList_->path().empty())
    driveList_->showDrive(driveOf(folderList_->path(), driveList_->roots()));
}

ConversionOptions MainWindow::currentOptions() const {
  ConversionOptions o;
  o.removeCommentContent = removeCommentsBox_->isChecked();
  o.trimAndJoin = trimAndJoinBox_->isChecked();
  o.restoreEnabled = restoreBox_->isChecked();
  o.restoreKeyword = restoreKeywordBox_->text().toStdString();
  o.anchorCaseSensitive = anchorCaseSensitiveBox_->isChecked();
  o.replaceEnabled = replaceBox_->isChecked();
  for (int i = 0; i < kReplacementRows; ++i) {
    o.replacePairs[i].search = searchBoxes_[i]->text().toStdString();
    o.replacePairs[i].replacement = replacementBoxes_[i]->text().toStdString();
  }
  o.anchor = anchorBox_->text().toStdString();
  o.insertText = multiLineText(*insertTextBox_);
  o.insertBefore = insertBeforeButton_->isChecked();
  o.insertAfter = insertAfterButton_->isChecked();
  o.outputFolderName = outputFolderBox_->text().toStdString();
  return o;
}

void MainWindow::showOptions(const ConversionOptions& o, const std::string& pattern) {
  removeCommentsBox_->setChecked(o.removeCommentContent);
  trimAndJoinBox_->setChecked(o.trimAndJoin);
  restoreBox_->setChecked(o.restoreEnabled);
  restoreKeywordBox_->setText(QString::fromStdString(o.restoreKeyword));
  anchorCaseSensitiveBox_->setChecked(o.anchorCaseSensitive);
  replaceBox_->setChecked(o.replaceEnabled);
  for (int i = 0; i < kReplacementRows; ++i) {
    searchBoxes_[i]->setText(QString::fromStdString(o.replacePairs[i].search));
    replacementBoxes_[i]->setText(QString::fromStdString(o.replacePairs[i].replacement));
  }
  anchorBox_->setText(QString::fromStdString(o.anchor));
  // The box holds a line break as one paragraph end; it gives CR LF back for each.
  QString inserted = QString::fromStdString(o.insertText);
  inserted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  insertTextBox_->setPlainText(inserted);
  insertBeforeButton_->setChecked(o.insertBefore);
  insertAfterButton_->setChecked(o.insertAfter);
  outputFolderBox_->setText(QString::fromStdString(o.outputFolderName));
  if (!pattern.empty()) patternBox_->setText(QString::fromStdString(pattern));
}

}  // namespace htmlbatch
