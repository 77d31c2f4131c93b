// Fault rules: what the admin API and the command line accept, and which rule the next request
// of a path gets.
#include <gtest/gtest.h>

#include "server/FaultRules.h"
#include "tests/server/ServerFixture.h"

namespace keltar::devserver {
namespace {

using platform::Value;

// Rules for a server of one scrambled and one plain endpoint.
class Rules : public FaultRules {
 public:
  Rules() { setEndpoints({{"login/dologin", true}, {"Home/index", false}}); }
};

TEST(FaultRulesTest, RulesOfEveryKindAreTakenWithTheirFields) {
  Rules rules;
  struct Case {
    Value request;
    const char* description;
  } cases[] = {
      {{{"path", "login/dologin"}, {"kind", "status"}, {"status", 500}, {"count", 1}}, "status 500"},
      {{{"path", "login/dologin"}, {"kind", "status"}, {"status", 403}, {"body", "denied"}}, "status 403"},
      {{{"path", "*"}, {"kind", "delay"}, {"delay_ms", 800}}, "delay 800 ms"},
      {{{"path", "Home/index"}, {"kind", "stall"}}, "stall 70000 ms"},
      {{{"path", "*"}, {"kind", "drop"}}, "drop"},
      {{{"path", "*"}, {"kind", "reset"}}, "reset"},
      {{{"path", "Home/index"}, {"kind", "empty"}}, "empty"},
      {{{"path", "Home/index"}, {"kind", "undecodable"}}, "undecodable"},
      {{{"path", "login/dologin"}, {"kind", "truncated"}}, "truncated"},
      {{{"path", "*"}, {"kind", "wrong-key"}}, "wrong-key"},
      {{{"path", "*"}, {"kind", "slow-body"}, {"duration_ms", 2000}, {"piece_bytes", 8}}, "slow-body 2000 ms, 8 B pieces"},
  };
  std::int64_t id = 0;
  for (const Case& c : cases) {
    AdminResult added = rules.add(c.request);
    ASSERT_EQ(added.status, 200) << c.request.dump() << " " << added.body.dump();
    EXPECT_EQ(added.body["rule"]["id"], ++id);
    EXPECT_EQ(added.body["rule"]["description"], c.description);
  }
  EXPECT_EQ(rules.list().body["rules"].size(), std::size(cases));
}

TEST(FaultRulesTest, BadRulesAreRefusedWithTheReason) {
  Rules rules;
  struct Case {
    Value request;
    const char* error;
  } cases[] = {
      {{{"path", "login/nothing"}, {"kind", "drop"}}, "unknown endpoint path login/nothing"},
      {{{"path", 3}, {"kind", "drop"}}, "path must be"},
      {{{"path", "*"}, {"kind", "explode"}}, "kind must be one of"},
      {{{"path", "*"}, {"kind", "drop"}, {"status", 500}}, "status does not apply to drop"},
      {{{"path", "*"}, {"kind", "status"}, {"status", 99}}, "status must be an integer from 100 to 599"},
      {{{"path", "*"}, {"kind", "status"}, {"status", "500"}}, "status must be an integer"},
      {{{"path", "*"}, {"kind", "status"}, {"body", 5}}, "body must be a text"},
      {{{"path", "*"}, {"kind", "delay"}}, "delay needs delay_ms"},
      {{{"path", "*"}, {"kind", "delay"}, {"delay_ms", -1}}, "delay_ms must be an integer from 0"},
      {{{"path", "*"}, {"kind", "slow-body"}, {"piece_bytes", 0}}, "piece_bytes must be an integer from 1"},
      {{{"path", "*"}, {"kind", "drop"}, {"count", 0}}, "count must be an integer from 1"},
      {{{"path", "Home/index"}, {"kind", "truncated"}}, "truncated applies to scrambled endpoints only"},
      {{{"path", "Home/index"}, {"kind", "wrong-key"}}, "wrong-key applies to scrambled endpoints only"},
  };
  for (const Case& c : cases) {
    AdminResult refused = rules.add(c.request);
    EXPECT_EQ(refused.status, 400) << c.request.dump();
    EXPECT_NE(platform::textValue(refused.body["error"]).value_or("").find(c.error), std::string::npos)
        << c.request.dump() << " " << refused.body.dump();
  }
  EXPECT_TRUE(rules.list().body["rules"].empty());
}

TEST(FaultRulesTest, TheCommandLinesFormNamesPathKindValueAndCount) {
  Rules rules;
  struct Case {
    const char* option;
    int status;
    const char* description;
    Value count;
  } cases[] = {
      {"login/dologin:status:500x1", 200, "status 500", 1},
      {"*:delay:800", 200, "delay 800 ms", nullptr},
      {"login/dologin:dropx2", 200, "drop", 2},
      {"*:slow-body:5000", 200, "slow-body 5000 ms, 16 B pieces", nullptr},
      {"Home/index:truncated", 400, "", nullptr},
      {"login/dologin:drop:5", 400, "", nullptr},
      {"login/dologin", 400, "", nullptr},
      {"login/dologin:status:fivex1", 400, "", nullptr},
      {"login/dologin:status:500xmany", 400, "", nullptr},
      {"a:b:c:d", 400, "", nullptr},
  };
  for (const Case& c : cases) {
    AdminResult result = rules.addFromOption(c.option);
    EXPECT_EQ(result.status, c.status) << c.option << " " << result.body.dump();
    if (c.status != 200) continue;
    EXPECT_EQ(result.body["rule"]["description"], c.description) << c.option;
    EXPECT_EQ(result.body["rule"]["count"], c.count) << c.option;
  }
}

TEST(FaultRulesTest, ARuleAppliesToItsCountOfRequestsAndStaysListed) {
  Rules rules;
  rules.addFromOption("*:delay:100");
  rules.addFromOption("login/dologin:status:500x2");
  rules.addFromOption("*:truncated");
  for (int i = 0; i < 2; ++i) EXPECT_EQ(rules.take("login/dologin")->kind, FaultKind::status) << i;
  EXPECT_EQ(rules.take("login/dologin")->kind, FaultKind::delay);  // the path's rule is spent
  EXPECT_EQ(rules.take("Home/index")->kind, FaultKind::delay);
  EXPECT_FALSE(rules.take("News/lists"));  // not an endpoint served
  Value listed = rules.list().body["rules"];
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0]["fired"], 2);
  EXPECT_EQ(listed[1]["fired"], 2);
  EXPECT_EQ(listed[1]["remaining"], 0);
  EXPECT_EQ(listed[2]["fired"], 0);

  EXPECT_EQ(rules.remove(1).status, 200);
  EXPECT_EQ(rules.remove(1).status, 404);
  EXPECT_EQ(rules.take("login/dologin")->kind, FaultKind::truncated);
  EXPECT_FALSE(rules.take("Home/index"));  // truncated passes plain endpoints by
  EXPECT_EQ(rules.clear().body["removed"], 2);
  EXPECT_FALSE(rules.take("login/dologin"));
}

class AdminFaultsTest : public testing::ServerFixture {};

TEST_F(AdminFaultsTest, RulesAreAddedListedAndRemovedThroughTheApi) {
  Value added = admin("POST", "faults", {{"path", "login/dologin"}, {"kind", "status"}, {"status", 500}, {"count", 1}});
  ASSERT_EQ(added["ok"], true) << added.dump();
  std::string id = platform::textValue(added["rule"]["id"]).value_or("");
  admin("POST", "faults", {{"path", "*"}, {"kind", "delay"}, {"delay_ms", 10}});
  Value rules = admin("GET", "faults")["rules"];
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(rules[0]["path"], "login/dologin");
  EXPECT_EQ(rules[0]["fired"], 0);
  int status = 0;
  admin("POST", "faults", {{"path", "Sdkhome/yzm"}, {"kind", "wrong-key"}}, &status);
  EXPECT_EQ(status, 400);
  EXPECT_EQ(admin("DELETE", "faults/" + id)["ok"], true);
  admin("DELETE", "faults/" + id, Value::object(), &status);
  EXPECT_EQ(status, 404);
  EXPECT_EQ(admin("DELETE", "faults")["removed"], 1);
  EXPECT_TRUE(admin("GET", "faults")["rules"].empty());
}

TEST_F(AdminFaultsTest, TheCommandLinesFaultsAreThereFromTheStart) {
  stopServer();
  DevServerOptions options;
  options.faults = {"login/dologin:status:500x1", "*:delay:5"};
  startServer(options);
  Value rules = admin("GET", "faults")["rules"];
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(rules[0]["description"], "status 500");
  stopServer();
  options.faults = {"login/nothing:drop"};
  options.port = 0;
  options.database = database;
  std::string error;
  EXPECT_FALSE(server.start(options, &error));
  EXPECT_NE(error.find("--fault login/nothing:drop: unknown endpoint path"), std::string::npos) << error;
}

}  // namespace
}  // namespace keltar::devserver
