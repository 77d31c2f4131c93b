#pragma once
// The SDK's session and configuration object, one per process: the game's identity from
// "VQ.plist", the channel, the device id, the logged-in account, the player's switches, the saved
// accounts of the login screen and the purchases that still await verification.
//
// Three groups of properties:
// - in-memory fields, absent at every launch (isHideSuspend NO); appID, gameID, appKey, chanelid,
//   phoneType, version and idfaStr fill themselves on first read (a field still absent after that
//   read is read again next time);
// - user-defaults values, read from and written to the store on every access;
// - passWord and the saved-account list, kept in the secure key store.
//
// Everything runs on the main thread, except the three pending-purchase operations
// (saveUserIapOrderId, getIapOrderList, delIapOrderId), which may be called from any thread:
// their read-modify-write of the list is serialised by a lock.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/ProcessSingleton.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "sdk/core/LoginStyle.h"

namespace keltar {

class ShareVale {
 public:
  using Text = std::optional<std::string>;

  static ShareVale& sharedInstance();

  // --- In-memory fields ---------------------------------------------------------------------
  bool isHideSuspend() const { return isHideSuspend_; }
  void setIsHideSuspend(bool v) { isHideSuspend_ = v; }
  Text appID();  // "KELTAR_APPID" of VQ.plist
  void setAppID(Text v) { appID_ = std::move(v); }
  Text gameID();  // "KELTAR_GAMEID"
  void setGameID(Text v) { gameID_ = std::move(v); }
  Text chanelid();  // channel directory, information dictionary "channel", or "KELTAR_AGENT"
  void setChanelid(Text v) { chanelid_ = std::move(v); }
  Text phoneType();  // "3"
  void setPhoneType(Text v) { phoneType_ = std::move(v); }
  Text version();  // the operating system's release text
  void setVersion(Text v) { version_ = std::move(v); }
  Text appKey();  // "KELTAR_APPKEY"
  void setAppKey(Text v) { appKey_ = std::move(v); }
  const Text& userID() const { return userID_; }
  void setUserID(Text v) { userID_ = std::move(v); }
  const Text& productName() const { return productName_; }
  void setProductName(Text v) { productName_ = std::move(v); }
  const Text& productDesc() const { return productDesc_; }
  void setProductDesc(Text v) { productDesc_ = std::move(v); }
  Text idfaStr();  // the device id (createUUID)
  void setIdfaStr(Text v) { idfaStr_ = std::move(v); }
  const Text& loginTime() const { return loginTime_; }
  void setLoginTime(Text v) { loginTime_ = std::move(v); }
  const Text& gamename() const { return gamename_; }
  void setGamename(Text v) { gamename_ = std::move(v); }
  const Text& roleName() const { return roleName_; }
  void setRoleName(Text v) { roleName_ = std::move(v); }
  const Text& roleId() const { return roleId_; }
  void setRoleId(Text v) { roleId_ = std::move(v); }
  const Text& roleLevel() const { return roleLevel_; }
  void setRoleLevel(Text v) { roleLevel_ = std::move(v); }
  const Text& zoneName() const { return zoneName_; }
  void setZoneName(Text v) { zoneName_ = std::move(v); }
  const Text& zoneId() const { return zoneId_; }
  void setZoneId(Text v) { zoneId_ = std::move(v); }

  // --- User-defaults values (an absent text is stored by removing the key) ------------------
  // Absent reads as 0 (backedOutOfRealName).
  LoginStyle loginStyle() const;
  void setLoginStyle(LoginStyle v);
  Text userName() const;
  void setUserName(const Text& v);
  Text passWord();  // secret, in the key store under "VQ_pwd"
  void setPassWord(const Text& v);
  Text noticeId() const;
  void setNoticeId(const Text& v);
  Text ptbValue() const;
  void setPtbValue(const Text& v);
  Text subUserName() const;
  void setSubUserName(const Text& v);
  Text isRz() const;
  void setIsRz(const Text& v);
  Text sid() const;
  void setSid(const Text& v);
  std::int64_t suHomeCount() const;
  void setSuHomeCount(std::int64_t v);
  std::int64_t suGiftCount() const;
  void setSuGiftCount(std::int64_t v);
  std::int64_t suCouponCount() const;
  void setSuCouponCount(std::int64_t v);
  bool isNotAutoLogin() const;
  void setIsNotAutoLogin(bool v);

  // --- Configuration and device -------------------------------------------------------------
  // "VQ.plist" of the main bundle, read whole on every call; an empty dictionary when missing.
  platform::Value getVQPlist() const;
  platform::UserDefaults& getUserDefaults() const;
  // The device id kept in the key store under "com.keltarsdk.app.game"; a fresh UUID is made and
  // saved when none (or an empty one) is stored.
  std::string createUUID();

  // --- Saved accounts: newest first, at most 4, one record per "account" --------------------
  // Records "account", "password" ("" when absent), "loginTime" (the current loginTime, left
  // out when absent). An absent name saves nothing.
  void saveUserAccount(const Text& name, const Text& password);
  std::optional<platform::Value> getAccountList();
  void delAccount(const Text& name);

  // --- Pending purchases: newest first, one record per "iapOrderId" (any thread) ------------
  // Records "iapOrderId", "iapData" (bytes), "iapMoney"; an absent receipt or price is left out
  // of the record. An absent order number saves nothing.
  void saveUserIapOrderId(const Text& orderId, const std::optional<platform::Bytes>& iapData,
                          const Text& iapMoney);
  std::optional<platform::Value> getIapOrderList();
  void delIapOrderId(const Text& orderId);

 private:
  friend struct platform::SingletonAccess;
  ShareVale() = default;

  Text configValue(const char* key) const;
  Text resolveChannel() const;
  Text defaultsText(const std::string& key) const;
  void setDefaultsValue(const std::string& key, const std::optional<platform::Value>& v) const;
  void setDefaultsInteger(const std::string& key, std::int64_t v) const;
  std::optional<platform::Value> secureValue(const std::string& key);
  void setSecureValue(const std::string& key, const std::optional<platform::Value>& v);

  bool isHideSuspend_ = false;
  Text appID_;
  Text gameID_;
  Text chanelid_;
  Text phoneType_;
  Text version_;
  Text appKey_;
  Text userID_;
  Text productName_;
  Text productDesc_;
  Text idfaStr_;
  Text loginTime_;
  Text gamename_;
  Text roleName_;
  Text roleId_;
  Text roleLevel_;
  Text zoneName_;
  Text zoneId_;

  std::mutex iapMutex_;  // serialises the pending-purchase list's read-modify-write
};

}  // namespace keltar
