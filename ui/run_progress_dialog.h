// The dialog over the window while a run lasts: the files done of all listed, the bytes read of
// all, the name in progress, and 取消, which stops the run (so do Escape and closing the dialog).
// It is window-modal, and appears only when the run lasts longer than kProgressDelay, so that a
// short run looks as if nothing came between the confirmation and the end.
#pragma once

#include <QDialog>
#include <QTimer>
#include <chrono>
#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;

namespace htmlbatch {

class RunCommand;

inline constexpr std::chrono::milliseconds kProgressDelay{500};

class RunProgressDialog : public QDialog {
  Q_OBJECT

 public:
  // Follows run (which must outlive the dialog) over window, under title.
  RunProgressDialog(RunCommand& run, const QString& title, QWidget* window);

  // Shows the dialog after delay, unless the run has ended by then.
  void showAfter(std::chrono::milliseconds delay);

  // Stops the run; the dialog stays, saying so, until the run has ended.
  void reject() override;

 private:
  void refresh();

  RunCommand& run_;
  QLabel* files_ = nullptr;
  QLabel* bytes_ = nullptr;
  QLabel* name_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QTimer delay_;
  std::size_t filesFinished_ = 0;  // in whatever order they finish
  std::size_t filesDone_ = 0;      // reported, in list order
  std::uint64_t bytesDone_ = 0;
  std::uint64_t totalBytes_ = 0;
  bool stopping_ = false;
};

}  // namespace htmlbatch
