/* Fails one chosen file-system call of a program on purpose, for scripts/campaign/run:
 * LD_PRELOAD this and set
 *   TAVULI_FAULT_DIR    only paths under this folder (and descriptors opened there) count
 *   TAVULI_FAULT_CALL   open read write fsync close rename fstat flock
 *   TAVULI_FAULT_N      the n-th such call (from 1) fails
 *   TAVULI_FAULT_ERRNO  EIO, ENOSPC or EACCES
 *   TAVULI_FAULT_COUNT  a file: at exit, how many calls of each kind were made there
 * Safe from any thread: the counts are atomic. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

enum { OPEN, READ, WRITE, FSYNC, CLOSE, RENAME, FSTAT, FLOCK, KINDS };
static const char* const names[KINDS] = {"open",  "read",   "write", "fsync",
                                         "close", "rename", "fstat", "flock"};
static atomic_int counts[KINDS];
static atomic_bool ours[4096]; /* descriptors opened under the folder */
static int chosen = -1, nth = 0, err = EIO;
static const char* dir = NULL;
static size_t dirLength = 0;

static void setUp(void) __attribute__((constructor));
static void setUp(void) {
  dir = getenv("TAVULI_FAULT_DIR");
  dirLength = dir ? strlen(dir) : 0;
  const char* call = getenv("TAVULI_FAULT_CALL");
  for (int k = 0; call && k < KINDS; ++k)
    if (strcmp(call, names[k]) == 0) chosen = k;
  const char* n = getenv("TAVULI_FAULT_N");
  nth = n ? atoi(n) : 0;
  const char* e = getenv("TAVULI_FAULT_ERRNO");
  if (e && strcmp(e, "ENOSPC") == 0) err = ENOSPC;
  if (e && strcmp(e, "EACCES") == 0) err = EACCES;
}

static void report(void) __attribute__((destructor));
static void report(void) {
  const char* path = getenv("TAVULI_FAULT_COUNT");
  if (!path) return;
  FILE* f = fopen(path, "w");
  if (!f) return;
  for (int k = 0; k < KINDS; ++k) fprintf(f, "%s %d\n", names[k], atomic_load(&counts[k]));
  fclose(f);
}

static int underDir(const char* path) {
  return dir && dirLength && path && strncmp(path, dir, dirLength) == 0;
}
static int ourFd(int fd) {
  return fd >= 0 && fd < 4096 && atomic_load(&ours[fd]);
}

/* Counts a call of `kind` that concerns the folder: true when this one must fail. */
static int fault(int kind) {
  const int n = atomic_fetch_add(&counts[kind], 1) + 1;
  if (kind == chosen && n == nth) {
    errno = err;
    return 1;
  }
  return 0;
}

typedef int (*open_fn)(const char*, int, ...);
typedef ssize_t (*read_fn)(int, void*, size_t);
typedef ssize_t (*write_fn)(int, const void*, size_t);
typedef int (*fd_fn)(int);
typedef int (*rename_fn)(const char*, const char*);
typedef int (*fstat_fn)(int, struct stat*);
typedef int (*fstat64_fn)(int, struct stat64*);
typedef int (*flock_fn)(int, int);
/* The next definition of `name` (libc's, or the sanitizer's in front of it). */
#define REAL(name, type)          \
  static type real_##name = NULL; \
  if (!real_##name) real_##name = (type)dlsym(RTLD_NEXT, #name)

int open(const char* path, int flags, ...) {
  REAL(open, open_fn);
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, mode_t);
    va_end(ap);
  }
  const int mine = underDir(path);
  if (mine && fault(OPEN)) return -1;
  const int fd = real_open(path, flags, mode);
  if (mine && fd >= 0 && fd < 4096) atomic_store(&ours[fd], 1);
  return fd;
}
int open64(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, mode_t);
    va_end(ap);
  }
  return open(path, flags, mode);
}
ssize_t read(int fd, void* buf, size_t n) {
  REAL(read, read_fn);
  if (ourFd(fd) && fault(READ)) return -1;
  return real_read(fd, buf, n);
}
ssize_t write(int fd, const void* buf, size_t n) {
  REAL(write, write_fn);
  if (ourFd(fd) && fault(WRITE)) return -1;
  return real_write(fd, buf, n);
}
int fsync(int fd) {
  REAL(fsync, fd_fn);
  if (ourFd(fd) && fault(FSYNC)) return -1;
  return real_fsync(fd);
}
int close(int fd) {
  REAL(close, fd_fn);
  const int mine = ourFd(fd);
  if (mine) atomic_store(&ours[fd], 0);
  const int r = real_close(fd); /* closed even when it reports a failure, as on Linux */
  if (mine && fault(CLOSE)) return -1;
  return r;
}
int rename(const char* from, const char* to) {
  REAL(rename, rename_fn);
  if ((underDir(from) || underDir(to)) && fault(RENAME)) return -1;
  return real_rename(from, to);
}
int fstat(int fd, struct stat* st) {
  REAL(fstat, fstat_fn);
  if (ourFd(fd) && fault(FSTAT)) return -1;
  return real_fstat(fd, st);
}
int fstat64(int fd, struct stat64* st) {
  REAL(fstat64, fstat64_fn);
  if (ourFd(fd) && fault(FSTAT)) return -1;
  return real_fstat64(fd, st);
}
int flock(int fd, int op) {
  REAL(flock, flock_fn);
  if (ourFd(fd) && fault(FLOCK)) return -1;
  return real_flock(fd, op);
}
