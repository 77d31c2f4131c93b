#include "tests/server/ServerFixture.h"

#include <fstream>
#include <sstream>

#include "platform/foundation/Base64.h"
#include "sdk/protocol/DecodeGzipBase64.h"
#include "sdk/protocol/SDKSettings.h"
#include "server/DemoSeed.h"

namespace keltar::devserver::testing {

using platform::Value;

namespace {

KeyTable settingsKeyTable() {
  std::optional<SettingsValues> settings = SettingsValues::fromFile(SDKSettings::defaultSettingsFile());
  return settings ? settings->bodyKeyTable : KeyTable{};
}

}  // namespace

KeyTable ServerFixture::keyTable() {
  static const KeyTable table = settingsKeyTable();
  return table;
}

void ServerFixture::SetUp() {
  database = env.dataDir() / "devserver.db";
  startServer();
}

void ServerFixture::TearDown() { stopServer(); }

void ServerFixture::startServer(DevServerOptions options) {
  // These five fields override whatever the caller passed; the other options are kept. Port 0 lets
  // the system pick a free port, which server.port() then reports.
  options.port = 0;
  options.database = database;
  // Read through now_ at every call, so advance and setTime take effect on a running server.
  options.clock = [this] { return now_.load(); };
  options.console = [this](const std::string& line) {
    std::lock_guard lock(mutex_);
    console_.push_back(line);
  };
  options.requestLog = [this](const std::string& line) {
    std::lock_guard lock(mutex_);
    requests_.push_back(line);
  };
  std::string error;
  // A fatal failure returns from this method only. From SetUp it also keeps the test body from
  // running.
  ASSERT_TRUE(server.start(options, &error)) << error;
}

void ServerFixture::stopServer() { server.stop(); }

std::unique_ptr<httplib::Client> ServerFixture::client() {
  // The port is asked for at each call because a restart may have changed it.
  auto c = std::make_unique<httplib::Client>("127.0.0.1", server.port());
  c->set_tcp_nodelay(true);
  return c;
}

std::optional<Value> ServerFixture::post(const std::string& path, const Value& params, int* status) {
  std::optional<platform::Bytes> body = DecodeGzipBase64::codingJSON(params, settingsKeyTable());
  EXPECT_TRUE(body) << "cannot encode " << params.dump();
  httplib::Result result = client()->Post(("/sdkapicoupon/" + path).c_str(), body.value_or(""), "text/html");
  EXPECT_TRUE(result) << "no reply from " << path;
  if (!result) return std::nullopt;
  if (status) *status = result->status;
  return DecodeGzipBase64::decodingJSON(result->body, settingsKeyTable());
}

Value ServerFixture::call(const std::string& path, const Value& params) {
  std::optional<Value> reply = post(path, params);
  EXPECT_TRUE(reply && reply->is_object()) << path << " gave no decodable reply";
  // Only a missing reply becomes an empty object; a decoded value of another type is returned as
  // it is.
  return reply.value_or(Value::object());
}

Value ServerFixture::plain(const std::string& path, const httplib::Params& params) {
  httplib::Result result = client()->Post(("/sdkapicoupon/" + path).c_str(), params);
  EXPECT_TRUE(result) << "no reply from " << path;
  if (!result) return Value::object();
  EXPECT_EQ(result->get_header_value("Content-Type"), "application/json; charset=utf-8");
  std::optional<Value> reply = platform::parseJson(result->body);
  EXPECT_TRUE(reply) << path << " gave " << result->body;
  return reply.value_or(Value::object());
}

Value ServerFixture::admin(const std::string& method, const std::string& path, const Value& body,
                           int* status) {
  auto c = client();
  std::string target = "/admin/api/" + path;
  // Any method other than GET and DELETE is sent as POST, and only POST carries `body`.
  httplib::Result result = method == "GET"      ? c->Get(target.c_str())
                           : method == "DELETE" ? c->Delete(target.c_str())
                                                : c->Post(target.c_str(), body.dump(), "application/json");
  EXPECT_TRUE(result) << "no reply from " << target;
  if (!result) return Value::object();
  if (status) *status = result->status;
  std::optional<Value> reply = platform::parseJson(result->body);
  EXPECT_TRUE(reply) << target << " gave " << result->body;
  return reply.value_or(Value::object());
}

Value ServerFixture::loginParams(const std::string& name, const std::string& password) {
  return {{"z", name}, {"b", password}, {"c", "3"}, {"d", kGameId}, {"e", kDevice},
          {"f", kChannel}, {"x", kAppId}, {"vs", "1.0.0"}};
}

Value ServerFixture::login(const std::string& name, const std::string& password) {
  return call("login/dologin", loginParams(name, password));
}

Value ServerFixture::registerAccount(const std::string& name, const std::string& password) {
  return call("login/register", {{"z", name}, {"b", password}, {"c", "3"}, {"d", kGameId},
                                 {"e", kDevice}, {"f", kChannel}, {"x", kAppId}, {"h", "17.0"}});
}

std::string ServerFixture::smsCode(const std::string& phone) {
  std::lock_guard lock(mutex_);
  // Searches from the newest line back. "SMS code " is 9 characters long, so the 6 characters from
  // offset 9 are the code. The spaces around the phone keep it from matching part of a longer
  // number.
  for (auto line = console_.rbegin(); line != console_.rend(); ++line) {
    // "SMS code 123456 for 13800138000 (register)"
    if (line->find(" for " + phone + " ") != std::string::npos) return line->substr(9, 6);
  }
  return {};
}

std::vector<std::string> ServerFixture::requestLog() {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::string ServerFixture::base64(std::string_view bytes) {
  return platform::Base64::encode(bytes, platform::Base64::Lines::unbroken);
}

std::string ServerFixture::seedAppKey() {
  std::ifstream in(DemoSeed::defaultFile());
  std::stringstream text;
  text << in.rdbuf();
  std::optional<Value> seed = platform::parseJson(text.str());
  return seed ? platform::textValue((*seed)["games"][0]["app_key"]).value_or("") : "";
}

}  // namespace keltar::devserver::testing
