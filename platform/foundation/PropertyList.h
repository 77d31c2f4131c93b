#pragma once
// Property lists (XML and binary) over libplist, mapped onto Value: dictionaries, arrays, texts,
// integers, reals, booleans, bytes (binary Value) and dates (read as seconds since 1970).
#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {

enum class PlistFormat { xml, binary };

// Reads XML or binary property-list bytes; nothing (and the description in `error`) on failure.
std::optional<Value> readPropertyList(const Bytes& bytes, std::string* error = nullptr);
std::optional<Value> readPropertyListFile(const std::string& path, std::string* error = nullptr);

// Writes v; a null anywhere in v cannot be stored and fails.
std::optional<Bytes> writePropertyList(const Value& v, PlistFormat format, std::string* error = nullptr);

// Writes `data` to `path` so that a crash leaves the old or the new file, never a torn one:
// temporary file, fsync, rename, fsync of the directory. Returns false on any failure.
// `mode` is the new file's permission bits. `beforeRename`, when set, runs once the temporary file
// is filled and synced, just before it replaces the file (tests kill the process there).
bool writeFileAtomically(const std::string& path, const Bytes& data, unsigned mode = 0644,
                         const std::function<void()>& beforeRename = {});
// Removes what writes of `path` killed before their rename left: its temporary files
// (".NAME.XXXXXX" beside it). Call it at start, before anything writes the file.
void removeStaleTemporaries(const std::string& path);

}  // namespace platform
