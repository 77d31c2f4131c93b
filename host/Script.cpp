/*
 * Turns script text into checked steps, so that a malformed line is refused before anything is
 * played. Text passes through line splitting, trimming, word splitting and a verb table to become
 * ScriptStep records. Parsing is all or nothing: the first bad line discards the steps gathered so
 * far. The reason for a failure grows on its way out, as parseLine gives the cause, parseScript
 * adds the line number and loadScript the file name.
 */
#include "host/Script.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace demo {

namespace {

struct Verb {
  StepKind kind;
  // The exact number of words after the verb, neither a minimum nor a maximum.
  std::size_t arguments;
};

const std::map<std::string, Verb>& verbs() {
  static const std::map<std::string, Verb> table = {
      {"tap", {StepKind::tap, 1}},       {"type", {StepKind::type, 2}},
      {"return", {StepKind::pressReturn, 1}}, {"wait", {StepKind::wait, 1}},
      {"wait-text", {StepKind::waitText, 1}}, {"expect", {StepKind::expect, 1}},
      {"store", {StepKind::store, 1}},   {"pause", {StepKind::pause, 1}},
      {"scroll-to", {StepKind::scrollTo, 1}}, {"back", {StepKind::back, 0}},
  };
  return table;
}

// Decides where an unknown "@" name is an error: "tap @here" is refused, "expect @here" is plain
// text.
bool takesTarget(StepKind kind) {
  return kind != StepKind::expect && kind != StepKind::store && kind != StepKind::pause && kind != StepKind::back;
}

bool isStoreAnswer(const std::string& word) {
  return word == "approve" || word == "cancel" || word == "fail" || word == "defer";
}

bool isDuration(const std::string& word) {
  char* end = nullptr;
  const double seconds = std::strtod(word.c_str(), &end);
  // The whole word must be consumed: "1.5" passes, "1.5s" stops at the "s" and fails. "nan" fails
  // both comparisons.
  return !word.empty() && end && *end == '\0' && seconds >= 0 && seconds <= 3600;
}

std::string trim(const std::string& text) {
  // "\r" is included because loadScript reads in binary, which leaves it at the end of CRLF lines.
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// One non-blank, non-comment line; the reason in `error` when it is no step.
std::optional<ScriptStep> parseLine(const std::string& text, int line, std::string* error) {
  ScriptStep step;
  step.line = line;
  std::string rest = text;
  // Needs a non-empty text; parseScript has skipped blank lines by now.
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
  // Must precede the checks below, which read words[0] without testing that it exists.
  if (step.words.size() != verb->second.arguments) {
    *error = "\"" + verb->first + "\" takes " + std::to_string(verb->second.arguments) + " word(s), " +
             std::to_string(step.words.size()) + " given (quote a text with spaces)";
    return std::nullopt;
  }
  if (step.kind == StepKind::store && !isStoreAnswer(step.words[0])) {
    *error = "the store answers approve, cancel, fail or defer, not \"" + step.words[0] + "\"";
    return std::nullopt;
  }
  if (step.kind == StepKind::pause && !isDuration(step.words[0])) {
    *error = "a pause is a number of seconds from 0 to 3600, not \"" + step.words[0] + "\"";
    return std::nullopt;
  }
  // "back" has no arguments, so it leaves before words[0] is read.
  if (step.words.empty()) return step;
  const std::string& target = step.words[0];
  // Covers "expect" too, whose empty text would match any event. Only the first word is checked,
  // so typing "" into a field is allowed.
  if (target.empty() || target == "#") {
    *error = "an empty target";
    return std::nullopt;
  }
  if (takesTarget(step.kind) && target[0] == '@' && target != kFloatingButtonTarget) {
    *error = "unknown target \"" + target + "\" (" + kFloatingButtonTarget + " is the floating button)";
    return std::nullopt;
  }
  return step;
}

}  // namespace

std::optional<std::vector<std::string>> splitWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  // Set by an opening quote as well, so "" yields an empty word while a run of blanks yields none.
  bool inWord = false;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // Only a backslash right before a quote, inside quotes, is an escape; elsewhere it is kept
      // as written.
      if (c == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
        word += '"';
        ++i;
      } else if (c == '"') {
        // The word goes on after the closing quote: ab"c d"e is the single word "abc de".
        quoted = false;
      } else {
        word += c;
      }
    } else if (c == '"') {
      quoted = inWord = true;
    } else if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(std::move(word));
      // Moving from the string leaves its content unspecified, so it is cleared before reuse.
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
    // Blank and comment lines count too, so the number matches the script's own lines.
    ++number;
    const std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    // A local reason, since the caller's error may be null while parseLine writes through its
    // pointer unchecked.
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
  // An empty file yields an empty list of steps, not an error.
  text << in.rdbuf();
  std::string why;
  auto steps = parseScript(text.str(), &why);
  if (!steps && error) *error = file.string() + ": " + why;
  return steps;
}

}  // namespace demo
