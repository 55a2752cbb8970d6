// A file system that fails one chosen call on purpose: the n-th call of a kind (counted from
// the moment it is armed) returns -1 with the chosen errno. It also records the kinds called, in
// order, so a test can find every call a save makes. Safe to use from the store's writer thread.
#pragma once

#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

#include "backends/portable/file_io.h"

namespace tavuli {

class FaultyFileIo : public FileIo {
 public:
  enum class Call { Open, Read, Write, Fsync, Close, Rename };
  static const char* name(Call c) {
    switch (c) {
      case Call::Open: return "open";
      case Call::Read: return "read";
      case Call::Write: return "write";
      case Call::Fsync: return "fsync";
      case Call::Close: return "close";
      case Call::Rename: return "rename";
    }
    return "?";
  }

  // Fails the n-th call (1-based) of `kind` from now on with `err`; every call from now on is
  // recorded afresh.
  void arm(Call kind, int n, int err) {
    std::lock_guard<std::mutex> lock(m_);
    kind_ = kind;
    left_ = n;
    err_ = err;
    fired_ = false;
    calls_.clear();
  }
  void disarm() { arm(Call::Open, 0, 0); }
  std::vector<Call> calls() const {
    std::lock_guard<std::mutex> lock(m_);
    return calls_;
  }
  bool fired() const {
    std::lock_guard<std::mutex> lock(m_);
    return fired_;
  }

  int open(const char* path, int flags, int mode) override {
    if (fault(Call::Open)) return -1;
    return FileIo::open(path, flags, mode);
  }
  ssize_t read(int fd, void* buf, size_t n) override {
    if (fault(Call::Read)) return -1;
    return FileIo::read(fd, buf, n);
  }
  ssize_t write(int fd, const void* buf, size_t n) override {
    if (fault(Call::Write)) return -1;
    return FileIo::write(fd, buf, n);
  }
  int fsync(int fd) override {
    if (fault(Call::Fsync)) return -1;
    return FileIo::fsync(fd);
  }
  int close(int fd) override {
    // The descriptor is closed even when the close reports a failure, as on Linux.
    const int r = FileIo::close(fd);
    if (fault(Call::Close)) return -1;
    return r;
  }
  int rename(const char* from, const char* to) override {
    if (fault(Call::Rename)) return -1;
    return FileIo::rename(from, to);
  }

 private:
  bool fault(Call c) {
    std::lock_guard<std::mutex> lock(m_);
    calls_.push_back(c);
    if (c != kind_ || left_ <= 0 || --left_ != 0) return false;
    fired_ = true;
    errno = err_;
    return true;
  }
  mutable std::mutex m_;
  Call kind_ = Call::Open;
  int left_ = 0, err_ = 0;
  bool fired_ = false;
  std::vector<Call> calls_;
};

}  // namespace tavuli
