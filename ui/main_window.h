// The one window: the folder browser (drive, folder and file lists), the pattern, the output
// folder name, the edit choices and the OK button, built from kControlTable. Its handlers keep the
// lists, the title and OK in step, run a conversion when OK is pressed, and open a file for viewing
// on a double-click. While a run goes the window takes no input and a progress dialog can stop it;
// after it, anything not converted is reported.
#pragma once

#include <QWidget>
#include <array>
#include <filesystem>
#include <vector>

#include "control_table.h"
#include "conversion_options.h"
#include "file_system.h"
#include "platform.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace htmlbatch {

class DriveList;
class FileList;
class FolderList;
class PreviewCommand;
class RunCommand;

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  // Builds every control and runs Form_Load, so the window opens on startFolder as if the user had
  // browsed there, or on the process's current folder when startFolder is empty or cannot be read.
  // A relative startFolder is taken from the process's current folder. Runs do every file
  // operation through fileSystem. The platform and the file system must outlive the window.
  explicit MainWindow(Platform& platform, const std::filesystem::path& startFolder = {},
                      FileSystem& fileSystem = defaultFileSystem(), QWidget* parent = nullptr);

  // How many files a run converts at once; 0 (the default): one per core.
  void setRunJobs(int jobs) { runJobs_ = jobs; }

  // The choices of the controls, as one record for a run.
  ConversionOptions currentOptions() const;

  // Sets the controls to the choices of options, as if the user had made them (a kept edits file);
  // a non-empty pattern goes into the pattern box, which lists the files again.
  void showOptions(const ConversionOptions& options, const std::string& pattern = {});

  const FileList& fileList() const { return *fileList_; }

 protected:
  // Closing the window while a run goes stops the run; the window closes when it has ended.
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildControls();
  void connectHandlers();
  QWidget* createControl(const ControlSpec& design, int row, QWidget* container);

  // Handlers, one per control and event.
  void Form_Load();
  void Drive1_Change();
  void Dir1_Change();
  void Text1_Change();
  void Check1_Click(int index);
  void File1_Click();
  void File1_DblClick();
  void OK_Click();

  // The drive that holds the open folder, shown without moving the folder list.
  void showDriveOfOpenFolder();
  // Shows what a run of options over names would do, writing nothing: the verdicts made on a
  // thread (with a progress dialog after a moment), then the preview window. True when its
  // 開始轉換 was pressed; false when it was closed, or the preview stopped before its end.
  bool previewAccepted(const ConversionOptions& options, const std::filesystem::path& folder,
                       const std::vector<std::filesystem::path>& names);
  // Runs run to its end with the window locked and the progress dialog over it after a moment.
  void runLocked(RunCommand& run, const QString& title);

  Platform& platform_;
  FileSystem& fileSystem_;
  int runJobs_ = 0;
  RunCommand* run_ = nullptr;  // the run going, if any
  PreviewCommand* preview_ = nullptr;  // the preview being made, if any
  bool closeAfterRun_ = false;
  std::filesystem::path startFolder_;
  double dpi_ = 96;

  // The controls by their role; their object names are the design's (Drive1, Check1 index 3, ...).
  DriveList* driveList_ = nullptr;                               // Drive1
  FolderList* folderList_ = nullptr;                             // Dir1
  FileList* fileList_ = nullptr;                                 // File1
  QLineEdit* patternBox_ = nullptr;                              // Text1
  QPushButton* okButton_ = nullptr;                              // OK
  QLabel* outputFolderLabel_ = nullptr;                          // Label1
  QLineEdit* outputFolderBox_ = nullptr;                         // Text2
  QCheckBox* removeCommentsBox_ = nullptr;                       // Check1(0)
  QCheckBox* trimAndJoinBox_ = nullptr;                          // Check1(1)
  QCheckBox* restoreBox_ = nullptr;                              // Check1(2)
  QCheckBox* anchorCaseSensitiveBox_ = nullptr;                  // Check1(3)
  QCheckBox* replaceBox_ = nullptr;                              // Check1(4)
  QGroupBox* insertFrame_ = nullptr;                             // Frame1
  QRadioButton* insertBeforeButton_ = nullptr;                   // Option1(0)
  QRadioButton* insertAfterButton_ = nullptr;                    // Option1(1)
  QLineEdit* anchorBox_ = nullptr;                               // Text4
  QPlainTextEdit* insertTextBox_ = nullptr;                      // Text5
  QLineEdit* restoreKeywordBox_ = nullptr;                       // Text3
  std::array<QLineEdit*, kReplacementRows> searchBoxes_{};       // Text6(i)
  std::array<QLabel*, kReplacementRows> arrowLabels_{};          // Label2(i)
  std::array<QLineEdit*, kReplacementRows> replacementBoxes_{};  // Text7(i)
};

}  // namespace htmlbatch
