#pragma once
/// @file keltar/Automation.h
/// UI automation for a game's own tests: what a player does on the SDK's screens (find a shown
/// view, tap it, type into it, press Return), waits that turn the main loop, and the answer of
/// the simulated store's payment sheet. A game's CI logs in through the real login window with
/// it. Main thread only.
///
/// A target names a view: "#identifier" for its accessibility identifier, or the text it shows
/// (a button's title, a label's text, a text field's placeholder). The front-most shown view
/// that matches is the one meant.
#include <functional>
#include <string>

#include "keltar/SDKOptions.h"

namespace keltar::automation {

/// True when a view that `target` names is shown: in a visible window, neither it nor a view
/// holding it hidden or transparent.
bool isShown(const std::string& target);
/// The text the named view shows (a field's or a label's text, a button's title); empty when
/// no such view is shown.
std::string textOf(const std::string& target);
/// Taps the middle of the named view as a finger would; false when it is not shown or a finger
/// cannot reach it (a window or a view in front covers it).
bool tap(const std::string& target);
/// Replaces the named text field's (or text view's) text by typing `text` key by key; false when
/// no such input is shown or a key is refused (a number pad has digits only).
bool type(const std::string& target, const std::string& text);
/// The Return key of the named input's keyboard; false when it is not being edited.
bool pressReturn(const std::string& target);

/// Turns the main loop until `condition` holds or `seconds` pass on its clock; false on time.
bool waitUntil(const std::function<bool()>& condition, double seconds);
/// Turns the main loop until the named view is shown and, when it takes touches, a finger can
/// reach it; false on time.
bool waitFor(const std::string& target, double seconds);
/// Turns the main loop while `seconds` pass (or until nothing is left to happen), running what
/// falls due meanwhile.
void wait(double seconds);

/// The answer of the next payment sheet of the simulated store (then the policy set by
/// SDKOptions::storeAnswer answers again).
void answerStore(StoreAnswer answer);

}  // namespace keltar::automation
