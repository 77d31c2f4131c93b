#include "host/SmsInbox.h"

#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpSession.h"

namespace demo {

namespace {

constexpr double kLookInterval = 0.25;
constexpr double kRequestTimeout = 10;
constexpr const char* kApiSuffix = "sdkapicoupon/";

struct Sms {
  std::int64_t id = 0;
  std::string phone;
  std::string code;
};

// The admin API lies at the server's root, which a configured API address ends below.
std::string listURL(std::string server) {
  if (!server.empty() && server.back() != '/') server += '/';
  if (server.ends_with(kApiSuffix)) server.resize(server.size() - std::string_view(kApiSuffix).size());
  return server + "admin/api/sms";
}

}  // namespace

struct SmsInbox::State {
  platform::HttpRequest request;
  std::vector<Sms> list;  // newest first
  std::optional<std::int64_t> baseline;  // the newest id at the first reply
  std::optional<std::string> failure;
  bool busy = false;  // a request in flight or a look planned

  void received(const platform::HttpResponse& response) {
    busy = false;
    if (response.error) return fail("the server cannot be reached: " + response.error->description);
    if (response.status == 401 || response.status == 403) {
      return fail("the server's admin API wants its token (--admin-token TOKEN)");
    }
    auto body = platform::parseJson(response.body);
    const platform::Value* rows = body ? platform::member(*body, "rows") : nullptr;
    if (response.status != 200 || !rows || !rows->is_array()) {
      return fail("the server has no admin API listing SMS codes (HTTP " + std::to_string(response.status) + ")");
    }
    failure.reset();
    list.clear();
    for (const platform::Value& row : *rows) {
      list.push_back({platform::intValue(platform::member(row, "id")),
                      platform::textValue(platform::member(row, "phone")).value_or(""),
                      platform::textValue(platform::member(row, "code")).value_or("")});
    }
    if (!baseline) baseline = list.empty() ? 0 : list.front().id;
  }
  void fail(std::string why) {
    failure = std::move(why);
    if (!baseline) baseline = 0;
  }
};

SmsInbox::SmsInbox(std::string server, std::string adminToken) : state_(std::make_shared<State>()) {
  state_->request.url = listURL(std::move(server));
  state_->request.timeout = kRequestTimeout;
  if (!adminToken.empty()) state_->request.headers.emplace_back("X-Admin-Token", adminToken);
}

SmsInbox::~SmsInbox() = default;

void SmsInbox::look() {
  if (state_->busy) return;
  state_->busy = true;
  std::weak_ptr<State> weak = state_;
  auto send = [weak] {
    auto state = weak.lock();
    if (!state) return;
    platform::HttpSession::shared().send(state->request, [weak](platform::HttpResponse response) {
      if (auto alive = weak.lock()) alive->received(response);
    });
  };
  if (!ready()) return send();
  platform::RunLoop::main().postAfter(kLookInterval, send);
}

bool SmsInbox::ready() const { return state_->baseline.has_value(); }

std::optional<std::string> SmsInbox::failure() const { return state_->failure; }

std::optional<std::string> SmsInbox::take(const std::string& phone) {
  if (!state_->baseline) return std::nullopt;
  auto taken = taken_.find(phone);
  const std::int64_t after = taken == taken_.end() ? *state_->baseline : taken->second;
  for (const Sms& sms : state_->list) {
    if (sms.id <= after) break;
    if (sms.phone != phone) continue;
    taken_[phone] = sms.id;
    return sms.code;
  }
  return std::nullopt;
}

}  // namespace demo
