#pragma once
// What the two real-name forms share: the check of their two fields, the focus on Return and
// storing an accepted entry. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "sdk/net/LoginResult.h"
#include "sdk/net/rzResult.h"

namespace keltar::realname {

// True when the name and the identity number are both filled in; otherwise the message of the
// first empty one ("请输入姓名", then "请输入身份证号") shows over the form.
bool isOK(const std::shared_ptr<platform::View>& form, const platform::TextField* nameF,
          const platform::TextField* codeF);

// Return in `field`: it gives up the focus, and from the name field the focus moves on to the
// identity-number field.
bool textFieldShouldReturn(platform::TextField& field, const platform::TextField* nameF,
                           const std::shared_ptr<platform::TextField>& codeF);

// The verified state goes to ShareVale's isRz and, when there is one, into the login reply.
void storeResult(const rzResult& result, LoginResult* loginData);

// A refusal's message over the form; a refusal that brought no message shows "服务器错误", so the
// player always learns that the entry was not taken.
void showFailure(const std::optional<std::string>& message, const std::shared_ptr<platform::View>& form);

// Empties both fields.
void clear(platform::TextField* nameF, platform::TextField* codeF);

}  // namespace keltar::realname
