/*
 * Hands the arguments and standard streams to the tool and returns its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/keltar-codec/CodecTool.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const int status = keltar::tools::CodecTool::run(arguments, std::cin, std::cout, std::cerr);
  // Flushed first so that the check below also sees a late write failure.
  std::cout.flush();
  return std::cout ? status : 1;
}
