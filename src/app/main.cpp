// kiddoc: the game in a window, or headless for scripts and checks (kiddoc --help).
#include <iostream>
#include <string>
#include <vector>

#include "app/app_runner.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return kd::app::runProgram(args, std::cout, std::cerr);
}
