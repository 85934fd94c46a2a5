// brvscript: the whole program without a screen, driven by a script of user
// actions (script_engine.h); brvscript --help lists the commands.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "script_engine.h"
#include "script_session.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fputs("usage: brvscript [SCRIPT] (brvscript --help lists the commands)\n", stderr);
    return 1;
  }
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(brenvik::brvscript::script_help(), stdout);
    return 0;
  }
  std::ifstream file;
  if (argc == 2) {
    file.open(argv[1]);
    if (!file) {
      std::printf("error: cannot read the script %s\n", argv[1]);
      return 1;
    }
  }
  std::istream& script = argc == 2 ? static_cast<std::istream&>(file) : std::cin;
  return brenvik::brvscript::run_script(script, std::cout, [](brenvik::runtime::WindowSystem& system) {
    return brenvik::shell::run_program(system);
  });
}
