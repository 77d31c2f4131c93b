#pragma once
// Which replies the response cache may keep, and for how long.
#include <optional>

#include "platform/net/HttpTypes.h"

namespace platform::cachePolicy {

// Seconds the reply stays fresh, counted from `now` (wall time), or nothing when it must not be
// stored: a status other than 200, "Cache-Control" with no-store, no-cache or private, or no
// positive lifetime from "max-age" (preferred) or "Expires" (against "Date", else `now`). An
// "Age" header shortens the lifetime.
std::optional<Seconds> freshnessLifetime(const HttpResponse& response, Seconds now);

}  // namespace platform::cachePolicy
