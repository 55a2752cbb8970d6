// The file calls the JSON file store makes, behind one small interface so that tests can make
// any of them fail. Each does what the POSIX call of its name does, errno included.
#pragma once

#include <cstddef>

#include <sys/stat.h>
#include <sys/types.h>

namespace tavuli {

class FileIo {
 public:
  virtual ~FileIo() = default;
  virtual int open(const char* path, int flags, int mode = 0);
  virtual ssize_t read(int fd, void* buf, size_t n);
  virtual ssize_t write(int fd, const void* buf, size_t n);
  virtual int fsync(int fd);
  virtual int close(int fd);
  virtual int rename(const char* from, const char* to);
  virtual int unlink(const char* path);
  virtual int fstat(int fd, struct stat* st);
  virtual int flock(int fd, int operation);
};

}  // namespace tavuli
