/*
 * Shows a window-modal progress dialog for a RunCommand. Each run signal updates one counter and
 * calls refresh, which redraws every widget from those counters and the run's name list. showAfter
 * starts a single-shot timer that shows the dialog only if the run is still going. reject stops
 * the run instead of closing, so Cancel, Escape and closing all lead there.
 */
#include "run_progress_dialog.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "accessible_text.h"
#include "run_command.h"
#include "run_report.h"

namespace htmlbatch {
namespace {

constexpr int kBarSteps = 1000;
constexpr int kNameWidth = 360;  // pixels; a longer name is elided in its middle

// Sizes use Taiwan Chinese locale formatting with one decimal and the traditional 1024-based
// units, so 1536 bytes reads as 1.5 KB.
QString sizeText(std::uint64_t bytes) {
  return QLocale(QLocale::Chinese, QLocale::Taiwan)
      .formattedDataSize(static_cast<qint64>(bytes), 1, QLocale::DataSizeTraditionalFormat);
}

}  // namespace

RunProgressDialog::RunProgressDialog(RunCommand& run, const QString& title, QWidget* window)
    : QDialog(window), run_(run) {
  setObjectName(QStringLiteral("RunProgress"));
  setWindowTitle(title);
  setWindowModality(Qt::WindowModal);
  files_ = new QLabel(this);
  files_->setObjectName(QStringLiteral("files"));
  bytes_ = new QLabel(this);
  bytes_->setObjectName(QStringLiteral("bytes"));
  name_ = new QLabel(this);
  name_->setObjectName(QStringLiteral("name"));
  name_->setTextFormat(Qt::PlainText);
  name_->setFixedWidth(kNameWidth);
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("bar"));
  bar_->setRange(0, kBarSteps);
  bar_->setTextVisible(false);
  // The bar tells assistive technology of each change of its value, so a screen reader announces
  // the progress as it goes.
  setAccessibleText(bar_, QStringLiteral("轉換進度"));
  cancel_ = new QPushButton(QStringLiteral("取消"), this);
  cancel_->setObjectName(QStringLiteral("cancel"));
  setAccessibleText(cancel_, {}, QStringLiteral("停止轉換；已轉換的檔案保留"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(name_);
  layout->addWidget(bar_);
  layout->addWidget(files_);
  layout->addWidget(bytes_);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(cancel_, &QPushButton::clicked, this, &RunProgressDialog::reject);
  connect(&run, &RunCommand::sized, this, [this](quint64 total) {
    totalBytes_ = total;
    refresh();
  });
  connect(&run, &RunCommand::progressed, this, [this](quint64 done) {
    bytesDone_ = done;
    refresh();
  });
  // The count follows the files as they finish; the name in progress follows the reports, which
  // come in list order.
  connect(&run, &RunCommand::fileFinished, this, [this] {
    ++filesFinished_;
    refresh();
  });
  connect(&run, &RunCommand::fileDone, this, [this] {
    ++filesDone_;
    refresh();
  });
  // A run that ends before the delay stops the timer, so the dialog never appears.
  connect(&run, &RunCommand::finished, &delay_, &QTimer::stop);
  delay_.setSingleShot(true);
  connect(&delay_, &QTimer::timeout, this, [this] {
    if (!run_.isFinished()) show();
  });
  refresh();
}

void RunProgressDialog::showAfter(std::chrono::milliseconds delay) { delay_.start(delay); }

void RunProgressDialog::reject() {
  // Repeated cancels do nothing, and the run is asked to stop only once. The base reject is never
  // called, so the dialog stays open showing 正在停止….
  if (stopping_) return;
  stopping_ = true;
  cancel_->setEnabled(false);
  run_.stop();
  refresh();
}

void RunProgressDialog::refresh() {
  const std::size_t totalFiles = run_.names().size();
  files_->setText(QStringLiteral("檔案: %1 / %2").arg(filesFinished_).arg(totalFiles));
  bytes_->setText(QStringLiteral("資料: %1 / %2")
                      .arg(sizeText(bytesDone_), sizeText(std::max(bytesDone_, totalBytes_))));
  QString name;
  if (stopping_) {
    name = QStringLiteral("正在停止…");
  } else if (filesDone_ < totalFiles) {
    name = QStringLiteral("正在轉換: ") + shownName(run_.names()[filesDone_]);
  }
  name_->setText(QFontMetrics(name_->font()).elidedText(name, Qt::ElideMiddle, kNameWidth));
  // Bytes drive the bar once their total is known, otherwise finished files do: 250 of 1000 bytes
  // gives 250 steps, and with no total 3 of 12 files also gives 250. The clamp holds any overshoot
  // at 1000.
  const double done = totalBytes_ > 0  ? static_cast<double>(bytesDone_) / totalBytes_
                      : totalFiles > 0 ? static_cast<double>(filesFinished_) / totalFiles
                                       : 0.0;
  bar_->setValue(static_cast<int>(std::min(done, 1.0) * kBarSteps));
}

}  // namespace htmlbatch
