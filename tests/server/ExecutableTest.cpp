// The keltar-devserver program: the base URL on the first line of standard output, a request
// log on standard error, a clean exit on SIGTERM and SIGINT, usage errors for bad arguments.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <httplib.h>

#include "tests/server/DevServerProcess.h"
#include "tests/support/TestEnvironment.h"

namespace {

using keltar::devserver::testing::Process;
using keltar::devserver::testing::readLine;
using keltar::devserver::testing::spawn;
using keltar::devserver::testing::waitExit;

std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ExecutableTest : public ::testing::Test {
 protected:
  keltar::testing::TestEnvironment env;
  // Must be declared after env, since its initializer uses it.
  std::filesystem::path err = env.dataDir() / "stderr.txt";
};

TEST_F(ExecutableTest, ServesUntilASignalEndsItCleanly) {
  // Both rounds use the same database file, so the second one also seeds a database that already
  // exists.
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    Process p = spawn({"--port", "0", "--db", (env.dataDir() / "dev.db").string(), "--seed"}, err);
    ASSERT_GT(p.pid, 0);
    // Blocks until the program has printed its address, which is how the test learns the port
    // chosen for port 0.
    std::string base = readLine(p.out);
    ASSERT_EQ(base.rfind("http://127.0.0.1:", 0), 0u) << base;
    int port = std::stoi(base.substr(17));
    httplib::Client client("127.0.0.1", port);
    httplib::Result reply = client.Get("/sdkapicoupon/News/lists?gid=1001");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    kill(p.pid, signal);
    // Waiting comes before reading the log, so the file is complete by then.
    EXPECT_EQ(waitExit(p.pid), 0);
    close(p.out);
    EXPECT_NE(contents(err).find("GET /sdkapicoupon/News/lists 200 "), std::string::npos) << contents(err);
  }
}

TEST_F(ExecutableTest, BadArgumentsGiveUsage) {
  // The port cases cover text and a number above 65535; the last case is an option without its
  // value.
  for (std::vector<std::string> arguments : {std::vector<std::string>{"--port", "http"}, {"--port", "70000"},
                                              {"--unknown"}, {"--db"}}) {
    Process p = spawn(arguments, err);
    ASSERT_GT(p.pid, 0);
    // Usage errors exit with 2, failures to start with 1.
    EXPECT_EQ(waitExit(p.pid), 2) << arguments[0];
    close(p.out);
    EXPECT_NE(contents(err).find("usage: keltar-devserver"), std::string::npos);
  }
}

TEST_F(ExecutableTest, HelpPrintsUsageAndSucceeds) {
  for (const char* flag : {"--help", "-h"}) {
    SCOPED_TRACE(flag);
    Process p = spawn({flag}, err);
    ASSERT_GT(p.pid, 0);
    std::string text;
    for (std::string line = readLine(p.out); !line.empty(); line = readLine(p.out)) text += line + "\n";
    EXPECT_EQ(waitExit(p.pid), 0);
    close(p.out);
    EXPECT_EQ(text.rfind("usage: keltar-devserver", 0), 0u) << text;
    for (const char* option : {"--port", "--bind", "--db", "--settings", "--store-settings", "--seed-file", "--seed",
                               "--import", "--fault"}) {
      EXPECT_NE(text.find(option), std::string::npos) << option;
    }
  }
}

TEST_F(ExecutableTest, AStartFailureExitsWithItsReason) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--settings", "/no/such.plist"}, "keltar-devserver: "},
      {{"--fault", "login/dologin:explode"}, "--fault login/dologin:explode: kind must be one of"},
      {{"--fault", "login/nothing:drop"}, "unknown endpoint path login/nothing"},
      {{"--import", "/no/such.json"}, "cannot import /no/such.json"},
  };
  for (const auto& [arguments, reason] : cases) {
    SCOPED_TRACE(arguments.back());
    std::vector<std::string> all = {"--port", "0", "--db", (env.dataDir() / "dev.db").string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    Process p = spawn(all, err);
    ASSERT_GT(p.pid, 0);
    EXPECT_EQ(waitExit(p.pid), 1);
    close(p.out);
    EXPECT_NE(contents(err).find(reason), std::string::npos) << contents(err);
  }
}

}  // namespace
