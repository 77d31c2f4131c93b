#pragma once
// keltar-codec: turns a JSON object into a request body of the SDK's scrambled format and a body
// (request or reply) back into JSON, with the key table of a settings file.
#include <iosfwd>
#include <string>
#include <vector>

namespace keltar::tools {

class CodecTool {
 public:
  // Exit status: 0 done, 1 input that is not a JSON object (encode) or not a body (decode),
  // 2 a usage or settings error.
  static int run(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out, std::ostream& err);
};

}  // namespace keltar::tools
