#include "sdk/core/ShareVale.h"

#include <sys/utsname.h>

#include <cstddef>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UUID.h"
#include "sdk/core/VQKeyChain.h"

namespace keltar {

namespace {

constexpr const char* kLoginStyleKey = "VQ_LoginStyle";
constexpr const char* kUserNameKey = "VQ_username";
constexpr const char* kPassWordKey = "VQ_pwd";
constexpr const char* kNoticeIdKey = "VQ_noticeId";
constexpr const char* kPtbValueKey = "VQ_ptbValue";
constexpr const char* kSubUserNameKey = "VQ_subUserName";
constexpr const char* kIsRzKey = "VQ_isRz";
constexpr const char* kSidKey = "VQ_sid";
constexpr const char* kSuHomeCountKey = "VQ_suHomeCount";
constexpr const char* kSuGiftCountKey = "VQ_suGiftCount";
constexpr const char* kSuCouponCountKey = "VQ_suCouponCount";
constexpr const char* kIsNotAutoLoginKey = "VQ_isNotAutoLogin";
constexpr const char* kAccountListKey = "VQAccountAndPassword";
constexpr const char* kIapListKey = "VQIapAndOrderId";
constexpr const char* kDeviceIdKey = "com.keltarsdk.app.game";
constexpr std::size_t kMaxSavedAccounts = 4;

// The version text of the operating system we run on: the kernel release that uname reports
// (the platform's counterpart of the phone's system version).
std::optional<std::string> operatingSystemVersion() {
  struct utsname info {};
  // A failed call gives nothing rather than an empty text, so version() stays unfilled and asks
  // again on the next read.
  if (uname(&info) != 0) return std::nullopt;
  return std::string(info.release);
}

std::optional<platform::Value> toValue(const std::optional<std::string>& text) {
  // Absence has to survive the conversion, since the setters below take an absent value as the
  // order to remove the key.
  if (!text) return std::nullopt;
  return platform::Value(*text);
}

std::optional<platform::Value> asList(std::optional<platform::Value> stored) {
  // A stored value of another type counts as no list, so the save methods start a new one and the
  // delete methods do nothing.
  if (!stored || !stored->is_array()) return std::nullopt;
  return stored;
}

// Removes the first record whose `matchKey` entry is the text `match`; true when one was removed.
bool removeFirstMatch(platform::Value& list, const char* matchKey, const std::string& match) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    // A record without a text under `matchKey` compares as an empty optional, which differs from
    // any string, even from "".
    if (platform::textValue(platform::member(list[i], matchKey)) == match) {
      list.erase(i);
      // Stops here because the erase shifts the later records down; the lists hold one record per
      // match text, so one removal is enough.
      return true;
    }
  }
  return false;
}

// Puts `record` at the front, replacing the first record with the same match text, and keeps
// at most `cap` records (0: no limit).
void insertNewest(platform::Value& list, const char* matchKey, const std::string& match,
                  platform::Value record, std::size_t cap) {
  // Removing before inserting keeps an update from pushing out another record. With a cap of 4,
  // saving C into A, B, C, D gives C, A, B, D and nothing is lost; saving E gives E, A, B, C, D,
  // and the cut below drops D, the oldest.
  removeFirstMatch(list, matchKey, match);
  list.insert(list.begin(), std::move(record));
  if (cap > 0 && list.size() > cap) {
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(cap), list.end());
  }
}

}  // namespace

ShareVale& ShareVale::sharedInstance() {
  return platform::processSingleton<ShareVale>();
}

// --- In-memory fields filled on first read -----------------------------------------------------

ShareVale::Text ShareVale::appID() {
  // The test is for presence, not content: an empty text counts as filled and is kept. Setting the
  // field to absent makes the next read look it up again. The other lazy getters work the same
  // way.
  if (!appID_) appID_ = configValue("KELTAR_APPID");
  return appID_;
}

ShareVale::Text ShareVale::gameID() {
  if (!gameID_) gameID_ = configValue("KELTAR_GAMEID");
  return gameID_;
}

ShareVale::Text ShareVale::appKey() {
  if (!appKey_) appKey_ = configValue("KELTAR_APPKEY");
  return appKey_;
}

ShareVale::Text ShareVale::chanelid() {
  // Resolved once and kept, so a channel set through setChanelid() before the first read wins over
  // the bundle's.
  if (!chanelid_) chanelid_ = resolveChannel();
  return chanelid_;
}

ShareVale::Text ShareVale::phoneType() {
  if (!phoneType_) phoneType_ = "3";
  return phoneType_;
}

ShareVale::Text ShareVale::version() {
  if (!version_) version_ = operatingSystemVersion();
  return version_;
}

ShareVale::Text ShareVale::idfaStr() {
  // Keeps the id in memory, so the key store is not asked again on later reads.
  if (!idfaStr_) idfaStr_ = createUUID();
  return idfaStr_;
}

// --- Configuration and device ------------------------------------------------------------------

platform::Value ShareVale::getVQPlist() const {
  std::shared_ptr<platform::Bundle> bundle = platform::Bundle::main();
  if (bundle) {
    if (auto path = bundle->pathForResource("VQ.plist", "")) {
      std::optional<platform::Value> plist = platform::readPropertyListFile(path->string());
      if (plist && plist->is_object()) return std::move(*plist);
    }
  }
  // A missing, unreadable or non-dictionary file ends here too, so callers can look up keys
  // without checking for failure first.
  return platform::Value::object();
}

ShareVale::Text ShareVale::configValue(const char* key) const {
  // The dictionary is a temporary that lives until the end of this statement. The pointer from
  // member() must therefore be turned into a text here and not be kept.
  return platform::textValue(platform::member(getVQPlist(), key));
}

// First success wins: the first entry of the bundle's "VQAppInfo/Channel" directory, the
// information dictionary's "channel", then "KELTAR_AGENT" without spaces and line feeds.
ShareVale::Text ShareVale::resolveChannel() const {
  if (std::shared_ptr<platform::Bundle> bundle = platform::Bundle::main()) {
    const std::string dir = (bundle->bundlePath() / "VQAppInfo" / "Channel").string();
    if (platform::fileExistsAtPath(dir)) {
      std::optional<std::vector<std::string>> entries = platform::subpathsAtPath(dir);
      // The entry's name is itself the channel; nothing is read from inside it. An empty directory
      // or an empty name moves on to the next source.
      if (entries && !entries->empty() && !entries->front().empty()) return entries->front();
    }
    Text info = platform::textValue(platform::member(bundle->infoDictionary(), "channel"));
    if (info && !info->empty()) return info;
  }
  Text agent = configValue("KELTAR_AGENT");
  // Removes these characters anywhere in the text, not just at the ends: "ab 12\n" becomes "ab12".
  // Tabs and carriage returns stay.
  if (agent) std::erase_if(*agent, [](char c) { return c == ' ' || c == '\n'; });
  return agent;
}

platform::UserDefaults& ShareVale::getUserDefaults() const {
  return platform::UserDefaults::standard();
}

std::string ShareVale::createUUID() {
  // The stored id is tried first so that the device keeps one id across launches. A new one is
  // made when the entry is absent, empty or not usable as text.
  if (std::optional<platform::Value> stored = VQKeyChain::load(kDeviceIdKey)) {
    Text id = platform::textValue(*stored);
    if (id && !id->empty()) return *id;
  }
  std::string id = platform::createUUIDString();
  VQKeyChain::save(kDeviceIdKey, id);
  return id;
}

// --- User defaults -----------------------------------------------------------------------------

ShareVale::Text ShareVale::defaultsText(const std::string& key) const {
  std::optional<platform::Value> stored = getUserDefaults().objectForKey(key);
  return stored ? platform::textValue(*stored) : std::nullopt;
}

// Common path for the text setters and the purchase list. An absent `v` removes the key, and
// synchronize() follows each write.
void ShareVale::setDefaultsValue(const std::string& key, const std::optional<platform::Value>& v) const {
  platform::UserDefaults& defaults = getUserDefaults();
  defaults.setObject(key, v);
  defaults.synchronize();
}

LoginStyle ShareVale::loginStyle() const {
  return static_cast<LoginStyle>(getUserDefaults().integerForKey(kLoginStyleKey));
}

void ShareVale::setDefaultsInteger(const std::string& key, std::int64_t v) const {
  platform::UserDefaults& defaults = getUserDefaults();
  defaults.setInteger(key, v);
  defaults.synchronize();
}

void ShareVale::setLoginStyle(LoginStyle v) { setDefaultsInteger(kLoginStyleKey, static_cast<std::int64_t>(v)); }

ShareVale::Text ShareVale::userName() const { return defaultsText(kUserNameKey); }
void ShareVale::setUserName(const Text& v) { setDefaultsValue(kUserNameKey, toValue(v)); }
ShareVale::Text ShareVale::noticeId() const { return defaultsText(kNoticeIdKey); }
void ShareVale::setNoticeId(const Text& v) { setDefaultsValue(kNoticeIdKey, toValue(v)); }
ShareVale::Text ShareVale::ptbValue() const { return defaultsText(kPtbValueKey); }
void ShareVale::setPtbValue(const Text& v) { setDefaultsValue(kPtbValueKey, toValue(v)); }
ShareVale::Text ShareVale::subUserName() const { return defaultsText(kSubUserNameKey); }
void ShareVale::setSubUserName(const Text& v) { setDefaultsValue(kSubUserNameKey, toValue(v)); }
ShareVale::Text ShareVale::isRz() const { return defaultsText(kIsRzKey); }
void ShareVale::setIsRz(const Text& v) { setDefaultsValue(kIsRzKey, toValue(v)); }
ShareVale::Text ShareVale::sid() const { return defaultsText(kSidKey); }
void ShareVale::setSid(const Text& v) { setDefaultsValue(kSidKey, toValue(v)); }

std::int64_t ShareVale::suHomeCount() const { return getUserDefaults().integerForKey(kSuHomeCountKey); }
std::int64_t ShareVale::suGiftCount() const { return getUserDefaults().integerForKey(kSuGiftCountKey); }
std::int64_t ShareVale::suCouponCount() const { return getUserDefaults().integerForKey(kSuCouponCountKey); }

void ShareVale::setSuHomeCount(std::int64_t v) { setDefaultsInteger(kSuHomeCountKey, v); }
void ShareVale::setSuGiftCount(std::int64_t v) { setDefaultsInteger(kSuGiftCountKey, v); }
void ShareVale::setSuCouponCount(std::int64_t v) { setDefaultsInteger(kSuCouponCountKey, v); }

bool ShareVale::isNotAutoLogin() const { return getUserDefaults().boolForKey(kIsNotAutoLoginKey); }

void ShareVale::setIsNotAutoLogin(bool v) {
  getUserDefaults().setBool(kIsNotAutoLoginKey, v);
  getUserDefaults().synchronize();
}

// --- Key store -----------------------------------------------------------------------------------

// An older installation kept the value in user defaults: it is moved into the key store (and
// removed from user defaults once the key store holds it).
std::optional<platform::Value> ShareVale::secureValue(const std::string& key) {
  platform::UserDefaults& defaults = getUserDefaults();
  // User defaults are checked before the key store, so a leftover copy wins over the key store's
  // value until it has been moved.
  if (std::optional<platform::Value> legacy = defaults.objectForKey(key)) {
    // The old copy goes only after the save reports success. If the save fails, the copy stays and
    // the next read tries the move again.
    if (VQKeyChain::save(key, *legacy)) {
      defaults.removeObject(key);
      defaults.synchronize();
    }
    // Returned whether or not the move worked, so the caller gets the value either way.
    return legacy;
  }
  return VQKeyChain::load(key);
}

// A leftover user-defaults copy is dropped as well, so it can never come back over the new value.
void ShareVale::setSecureValue(const std::string& key, const std::optional<platform::Value>& v) {
  if (v) {
    VQKeyChain::save(key, *v);
  } else {
    VQKeyChain::deleteKeyData(key);
  }
  platform::UserDefaults& defaults = getUserDefaults();
  // Looks first, so that the usual case without a leftover copy skips the removal and the
  // synchronize.
  if (defaults.objectForKey(key)) {
    defaults.removeObject(key);
    defaults.synchronize();
  }
}

// Not const, unlike the user-defaults getters, because reading can move an old value into the key
// store.
ShareVale::Text ShareVale::passWord() {
  std::optional<platform::Value> stored = secureValue(kPassWordKey);
  return stored ? platform::textValue(*stored) : std::nullopt;
}

void ShareVale::setPassWord(const Text& v) { setSecureValue(kPassWordKey, toValue(v)); }

// --- Saved accounts ------------------------------------------------------------------------------

void ShareVale::saveUserAccount(const Text& name, const Text& password) {
  if (!name) return;
  platform::Value record = platform::Value::object();
  record["account"] = *name;
  record["password"] = password.value_or("");
  // Takes the login time as it stands now, so setLoginTime() has to run before this for the record
  // to carry the new time.
  if (loginTime_) record["loginTime"] = *loginTime_;
  // An absent list, or a stored value that isn't a list, starts as an empty array.
  platform::Value list = getAccountList().value_or(platform::Value::array());
  insertNewest(list, "account", *name, std::move(record), kMaxSavedAccounts);
  setSecureValue(kAccountListKey, list);
}

std::optional<platform::Value> ShareVale::getAccountList() {
  return asList(secureValue(kAccountListKey));
}

void ShareVale::delAccount(const Text& name) {
  if (!name) return;
  std::optional<platform::Value> list = getAccountList();
  // Writes back only when a record was removed. Deleting the last account stores an empty list and
  // leaves the key in place, so getAccountList() then gives an empty list, not nothing.
  if (list && removeFirstMatch(*list, "account", *name)) setSecureValue(kAccountListKey, *list);
}

// --- Pending purchases -----------------------------------------------------------------------------

void ShareVale::saveUserIapOrderId(const Text& orderId, const std::optional<platform::Bytes>& iapData,
                                   const Text& iapMoney) {
  if (!orderId) return;
  platform::Value record = platform::Value::object();
  record["iapOrderId"] = *orderId;
  if (iapData) {
    // Stored as a binary value rather than a text, because receipt bytes need not be valid text.
    record["iapData"] = platform::Value::binary(std::vector<std::uint8_t>(iapData->begin(), iapData->end()));
  }
  if (iapMoney) record["iapMoney"] = *iapMoney;
  // Held from the read to the write. Otherwise two threads could both read a list holding A and
  // write B, A and C, A, and the later write would lose the other's purchase. The record is built
  // beforehand to keep the locked part short.
  std::lock_guard lock(iapMutex_);
  platform::Value list =
      asList(getUserDefaults().objectForKey(kIapListKey)).value_or(platform::Value::array());
  // A cap of 0 means that a purchase is never dropped to make room; it stays until delIapOrderId()
  // removes it. Saving the same order again replaces its record and moves it to the front.
  insertNewest(list, "iapOrderId", *orderId, std::move(record), 0);
  setDefaultsValue(kIapListKey, list);
}

std::optional<platform::Value> ShareVale::getIapOrderList() {
  std::lock_guard lock(iapMutex_);
  return asList(getUserDefaults().objectForKey(kIapListKey));
}

void ShareVale::delIapOrderId(const Text& orderId) {
  if (!orderId) return;
  std::lock_guard lock(iapMutex_);
  // Reads the store directly instead of calling getIapOrderList(), which would lock the same
  // non-recursive mutex a second time.
  std::optional<platform::Value> list = asList(getUserDefaults().objectForKey(kIapListKey));
  if (list && removeFirstMatch(*list, "iapOrderId", *orderId)) setDefaultsValue(kIapListKey, *list);
}

}  // namespace keltar
