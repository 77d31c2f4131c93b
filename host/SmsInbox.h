#pragma once
// The SMS codes the operator server "sent", read from its admin API (GET admin/api/sms, with the
// admin token when the server asks for one), for a script's "{sms:PHONE}" placeholders. A phone's
// code is the newest one sent since the inbox first looked, or since the phone's previous code
// was taken, so a code left from an earlier run is never typed. Main thread; the list comes over
// the HTTP session, so the main loop is turned while waiting for it.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace demo {

class SmsInbox {
 public:
  // `server` is the server's base URL ("http://127.0.0.1:8420/"); an empty token sends none.
  SmsInbox(std::string server, std::string adminToken);
  ~SmsInbox();
  SmsInbox(const SmsInbox&) = delete;
  SmsInbox& operator=(const SmsInbox&) = delete;

  // Asks for the list now, unless a request is in flight or a next look is already planned;
  // after the first reply the next look waits a moment (a timer, so the loop does not give up).
  void look();
  // The first reply (or failure) has arrived.
  bool ready() const;
  // Why the list cannot be read (no admin API, a refused token, no connection); nothing while
  // it can.
  std::optional<std::string> failure() const;
  // The phone's code that is new since the last one taken, taken now; nothing while none came.
  std::optional<std::string> take(const std::string& phone);

 private:
  struct State;
  std::shared_ptr<State> state_;
  std::map<std::string, std::int64_t> taken_;  // the id of each phone's last code taken
};

}  // namespace demo
