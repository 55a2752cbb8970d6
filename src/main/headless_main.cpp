// tavuli-headless: the game without a window or sound device, driven by a script.
#include <cstdio>
#include <exception>
#include <iostream>

#ifdef __EMSCRIPTEN__
#include <unistd.h>
#endif

#include "backends/portable/sync_prefs.h"
#include "start/headless.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  try {
#ifdef __EMSCRIPTEN__
    // Each line to stdout is a call into node (two: the line and its end); into a pipe it goes
    // by blocks instead, as the native build's does, and each command still ends with a flush.
    if (!isatty(1)) std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    // Built for node without threads: the store writes its file on the game's thread, as
    // seldom as the native build's writer thread would.
    auto makePrefs = [](const std::string& path,
                        tavuli::Log& log) -> std::unique_ptr<tavuli::PrefStore> {
      auto store =
          std::make_unique<tavuli::SyncPrefStore>(std::make_unique<tavuli::FileMedium>(path), log);
      store->paceLikeAWriter();
      return store;
    };
    return tavuli::runHeadless(argc, argv, std::cin, std::cout, std::cerr, makePrefs);
#else
    return tavuli::runHeadless(argc, argv, std::cin, std::cout, std::cerr);
#endif
  } catch (const std::exception& e) {
    // A fault in the game must still end with a message and a failing status, not an abort.
    std::cout.flush();
    std::cerr << "tavuli-headless: internal error: " << e.what() << "\n";
    return 1;
  }
}
