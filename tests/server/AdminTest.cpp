// The admin API and page: editing content, steering accounts, reading what the emulator
// recorded, and the token that guards them beyond loopback.
#include <functional>

#include "tests/server/ServerFixture.h"

namespace keltar::devserver::testing {
namespace {

using platform::Value;

// Uses the admin as an operator would, through its JSON API and its HTML forms, and checks the
// result in the API's lists or in what the SDK's endpoints then answer. Most tests run on the
// fixture's loopback server without a token; the last one starts a second server on all
// interfaces. Row counts build on the seed: one game, two accounts and three products.
class AdminTest : public ServerFixture {};

TEST_F(AdminTest, ContentTablesCanBeListedCreatedChangedAndDeleted) {
  Value created = admin("POST", "products", {{"game_id", kGameId}, {"product_id", "com.qmrt.hvbnd.648"},
                                             {"name", "648元宝"}, {"money", "648"}});
  ASSERT_TRUE(created["ok"]) << created.dump();
  // The id is turned into text because it becomes part of the path in the calls below.
  std::string id = platform::textValue(created["id"]).value_or("");
  Value rows = admin("GET", std::string("products?game_id=") + kGameId)["rows"];
  // Three seeded products and the new one, which the list shows first.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0]["product_id"], "com.qmrt.hvbnd.648");
  // Only the price is sent: a change may name just the fields it touches.
  EXPECT_TRUE(admin("POST", "products/" + id, {{"money", "328"}})["ok"]);
  EXPECT_EQ(admin("GET", "products")["rows"][0]["money"], "328");
  EXPECT_TRUE(admin("DELETE", "products/" + id)["ok"]);
  EXPECT_EQ(admin("GET", "products")["rows"].size(), 3u);

  // An unknown game is a 400 when it stands in the body of a new row, but a 404 when it is what
  // the query or path asks for. The third case repeats a product id that the game already has.
  struct Case {
    const char* method;
    const char* path;
    Value body;
    int status;
  } cases[] = {
      {"POST", "products", {{"game_id", "9999"}, {"product_id", "p"}, {"name", "n"}, {"money", "1"}}, 400},
      {"POST", "products", {{"game_id", kGameId}, {"name", "no product id"}}, 400},
      {"POST", "products", {{"game_id", kGameId}, {"product_id", "com.qmrt.hvbnd.3"}, {"name", "dup"}, {"money", "6"}}, 400},
      {"POST", "products/999", {{"money", "1"}}, 404},
      {"DELETE", "products/999", Value::object(), 404},
      {"GET", "products?game_id=9999", Value::object(), 404},
      {"POST", "games/9999", {{"min_version", "1"}}, 404},
      {"POST", "accounts/nobody_here", {{"minor", true}}, 404},
  };
  for (const Case& c : cases) {
    int status = 0;
    Value reply = admin(c.method, c.path, c.body, &status);
    EXPECT_EQ(status, c.status) << c.method << " " << c.path << " " << reply.dump();
    EXPECT_EQ(reply["ok"], false);
  }
  // admin() sends a proper JSON value, so the broken body has to go through the plain client.
  httplib::Result notJson = client()->Post("/admin/api/products", "{not json", "application/json");
  EXPECT_EQ(notJson->status, 400);
}

TEST_F(AdminTest, GamesListMasksTheAppKey) {
  Value games = admin("GET", "games")["rows"];
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0]["game_id"], kGameId);
  // Only the first four characters are shown, and four stars stand for the rest whatever its
  // length.
  EXPECT_EQ(games[0]["app_key"], seedAppKey().substr(0, 4) + "****");
}

TEST_F(AdminTest, WhatTheEmulatorRecordedCanBeRead) {
  call("login/yzm", {{"z", kAppId}, {"b", "13612345678"}, {"c", 4}});
  Value sms = admin("GET", "sms")["rows"];
  ASSERT_EQ(sms.size(), 1u);
  EXPECT_EQ(sms[0]["phone"], "13612345678");
  // The purpose is recorded with the code, so the operator can tell what it was sent for.
  EXPECT_EQ(sms[0]["purpose"], "register");
  EXPECT_EQ(sms[0]["code"], smsCode("13612345678"));
  Value stats = admin("GET", "stats")["counts"];
  // Only the seeded accounts: asking for a code does not create one for the phone.
  EXPECT_EQ(stats["accounts"], 2);
  EXPECT_EQ(stats["orders"], 0);
}

TEST_F(AdminTest, BulkAccountsShareAPasswordAndGetSessions) {
  Value reply = admin("POST", "accounts/bulk", {{"prefix", "bulk_"}, {"count", 50}, {"password", "bulk2026"},
                                                {"game_id", kGameId}, {"minor", true}});
  ASSERT_TRUE(reply["ok"]) << reply.dump();
  // The two seeded accounts and the fifty new ones.
  EXPECT_EQ(admin("GET", "stats")["counts"]["accounts"], 52);
  // "bulk_50" has never logged in, so status 1 shows that the bulk call opened a session for it.
  // The numbers run from 1 to the count, without leading zeros, as "bulk_7" below also shows.
  EXPECT_EQ(platform::intValue(call("login/setTime", {{"n", "bulk_50"}, {"g", kGameId}})["z"]), 1);
  EXPECT_EQ(platform::intValue(login("bulk_7", "bulk2026")["z"]), 1);
  int status = 0;
  // With the same prefix the first name would again be "bulk_1", which is taken. The call is
  // refused and the count stays at 52.
  admin("POST", "accounts/bulk", {{"prefix", "bulk_"}, {"count", 1}, {"password", "bulk2026"}}, &status);
  EXPECT_EQ(status, 400);
  EXPECT_EQ(admin("GET", "stats")["counts"]["accounts"], 52);
}

TEST_F(AdminTest, ThePageShowsEverythingEscaped) {
  // A nickname made of markup, which the pages must show as text.
  admin("POST", std::string("accounts/") + kAdult, {{"nickname", "<img src=x onerror=alert(1)>"}});
  call("login/yzm", {{"z", kAppId}, {"b", "13612345678"}, {"c", 4}});
  std::string body;
  for (const char* section : {"/admin", "/admin/games", "/admin/accounts", "/admin/content", "/admin/sms",
                              "/admin/orders", "/admin/requests", "/admin/faults", "/admin/state"}) {
    httplib::Result page = client()->Get(section);
    ASSERT_TRUE(page) << section;
    EXPECT_EQ(page->status, 200) << section;
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    // The pages are joined into one text, so each search below covers every section at once.
    body += page->body;
  }
  EXPECT_EQ(body.find("<img src=x"), std::string::npos);
  // The raw tag would also be missing if the nickname were not shown at all, so its escaped form
  // has to be found.
  EXPECT_NE(body.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
  EXPECT_NE(body.find(smsCode("13612345678")), std::string::npos);
  EXPECT_NE(body.find("com.qmrt.hvbnd.3"), std::string::npos);
  // The whole app key may not stand on any page, just as the API's list masks it.
  EXPECT_EQ(body.find(seedAppKey()), std::string::npos);
}

TEST_F(AdminTest, PageFormsChangeAccountsAndComeBack) {
  httplib::Result posted = client()->Post((std::string("/admin/form/account/") + kAdult).c_str(),
                                          httplib::Params{{"minor", "1"}, {"daily_allowance", "240"}});
  ASSERT_TRUE(posted);
  // 303 makes the browser fetch the list with GET, so reloading that page does not send the form
  // again.
  EXPECT_EQ(posted->status, 303);
  EXPECT_EQ(posted->get_header_value("Location").rfind("/admin/accounts?msg=", 0), 0u);
  // The reply is kept in a variable because the loop refers into it; looping over a part of a
  // temporary would leave the rows dangling.
  Value accounts = admin("GET", "accounts");
  for (const Value& row : accounts["rows"]) {
    if (row["username"] != kAdult) continue;
    EXPECT_EQ(row["minor"], true);
    // The form sends "240" as text, but the account holds it as a number.
    EXPECT_EQ(row["daily_allowance"], 240);
  }
  // Empty fields take the settings back: the allowance becomes null rather than 0, and the account
  // is an adult again.
  client()->Post((std::string("/admin/form/account/") + kAdult).c_str(), httplib::Params{{"minor", ""}, {"daily_allowance", ""}});
  accounts = admin("GET", "accounts");
  for (const Value& row : accounts["rows"]) {
    if (row["username"] != kAdult) continue;
    EXPECT_EQ(row["minor"], false);
    EXPECT_TRUE(row["daily_allowance"].is_null());
  }
  client()->Post("/admin/form/create/notices", httplib::Params{{"game_id", kGameId}, {"content", "表单公告"}, {"status", "1"}});
  // The notice created through the form reaches the game's client, not only the admin's own lists.
  EXPECT_EQ(call("Sdkmsg/getmsg", {{"z", kAdult}, {"b", kChannel}, {"c", kGameId}})["data"]["content"], "表单公告");
}

TEST_F(AdminTest, PageFormsShowTheAccountsMinorChoice) {
  // Saving an account's form sends its minor choice along: the form must open on the current one,
  // or saving only the allowance would undo the choice.
  auto selected = [&](const std::string& name) {
    std::string page = client()->Get("/admin/accounts")->body;
    // The form is found by its action, which contains the account's name, because the page has one
    // form for each account.
    std::size_t form = page.find("action=\"/admin/form/account/" + name + "\"");
    // Takes the first select that ends after the form begins, so the minor choice has to stay the
    // first one in the form.
    std::size_t end = page.find("</select>", form);
    EXPECT_NE(form, std::string::npos);
    std::string select = page.substr(form, end - form);
    std::size_t mark = select.find(" selected");
    // "none" tells a select without a marked option from one whose marked option has the empty
    // value.
    if (mark == std::string::npos) return std::string("none");
    // Searches backwards from the mark to the value of the same option. value=" is seven
    // characters long, so value="1" selected gives 1.
    std::size_t value = select.rfind("value=\"", mark);
    return select.substr(value + 7, select.find('"', value + 7) - value - 7);
  };
  // An account without an explicit choice opens on the empty option, which differs from "0", the
  // explicit choice of not a minor.
  EXPECT_EQ(selected(kAdult), "");
  admin("POST", std::string("accounts/") + kAdult, {{"minor", true}});
  EXPECT_EQ(selected(kAdult), "1");
  admin("POST", std::string("accounts/") + kMinor, {{"minor", false}});
  EXPECT_EQ(selected(kMinor), "0");
}

// On loopback the admin needs no token, so pages of other sites must not reach it: not through a
// name rebound to 127.0.0.1, and not with a form or script that posts to it.
TEST_F(AdminTest, OnLoopbackTheAdminAnswersOnlyItsOwnPages) {
  // An Origin header includes the port, so the server's own address has to include it too.
  const std::string self = "127.0.0.1:" + std::to_string(server.port());
  const std::string form = std::string("/admin/form/account/") + kAdult;
  const httplib::Params change{{"minor", "1"}, {"daily_allowance", "240"}};
  // The requests are stored as functions and sent one by one in the loop below. Reads are judged
  // by their Host, and the posts here by their Origin, where "null" counts as foreign. The last
  // case shows that the SDK's endpoints are outside this guard.
  const struct {
    const char* what;
    std::function<httplib::Result()> request;
    int status;
  } cases[] = {
      {"a rebound name", [&] { return client()->Get("/admin", {{"Host", "rebound.example:8080"}}); }, 403},
      {"the API under a rebound name",
       [&] { return client()->Get("/admin/api/accounts", {{"Host", "rebound.example"}}); }, 403},
      {"another site's form", [&] { return client()->Post(form, {{"Origin", "http://other.example"}}, change); }, 403},
      {"a sandboxed page", [&] { return client()->Post(form, {{"Origin", "null"}}, change); }, 403},
      {"its own page", [&] { return client()->Post(form, {{"Origin", "http://" + self}}, change); }, 303},
      {"localhost", [&] { return client()->Get("/admin", {{"Host", "localhost:" + std::to_string(server.port())}}); },
       200},
      {"IPv6 loopback", [&] { return client()->Get("/admin", {{"Host", "[::1]:8080"}}); }, 200},
      {"a script of no page", [&] { return client()->Get("/admin/api/accounts"); }, 200},
      {"the SDK's endpoints under any name",
       [&] { return client()->Get("/sdkapicoupon/News/lists?gid=1001", {{"Host", "rebound.example"}}); }, 200},
  };
  for (const auto& c : cases) {
    httplib::Result result = c.request();
    ASSERT_TRUE(result) << c.what;
    EXPECT_EQ(result->status, c.status) << c.what;
  }
}

TEST_F(AdminTest, BeyondLoopbackTheAdminNeedsTheToken) {
  DevServer open;
  DevServerOptions options;
  // Binding to all interfaces is enough to get a token; requireToken is not set here.
  options.bind = "0.0.0.0";
  options.port = 0;
  options.database = env.dataDir() / "open.db";
  options.console = [](const std::string&) {};
  options.requestLog = [](const std::string&) {};
  ASSERT_TRUE(open.start(options));
  ASSERT_EQ(open.adminToken().size(), 32u);
  httplib::Client c("127.0.0.1", open.port());
  EXPECT_EQ(c.Get("/admin")->status, 403);
  EXPECT_EQ(c.Get("/admin/api/accounts")->status, 403);
  EXPECT_EQ(c.Get("/admin/api/accounts", {{"X-Admin-Token", "wrong"}})->status, 403);
  EXPECT_EQ(c.Get("/admin/api/accounts", {{"X-Admin-Token", open.adminToken()}})->status, 200);
  httplib::Result page = c.Get(("/admin?token=" + open.adminToken()).c_str());
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("name=\"token\""), std::string::npos);  // the forms carry it
  // Games must be able to reach the SDK's endpoints, so these answer without the token.
  EXPECT_EQ(c.Get("/sdkapicoupon/News/lists?gid=1001")->status, 200);
  // The fixture's server, bound to loopback, has no token even while the other one is running.
  EXPECT_TRUE(server.adminToken().empty());
}

}  // namespace
}  // namespace keltar::devserver::testing
