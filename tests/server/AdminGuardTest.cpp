// Who reaches the admin: on loopback only requests naming a literal loopback host (a name an
// attacker rebinds to 127.0.0.1 is not one), and in token mode the token from a header, the
// page's forms or its cookie, never carried in a redirect.
#include "tests/server/ServerFixture.h"

namespace keltar::devserver::testing {
namespace {

// Sends requests that differ in their Host header, token or cookie and checks whether the admin
// answers them. The fixture's server runs without a token. The tests that need other start options
// either restart it or start a second server beside it.
class AdminGuardTest : public ServerFixture {
 protected:
  // The connection goes to the test server whatever the host says, so the Host header alone
  // decides the answer. 0 means no answer.
  int statusFor(const std::string& host) {
    httplib::Result result = client()->Get("/admin/api/accounts", {{"Host", host}});
    return result ? result->status : 0;
  }
};

TEST_F(AdminGuardTest, OnlyLiteralLoopbackHostsReachTheTokenlessAdmin) {
  const std::string port = std::to_string(server.port());
  // Accepted are the whole 127.x.x.x range, localhost in either case and bracketed ::1, each with
  // or without a port.
  for (const std::string& host : {"127.0.0.1:" + port, std::string("127.8.9.10"), std::string("localhost"),
                                  "LOCALHOST:" + port, "[::1]:" + port, std::string("[::1]")}) {
    EXPECT_EQ(statusFor(host), 200) << host;
  }
  // These only resemble loopback: longer names that begin like it, short or hexadecimal forms, an
  // octet above 255, a port that is not a number, another IPv6 address, and ::1 without its
  // brackets.
  for (const char* host : {"127.0.0.1.attacker.example", "127.0.0.1.attacker.example:8420", "127.1", "127.0.0.256",
                           "127.0.0.1:http", "localhost.attacker.example", "[::1].attacker.example", "[::2]:80",
                           "0x7f.0.0.1", "::1"}) {
    EXPECT_EQ(statusFor(host), 403) << host;
  }
}

TEST_F(AdminGuardTest, RequireTokenAsksForItOnLoopbackAndTheFormsWork) {
  stopServer();
  DevServerOptions options;
  options.requireToken = true;
  startServer(options);
  const std::string token = server.adminToken();
  ASSERT_EQ(token.size(), 32u);
  // The client is on loopback here, and is still refused without the token.
  EXPECT_EQ(client()->Get("/admin")->status, 403);
  EXPECT_EQ(client()->Get("/admin/api/accounts")->status, 403);

  // Opening the page with the token in the query also sets the cookie used below.
  httplib::Result page = client()->Get(("/admin?token=" + token).c_str());
  ASSERT_TRUE(page);
  ASSERT_EQ(page->status, 200);
  std::string cookie = page->get_header_value("Set-Cookie");
  EXPECT_NE(cookie.find("HttpOnly"), std::string::npos) << cookie;
  // A client returns only name=value, so the attributes after the first semicolon are dropped.
  std::string pair = cookie.substr(0, cookie.find(';'));

  // The form carries the token in its body (read before the check); the redirect does not.
  httplib::Result posted = client()->Post((std::string("/admin/form/account/") + kAdult).c_str(),
                                          httplib::Params{{"token", token}, {"minor", "1"}, {"daily_allowance", "240"}});
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->status, 303);
  std::string location = posted->get_header_value("Location");
  EXPECT_EQ(location.rfind("/admin/accounts?msg=", 0), 0u) << location;
  EXPECT_EQ(location.find(token), std::string::npos) << location;
  // Even the parameter's name must be missing, so an empty or shortened token would be noticed
  // too.
  EXPECT_EQ(location.find("token"), std::string::npos) << location;
  // A fragment is not sent to the server, so it is cut off before the address is requested.
  location = location.substr(0, location.find('#'));
  httplib::Result back = client()->Get(location.c_str(), {{"Cookie", pair}});
  ASSERT_TRUE(back);
  EXPECT_EQ(back->status, 200);
  // The same address with a wrong cookie is refused, so it was the cookie's value that opened the
  // page above.
  EXPECT_EQ(client()->Get(location.c_str(), {{"Cookie", "keltar_admin_token=wrong"}})->status, 403);
  platform::Value accounts = platform::parseJson(
      client()->Get("/admin/api/accounts", {{"X-Admin-Token", token}})->body).value_or(platform::Value::object());
  bool changed = false;
  // Reads the account back through the API, with the token in a header this time, to show that the
  // form's change was really stored.
  for (const auto& row : accounts["rows"]) changed |= row["username"] == kAdult && row["daily_allowance"] == 240;
  EXPECT_TRUE(changed) << accounts.dump();
}

TEST_F(AdminGuardTest, BindingIpv6LoopbackKeepsTheAdminTokenless) {
  // Runs beside the fixture's server, hence its own database file and port 0, which lets the
  // system choose a free port.
  DevServer v6;
  DevServerOptions options;
  options.bind = "::1";
  options.port = 0;
  options.database = env.dataDir() / "v6.db";
  options.console = [](const std::string&) {};
  options.requestLog = [](const std::string&) {};
  std::string error;
  // A machine without IPv6 cannot bind ::1, so a failed start skips the test instead of failing
  // it.
  if (!v6.start(options, &error)) GTEST_SKIP() << "no IPv6 loopback here: " << error;
  EXPECT_TRUE(v6.adminToken().empty());
  // An IPv6 address needs brackets in a URL, or its colons would run into the port.
  EXPECT_EQ(v6.baseURL(), "http://[::1]:" + std::to_string(v6.port()) + "/");
}

}  // namespace
}  // namespace keltar::devserver::testing
