/*
 * Thin pass-through to the system calls: results and errno reach the caller untouched, with no
 * retry on EINTR and no loop to complete a short read or write.
 */
#include "backends/portable/file_io.h"

#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tavuli {

int FileIo::open(const char* path, int flags, int mode) {
  // Without the leading :: the name would find this member and recurse.
  return ::open(path, flags, mode);
}
ssize_t FileIo::read(int fd, void* buf, size_t n) {
  return ::read(fd, buf, n);
}
ssize_t FileIo::write(int fd, const void* buf, size_t n) {
  return ::write(fd, buf, n);
}
int FileIo::fsync(int fd) {
  return ::fsync(fd);
}
int FileIo::close(int fd) {
  return ::close(fd);
}
int FileIo::rename(const char* from, const char* to) {
  return std::rename(from, to);
}
int FileIo::unlink(const char* path) {
  return ::unlink(path);
}
int FileIo::fstat(int fd, struct stat* st) {
  return ::fstat(fd, st);
}
int FileIo::flock(int fd, int operation) {
  return ::flock(fd, operation);
}

}  // namespace tavuli
