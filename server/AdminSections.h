#pragma once
// The sections of the admin page, each rendered from the admin operations. `query` holds the
// page's query parameters as texts ("changed", "path", "account", ...).
#include <string>

#include "platform/foundation/Value.h"
#include "server/AdminOperations.h"
#include "server/AdminView.h"

namespace keltar::devserver {

struct AdminSection {
  AdminOperations& ops;
  const AdminView& view;
  const platform::Value& query;

  std::string param(const char* name) const;

  std::string overview() const;
  std::string games() const;
  std::string accounts() const;
  std::string content() const;
  std::string sms() const;
  std::string orders() const;
  std::string requests() const;
  std::string faults() const;
  std::string state() const;
  // The operator's clock and its buttons, for the page header; `back` is the section to return to.
  std::string clock(const std::string& back) const;
};

// The Chinese name of a content table's resource ("notices" -> "公告").
std::string contentName(const std::string& resource);

}  // namespace keltar::devserver
