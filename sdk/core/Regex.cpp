#include "sdk/core/Regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>

#include "platform/foundation/Log.h"

namespace keltar {

namespace {

pcre2_code* compile(std::string_view pattern, bool unicodeClasses) {
  std::unique_ptr<pcre2_compile_context, decltype(&pcre2_compile_context_free)> context(
      pcre2_compile_context_create(nullptr), &pcre2_compile_context_free);
  if (!context) return nullptr;
  pcre2_set_newline(context.get(), PCRE2_NEWLINE_ANY);
  std::uint32_t options = PCRE2_UTF | PCRE2_ANCHORED | PCRE2_ENDANCHORED;
  if (unicodeClasses) options |= PCRE2_UCP;
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   options, &error, &offset, context.get());
  if (!code) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(error, message, sizeof message);
    platform::log(platform::LogLevel::error, "Regex compile failed at " + std::to_string(offset) + ": " +
                  reinterpret_cast<const char*>(message));
    return nullptr;
  }
  // Without JIT support pcre2_match falls back to the interpreter.
  pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
  return code;
}

}  // namespace

Regex::Regex(std::string_view pattern, bool unicodeClasses) : code_(compile(pattern, unicodeClasses)) {}

Regex::~Regex() { pcre2_code_free(static_cast<pcre2_code*>(code_)); }

bool Regex::matchesWhole(std::string_view text) const {
  auto* code = static_cast<const pcre2_code*>(code_);
  if (!code) return false;
  std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
      pcre2_match_data_create_from_pattern(code, nullptr), &pcre2_match_data_free);
  if (!data) return false;
  // An empty view may have no storage; the engine wants a pointer even for no characters.
  const char* subject = text.empty() ? "" : text.data();
  const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject), text.size(), 0, 0,
                             data.get(), nullptr);
  // The match data has room for the pattern's groups, so a match gives 1 or more; no match, bad
  // UTF-8 and exceeded limits give negative codes.
  return rc > 0;
}

}  // namespace keltar
