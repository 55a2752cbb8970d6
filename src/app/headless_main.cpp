// tavuli-headless: the game without a window or sound device, driven by a script.
#include <cstdio>

int main() {
  std::fprintf(stderr, "tavuli-headless: starting up is not wired yet\n");
  return 1;
}
