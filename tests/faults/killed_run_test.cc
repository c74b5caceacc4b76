// htmlbatch-cli killed (SIGKILL) or stopped (SIGTERM) in the middle of a large file: the output
// folder then holds only whole outputs of the files done and nothing else, and a stopped run says
// what it did and exits as the signal asks.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "fault_site.h"

namespace htmlbatch::testing {
namespace {

namespace fs = std::filesystem;

// A running htmlbatch-cli with its standard error on a pipe.
class RunningCli {
 public:
  explicit RunningCli(const std::vector<std::string>& args) {
    int err[2];
    if (::pipe(err) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(err[1], 2);
      ::close(err[0]);
      ::close(err[1]);
      std::vector<char*> argv{const_cast<char*>(HTMLBATCH_CLI)};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(HTMLBATCH_CLI, argv.data());
      ::_exit(127);
    }
    ::close(err[1]);
    err_ = err[0];
  }
  ~RunningCli() {
    if (pid_ > 0 && status_ < 0) {
      ::kill(pid_, SIGKILL);
      wait();
    }
    if (err_ >= 0) ::close(err_);
  }

  // Waits until path exists (looking every millisecond), or the program ends; false when it
  // never came. Standard error is not read meanwhile: a pipe holds far more than a run writes.
  bool waitForFile(const std::filesystem::path& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(path)) {
      if (std::chrono::steady_clock::now() > deadline || ::waitpid(pid_, &status_, WNOHANG) != 0) {
        return false;
      }
      ::usleep(1000);
    }
    return true;
  }
  void signal(int number) { ::kill(pid_, number); }
  // Waits for the end, reading standard error to its end; the wait status.
  int wait() {
    while (readSome(-1)) {
    }
    ::waitpid(pid_, &status_, 0);
    return status_;
  }

  std::string errorText;

 private:
  bool readSome(int timeoutMs) {
    pollfd p{err_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return timeoutMs >= 0;
    char buffer[4096];
    const ssize_t n = ::read(err_, buffer, sizeof buffer);
    if (n <= 0) return false;
    errorText.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int err_ = -1;
  int status_ = -1;
};

TEST(KilledRunTest, OnlyWholeOutputsRemainWhenARunIsKilledOrStoppedInALargeFile) {
  for (const int number : {SIGKILL, SIGTERM}) {
    SCOPED_TRACE(strsignal(number));
    FaultSite site;
    const std::string small = "<p>small <cat></p>\r\n";
    site.write("a.htm", small);
    std::string line;
    for (int i = 0; i < 8; ++i) line += "<td class=\"x\"><cat> cell</td>";
    line += "\r\n";
    std::string big;
    big.reserve(300u << 20);
    while (big.size() < (300u << 20)) big += line;
    site.write("b.htm", big);
    big.clear();
    big.shrink_to_fit();

    RunningCli cli({"--progress", "--replace", "<cat>", "<dog>", site.site().native()});
    // The small page's output is there, so the large one is being read: a run reads hundreds of
    // megabytes a second, so the signal goes at once rather than at the first progress line.
    ASSERT_TRUE(cli.waitForFile(site.site() / "1" / "a.htm"));
    cli.signal(number);
    const int status = cli.wait();

    EXPECT_EQ(entriesOf(site.site() / "1"), (std::set<std::string>{"a.htm"})) << cli.errorText;
    EXPECT_EQ(readFile(site.site() / "1" / "a.htm"), expectedConversion(small));
    if (number == SIGKILL) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    } else {
      ASSERT_TRUE(WIFEXITED(status)) << cli.errorText;
      EXPECT_EQ(WEXITSTATUS(status), 143);
      EXPECT_NE(cli.errorText.find("b.htm: stopped: not converted"), std::string::npos)
          << cli.errorText;
      EXPECT_NE(cli.errorText.find("stopped: converted 1 of 2 files"), std::string::npos)
          << cli.errorText;
    }
  }
}

}  // namespace
}  // namespace htmlbatch::testing
