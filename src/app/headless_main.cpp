// tavuli-headless: the game without a window or sound device, driven by a script.
#include <iostream>

#include "app/core/headless.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return tavuli::runHeadless(argc, argv, std::cin, std::cout, std::cerr);
}
