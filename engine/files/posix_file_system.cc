#include "posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <random>

namespace htmlbatch {
namespace {

FileIdentity identityOf(const struct stat& st) {
  FileIdentity id;
  id.device = st.st_dev;
  id.inode = st.st_ino;
  id.kind = S_ISREG(st.st_mode)   ? FileKind::kRegular
            : S_ISDIR(st.st_mode) ? FileKind::kFolder
                                  : FileKind::kOther;
  id.size = static_cast<std::uint64_t>(st.st_size);
  id.modifiedSeconds = st.st_mtim.tv_sec;
  id.modifiedNanoseconds = st.st_mtim.tv_nsec;
  id.permissions = st.st_mode & 07777;
  return id;
}

// How many hidden names are tried before a folder is taken to refuse them all.
constexpr int kNameAttempts = 100;

// A hidden name in folder that no other file takes: ".htmlbatch-" and random letters.
std::string hiddenName(const std::string& folder) {
  static std::atomic<unsigned> counter{0};
  thread_local std::mt19937_64 random(std::random_device{}() ^
                                      (static_cast<unsigned long>(::getpid()) << 20));
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = folder + "/.htmlbatch-";
  std::uint64_t bits = random() ^ counter.fetch_add(1);
  for (int i = 0; i < 10; ++i, bits /= 36) name += kLetters[bits % 36];
  return name + ".tmp";
}

// Whether closing a file of fd's file system can report nothing that its writes did not. Looked
// up once for each folder a thread writes into in a row.
bool closeReportsNothing(int fd, const std::string& folder) {
  thread_local std::string lastFolder;
  thread_local bool lastAnswer = false;
  if (folder == lastFolder) return lastAnswer;
  struct statfs st;
  lastAnswer = ::fstatfs(fd, &st) == 0 && closeKeepsNoErrorBack(static_cast<unsigned long>(st.f_type));
  lastFolder = folder;
  return lastAnswer;
}

// The descriptor's path under /proc, through which an unnamed file can be linked.
std::string procPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

bool closeKeepsNoErrorBack(unsigned long fileSystemType) {
  switch (fileSystemType) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // XFS
    case 0x9123683E:  // Btrfs
    case 0x01021994:  // tmpfs
      return true;
    default:
      return false;
  }
}

FileSystem& defaultFileSystem() {
  static PosixFileSystem fileSystem;
  return fileSystem;
}

int PosixFileSystem::makeFolder(const std::string& path) {
  return ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
}

int PosixFileSystem::identifyPath(const std::string& path, FileIdentity* identity) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return errno;
  *identity = identityOf(st);
  return 0;
}

int PosixFileSystem::identifyLink(const std::string& path, FileIdentity* identity) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return errno;
  *identity = identityOf(st);
  if (S_ISLNK(st.st_mode)) identity->kind = FileKind::kOther;
  return 0;
}

int PosixFileSystem::listFolder(const std::string& path, std::vector<FolderEntry>* entries) {
  entries->clear();
  const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(path.c_str()), ::closedir);
  if (!folder) return errno;
  const int fd = ::dirfd(folder.get());
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(folder.get());
    if (!entry) {
      if (errno == 0) return 0;
      const int err = errno;
      entries->clear();
      return err;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    FolderEntry listed{std::string(name)};
    unsigned char type = entry->d_type;
    struct stat st;
    if (type == DT_UNKNOWN && ::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      type = S_ISLNK(st.st_mode)   ? DT_LNK
             : S_ISREG(st.st_mode) ? DT_REG
             : S_ISDIR(st.st_mode) ? DT_DIR
                                   : DT_FIFO;
    }
    if (type == DT_LNK) {
      listed.symbolicLink = true;
      // What the link leads to; kOther when it leads nowhere.
      if (::fstatat(fd, entry->d_name, &st, 0) == 0) listed.kind = identityOf(st).kind;
    } else if (type == DT_REG || type == DT_DIR) {
      listed.kind = type == DT_REG ? FileKind::kRegular : FileKind::kFolder;
    }
    entries->push_back(std::move(listed));
  }
}

int PosixFileSystem::checkWritable(const std::string& folder) {
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

int PosixFileSystem::openSource(const std::string& path, FileHandle* source) {
  // Non-blocking, so that a FIFO standing under a listed name cannot hang the run.
  source->fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  return source->valid() ? 0 : errno;
}

int PosixFileSystem::identify(const FileHandle& file, FileIdentity* identity) {
  struct stat st;
  if (::fstat(file.fd, &st) != 0) return errno;
  *identity = identityOf(st);
  return 0;
}

long PosixFileSystem::read(const FileHandle& source, char* buffer, std::size_t size,
                           std::uint64_t offset) {
  for (;;) {
    const ssize_t got = ::pread(source.fd, buffer, size, static_cast<off_t>(offset));
    if (got >= 0) return static_cast<long>(got);
    if (errno != EINTR) return -errno;
  }
}

int PosixFileSystem::createOutput(const std::string& folder, FileHandle* output) {
  *output = FileHandle{};
  output->output = true;
  // Linking an unnamed file needs /proc (or privileges); without it the hidden-name way is taken.
  static const bool procAvailable = ::access("/proc/self/fd", X_OK) == 0;
  if (unnamedOutputs_ && (procAvailable || ::geteuid() == 0)) {
    // The mode is the one a newly created file gets: 0666 less the umask.
    output->fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (output->valid()) {
      output->quietClose = closeReportsNothing(output->fd, folder);
      return 0;
    }
    const int err = errno;
    // Only a file system without unnamed files takes the other way; any other error is real.
    if (err != EOPNOTSUPP && err != EISDIR && err != EINVAL) return err;
    output->fd = -1;
  }
  return createHiddenOutput(folder, output);
}

int PosixFileSystem::createHiddenOutput(const std::string& folder, FileHandle* output) {
  output->output = true;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string path = hiddenName(folder);
    output->fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (output->valid()) {
      output->temporaryPath = std::move(path);
      output->quietClose = closeReportsNothing(output->fd, folder);
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

long PosixFileSystem::write(const FileHandle& output, const char* data, std::size_t size) {
  for (;;) {
    const ssize_t n = ::write(output.fd, data, size);
    if (n >= 0) return static_cast<long>(n);
    if (errno != EINTR) return -errno;
  }
}

int PosixFileSystem::close(FileHandle* file) {
  if (!file->valid()) return EBADF;
  if (file->output) {
    // The descriptor stays open until the output is named (an unnamed file lives only through
    // it); closing a duplicate reports what the system kept back, as the last close would.
    if (file->closed) return 0;
    file->closed = true;
    if (file->quietClose) return 0;  // its close would only say 0
    const int copy = ::dup(file->fd);
    if (copy < 0) return errno;
    return ::close(copy) == 0 ? 0 : errno;
  }
  const int err = ::close(file->fd) == 0 ? 0 : errno;
  file->fd = -1;
  return err;
}

int PosixFileSystem::linkUnnamed(const FileHandle& output, const std::string& path) {
  // Linking the descriptor itself spares the walk through /proc, where the system allows it (a
  // privileged process; a recent kernel also the process that opened the file). Where it refuses
  // (ENOENT, or EPERM), it is not asked again; any other answer is the link's own.
  static std::atomic<bool> descriptorRefused{false};
  if (!descriptorRefused.load(std::memory_order_relaxed)) {
    if (::linkat(output.fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return 0;
    const int err = errno;
    if (err != ENOENT && err != EPERM) return err;
  }
  if (::linkat(AT_FDCWD, procPath(output.fd).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) ==
      0) {
    descriptorRefused.store(true, std::memory_order_relaxed);
    return 0;
  }
  return errno;
}

int PosixFileSystem::nameOutput(FileHandle* output, const std::string& path, int permissions) {
  if (!output->valid() || !output->output) return EBADF;
  int err = 0;
  // An output of an earlier run keeps its permissions; one that cannot be given them is not
  // named, lest a private page become readable by everyone.
  if (permissions >= 0 && ::fchmod(output->fd, static_cast<mode_t>(permissions)) != 0) {
    err = errno;
  } else if (!output->temporaryPath.empty()) {
    if (::rename(output->temporaryPath.c_str(), path.c_str()) != 0) err = errno;
  } else {
    // An output of an earlier run stands there (its permissions were given): linking the name
    // would only fail, so the hidden name comes first.
    err = permissions >= 0 ? EEXIST : linkUnnamed(*output, path);
    if (err == EEXIST) {
      // A name cannot be linked over: link under a hidden name beside it, then replace in one
      // rename. Only this short step can leave a whole file under a hidden name if killed.
      const std::string folder = path.substr(0, path.rfind('/'));
      std::string hidden;
      for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        hidden = hiddenName(folder);
        err = linkUnnamed(*output, hidden);
        if (err != EEXIST) break;
      }
      if (err == 0) {
        output->temporaryPath = hidden;
        if (::rename(hidden.c_str(), path.c_str()) != 0) err = errno;
      }
    }
  }
  if (err != 0 && !output->temporaryPath.empty()) ::unlink(output->temporaryPath.c_str());
  ::close(output->fd);  // a kept-back error was reported by close() already
  *output = FileHandle{};
  return err;
}

void PosixFileSystem::discardOutput(FileHandle* output) {
  if (!output->valid()) return;
  if (!output->temporaryPath.empty()) ::unlink(output->temporaryPath.c_str());
  ::close(output->fd);
  *output = FileHandle{};
}

}  // namespace htmlbatch
