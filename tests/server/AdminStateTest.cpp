// The emulator's state as a document: export, import (all or nothing), reset, and a start from a
// document.
#include <fstream>
#include <thread>

#include "tests/server/ServerFixture.h"

namespace keltar::devserver::testing {
namespace {

using platform::Value;

// Takes the state out with export, puts it back with import or reset, and then checks by logging
// in and counting rows. An account "tester_one", which the seed lacks, marks whose state is in
// place: it must vanish with a reset, come back with an import and survive a refused one.
class AdminStateTest : public ServerFixture {
 protected:
  int loginStatus(const std::string& name, const std::string& password) {
    return static_cast<int>(platform::intValue(login(name, password)["z"]));
  }
  std::size_t rowCount(const std::string& resource) { return admin("GET", resource)["rows"].size(); }
  Value importState(const Value& document, int* status = nullptr) {
    return admin("POST", "import", document, status);
  }
};

TEST_F(AdminStateTest, AnExportedStateComesBackWhole) {
  ASSERT_TRUE(admin("POST", "accounts", {{"username", "tester_one"}, {"password", "secret12"}})["ok"]);
  ASSERT_TRUE(admin("POST", "notices", {{"game_id", kGameId}, {"content", "维护公告"}})["ok"]);
  // This login opens a session, so there is something live that the export has to leave out.
  ASSERT_EQ(loginStatus(kAdult, kAdultPassword), 1);
  Value document = admin("GET", "export");
  EXPECT_EQ(document["format"], "keltar-devserver-state");
  EXPECT_EQ(document["version"], 1);
  EXPECT_FALSE(document.contains("ok"));
  const Value& tables = document["tables"];
  // Sessions, credentials, codes and play reports belong to the running server and are not part of
  // the document.
  for (const char* live : {"sessions", "credentials", "sms_codes", "play_reports"}) EXPECT_FALSE(tables.contains(live));
  // Two accounts come from the seed and the third is the one created above, at index 2.
  ASSERT_EQ(tables["accounts"].size(), 3u);
  EXPECT_EQ(tables["accounts"][2]["username"], "tester_one");
  // The document carries the password's hash, which is why the old password works again after the
  // import.
  EXPECT_EQ(platform::textValue(tables["accounts"][2]["password_hash"]).value_or("").rfind("$argon2id$", 0), 0u);

  // Without the seed nothing remains, not even the games, so whatever is found after the import
  // came from the document.
  ASSERT_TRUE(admin("POST", "reset", {{"seed", false}})["ok"]);
  EXPECT_EQ(rowCount("accounts"), 0u);
  EXPECT_EQ(rowCount("games"), 0u);
  EXPECT_EQ(loginStatus("tester_one", "secret12"), 0);

  ASSERT_TRUE(importState(document)["ok"]);
  EXPECT_EQ(loginStatus("tester_one", "secret12"), 1);
  EXPECT_EQ(call("Sdkmsg/getmsg", {{"z", "tester_one"}, {"b", kChannel}, {"c", kGameId}})["data"]["content"], "维护公告");
  Value again = admin("GET", "export");
  // The time of export is the one field that may differ between the two documents. It is removed
  // from both, and the rest must match exactly.
  again.erase("exported_at");
  document.erase("exported_at");
  EXPECT_EQ(again, document);
}

TEST_F(AdminStateTest, ResetGoesBackToTheSeedAndEndsSessions) {
  ASSERT_TRUE(admin("POST", "accounts", {{"username", "tester_one"}, {"password", "secret12"}})["ok"]);
  ASSERT_EQ(loginStatus(kAdult, kAdultPassword), 1);
  // Status 1 shows a live session, and the report leaves a row for the reset to clear.
  ASSERT_EQ(platform::intValue(call("login/setTime", {{"n", kAdult}, {"g", kGameId}})["z"]), 1);
  // With no "seed" in the body the two seeded accounts are put back.
  ASSERT_TRUE(admin("POST", "reset")["ok"]);
  EXPECT_EQ(rowCount("accounts"), 2u);
  EXPECT_EQ(admin("GET", "stats")["counts"]["play_reports"], 0);
  EXPECT_EQ(loginStatus("tester_one", "secret12"), 0);
  // The adult account exists again, but its session does not: the same report that got 1 now gets
  // 0 until the next login.
  EXPECT_EQ(platform::intValue(call("login/setTime", {{"n", kAdult}, {"g", kGameId}})["z"]), 0);
  EXPECT_EQ(loginStatus(kAdult, kAdultPassword), 1);
  int status = 0;
  // "seed" has to be a boolean; a text is refused and not read as true or false.
  admin("POST", "reset", {{"seed", "no"}}, &status);
  EXPECT_EQ(status, 400);
}

TEST_F(AdminStateTest, ABadDocumentIsRefusedWholeAndNothingChanges) {
  ASSERT_TRUE(admin("POST", "accounts", {{"username", "tester_one"}, {"password", "secret12"}})["ok"]);
  Value good = admin("GET", "export");
  // Returns a changed copy of the good export, so each document differs from a valid one only by
  // its own change.
  auto with = [&](const std::function<void(Value&)>& change) {
    Value document = good;
    change(document);
    return document;
  };
  // "error" is a part of the expected message. Messages count rows from 1, so a change to
  // accounts[0] is reported as row 1.
  struct Case {
    const char* what;
    Value document;
    const char* error;
  } cases[] = {
      {"no format", with([](Value& d) { d.erase("format"); }), "not a state document"},
      {"another version", with([](Value& d) { d["version"] = 2; }), "version 2 is not 1"},
      {"unknown table", with([](Value& d) { d["tables"]["sessions"] = Value::array(); }), "unknown table sessions"},
      {"rows not a list", with([](Value& d) { d["tables"]["games"] = Value::object(); }), "games must be an array"},
      {"unknown column", with([](Value& d) { d["tables"]["accounts"][0]["admin"] = 1; }),
       "accounts row 1: unknown column admin"},
      {"wrong type", with([](Value& d) { d["tables"]["accounts"][1]["coins"] = "lots"; }),
       "accounts row 2: coins must be an integer"},
      {"null where required", with([](Value& d) { d["tables"]["accounts"][0]["username"] = nullptr; }),
       "accounts row 1: username must be a text"},
      {"duplicate name", with([](Value& d) {
         // The copy gets a new id, leaving the username to clash. Added after the three existing
         // accounts, it is row 4.
         Value copy = d["tables"]["accounts"][2];
         copy["id"] = 99;
         d["tables"]["accounts"].push_back(copy);
       }),
       "accounts row 4: a row with the same key exists"},
      {"claim of no account", with([](Value& d) {
         // No account has the id 999, so the claim refers to a missing row.
         d["tables"]["gift_claims"] = Value::array({{{"pack", 1}, {"account_id", 999}, {"code", "KT0"}, {"claimed_at", 1}}});
       }),
       "gift_claims row 1: a row it refers to is missing"},
  };
  for (const Case& c : cases) {
    int status = 0;
    Value reply = importState(c.document, &status);
    EXPECT_EQ(status, 400) << c.what;
    const std::string said = platform::textValue(reply["error"]).value_or("");
    EXPECT_NE(said.find(c.error), std::string::npos) << c.what << ": " << reply.dump();
    // The reply has to explain the problem in the emulator's words; "constraint" would mean that
    // the database's error text came through.
    EXPECT_EQ(said.find("constraint"), std::string::npos) << "SQLite's own text: " << said;
  }
  // Checked after all the refusals: the accounts and the password are as they were, so no rows of
  // a refused document stayed behind.
  EXPECT_EQ(rowCount("accounts"), 3u);
  EXPECT_EQ(loginStatus("tester_one", "secret12"), 1);
}

TEST_F(AdminStateTest, PlayTimeReportsDuringAnImportAreAnsweredOnOneStateOrTheOther) {
  ASSERT_EQ(loginStatus(kAdult, kAdultPassword), 1);
  Value document = admin("GET", "export");
  // Both are shared with the reporter thread, hence atomic.
  std::atomic<bool> running{true};
  std::atomic<int> bad{0};
  std::thread reporter([&] {
    for (int i = 0; i < 400 && running; ++i) {
      int status = 0;
      std::optional<Value> reply = post("login/setTime", {{"n", kAdult}, {"g", kGameId}}, &status);
      // A request without a reply becomes -1, which the check below counts as bad.
      std::int64_t z = reply ? platform::intValue((*reply)["z"]) : -1;
      // 1 means the session was still there and 0 that an import had ended it. Both are proper
      // answers; another number or HTTP status would mean a report met a half-replaced state.
      if (status != 200 || (z != 0 && z != 1)) ++bad;
    }
  });
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(importState(document)["ok"]);
  running = false;
  // The count is final only once the thread has ended, so the join has to come before the check.
  reporter.join();
  EXPECT_EQ(bad, 0);
}

TEST_F(AdminStateTest, TheServerStartsFromADocument) {
  ASSERT_TRUE(admin("POST", "accounts", {{"username", "tester_one"}, {"password", "secret12"}})["ok"]);
  Value document = admin("GET", "export");
  stopServer();
  std::filesystem::path file = env.dataDir() / "state.json";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the server reads it.
  std::ofstream(file) << document.dump();
  // A different database file, so "tester_one" can be found only if the document was really
  // loaded.
  database = env.dataDir() / "other.db";
  DevServerOptions options;
  options.importFile = file;
  startServer(options);
  EXPECT_EQ(rowCount("accounts"), 3u);
  EXPECT_EQ(loginStatus("tester_one", "secret12"), 1);
  stopServer();

  std::ofstream(file) << R"({"format": "keltar-devserver-state", "version": 7, "tables": {}})";
  options.importFile = file;
  options.port = 0;
  options.database = env.dataDir() / "third.db";
  std::string error;
  // Starts the server directly because this start must fail. The document's problem has to stop
  // the server and be named in the error.
  EXPECT_FALSE(server.start(options, &error));
  EXPECT_NE(error.find("version 7 is not 1"), std::string::npos) << error;
}

}  // namespace
}  // namespace keltar::devserver::testing
