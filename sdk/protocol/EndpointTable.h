#pragma once
// The endpoint table: every address the SDK uses, in one fixed, ordered table of 27 entries;
// the operator emulator serves its routes from the same paths. Entries 1, 25 and 26 are settings
// (SDKSettings: the API base URL, the user page URL, the forgot-password page URL); the others
// are constants. A request address is the API base URL followed directly by a path entry.
#include <cstddef>
#include <string>
#include <string_view>

namespace keltar {

class EndpointTable {
 public:
  static constexpr std::size_t count = 27;

  static constexpr std::size_t versionIndex = 0;
  static constexpr std::size_t apiBaseURLIndex = 1;
  static constexpr std::size_t userPageURLIndex = 25;
  static constexpr std::size_t forgotPageURLIndex = 26;

  // Entry 0: the SDK version text shown in the user center.
  static constexpr std::string_view sdkVersion = "V1.0";

  // Entries 2-24: the paths, appended to the API base URL.
  static constexpr std::string_view oneRegister = "login/oneRegister";          // 2
  static constexpr std::string_view login = "login/dologin";                    // 3
  static constexpr std::string_view accountRegister = "login/register";         // 4
  static constexpr std::string_view phoneRegister = "login/phoneRegister";      // 5
  static constexpr std::string_view registerCode = "login/yzm";                 // 6
  static constexpr std::string_view idCheck = "login/idcheck";                  // 7
  static constexpr std::string_view notice = "Sdkmsg/getmsg";                   // 8
  static constexpr std::string_view setRole = "User/setRole";                   // 9
  static constexpr std::string_view logout = "login/logout";                    // 10
  static constexpr std::string_view playTime = "login/setTime";                 // 11
  static constexpr std::string_view userProfile = "Home/index";                 // 12
  static constexpr std::string_view activityList = "News/lists";                // 13
  static constexpr std::string_view serverList = "Server/lists";                // 14
  static constexpr std::string_view giftList = "Card/lists";                    // 15
  static constexpr std::string_view giftClaim = "Card/receive";                 // 16
  static constexpr std::string_view customerServicePage = "Servicesdk/index";   // 17
  static constexpr std::string_view passwordReset = "Sdkhome/forgetpassword";   // 18
  static constexpr std::string_view passwordResetCode = "Sdkhome/yzm";          // 19
  static constexpr std::string_view message = "Mynews/news";                    // 20
  static constexpr std::string_view messageList = "Mynews/listnews";            // 21
  static constexpr std::string_view payOrder = "Appstore/index";                // 22
  static constexpr std::string_view payResult = "Appstore/result";              // 23
  static constexpr std::string_view agreementPage = "Agreement/xieyi";          // 24

  // Entry `index` of the table; a setting that is not available (no settings file) and an index
  // beyond the table give the empty text.
  static std::string entry(std::size_t index);

  // The three settings entries.
  static std::string apiBaseURL();
  static std::string userPageURL();
  static std::string forgotPageURL();

  // The API base URL followed directly by `path` (no separator added).
  static std::string url(std::string_view path);
};

}  // namespace keltar
