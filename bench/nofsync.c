/* For measuring only: a preload that turns fsync into a no-op, to tell how much of a short
 * headless run is the save's wait for the disk.
 *   cc -shared -fPIC -O2 -o nofsync.so bench/nofsync.c
 *   NOFSYNC=$PWD/nofsync.so bench/abab_startup.py BUILD nofsync:BUILD */
#include <unistd.h>

int fsync(int fd) {
  (void)fd;
  return 0;
}

int fdatasync(int fd) {
  (void)fd;
  return 0;
}
