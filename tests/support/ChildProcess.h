#pragma once
// Crash tests run the case to be killed in a child process: this test program started again for
// that one case, with variables added to its environment. Header-only.
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/PersistenceQueue.h"

extern char** environ;

namespace keltar::testing {

// Starts this program for `testCase` with `variables` ("NAME=value") added to the environment and
// gives how it ended (waitpid's status), or -1 when it could not be started.
// The child reads the files this process stored, so what is still queued for them is written first.
inline int runChild(const std::string& testCase, const std::vector<std::string>& variables) {
  platform::PersistenceQueue::shared().waitUntilIdleForTesting();
  std::vector<std::string> arguments = {"/proc/self/exe", "--gtest_filter=" + testCase};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> added = variables;
  std::vector<char*> envp;
  for (char** variable = environ; *variable; ++variable) envp.push_back(*variable);
  for (std::string& variable : added) envp.push_back(variable.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return status;
}

// The temporary files of atomic writes in `dir` (".NAME.XXXXXX").
inline std::vector<std::string> temporariesIn(const std::filesystem::path& dir) {
  std::vector<std::string> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".UserDefaults.plist.") || name.starts_with(".KeyStore.")) found.push_back(name);
  }
  return found;
}

}  // namespace keltar::testing
