/*
 * Runs a callback in a forked child whose standard output and error go to two pipes, then gathers
 * both streams and the exit status into a ChildResult. runProgram and runForked differ only in
 * that callback: both may first drop to kUnprivilegedId, then one execs a program and the other
 * writes a function's result to standard output. The exit code kCannotStart is how the child tells
 * the parent it never got to its work.
 */
#include "child_process.h"

#include <grp.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace htmlbatch::testing {
namespace {

// The parent reads this exit code as not started, so a child that exits with it for its own
// reasons is reported the same way.
constexpr int kCannotStart = 125;

// Groups go first and the user id last, because a process that is no longer root may no longer
// change its groups; the first failing call ends the chain with false.
bool dropPrivileges() {
  return ::setgroups(0, nullptr) == 0 && ::setgid(kUnprivilegedId) == 0 &&
         ::setuid(kUnprivilegedId) == 0;
}

// Loops because write may take only part of the bytes; an interrupted call is retried, and any
// other error or a zero-byte write ends the loop with the rest unwritten.
void writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Forks; the child runs childBody with its standard output and error on pipes and exits with what
// it returns. The parent collects both pipes until they close, then the exit status.
ChildResult forkAndCollect(const std::function<int()>& childBody) {
  ChildResult result;
  int out[2], err[2];
  if (::pipe(out) != 0) return result;
  if (::pipe(err) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return result;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    for (int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
    return result;
  }
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    // The parent sees end of file on a pipe only once every write end is closed, so the child
    // keeps just its dup2 copies.
    for (int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
    ::_exit(childBody());
  }
  ::close(out[1]);
  ::close(err[1]);
  // Both pipes are polled together, so a child that fills one pipe while the parent waits on the
  // other cannot stall either side.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.output, &result.errorText};
  int open = 2;
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char chunk[65536];
      const ssize_t n = ::read(fds[i].fd, chunk, sizeof chunk);
      if (n > 0) {
        sinks[i]->append(chunk, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (const auto& fd : fds) {
    if (fd.fd >= 0) ::close(fd.fd);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.exited = WIFEXITED(status);
  result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
  // A child ended by a signal counts as started, with exitCode -1.
  result.started = !(result.exited && result.exitCode == kCannotStart);
  return result;
}

}  // namespace

ChildResult runProgram(const std::string& program, const std::vector<std::string>& args,
                       bool unprivileged) {
  return forkAndCollect([&] {
    if (unprivileged && !dropPrivileges()) return kCannotStart;
    ::setenv("LC_ALL", "C.UTF-8", 1);
    std::vector<char*> argv;
    // argv[0] is the program path itself; execv does no PATH search, so program must be a path.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    return kCannotStart;
  });
}

ChildResult runForked(const std::function<std::string()>& work, bool unprivileged) {
  return forkAndCollect([&] {
    if (unprivileged && !dropPrivileges()) return kCannotStart;
    writeAll(STDOUT_FILENO, work());
    return 0;
  });
}

}  // namespace htmlbatch::testing
