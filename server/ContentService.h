#pragma once
// The user center's content: profile, activities, open servers, gift packs and their claim,
// messages and their read mark. Replies carry status "a", message "b" and data "c"; the lists
// carry the paging keys the SDK reads ("now_page"/"total_page", for messages "nowpage" and
// "allnum", the latter a page count). Requests that name an account are answered only while it
// has a live session (Account::findSignedIn).
#include <cstdint>
#include <string>

#include "platform/foundation/Value.h"
#include "server/ServerContext.h"

namespace keltar::devserver {

class ContentService {
 public:
  static constexpr std::int64_t kPageSize = 10;

  explicit ContentService(ServerContext& context) : context_(context) {}
  platform::Value profile(const platform::Value& params, const std::string& base);     // "Home/index"
  platform::Value activities(const platform::Value& params, const std::string& base);  // "News/lists"
  platform::Value servers(const platform::Value& params);                              // "Server/lists"
  platform::Value gifts(const platform::Value& params);                                // "Card/lists"
  platform::Value claimGift(const platform::Value& params);                            // "Card/receive"
  platform::Value messages(const platform::Value& params, const std::string& base);    // "Mynews/listnews"
  platform::Value readMessage(const platform::Value& params, const std::string& base); // "Mynews/news"

  // The page of an activity or a message: its own link when it has one, else the emulator's page.
  static std::string activityLink(std::int64_t id, const std::string& url, const std::string& base);
  std::string messageLink(std::int64_t id, const std::string& url, const std::string& base) const;
  // The key in a message page's link, so that only the link's holder reads the message.
  std::string messageKey(std::int64_t id) const;

 private:
  ServerContext& context_;
};

}  // namespace keltar::devserver
