#pragma once
// The floating assistant button: 60 × 60 points over the game after login. The player drags it
// anywhere; dropped near an edge it parks half outside the window; a tap on a parked button
// slides it 50 points back in, a tap on a button fully in view opens the user center. It also
// owns the play-time timer: a report every 120 s, and the lockout view over the whole screen when
// the server answers that play time is used up.
//
// One shared instance, created on first use in the window HBXWindowManager::topWindow() gives at
// that moment, where it stays. The window's width W and height H are taken once, at creation.
// Main thread only, except shared(), whose once-only creation is safe from any thread.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/dispatch/TimerSource.h"
#include "platform/ui/Button.h"
#include "sdk/net/AccountCalls.h"
#include "sdk/net/LoginResult.h"

namespace keltar {

class HBXHelperBtn : public platform::Button {
  struct Token {};

 public:
  // Values of status().
  static constexpr std::int32_t kParked = 0;
  static constexpr std::int32_t kActive = 1;
  // Edge codes: results of checkingDirection(), values of btnAnimations().
  static constexpr std::int32_t kEdgeLeft = 0;
  static constexpr std::int32_t kEdgeTop = 1;
  static constexpr std::int32_t kEdgeRight = 2;
  static constexpr std::int32_t kEdgeBottom = 3;
  static constexpr std::int32_t kEdgeNone = 4;
  static constexpr platform::Seconds kPlayTimeInterval = 120;

  static std::shared_ptr<HBXHelperBtn> shared();
  static void show();
  static void hide();

  explicit HBXHelperBtn(Token);

  // Starts play-time reporting; a source still running is cancelled first.
  void startTimer();
  // Stops play-time reporting: the running source, if any, is cancelled and dropped.
  void stopTimer();
  // The running play-time source (null when none runs).
  const std::shared_ptr<platform::TimerSource>& timer() const { return timer_; }
  // The host's failure callback, called with "注销" / "-9" when the player logs out in the user
  // center.
  void setFailedBlock(CodedFailure block) { FailedBlock_ = std::move(block); }
  void setLoginData(std::shared_ptr<LoginResult> loginData) { loginData_ = std::move(loginData); }
  const std::shared_ptr<LoginResult>& loginData() const { return loginData_; }
  // The callback the user center runs after a logout there; it holds the button weakly.
  std::function<void()> logoutBlock();

  // The edge a release at the current center snaps to.
  std::int32_t checkingDirection() const;
  // Parks the button on the edge (0.1 s), or leaves it active where it is for kEdgeNone.
  void startAnimation(std::int32_t edge);
  // Stores the status; an active button whose center lies on an edge line moves back into view.
  void setStatus(std::int32_t status);

  double keyWindowWidth() const { return keyWindowWidth_; }
  double keyWindowHeight() const { return keyWindowHeight_; }
  bool isMoving() const { return isMoving_; }
  std::int32_t status() const { return status_; }
  std::int32_t btnAnimations() const { return btnAnimations_; }
  std::int32_t screenFlag() const { return screenFlag_; }
  std::int32_t touchCount() const { return touchCount_; }

  void touchesBegan(const platform::Touches& touches, const platform::Event& event) override;
  void touchesMoved(const platform::Touches& touches, const platform::Event& event) override;

 private:
  struct Holder;
  void init();
  void recordScreenStatus();
  void moveWhenTouchToChangesStatus();
  void starMoveToCenter(platform::Point point);
  void endDo();
  void doShowHelperVC();
  void requestTimer();

  double keyWindowWidth_ = 0;
  double keyWindowHeight_ = 0;
  bool isMoving_ = false;
  std::int32_t status_ = kParked;
  std::int32_t btnAnimations_ = 0;
  std::int32_t screenFlag_ = 0;
  std::int32_t touchCount_ = 0;
  std::shared_ptr<platform::TimerSource> timer_;
  CodedFailure FailedBlock_;
  std::shared_ptr<LoginResult> loginData_;
};

}  // namespace keltar
