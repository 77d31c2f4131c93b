// What the database holds and how: session ids and SMS codes only as hashes, an owner-only file,
// ids never reused, the message links' key from a secret of the server's own, admin input checked
// field by field with replies that carry no SQL, and a file of the first version migrated in place.
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "sdk/protocol/SDKSettings.h"
#include "server/Database.h"
#include "server/Secrets.h"
#include "tests/server/ServerFixture.h"

namespace keltar::devserver::testing {
namespace {

using platform::Value;

// Checks what the server leaves in its database file and what the admin API lets in. The tests act
// over HTTP through the fixture, then either read the file directly with count or judge the reply
// with error. Tests about lasting state stop and start the server in between, which reopens the
// same file, so ids and secrets have to come from disk and not from memory.
class StorageTest : public ServerFixture {
 protected:
  std::int64_t count(const std::string& sql, std::vector<SqlValue> params) {
    Database db(database);
    Query q(db, sql, std::move(params));
    return q.next() ? q.integer(0) : -1;
  }
  // A reply without an error text gives an empty string; the HTTP status still reaches the caller
  // through status.
  std::string error(const std::string& method, const std::string& path, const Value& body, int* status) {
    return platform::textValue(admin(method, path, body, status)["error"]).value_or("");
  }
};

TEST_F(StorageTest, SessionIdsAndSmsCodesAreStoredOnlyAsHashes) {
  std::string sid = platform::textValue(login(kAdult, kAdultPassword)["sid"]).value_or("");
  // Stops here on a failed login: an empty id would match no row and let the next check pass for
  // nothing.
  ASSERT_EQ(sid.size(), 32u);
  EXPECT_EQ(count("SELECT count(*) FROM sessions WHERE sid = ?", {sid}), 0);
  // Finding the row under the hash proves that the session was stored, so the zero above means
  // hashed and not missing.
  EXPECT_EQ(count("SELECT count(*) FROM sessions WHERE sid = ?", {sha256Hex(sid)}), 1);

  ASSERT_EQ(platform::intValue(call("login/yzm", {{"z", kAppId}, {"b", "13755550009"}, {"c", 4}})["z"]), 1);
  std::string code = smsCode("13755550009");
  // The wildcards also catch a code embedded in longer text. If smsCode found nothing the pattern
  // would be "%%", which matches any stored text, so the check cannot pass on an empty code.
  EXPECT_EQ(count("SELECT count(*) FROM sms_codes WHERE code LIKE ?", {"%" + code + "%"}), 0);
  Value outbox = admin("GET", "sms");
  EXPECT_EQ(outbox["rows"][0]["code"], code) << "the admin's outbox shows it while it lives";
  // Ten minutes on the test's clock end the code's life: the outbox still lists the row, but with
  // an empty code.
  advance(600);
  EXPECT_EQ(admin("GET", "sms")["rows"][0]["code"], "");
}

TEST_F(StorageTest, TheDatabaseFilesAreOwnerOnly) {
  login(kAdult, kAdultPassword);
  // SQLite keeps the -wal and -shm files beside a database in WAL mode while it is open, so all
  // three are examined with the server still running.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    struct stat info {};
    ASSERT_EQ(::stat((database.string() + suffix).c_str(), &info), 0) << suffix;
    // The mask drops the file type bits of st_mode and leaves the permissions: read and write for
    // the owner, nothing for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << suffix;
  }
}

// Neither a restart nor an import of an older state nor a reset lowers the ids' high-water mark.
TEST_F(StorageTest, IdsOfDeletedRowsAreNeverReused) {
  Value notice = {{"game_id", kGameId}, {"content", "once"}, {"status", 1}};
  auto add = [&] { return platform::intValue(admin("POST", "notices", notice)["id"]); };
  std::int64_t first = add();
  admin("DELETE", "notices/" + std::to_string(first));
  // The row with the newest id is gone before the restart, so an id taken from the highest
  // remaining row could repeat first.
  stopServer();
  startServer();
  std::int64_t second = add();
  EXPECT_GT(second, first);

  // The export is taken before third exists. Importing it brings back a state that knows nothing
  // of third, yet the next id must still lie above it.
  Value older = admin("GET", "export");
  std::int64_t third = add();
  int status = 0;
  admin("POST", "import", older, &status);
  ASSERT_EQ(status, 200);
  std::int64_t afterImport = add();
  EXPECT_GT(afterImport, third);
  admin("POST", "reset", {{"seed", true}}, &status);
  ASSERT_EQ(status, 200);
  EXPECT_GT(add(), afterImport);
}

TEST_F(StorageTest, MessageLinksNeedTheServersOwnSecret) {
  ASSERT_EQ(platform::intValue(login(kAdult, kAdultPassword)["z"]), 1);
  Value list = plain("Mynews/listnews", {{"username", kAdult}, {"channel", kChannel}, {"pagecode", "1"}});
  std::string url = platform::textValue(list["c"][1]["url"]).value_or("");
  // rfind with position 0 matches only at the start, so this tests that the link begins with the
  // server's own base URL.
  ASSERT_EQ(url.rfind(server.baseURL(), 0), 0u) << list.dump();
  std::string link = url.substr(server.baseURL().size() - 1);
  ASSERT_EQ(client()->Get(link.c_str())->status, 200) << link;
  std::string bundleKey = SettingsValues::fromFile(SDKSettings::defaultSettingsFile())->webSignKey;
  // A key built from the signing key in the SDK's settings file, which is not the server's own,
  // must not open a message.
  std::string guessed = "/appview/Mynews/show?id=2&key=" + sha256Hex(bundleKey + "/message/2").substr(0, 16);
  EXPECT_EQ(client()->Get(guessed.c_str())->status, 404);
  stopServer();
  startServer();
  EXPECT_EQ(client()->Get(link.c_str())->status, 200) << "the secret is kept";
}

TEST_F(StorageTest, TheAdminApiRefusesWrongTypesRangesAndUnknownFields) {
  const std::string account = std::string("accounts/") + kAdult;
  // Each body has one bad field, and the reply must name it. 1e20 is beyond the 64-bit integer
  // limit of about 9.2e18, and 2.5 is not whole.
  const struct {
    std::string path;
    Value body;
    const char* field;
  } cases[] = {
      {account, {{"coins", "lots"}}, "coins"},
      {account, {{"coins", -1}}, "coins"},
      {account, {{"daily_allowance", 1e20}}, "daily_allowance"},
      {account, {{"daily_allowance", 2.5}}, "daily_allowance"},
      {account, {{"minor", "maybe"}}, "minor"},
      {account, {{"colour", "red"}}, "colour"},
      {account, {{"nickname", 7}}, "nickname"},
      {std::string("games/") + kGameId, {{"minor_daily_seconds", "an hour"}}, "minor_daily_seconds"},
      {std::string("games/") + kGameId, {{"realname_required", 5}}, "realname_required"},
      {"notices", {{"game_id", kGameId}, {"content", "x"}, {"status", 1e20}}, "status"},
      {"notices", {{"game_id", kGameId}, {"content", "x"}, {"priority", 1}}, "priority"},
  };
  for (const auto& c : cases) {
    int status = 0;
    std::string message = error("POST", c.path, c.body, &status);
    EXPECT_EQ(status, 400) << c.body.dump();
    EXPECT_NE(message.find(c.field), std::string::npos) << message;
  }
  int status = 0;
  // The counterpart to the refusals: a number written as text and a null are accepted, so "lots"
  // above fails for its content and not for being a string.
  admin("POST", account, {{"coins", 250}, {"daily_allowance", "240"}, {"minor", nullptr}}, &status);
  EXPECT_EQ(status, 200);
}

TEST_F(StorageTest, RefusedChangesSayWhyWithoutSql) {
  Value product = {{"game_id", kGameId}, {"product_id", "dup.product"}, {"name", "x"}, {"money", "6"}};
  admin("POST", "products", product);
  int status = 0;
  std::string message = error("POST", "products", product, &status);
  EXPECT_EQ(status, 400);
  EXPECT_EQ(message, "a row with the same key exists");
  // These words appear in SQLite's own message for a duplicate key, which must not reach the
  // client.
  for (const char* sql : {"INSERT", "products", "constraint", "UNIQUE"}) EXPECT_EQ(message.find(sql), std::string::npos);
}

// Gives an empty string when the file cannot be opened.
std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A file of the first version (plain session ids and codes, ids that could be reused) keeps its
// rows and opens as the current version.
TEST_F(StorageTest, AFileOfTheFirstVersionIsMigratedInPlace) {
  stopServer();
  std::filesystem::remove(database);
  const std::string oldSid(32, 'c');
  {
    // The inner block closes this connection before startServer opens the same file.
    Database db(database);
    db.execute(fileText(std::filesystem::path(KELTAR_SOURCE_DIR) / "tests/server/fixtures/schema-v1.sql"));
    db.run("INSERT INTO games (id, app_id, game_id, name, app_key) VALUES (1, ?, ?, 'Old', ?)",
           {std::string(kAppId), std::string(kGameId), seedAppKey()});
    // A real hash of the demo password, so that the login after the migration tests the
    // carried-over account. The session below refers to its id 7.
    db.run("INSERT INTO accounts (id, username, password_hash, created_at) VALUES (7, ?, ?, 0)",
           {std::string(kAdult), *hashPassword(kAdultPassword)});
    db.run("INSERT INTO sessions (sid, account_id, game, device, channel, client_version, login_time) "
           "VALUES (?, 7, 1, 'd', '1', '1', 0)", {oldSid});
    db.run("INSERT INTO notices (id, game, content) VALUES (5, 1, 'kept')");
    db.run("INSERT INTO sms_codes (phone, purpose, code, created_at) VALUES ('13700000000', 'register', '123456', 0)");
  }
  startServer();
  EXPECT_EQ(count("PRAGMA user_version", {}), 2);
  EXPECT_EQ(platform::intValue(login(kAdult, kAdultPassword)["z"]), 1);
  // The old session was inserted with its plain id, and it is now found under the hash of that id.
  EXPECT_EQ(count("SELECT count(*) FROM sessions WHERE sid = ?", {sha256Hex(oldSid)}), 1);
  EXPECT_EQ(count("SELECT count(*) FROM sms_codes WHERE code = '123456'", {}), 0);
  EXPECT_EQ(admin("GET", "notices")["rows"][0]["content"], "kept");
  admin("DELETE", "notices/5");
  // Notice 5 was the highest and has just been deleted. Getting 6 and not 5 shows that the
  // migration took over the high-water mark from the existing rows.
  EXPECT_EQ(platform::intValue(admin("POST", "notices", {{"game_id", kGameId}, {"content", "new"}})["id"]), 6);
}

}  // namespace
}  // namespace keltar::devserver::testing
