#include "tools/keltar-codec/CodecTool.h"

#include <iostream>
#include <iterator>
#include <optional>

#include "platform/foundation/Value.h"
#include "sdk/protocol/DecodeGzipBase64.h"
#include "sdk/protocol/SDKSettings.h"

namespace keltar::tools {
namespace {

constexpr int kDone = 0;
constexpr int kBadInput = 1;
constexpr int kUsage = 2;

constexpr const char* kUsageText =
    "Usage: keltar-codec [--settings FILE] encode|decode\n"
    "\n"
    "  encode           read a JSON object on standard input, write the request body\n"
    "                   (gzip of the scrambled number list) on standard output\n"
    "  decode           read a body on standard input (a request or a reply; gzip or zlib;\n"
    "                   line breaks in its Base64 accepted), write its JSON, pretty-printed\n"
    "  --settings FILE  the settings property list whose BODY_KEY_TABLE is used\n"
    "                   (default: share/keltar/VQSDK.bundle/VQSDKSettings.plist beside the program)\n"
    "  --help           show this text\n";

struct Options {
  std::string command;
  std::string settingsFile = SDKSettings::defaultSettingsFile().string();
  bool help = false;
};

std::optional<Options> parseArguments(const std::vector<std::string>& arguments, std::ostream& err) {
  Options options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      // Parsing goes on after this, so a bad argument next to --help still ends in a usage error.
      options.help = true;
    } else if (argument == "--settings" && i + 1 < arguments.size()) {
      // The increment steps over the file name, so it is not taken for a command. A trailing
      // --settings has no name to take and is reported as unexpected; if repeated, the last one
      // wins.
      options.settingsFile = arguments[++i];
    } else if ((argument == "encode" || argument == "decode") && options.command.empty()) {
      // Accepted once: in "encode decode" the second word falls through to the error.
      options.command = argument;
    } else {
      err << "keltar-codec: unexpected argument \"" << argument << "\"\n";
      return std::nullopt;
    }
  }
  if (options.command.empty() && !options.help) {
    err << "keltar-codec: say encode or decode\n";
    return std::nullopt;
  }
  return options;
}

std::string readAll(std::istream& in) { return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}; }

int encode(const KeyTable& table, std::istream& in, std::ostream& out, std::ostream& err) {
  std::string error;
  const auto params = platform::parseJson(readAll(in), &error);
  if (!params || !params->is_object()) {
    err << "keltar-codec: the input is not a JSON object" << (error.empty() ? "" : ": " + error) << "\n";
    return kBadInput;
  }
  const auto body = DecodeGzipBase64::codingJSON(*params, table);
  if (!body) {
    err << "keltar-codec: the object cannot be encoded\n";
    return kBadInput;
  }
  // Written by size because gzip data can hold zero bytes; no newline is added, as it would become
  // part of the body.
  out.write(body->data(), static_cast<std::streamsize>(body->size()));
  return kDone;
}

int decode(const KeyTable& table, std::istream& in, std::ostream& out, std::ostream& err) {
  const auto value = DecodeGzipBase64::decodeRequest(readAll(in), table);
  if (!value) {
    err << "keltar-codec: the input is not a body of the scrambled format (or its key table differs)\n";
    return kBadInput;
  }
  // The replace handler puts U+FFFD in place of invalid UTF-8, where the default handler would
  // throw.
  out << value->dump(2, ' ', false, platform::Value::error_handler_t::replace) << "\n";
  return kDone;
}

}  // namespace

int CodecTool::run(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out, std::ostream& err) {
  const auto options = parseArguments(arguments, err);
  if (!options) {
    err << kUsageText;
    return kUsage;
  }
  if (options->help) {
    out << kUsageText;
    return kDone;
  }
  std::string error;
  const auto settings = SettingsValues::fromFile(options->settingsFile, &error);
  if (!settings) {
    err << "keltar-codec: unusable settings file: " << error << "\n";
    return kUsage;
  }
  const KeyTable& table = settings->bodyKeyTable;
  // The command is one of the two words here: parseArguments lets it stay empty only with --help,
  // which has already returned.
  return options->command == "encode" ? encode(table, in, out, err) : decode(table, in, out, err);
}

}  // namespace keltar::tools
