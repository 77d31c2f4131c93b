#pragma once
// A bound on what a compressed request body may inflate to, checked before it is decoded: a
// small body can inflate a thousandfold.
#include <cstddef>
#include <string_view>

namespace keltar::devserver {

// The most a request body of the SDK's format inflates to; its requests are a few hundred bytes.
inline constexpr std::size_t kMaxInflatedRequest = 64 * 1024;

// True when the gzip (or zlib) stream inflates to at most `limit` bytes; a stream that does not
// inflate is left for the decoder to refuse. Inflates into a small buffer it reuses, so checking
// costs no memory whatever the stream claims.
bool inflatesWithin(std::string_view compressed, std::size_t limit);

}  // namespace keltar::devserver
