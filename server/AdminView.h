#pragma once
// The admin page's building blocks: the frame of a section (navigation, the operator's clock,
// the message of the last change), tables with Chinese headings, readable dates in the
// operator's zone, long texts cut with the whole text on hover, and forms that carry the admin
// token. Everything shown that is not the page's own markup is escaped.
#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace keltar::devserver {

struct AdminTable {
  std::vector<std::string> columns;  // the columns shown, in order; empty: every column
  std::string key;                   // the column that names a row (its anchor and highlight)
  std::string changed;               // the key of the row to highlight
  std::function<std::string(const platform::Value& row)> actions;  // a last cell of buttons
  bool details = false;              // a detail view with every column of the row
};

class AdminView {
 public:
  AdminView(std::string token, int utcOffsetSeconds) : token_(std::move(token)), utcOffset_(utcOffsetSeconds) {}

  // "/admin/accounts" with the token (and the query) added.
  std::string href(const std::string& path, const std::string& query = "") const;
  // A form posting to /admin/form/ACTION/TARGET with the token.
  std::string form(const std::string& action, const std::string& target, const std::string& fields,
                   const std::string& button, const std::string& cssClass = "inline") const;
  // A labelled input of a form.
  static std::string field(const std::string& label, const std::string& name, const std::string& value = "",
                           const std::string& attributes = "");
  std::string table(const platform::Value& rows, const AdminTable& options) const;
  // A value as shown in a cell: dates readable, texts cut with the whole text on hover.
  std::string cell(const std::string& column, const platform::Value& value) const;
  std::string time(std::int64_t seconds) const;         // "2026-03-10 12:00"
  std::string timeOfDay(std::int64_t seconds) const;    // "12:00:05"
  // The whole page of a section: `section` is its path segment ("accounts"), `clock` the bar of
  // the operator's clock, `message` the outcome of the last change.
  std::string page(const std::string& section, const std::string& body, const std::string& clock,
                   const std::string& message, const std::string& head = "") const;
  const std::string& token() const { return token_; }

  // The Chinese heading of a column.
  static std::string label(const std::string& column);

 private:
  std::string token_;
  int utcOffset_;
};

}  // namespace keltar::devserver
