#pragma once
// keltar-demo run as scripts/demo runs it, on virtual time and a fresh data directory: a test's
// scripts go to files of their own, the run's output and exit code come back.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace keltar::testing {

namespace fs = std::filesystem;

struct DemoRun {
  int exitCode = -1;
  std::string output;
};

class DemoScript : public ::testing::Test {
 protected:
  DemoScript() {
    std::string pattern = (fs::temp_directory_path() / "keltar-demo-test-XXXXXX").string();
    if (::mkdtemp(pattern.data())) root = pattern;
    EXPECT_FALSE(root.empty());
  }
  ~DemoScript() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // `environment` goes before the command ("NAME=value ...").
  DemoRun demo(const std::string& arguments, const std::string& environment = "") {
    const std::string command = environment + " '" + KELTAR_DEMO_EXECUTABLE + "' --fast --data '" +
                                (root / "data").string() + "' " + arguments + " 2>&1";
    DemoRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }

  // A script file of its own for each call.
  fs::path script(const std::string& text) {
    const fs::path file = root / ("steps" + std::to_string(++scripts) + ".txt");
    std::ofstream(file) << text;
    return file;
  }

  // Plays the steps (a script file of their own), with more options after them.
  DemoRun play(const std::string& steps, const std::string& options = "") {
    return demo("--script '" + script(steps).string() + "' " + options);
  }

  // Whether the lines appear in the output in this order.
  static ::testing::AssertionResult inOrder(const std::string& output, const std::vector<std::string>& lines) {
    std::size_t at = 0;
    for (const auto& line : lines) {
      at = output.find(line, at);
      if (at == std::string::npos) return ::testing::AssertionFailure() << "missing, in order: " << line;
      at += line.size();
    }
    return ::testing::AssertionSuccess();
  }

  fs::path root;
  int scripts = 0;
};

}  // namespace keltar::testing
