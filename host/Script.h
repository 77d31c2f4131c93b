#pragma once
// The demo's scripts: a player's steps, one a line.
//
//   # a comment                       blank lines and lines starting with # are ignored
//   tap TARGET                        taps the target once a finger can reach it
//   type TARGET TEXT                  replaces the field's text by typing TEXT key by key
//   return TARGET                     the Return key of the field being edited
//   wait TARGET                       until the target is on screen
//   wait-text TARGET                  until the field or label shows some text
//   expect TEXT                       until something the game heard or the screen showed (a
//                                     callback, a toast, an alert, a URL opened outside the app)
//                                     contains TEXT after what the previous expect matched (later
//                                     on the same line counts), or the page in front shows TEXT
//   expect-not TEXT                   fails if TEXT is printed (after what the previous expect
//                                     matched) or shown on the page in front within a short watch
//   absent TARGET                     fails unless TARGET is gone within the wait and stays gone
//                                     for a short watch
//   store approve|cancel|fail|defer [SECONDS]
//                                     how the store's payment sheets answer until the next store
//                                     step; a deferred payment is approved after SECONDS (60 by
//                                     default)
//   pause SECONDS                     lets time pass
//   scroll-to TARGET                  drags the scroll view holding the target until a finger
//                                     can reach it
//   back                              taps the back arrow of the screen in front
//
// TARGET is "#identifier" (a view's accessibility identifier) or a text the player reads: a
// button's title, a label's text or a field's placeholder; the front-most one shown is meant.
// "@floating-button" is the SDK's floating assistant button, which has no identifier of its own.
// "A|B" is the first of the alternatives that a finger can reach (not covered), else the first
// shown (a gift's "领取", or "复制" once claimed). On a web page shown in front, a text TARGET
// is a link's text or a submit button's (tap), a form field's name (type) or text on the page
// (wait, absent). In a typed TEXT, "{sms:PHONE}" is the newest SMS code the server sent to PHONE.
// Words are separated by spaces; "double quotes" keep spaces in one word.
// A step prefixed by "?" belongs to the login window: it is skipped when the game is logged in
// already or becomes logged in while the step waits (a launch that logs in automatically).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace demo {

enum class StepKind { tap, type, pressReturn, wait, waitText, expect, expectNot, absent, store, pause, scrollTo, back };

// The target that names the SDK's floating assistant button.
inline constexpr const char* kFloatingButtonTarget = "@floating-button";

// The alternatives of a target ("A|B"); one for a target without "|".
std::vector<std::string> alternatives(const std::string& target);

// A typed text's pieces: plain text, or the phone of an "{sms:PHONE}" placeholder.
struct TextPiece {
  std::string text;
  bool smsCode = false;  // `text` is the phone whose newest code goes here
};
// Nothing, with the reason in `error`, for a placeholder that is not closed or names no phone.
std::optional<std::vector<TextPiece>> textPieces(const std::string& text, std::string* error);

struct ScriptStep {
  int line = 0;
  bool loginWindowOnly = false;  // "?"
  StepKind kind = StepKind::tap;
  std::vector<std::string> words;  // the arguments
  std::string source;              // the line as written, without the comment marker
};

// The steps of a script text; nothing, with "line N: reason" in `error`, at the first bad line.
std::optional<std::vector<ScriptStep>> parseScript(const std::string& text, std::string* error);
// The same for a file ("FILE: line N: reason", or why it cannot be read).
std::optional<std::vector<ScriptStep>> loadScript(const std::filesystem::path& file, std::string* error);

// Splits a line into words; "double quotes" keep spaces and \" a quote. Nothing for an
// unterminated quote.
std::optional<std::vector<std::string>> splitWords(const std::string& line);

}  // namespace demo
