/*
 * Turns the caller's C options into a checked struct of this library's size and then into the
 * SDK's own set-up options. readOptions starts from the defaults of initOptions, lays the caller's
 * bytes over them and tests the result. sdkOptions expects that checked result and copies its
 * texts; the hooks are not carried over.
 */
#include "sdk/capi/COptions.h"

#include <cstddef>

namespace keltar::capi {

namespace {

// A caller's options must reach at least the data directory, the last field the SDK requires.
constexpr std::size_t kMinimumOptions = offsetof(keltar_options, data_dir) + sizeof(const char*);

std::string text(const char* value) { return value ? value : ""; }

StoreAnswer storeAnswer(int32_t answer) {
  switch (answer) {
    case KELTAR_STORE_APPROVE: return StoreAnswer::approve;
    case KELTAR_STORE_CANCEL: return StoreAnswer::cancel;
    case KELTAR_STORE_FAIL: return StoreAnswer::fail;
    case KELTAR_STORE_DEFER: return StoreAnswer::defer;
    default: return StoreAnswer::ask;
  }
}

}  // namespace

void initOptions(keltar_options& options) {
  // Zeroing first makes every field without a default below null or 0.
  std::memset(&options, 0, sizeof options);
  options.struct_size = sizeof options;
  options.api_version = KELTAR_API_VERSION;
  options.surface_width = 750;
  options.surface_height = 1334;
  options.scale = 2;
  options.store_answer = KELTAR_STORE_ASK;
}

std::optional<keltar_options> readOptions(const keltar_options* given, std::string* why) {
  if (!given) {
    *why = "no options: fill a keltar_options with keltar_options_init";
    return std::nullopt;
  }
  keltar_options defaults;
  initOptions(defaults);
  // Tested before any other field is read, since a shorter struct may not contain them.
  if (given->struct_size < kMinimumOptions) {
    *why = "keltar_options.struct_size is " + std::to_string(given->struct_size) + ", too small for the required fields";
    return std::nullopt;
  }
  // Zero is refused along with newer versions; versions from 1 up to this library's pass.
  if (given->api_version == 0 || given->api_version > KELTAR_API_VERSION) {
    *why = "keltar_options.api_version " + std::to_string(given->api_version) + " is not supported (this library: " +
           std::to_string(KELTAR_API_VERSION) + ")";
    return std::nullopt;
  }
  keltar_options out = defaults;
  // Copies the shorter of both sizes. A struct 16 bytes shorter than ours leaves our last 16 bytes
  // at their defaults; the extra tail of a longer one is ignored. Inside the copied part a zero or
  // null replaces the default.
  std::memcpy(&out, given, std::min<std::size_t>(given->struct_size, sizeof out));
  // The copy brought in the caller's size, so ours is put back.
  out.struct_size = sizeof out;
  // Writing the scale test as !(scale > 0) also refuses NaN, which scale <= 0 would let through.
  if (out.surface_width <= 0 || out.surface_height <= 0 || !(out.scale > 0)) {
    *why = "the surface needs a positive width, height and scale";
    return std::nullopt;
  }
  if (out.store_answer < KELTAR_STORE_ASK || out.store_answer > KELTAR_STORE_DEFER) {
    *why = "keltar_options.store_answer " + std::to_string(out.store_answer) + " is not a KELTAR_STORE_ value";
    return std::nullopt;
  }
  return out;
}

// Each text is copied into a string, with null becoming empty, so the result does not depend on
// the caller's buffers.
SDKOptions sdkOptions(const keltar_options& options) {
  SDKOptions out;
  out.appKey = text(options.app_key);
  out.gameId = text(options.game_id);
  out.appId = text(options.app_id);
  out.agent = text(options.agent);
  out.appVersion = text(options.app_version);
  out.bundleId = text(options.bundle_id);
  out.serverURL = text(options.server_url);
  out.apiBaseURL = text(options.api_base_url);
  out.userPageURL = text(options.user_page_url);
  out.forgotPageURL = text(options.forgot_page_url);
  out.dataDir = text(options.data_dir);
  out.resourcesDir = text(options.resources_dir);
  out.appBundle = text(options.app_bundle_dir);
  out.storeAnswer = storeAnswer(options.store_answer);
  return out;
}

}  // namespace keltar::capi
