#include "sdk/protocol/EndpointTable.h"

#include <array>

#include "sdk/protocol/SDKSettings.h"

namespace keltar {
namespace {

using T = EndpointTable;

// The constant entries in table order; the settings entries are empty here.
constexpr std::array<std::string_view, EndpointTable::count> constants = {
    T::sdkVersion, "", T::oneRegister, T::login,
    T::accountRegister, T::phoneRegister, T::registerCode, T::idCheck,
    T::notice, T::setRole, T::logout, T::playTime,
    T::userProfile, T::activityList, T::serverList, T::giftList,
    T::giftClaim, T::customerServicePage, T::passwordReset, T::passwordResetCode,
    T::message, T::messageList, T::payOrder, T::payResult,
    T::agreementPage, "", "",
};

template <class Field>
std::string setting(Field field) {
  const SettingsValues* values = SDKSettings::shared().values();
  return values ? values->*field : std::string();
}

}  // namespace

std::string EndpointTable::entry(std::size_t index) {
  switch (index) {
    case apiBaseURLIndex:
      return apiBaseURL();
    case userPageURLIndex:
      return userPageURL();
    case forgotPageURLIndex:
      return forgotPageURL();
    default:
      return index < count ? std::string(constants[index]) : std::string();
  }
}

std::string EndpointTable::apiBaseURL() { return setting(&SettingsValues::apiBaseURL); }

std::string EndpointTable::userPageURL() { return setting(&SettingsValues::userPageURL); }

std::string EndpointTable::forgotPageURL() { return setting(&SettingsValues::forgotPageURL); }

std::string EndpointTable::url(std::string_view path) { return apiBaseURL() + std::string(path); }

}  // namespace keltar
