/*
 * Reads a whole regular file into memory under a byte limit. The result is an empty string on
 * success and otherwise a message that starts with the path; the caller's bytes are replaced only
 * on success. The file is opened first, then its type and size are checked, and a loop reads until
 * end of file because the reported size may be out of date by then.
 */
#include "engine/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// What a path that is no regular file is, in words.
const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISCHR(mode)) return "a character device";
  return "not a regular file";
}

}  // namespace

std::string read_data_file(const std::filesystem::path& file, std::size_t max_bytes, std::string_view what,
                           std::string& bytes) {
  const std::string name = file.string();
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT) return name + ": no such file";
    return name + ": cannot be opened (" + std::strerror(error) + ")";
  }
  struct stat info {};
  // Asks about the open descriptor, not the path, so the file checked is the file read.
  if (::fstat(fd, &info) != 0) {
    // Copied before close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    return name + ": cannot be read (" + std::strerror(error) + ")";
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return name + ": is " + kind_of(info.st_mode) + ", not a file";
  }
  auto too_big = [&](std::uintmax_t size) {
    return name + ": is " + std::to_string(size) + " bytes, more than the " + std::to_string(max_bytes) + " " +
           std::string(what) + " may have";
  };
  if (static_cast<std::uintmax_t>(info.st_size) > max_bytes) {
    ::close(fd);
    return too_big(static_cast<std::uintmax_t>(info.st_size));
  }
  std::string text;
  text.resize(static_cast<std::size_t>(info.st_size));
  std::size_t got = 0;
  // The file may grow while it is read: one byte past the cap is enough to refuse it.
  for (;;) {
    // A full buffer must grow before the next read: asking for zero bytes would return 0 and look
    // like end of file.
    if (got == text.size()) {
      if (text.size() > max_bytes) {
        ::close(fd);
        return too_big(text.size());
      }
      // With a limit of 10000, a 3000-byte file gets a 6000-byte buffer, then reads 0 and stops. A
      // file that keeps growing reaches 10001 and is refused above.
      text.resize(std::min<std::size_t>(max_bytes + 1, std::max<std::size_t>(text.size() * 2, 4096)));
    }
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return name + ": cannot be read (" + std::strerror(error) + ")";
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (got > max_bytes) return too_big(got);
  text.resize(got);
  bytes = std::move(text);
  return {};
}

}  // namespace engine
