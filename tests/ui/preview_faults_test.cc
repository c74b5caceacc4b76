// The preview window under the rows of the fault table: for every listed name its verdict is the
// one htmlbatch-cli's dry run gives (would change the same number of lines, unchanged, skipped, or
// would fail), and opening and closing the preview writes nothing. Rows whose fault strikes after
// the listing, or while a file is read, or that need a file system of their own, run elsewhere;
// an empty output folder name is a usage error of the command line, so it has no dry run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <map>
#include <string>
#include <vector>

#include "child_process.h"
#include "fake_platform.h"
#include "fault_rows.h"
#include "fault_row_choices.h"
#include "fault_site.h"
#include "main_window.h"
#include "preview_window.h"
#include "printable_name.h"
#include "run_report.h"
#include "window_test_support.h"

namespace htmlbatch {
namespace {

using testing::FaultRow;
using testing::FaultSite;

// The dry run's verdict of each name it names, in the window's words: "會變更 N 行", "不變",
// "略過" or "會失敗" (the reasons are said in another language there; the kind must agree).
std::map<std::string, QString> dryRunVerdicts(const std::string& report,
                                              const std::vector<std::string>& names) {
  std::map<std::string, std::string> byShownName;
  for (const std::string& name : names) byShownName[printableName(name)] = name;
  std::map<std::string, QString> out;
  std::size_t start = 0;
  while (start < report.size()) {
    std::size_t end = report.find('\n', start);
    if (end == std::string::npos) end = report.size();
    const std::string line = report.substr(start, end - start);
    start = end + 1;
    for (std::size_t colon = line.find(": "); colon != std::string::npos;
         colon = line.find(": ", colon + 1)) {
      const auto name = byShownName.find(line.substr(0, colon));
      if (name == byShownName.end()) continue;
      const std::string verdict = line.substr(colon + 2);
      unsigned changed = 0;
      if (std::sscanf(verdict.c_str(), "differs, %u line", &changed) == 1) {
        out[name->second] = QString("會變更 %1 行").arg(changed);
      } else if (verdict == "unchanged") {
        out[name->second] = "不變";
      } else if (verdict.starts_with("skipped")) {
        out[name->second] = "略過";
      } else if (verdict.starts_with("failed")) {
        out[name->second] = "會失敗";
      } else {
        out[name->second] = QString::fromStdString("? " + verdict);
      }
      break;
    }
  }
  return out;
}

// The window's verdict of a row, cut to what the dry run's says: the reason after "略過" or
// "會失敗" left off.
QString kindOf(const QString& rowText) {
  const QString verdict = rowText.section('\n', 1, 1);
  return verdict.section(':', 0, 0);
}

class PreviewFaultsTest : public ::testing::TestWithParam<FaultRow> {};

TEST_P(PreviewFaultsTest, VerdictsAreTheDryRunsAndNothingIsWritten) {
  const FaultRow& row = GetParam();
  if (row.permissions && ::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  FaultSite site;
  row.make(site);
  if (HasFatalFailure()) return;

  CurrentFolder cwd(site.site());
  FakePlatform platform;
  MainWindow window(platform);
  window.show();
  QPushButton* ok = chooseCatToDog(window, row.outputFolder);
  ASSERT_NE(ok, nullptr);
  const std::vector<std::string> names = entryNames(window.fileList());
  ASSERT_EQ(names.size(), row.listed);
  site.recordBefore(row.outputFolder, names);

  const testing::ChildResult dry = testing::runProgram(
      HTMLBATCH_CLI,
      {"-n", "-o", row.outputFolder, "--replace", "<cat>", "<dog>", site.site().native()}, false);
  ASSERT_TRUE(dry.exited) << dry.errorText;
  const std::map<std::string, QString> expected = dryRunVerdicts(dry.output, names);

  std::vector<QString> shown;
  auto* poll = new QTimer(&window);
  QObject::connect(poll, &QTimer::timeout, [&] {
    auto* preview = window.findChild<PreviewWindow*>();
    if (preview == nullptr || !preview->isVisible()) return;
    poll->stop();
    auto* list = preview->findChild<QListWidget*>("previewFiles");
    for (int i = 0; i < list->count(); ++i) shown.push_back(list->item(i)->text());
    QTest::keyClick(preview, Qt::Key_Escape);
  });
  poll->start(1);
  platform.answers = {MessageAnswer::kPreview};
  QTest::mouseClick(ok, Qt::LeftButton);

  ASSERT_EQ(shown.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto it = expected.find(names[i]);
    // A name the dry run does not name (no output folder could be made) is one left undone.
    const QString want = it == expected.end() ? QString("未處理") : it->second;
    EXPECT_EQ(kindOf(shown[i]).toStdString(), want.toStdString())
        << printableName(names[i]) << ": " << shown[i].toStdString();
    EXPECT_TRUE(shown[i].startsWith(shownName(names[i]) + "\n")) << shown[i].toStdString();
  }
  EXPECT_EQ(platform.events, std::vector<std::string>{"message"}) << "no run, no report";
  // Nothing was written: every source as it was, every output path as it was.
  std::map<std::string, FileOutcome> untouched;
  site.checkAfter(untouched);
}

std::vector<FaultRow> rowsWithADryRun() {
  std::vector<FaultRow> rows;
  for (const FaultRow& row : testing::faultRows()) {
    if (!row.beforeRun && !row.whileReading && !row.smallDisk && !row.outputFolder.empty()) {
      rows.push_back(row);
    }
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Faults, PreviewFaultsTest, ::testing::ValuesIn(rowsWithADryRun()),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace htmlbatch
