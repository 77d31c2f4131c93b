// Starting and stopping the emulator: one file holds all state across restarts, the seed is
// loaded once (and --seed restores only what is missing), and start-up failures are reported.
#include <fstream>

#include "tests/server/ServerFixture.h"

namespace keltar::devserver::testing {
namespace {

using platform::Value;

// These tests drive one server object through start and stop, then look at it from outside through
// client calls and the admin API. The database file is what carries state from one run to the
// next, so a check made after a restart is a check on what was stored.
class DevServerTest : public ServerFixture {
 protected:
  std::size_t activities() { return admin("GET", "activities")["rows"].size(); }
};

TEST_F(DevServerTest, StateSurvivesARestart) {
  ASSERT_EQ(platform::intValue(registerAccount("lasting_one", "secret12")["z"]), 1);
  stopServer();
  EXPECT_FALSE(server.isRunning());
  startServer();
  EXPECT_TRUE(server.baseURL().rfind("http://127.0.0.1:", 0) == 0);
  EXPECT_EQ(platform::intValue(login("lasting_one", "secret12")["z"]), 1);
  EXPECT_EQ(activities(), 12u);
}

// A deleted row, a changed row and a renamed account stand for what a developer may have done.
// Seeding must bring back the first and leave the other two alone.
TEST_F(DevServerTest, SeedingAgainRestoresOnlyWhatIsMissing) {
  admin("DELETE", "activities/3");
  admin("POST", "activities/4", {{"title", "changed by the developer"}});
  admin("POST", std::string("accounts/") + kAdult, {{"nickname", "renamed"}});
  stopServer();
  DevServerOptions options;
  options.seed = true;
  startServer(options);
  Value rows = admin("GET", "activities")["rows"];
  // Twelve again means activity 3 came back and activity 4 was not added a second time.
  EXPECT_EQ(rows.size(), 12u);
  for (const Value& row : rows) {
    if (row["id"] != 4) continue;
    EXPECT_EQ(row["title"], "changed by the developer");
  }
  EXPECT_EQ(admin("GET", "stats")["counts"]["accounts"], 2);
  EXPECT_EQ(platform::intValue(login(kAdult, kAdultPassword)["z"]), 1);
}

TEST_F(DevServerTest, StartFailuresAreReported) {
  // Gives every case its own database file and port 0, so a start can fail just for the one thing
  // changed below.
  auto options = [&](const char* file) {
    DevServerOptions o;
    o.port = 0;
    o.database = env.dataDir() / file;
    o.console = [](const std::string&) {};
    return o;
  };
  struct Case {
    const char* what;
    DevServerOptions options;
  } cases[] = {
      {"missing settings", options("a.db")},
      {"missing store settings", options("b.db")},
      {"missing seed", options("c.db")},
      {"database in a missing folder", options("no/such/d.db")},
      {"port in use", options("e.db")},
      {"not an address", options("f.db")},
      {"not a database", options("foreign.db")},
  };
  // The indexes follow the order of the table above; a case inserted there shifts them.
  cases[0].options.settingsFile = env.dataDir() / "none.plist";
  cases[1].options.storeSettingsFile = env.dataDir() / "none.plist";
  cases[2].options.seedFile = env.dataDir() / "none.json";
  // The fixture's server is still running and holds this port.
  cases[4].options.port = server.port();
  cases[5].options.bind = "not-an-address";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // last case opens the file.
  std::ofstream(env.dataDir() / "foreign.db") << "this is not a database, but long enough to look like a file somebody cares about";
  DevServer other;
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(other.start(c.options, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_FALSE(other.isRunning());
  }
}

TEST_F(DevServerTest, StopIsSafeToRepeatAndStartWhileRunningIsRefused) {
  std::string error;
  DevServerOptions options;
  // With port 0 the refusal cannot come from a port conflict.
  options.port = 0;
  options.database = database;
  EXPECT_FALSE(server.start(options, &error));
  EXPECT_EQ(error, "already running");
  EXPECT_TRUE(server.isRunning());
  stopServer();
  stopServer();
  EXPECT_FALSE(server.isRunning());
}

TEST_F(DevServerTest, StopWaitsForOpenConnections) {
  // The first request leaves an idle connection open, which stopping has to deal with. A reply of
  // any status makes the result true, so the false result at the end means no reply came at all.
  auto keptAlive = client();
  keptAlive->set_keep_alive(true);
  ASSERT_TRUE(keptAlive->Get("/sdkapicoupon/News/lists?gid=1001"));
  stopServer();
  EXPECT_FALSE(keptAlive->Get("/sdkapicoupon/News/lists?gid=1001"));
}

}  // namespace
}  // namespace keltar::devserver::testing
