// tavuli-headless: the game without a window or sound device, driven by a script.
#include <exception>
#include <iostream>

#include "app/core/headless.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  try {
    return tavuli::runHeadless(argc, argv, std::cin, std::cout, std::cerr);
  } catch (const std::exception& e) {
    // A fault in the game must still end with a message and a failing status, not an abort.
    std::cout.flush();
    std::cerr << "tavuli-headless: internal error: " << e.what() << "\n";
    return 1;
  }
}
