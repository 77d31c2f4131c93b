#pragma once
// The operator's clock as the admin page and API see it: where it stands, moving it by an offset
// or to a time, and the two moves a tester wants most (the next day, a minor's closed hours).
#include <string>

#include "platform/foundation/Value.h"
#include "server/AdminResult.h"
#include "server/ServerContext.h"

namespace keltar::devserver {

class AdminClock {
 public:
  explicit AdminClock(ServerContext& context) : context_(context) {}

  // {"now", "at" (ISO 8601 in the operator's zone), "offset_seconds", "real_now"}.
  AdminResult state() const;
  // {"offset_seconds": N} (0: real time) or {"at": "2027-01-03T21:30:00+08:00"}; gives the state.
  AdminResult set(const platform::Value& request);
  // Moves the clock on by one day.
  AdminResult nextDay();
  // Moves the clock to the next hour at which the game's minors' hours end (their first closed
  // hour); 400 when the game sets no hours.
  AdminResult intoClosedHours(const std::string& gameId);

 private:
  ServerContext& context_;
};

}  // namespace keltar::devserver
