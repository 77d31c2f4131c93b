#pragma once
// The demo game and accounts of the operator emulator's seed, for the tests of the emulator and
// of the SDK against it.

namespace keltar::testing {

inline constexpr const char* kAppId = "1";
inline constexpr const char* kGameId = "1001";
inline constexpr const char* kChannel = "1";
inline constexpr const char* kBundleId = "com.keltar.demo";
inline constexpr const char* kAdult = "keltar_adult";
inline constexpr const char* kAdultPassword = "adult2026";
inline constexpr const char* kAdultPhone = "13800138000";
inline constexpr const char* kMinor = "keltar_minor";
inline constexpr const char* kMinorPassword = "minor2026";

}  // namespace keltar::testing
