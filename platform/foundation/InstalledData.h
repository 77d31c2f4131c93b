#pragma once
// Where the SDK's installed data lies: "share/keltar" of the prefix it was installed into (the
// SDK bundle VQSDK.bundle, the store simulation's StoreSimulation.plist, the emulator's seed).
//
// It is found relative to where the code runs from, never through a path compiled in: beside the
// shared library holding this code, else beside the executable, each looked up from its folder's
// parent upwards for a few levels (P/bin/tool finds P/share/keltar; a build tree stages the same
// layout at its root, so its programs and tests find it too).
#include <filesystem>
#include <optional>

namespace platform {

// The folder, or nothing when no "share/keltar" lies near the library or the executable.
std::optional<std::filesystem::path> installedDataDirectory();

// `name` inside the installed data folder; a bare relative `name` when there is none, so that a
// read fails with a message naming what was looked for.
std::filesystem::path installedDataFile(const std::filesystem::path& name);

}  // namespace platform
