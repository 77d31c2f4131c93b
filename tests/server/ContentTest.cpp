// The user center's content: profile, paged activities and open servers, gift packs and their
// claim, messages and their read mark, and the password reset by SMS code.
#include "tests/server/ServerFixture.h"

namespace keltar::devserver::testing {
namespace {

using platform::Value;

// Every test here starts with the adult logged in and the minor not, so the minor serves as the
// account without a session until a test logs it in.
class ContentTest : public ServerFixture {
 protected:
  // The base class must set up first, because the login is a request to the server it starts.
  void SetUp() override {
    ServerFixture::SetUp();
    login(kAdult, kAdultPassword);
  }
  Value profile(const std::string& name) {
    return plain("Home/index", {{"username", name}, {"appid", kAppId}, {"gid", kGameId}, {"cpsId", kChannel}});
  }
  Value claim(const std::string& name, int pack) { return call("Card/receive", {{"cardid", pack}, {"username", name}}); }
  Value messages(const std::string& name) {
    return plain("Mynews/listnews", {{"username", name}, {"channel", kChannel}, {"pagecode", "1"}});
  }
  // The address ends with a slash, so paths are appended without one.
  std::string base() { return server.baseURL(); }
};

TEST_F(ContentTest, ProfileOfALoggedInPlayer) {
  Value reply = profile(kAdult);
  ASSERT_EQ(platform::intValue(reply["a"]), 1) << reply.dump();
  const Value& user = reply["c"]["uinfo"];
  EXPECT_EQ(user["nicename"], "成年测试员");
  EXPECT_EQ(user["money"], 100);
  EXPECT_EQ(user["ismobile"], 1);
  EXPECT_EQ(user["mobile"], 1);
  EXPECT_EQ(user["id_card"], 1);
  // The unread count matches the three messages that MessagesAndTheirReadMark lists for this
  // account, and it falls to two there once one of them is read.
  EXPECT_EQ(user["weidu"], 3);
  EXPECT_EQ(reply["c"]["post"]["url"], base() + "appview/News/show?id=1");
  EXPECT_FALSE(platform::textValue(reply["c"]["post"]["t_desc"]).value_or("").empty());
  EXPECT_NE(platform::textValue(reply["c"]["ginfo"]["fanli"]).value_or("").find("首充双倍"), std::string::npos);

  Value minor = profile(kMinor);  // no session
  EXPECT_EQ(platform::intValue(minor["a"]), 0);
  EXPECT_EQ(minor["b"], "请先登录");
}

// Twelve activities are seeded. Ten to a page make two pages, the second with two rows; three to a
// page make four full pages. The newest has the highest id and comes first.
TEST_F(ContentTest, ActivitiesArePagedNewestFirst) {
  Value first = plain("News/lists", {{"gid", kGameId}, {"num", "10"}, {"pagecode", "1"}});
  EXPECT_EQ(first["now_page"], 1);
  EXPECT_EQ(first["total_page"], 2);
  ASSERT_EQ(first["lists"].size(), 10u);
  const Value& newest = first["lists"][0];
  EXPECT_EQ(newest["id"], 12);
  EXPECT_EQ(newest["tag"], "攻略");
  EXPECT_EQ(newest["time"], "2026-03-12");
  EXPECT_EQ(newest["pic"], "");
  EXPECT_EQ(newest["url"], base() + "appview/News/show?id=12");
  EXPECT_EQ(plain("News/lists", {{"gid", kGameId}, {"num", "10"}, {"pagecode", "2"}})["lists"].size(), 2u);
  // The page number is left out here and the request is still answered.
  Value three = plain("News/lists", {{"gid", kGameId}, {"num", "3"}});
  EXPECT_EQ(three["lists"].size(), 3u);
  EXPECT_EQ(three["total_page"], 4);

  httplib::Result page = client()->Get("/appview/News/show?id=12");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("新手攻略：第12章"), std::string::npos);
  EXPECT_EQ(client()->Get("/appview/News/show?id=99")->status, 404);
}

// The flag splits the servers into eight that are displayed and four that are not. A page after
// the last one gives an empty list, not an error.
TEST_F(ContentTest, OpenServersByDisplayFlag) {
  Value open = plain("Server/lists", {{"gid", kGameId}, {"is_display", "1"}, {"pagecode", "1"}});
  EXPECT_EQ(open["lists"].size(), 8u);
  EXPECT_EQ(open["total_page"], 1);
  EXPECT_EQ(open["lists"][0]["servername"], "双线8服");
  EXPECT_EQ(open["lists"][0]["day"], "03-08");
  EXPECT_EQ(open["lists"][0]["hour"], "10:00");
  EXPECT_EQ(plain("Server/lists", {{"gid", kGameId}, {"is_display", "0"}})["lists"].size(), 4u);
  EXPECT_EQ(plain("Server/lists", {{"gid", kGameId}, {"is_display", "1"}, {"pagecode", "2"}})["lists"].size(), 0u);
}

TEST_F(ContentTest, APageFarPastTheEndIsEmpty) {
  // This is the largest signed 64-bit number, so multiplying it by the page size to get a row
  // offset would overflow. The endpoints must still answer with success and no rows.
  const std::string far = "9223372036854775807";
  struct Case {
    const char* path;
    httplib::Params params;
    // The key under which the rows arrive differs: the messages use c where the other lists use
    // lists.
    const char* rows;
  } cases[] = {
      {"News/lists", {{"gid", kGameId}, {"num", "10"}, {"pagecode", far}}, "lists"},
      {"Server/lists", {{"gid", kGameId}, {"is_display", "1"}, {"pagecode", far}}, "lists"},
      {"Card/lists", {{"gid", kGameId}, {"username", kAdult}, {"pagecode", far}}, "lists"},
      {"Mynews/listnews", {{"username", kAdult}, {"channel", kChannel}, {"pagecode", far}}, "c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Value reply = plain(c.path, c.params);
    ASSERT_EQ(platform::intValue(reply["a"]), 1) << reply.dump();
    // The comparison is with an empty array, so a null or a missing key would fail too.
    EXPECT_EQ(reply[c.rows], Value::array());
  }
}

TEST_F(ContentTest, AGiftCodePerAccountAndPack) {
  Value list = plain("Card/lists", {{"gid", kGameId}, {"username", kAdult}, {"pagecode", "1"}});
  ASSERT_EQ(list["lists"].size(), 3u);
  // Pack 1 is the last of the three rows. Before the claim its code is empty, and afterwards the
  // list shows the code that was handed out.
  EXPECT_EQ(list["lists"][2]["id"], 1);
  EXPECT_EQ(list["lists"][2]["code"], "");
  EXPECT_EQ(list["lists"][2]["remain_num"], 0);

  Value claimed = claim(kAdult, 1);
  ASSERT_EQ(platform::intValue(claimed["a"]), 1) << claimed.dump();
  std::string code = platform::textValue(claimed["c"]["code"]).value_or("");
  EXPECT_EQ(code.size(), 12u);
  EXPECT_NE(platform::textValue(claimed["b"]).value_or("").find(code), std::string::npos);
  // A second claim of the same pack is refused, and the list read after it still shows the first
  // code, so the refusal neither replaces nor removes it.
  Value again = claim(kAdult, 1);
  EXPECT_EQ(platform::intValue(again["a"]), 0);
  list = plain("Card/lists", {{"gid", kGameId}, {"username", kAdult}});
  EXPECT_EQ(list["lists"][2]["code"], code);
  EXPECT_EQ(list["lists"][2]["remain_num"], 1);

  EXPECT_EQ(platform::intValue(claim(kAdult, 99)["a"]), 0);
  EXPECT_EQ(platform::intValue(claim(kMinor, 1)["a"]), 0);  // no session
}

// Pack 3 has two codes to give. Three different accounts are needed to run it out, because one
// account can't claim a pack twice, and each must log in first because a claim without a session
// is refused as well.
TEST_F(ContentTest, ALimitedPackRunsOut) {
  login(kMinor, kMinorPassword);
  registerAccount("third_player", "secret12");
  login("third_player", "secret12");
  EXPECT_EQ(platform::intValue(claim(kAdult, 3)["a"]), 1);
  EXPECT_EQ(platform::intValue(claim(kMinor, 3)["a"]), 1);
  Value refused = claim("third_player", 3);
  EXPECT_EQ(platform::intValue(refused["a"]), 0);
  EXPECT_EQ(refused["b"], "礼包已领完");
}

TEST_F(ContentTest, MessagesAndTheirReadMark) {
  Value list = messages(kAdult);
  ASSERT_EQ(platform::intValue(list["a"]), 1) << list.dump();
  ASSERT_EQ(list["c"].size(), 3u);
  EXPECT_EQ(list["nowpage"], 1);
  EXPECT_EQ(list["allnum"], 1);
  // Row 1 is the adult's own message; the other two are shared. That is why the minor sees two
  // messages further down, and only one of those on another channel.
  const Value& own = list["c"][1];
  EXPECT_EQ(own["id"], 2);
  EXPECT_EQ(own["status"], "0");
  EXPECT_EQ(own["title"], "充值到账");
  EXPECT_EQ(own["addtime"], "2026-03-09 12:30");
  std::string url = platform::textValue(own["url"]).value_or("");
  ASSERT_EQ(url.rfind(base() + "appview/Mynews/show?id=2&key=", 0), 0u) << url;

  Value read = plain("Mynews/news", {{"id", "2"}, {"username", kAdult}});
  EXPECT_EQ(platform::intValue(read["a"]), 1);
  // The list is requested again, since the earlier reply is a copy from before the message was
  // read.
  EXPECT_EQ(messages(kAdult)["c"][1]["status"], "1");
  EXPECT_EQ(profile(kAdult)["c"]["uinfo"]["weidu"], 2);

  // Cuts the server's address off the link but keeps its final slash, hence the minus one: what
  // remains starts with /appview/, as the client needs.
  httplib::Result page = client()->Get(url.substr(base().size() - 1).c_str());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("感谢您的支持"), std::string::npos);
  // The message page checks the key in its link, and a wrong one answers 404 as if the message did
  // not exist.
  EXPECT_EQ(client()->Get("/appview/Mynews/show?id=2&key=0000000000000000")->status, 404);

  login(kMinor, kMinorPassword);
  EXPECT_EQ(messages(kMinor)["c"].size(), 2u);  // not the adult's own message
  // The id is valid but belongs to the adult, so the minor can't mark it as read.
  EXPECT_EQ(platform::intValue(plain("Mynews/news", {{"id", "2"}, {"username", kMinor}})["a"]), 0);
  Value otherChannel = plain("Mynews/listnews", {{"username", kMinor}, {"channel", "7"}});
  EXPECT_EQ(otherChannel["c"].size(), 1u);
}

TEST_F(ContentTest, PasswordResetWithAnSmsCode) {
  const std::string phone = "13800138000";
  // This login's credential is kept to show later that the reset ends it together with the old
  // password.
  Value oldLogin = login(kAdult, kAdultPassword);
  Value sent = plain("Sdkhome/yzm", {{"sj", phone}, {"username", ""}, {"type", "5"}});
  ASSERT_EQ(platform::intValue(sent["a"]), 1) << sent.dump();
  std::string code = smsCode(phone);
  auto reset = [&](const std::string& withPhone, const std::string& withCode, const std::string& name) {
    return call("Sdkhome/forgetpassword",
                {{"phone", withPhone}, {"yzm", withCode}, {"password", "newpass99"}, {"username", name}});
  };
  // The two failed attempts come before the good one on purpose: neither a wrong code nor a wrong
  // account uses up the code, so the third attempt still succeeds with it.
  EXPECT_EQ(platform::intValue(reset(phone, code == "000000" ? "111111" : "000000", kAdult)["a"]), 0);
  EXPECT_EQ(platform::intValue(reset(phone, code, kMinor)["a"]), 0);  // not the minor's phone
  Value done = reset(phone, code, kAdult);
  ASSERT_EQ(platform::intValue(done["a"]), 1) << done.dump();
  EXPECT_EQ(done["b"], "密码修改成功");
  EXPECT_EQ(platform::intValue(reset(phone, code, kAdult)["a"]), 0);  // the code is used up

  EXPECT_EQ(platform::intValue(login(kAdult, kAdultPassword)["z"]), 0);
  // Changing only the password would leave devices logged in through their stored credential, so
  // the old credential must be refused too.
  EXPECT_EQ(platform::intValue(login(kAdult, platform::textValue(oldLogin["c"]).value_or(""))["z"]), 0);
  EXPECT_EQ(platform::intValue(login(kAdult, "newpass99")["z"]), 1);

  EXPECT_EQ(platform::intValue(plain("Sdkhome/yzm", {{"sj", "13000000000"}, {"type", "5"}})["a"]), 0);
  EXPECT_EQ(platform::intValue(plain("Sdkhome/yzm", {{"sj", "123"}, {"type", "5"}})["a"]), 0);
}

}  // namespace
}  // namespace keltar::devserver::testing
