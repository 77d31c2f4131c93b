#pragma once
// Server-rendered HTML: escaping and the common page frame. Everything a page shows that is not
// its own markup goes through escape().
#include <string>
#include <string_view>

namespace keltar::devserver {

// The text with &, <, >, " and ' as character references.
std::string escape(std::string_view text);
// A whole page: title, a viewport for phones, a small style sheet, the body markup.
std::string htmlPage(std::string_view title, std::string_view body);
// <input type="hidden"> for a name and value.
std::string hiddenField(std::string_view name, std::string_view value);
// The value with every byte outside the unreserved set percent-encoded (for links).
std::string urlEncode(std::string_view text);

}  // namespace keltar::devserver
