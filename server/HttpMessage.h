#pragma once
// A request as the routes see it and the reply they fill in, independent of the socket layer.
// The accessors keep the names the routes were written against (get_header_value, has_param,
// ...). A reply also says how it is delivered, so a hook can delay it, dribble its body, or end
// the connection without it.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace keltar::devserver::http {

// Header names compare without regard to case.
struct CaseInsensitiveLess {
  bool operator()(const std::string& a, const std::string& b) const;
};
using Headers = std::multimap<std::string, std::string, CaseInsensitiveLess>;
using Params = std::multimap<std::string, std::string>;

struct Request {
  std::string method;
  std::string target;  // as sent: path and query
  std::string path;    // decoded, without the query
  Headers headers;
  std::string body;
  Params params;  // the query's and, for a form post, the body's fields
  std::vector<std::string> matches;  // the route pattern's groups; [0] is the whole path
  std::string remote_addr;
  int remote_port = 0;
  std::string local_addr;
  int local_port = 0;
  // For a request log: which connection, its nth request, and when it was read in full.
  std::uint64_t connectionId = 0;
  std::uint64_t sequence = 0;
  std::chrono::steady_clock::time_point received;

  bool has_header(const std::string& name) const;
  std::string get_header_value(const std::string& name) const;  // the first; "" when absent
  bool has_param(const std::string& name) const;
  std::string get_param_value(const std::string& name) const;  // the first; "" when absent
};

// How the core hands a reply to the client.
enum class Delivery {
  Normal,  // the reply
  Drop,    // the connection closed, nothing sent
  Reset,   // the connection reset (TCP RST), nothing sent
  Stall,   // nothing sent for `stall`, then the connection closed
};

struct SlowBody {
  std::chrono::milliseconds duration{0};  // the body spread over this long
  std::size_t pieceBytes = 0;             // in pieces of this size; 0: not slowed
};

struct Response {
  int status = 200;
  Headers headers;
  std::string body;

  Delivery delivery = Delivery::Normal;
  std::chrono::milliseconds delay{0};  // before anything is delivered
  std::chrono::milliseconds stall{0};
  SlowBody slowBody;
  // The Content-Length sent when it is not the body's size (a reply cut short); the connection
  // closes after the body.
  std::optional<std::size_t> declaredLength;

  void set_content(std::string content, const std::string& contentType);
  void set_header(const std::string& name, const std::string& value);  // replaces
  void set_redirect(const std::string& location, int redirectStatus = 302);
  std::string get_header_value(const std::string& name) const;
};

// "%41+b" -> "A b" (a "+" is a space in a query or form); an invalid escape stays as it is.
std::string decodeUrlComponent(const std::string& text, bool plusIsSpace);
// Adds the fields of "a=1&b=2" to `params`.
void parseQuery(const std::string& query, Params& params);

}  // namespace keltar::devserver::http
