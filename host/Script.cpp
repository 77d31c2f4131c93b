/*
 * Turns script text into a list of checked steps. loadScript() reads a file and parseScript() goes
 * through its lines; parseLine() splits each into words, looks up the verb and checks the word
 * count, then what the words say. The first bad line rejects the whole script, so mistakes in form
 * show before a step is run. Reasons travel up through the error strings, each level putting its
 * line number or file name in front.
 */
#include "host/Script.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace demo {

namespace {

constexpr const char* kSmsPlaceholder = "{sms:";
constexpr std::size_t kLongestPhone = 20;

// A step takes at least `arguments` words and at most `arguments` + `optional`, the verb itself
// not counted. "store" has 1 and 1, so it takes one or two.
struct Verb {
  StepKind kind;
  std::size_t arguments;
  std::size_t optional = 0;  // more words it may take
};

const std::map<std::string, Verb>& verbs() {
  static const std::map<std::string, Verb> table = {
      {"tap", {StepKind::tap, 1}},       {"type", {StepKind::type, 2}},
      {"return", {StepKind::pressReturn, 1}}, {"wait", {StepKind::wait, 1}},
      {"wait-text", {StepKind::waitText, 1}}, {"expect", {StepKind::expect, 1}},
      {"expect-not", {StepKind::expectNot, 1}}, {"absent", {StepKind::absent, 1}},
      {"store", {StepKind::store, 1, 1}}, {"pause", {StepKind::pause, 1}},
      {"scroll-to", {StepKind::scrollTo, 1}}, {"back", {StepKind::back, 0}},
  };
  return table;
}

// Lists the kinds without a target, so a newly added kind has its first word checked as a target
// unless it is named here.
bool takesTarget(StepKind kind) {
  return kind != StepKind::expect && kind != StepKind::expectNot && kind != StepKind::store &&
         kind != StepKind::pause && kind != StepKind::back;
}

std::string wordCount(std::size_t n) { return std::to_string(n) + (n == 1 ? " word" : " words"); }

bool isStoreAnswer(const std::string& word) {
  return word == "approve" || word == "cancel" || word == "fail" || word == "defer";
}

// The number must fill the whole word: "1.5" passes, "2s" does not. Infinity and NaN fail the
// range test.
bool isDuration(const std::string& word) {
  char* end = nullptr;
  const double seconds = std::strtod(word.c_str(), &end);
  return !word.empty() && end && *end == '\0' && seconds >= 0 && seconds <= 3600;
}

std::string trim(const std::string& text) {
  // Removing "\r" as well lets scripts with Windows line ends parse the same way.
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Reads words[0] unchecked, which holds because parseLine() has checked the word count by then.
bool checkStore(const ScriptStep& step, std::string& error) {
  if (!isStoreAnswer(step.words[0])) {
    error = "the store answers approve, cancel, fail or defer, not \"" + step.words[0] + "\"";
    return false;
  }
  if (step.words.size() > 1 && step.words[0] != "defer") {
    error = "only \"store defer\" takes a number of seconds";
    return false;
  }
  if (step.words.size() > 1 && !isDuration(step.words[1])) {
    error = "a deferral is a number of seconds from 0 to 3600, not \"" + step.words[1] + "\"";
    return false;
  }
  return true;
}

bool checkTarget(const std::string& target, std::string& error) {
  // One bad alternative refuses the whole target: "a||b" fails for its empty middle part.
  for (const std::string& one : alternatives(target)) {
    if (one.empty() || one == "#") {
      error = "an empty target";
      return false;
    }
    // "@" is reserved for built-in targets, so a misspelt one is reported instead of being
    // searched for as text.
    if (one[0] == '@' && one != kFloatingButtonTarget) {
      error = "unknown target \"" + one + "\" (" + kFloatingButtonTarget + " is the floating button)";
      return false;
    }
  }
  return true;
}

// What each kind of step requires of its words.
bool checkArguments(const ScriptStep& step, std::string& error) {
  if (step.kind == StepKind::store) return checkStore(step, error);
  if (step.kind == StepKind::pause && !isDuration(step.words[0])) {
    error = "a pause is a number of seconds from 0 to 3600, not \"" + step.words[0] + "\"";
    return false;
  }
  // The pieces are thrown away; the call only brings a malformed placeholder to light while
  // parsing. The step's target is still checked below.
  if (step.kind == StepKind::type && !textPieces(step.words[1], &error)) return false;
  if (takesTarget(step.kind)) return checkTarget(step.words[0], error);
  // Reached by the kinds that take no target; "back" has no words at all, hence the first test.
  if (!step.words.empty() && step.words[0].empty()) {
    error = "an empty text";
    return false;
  }
  return true;
}

// One non-blank, non-comment line; the reason in `error` when it is no step.
std::optional<ScriptStep> parseLine(const std::string& text, int line, std::string* error) {
  ScriptStep step;
  step.line = line;
  std::string rest = text;
  // The caller passes no empty line, so rest[0] exists. The mark may stand apart from the verb, as
  // in "? tap OK", and stays in `source`.
  if (rest[0] == '?') {
    step.loginWindowOnly = true;
    rest = trim(rest.substr(1));
  }
  step.source = text;
  auto words = splitWords(rest);
  if (!words) {
    *error = "a quote is not closed";
    return std::nullopt;
  }
  // Only a lone "?" gets here, since even a pair of quotes with nothing inside makes one word.
  if (words->empty()) {
    *error = "\"?\" without a step";
    return std::nullopt;
  }
  auto verb = verbs().find(words->front());
  if (verb == verbs().end()) {
    *error = "unknown step \"" + words->front() + "\"";
    return std::nullopt;
  }
  step.kind = verb->second.kind;
  step.words.assign(words->begin() + 1, words->end());
  const Verb& v = verb->second;
  // "store defer 5" leaves 2 words, within 1 to 2. An unquoted "tap Log in" also leaves 2, but
  // "tap" takes 1, so it is refused with the hint about quotes.
  if (step.words.size() < v.arguments || step.words.size() > v.arguments + v.optional) {
    const std::string takes = v.optional ? std::to_string(v.arguments) + " or " + wordCount(v.arguments + v.optional)
                                         : wordCount(v.arguments);
    *error = "\"" + verb->first + "\" takes " + takes + ", " + std::to_string(step.words.size()) +
             " given (quote a text with spaces)";
    return std::nullopt;
  }
  if (!checkArguments(step, *error)) return std::nullopt;
  return step;
}

}  // namespace

// Splits at each bar and keeps empty parts: "a|b" gives "a" and "b", "a|" gives "a" and an empty
// string. The result has at least one entry, even for an empty target.
std::vector<std::string> alternatives(const std::string& target) {
  std::vector<std::string> out;
  for (std::size_t from = 0;;) {
    const std::size_t bar = target.find('|', from);
    out.push_back(target.substr(from, bar == std::string::npos ? bar : bar - from));
    if (bar == std::string::npos) return out;
    from = bar + 1;
  }
}

// Splits a text into literal pieces (false) and phone numbers standing for a code (true). In "code
// {sms:138}!" the mark is found at 5, the digits start at 10 and the brace is at 13, giving "code
// ", then 138, then "!" from 14 on. `error` may be null.
std::optional<std::vector<TextPiece>> textPieces(const std::string& text, std::string* error) {
  std::vector<TextPiece> pieces;
  std::size_t from = 0;
  for (std::size_t at = text.find(kSmsPlaceholder); at != std::string::npos; at = text.find(kSmsPlaceholder, from)) {
    const std::size_t phoneStart = at + std::string_view(kSmsPlaceholder).size();
    const std::size_t close = text.find('}', phoneStart);
    // A missing brace gives an empty phone, so the digit test below refuses both faults with one
    // message.
    const std::string phone = close == std::string::npos ? "" : text.substr(phoneStart, close - phoneStart);
    const bool digits = !phone.empty() && phone.size() <= kLongestPhone &&
                        phone.find_first_not_of("0123456789") == std::string::npos;
    if (!digits) {
      if (error) *error = "\"{sms:PHONE}\" needs the phone's digits and a closing \"}\"";
      return std::nullopt;
    }
    if (at > from) pieces.push_back({text.substr(from, at - from), false});
    pieces.push_back({phone, true});
    from = close + 1;
  }
  // An empty text still gives one empty literal, so callers get at least one piece.
  if (from < text.size() || pieces.empty()) pieces.push_back({text.substr(from), false});
  return pieces;
}

// Quotes may open in mid-word: ab"c d"e is the single word "abc de". Nothing is returned when a
// quote stays open.
std::optional<std::vector<std::string>> splitWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // Only a backslash before a quote is an escape; any other backslash is kept as it is.
      if (c == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
        word += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        word += c;
      }
    } else if (c == '"') {
      // Setting `inWord` here makes an empty pair of quotes count as an empty word.
      quoted = inWord = true;
    } else if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(std::move(word));
      // A moved-from string has no definite content, so it is cleared before the next word.
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (quoted) return std::nullopt;
  if (inWord) words.push_back(std::move(word));
  return words;
}

std::optional<std::vector<ScriptStep>> parseScript(const std::string& text, std::string* error) {
  std::vector<ScriptStep> steps;
  std::istringstream lines(text);
  std::string raw;
  int number = 0;
  while (std::getline(lines, raw)) {
    // Blank and comment lines are counted too, so the number in an error matches the file.
    ++number;
    const std::string line = trim(raw);
    // "#" starts a comment only at the start of a line; in "tap #name" it belongs to the target.
    if (line.empty() || line[0] == '#') continue;
    std::string why;
    auto step = parseLine(line, number, &why);
    if (!step) {
      if (error) *error = "line " + std::to_string(number) + ": " + why;
      return std::nullopt;
    }
    steps.push_back(std::move(*step));
  }
  return steps;
}

std::optional<std::vector<ScriptStep>> loadScript(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string why;
  auto steps = parseScript(text.str(), &why);
  if (!steps && error) *error = file.string() + ": " + why;
  return steps;
}

}  // namespace demo
