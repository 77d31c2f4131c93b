// The C interface: each call checks its handle and structs, copies its strings, and hands the
// SDK's callbacks to the game through the instance, inside a tick.
#include "keltar/keltar.h"

#include <cstddef>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "keltar/KeltarSDK.h"
#include "keltar/Version.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "sdk/capi/CInstance.h"
#include "sdk/capi/COptions.h"
#include "sdk/facade/ShownViews.h"
#include "sdk/web/VQSuWebVC.h"

using keltar::KeltarSDK;
using keltar::capi::CInstance;

namespace {

// Gate for the calls that take a handle: the cast result is handed out after check has accepted
// the handle and the thread. Otherwise the reason is logged and the caller gets null.
CInstance* live(keltar_sdk* sdk, const char* call) {
  return CInstance::check(sdk, call) ? reinterpret_cast<CInstance*>(sdk) : nullptr;
}

// Keeps a missing text apart from an empty one: NULL gives no value, while "" gives an empty text.
KeltarSDK::Text text(const char* value) { return value ? KeltarSDK::Text(value) : std::nullopt; }

// Cuts the reason to fit and always ends it with a zero byte. With a size of 5, "no options"
// becomes "no o" plus the terminator. The cut counts bytes, so it can fall inside a multi-byte
// character. A size of 0 is turned away first, because size - 1 would wrap round.
void writeError(char* error, std::size_t size, const std::string& why) {
  if (!error || size == 0) return;
  const std::size_t n = std::min(size - 1, why.size());
  std::memcpy(error, why.data(), n);
  error[n] = '\0';
}

keltar_rect cRect(const platform::PixelFrame& r) { return {r.x, r.y, r.width, r.height}; }

}  // namespace

extern "C" {

const char* keltar_version(void) { return KELTAR_VERSION_STRING; }

void keltar_options_init(keltar_options* options) {
  if (options) keltar::capi::initOptions(*options);
}

keltar_sdk* keltar_create(const keltar_options* options, char* error, size_t error_size) {
  std::string why;
  // create takes a reference, so NULL has to be caught here before it is dereferenced.
  CInstance* instance = options ? CInstance::create(*options, &why) : nullptr;
  if (!options) why = "no options: fill a keltar_options with keltar_options_init";
  // The reason goes to the log as well as to the buffer, so a caller that passes no buffer can
  // still find it. On success the buffer is left unwritten.
  if (!instance) {
    platform::log(platform::LogLevel::error, "keltar_create: " + why);
    writeError(error, error_size, why);
  }
  // The handle is the instance's own address, which is what check later compares; a failed create
  // gives NULL.
  return reinterpret_cast<keltar_sdk*>(instance);
}

void keltar_destroy(keltar_sdk* sdk) {
  // NULL is accepted silently here, whereas the other calls log it as a dead handle.
  if (!sdk) return;
  if (auto* instance = live(sdk, "keltar_destroy")) instance->destroy();
}

void keltar_tick(keltar_sdk* sdk) {
  // A callback in this tick may have destroyed the instance, so the handle may be invalid on
  // return.
  if (auto* instance = live(sdk, "keltar_tick")) instance->tick();
}

void keltar_did_finish_launching(keltar_sdk* sdk) {
  if (live(sdk, "keltar_did_finish_launching")) KeltarSDK::didFinishLaunching();
}

void keltar_open_login(keltar_sdk* sdk,
                       void (*success)(void*, const char*, const char*, const char*, const char*),
                       void (*failure)(void*, int64_t, const char*), void* user_data) {
  auto* instance = live(sdk, "keltar_open_login");
  if (!instance) return;
  KeltarSDK::loadLoginViewResultSuccess(
      [instance, success, user_data](const std::string& loginTime, const std::string& userName,
                                     const std::string& sign, const std::string& rzStatus) {
        if (!success) return;
        // The inner lambda copies the four strings, because deliver may keep it until the next
        // tick, when the references are gone. The game's pointers are valid just for the duration
        // of its callback, so it must copy what it wants to keep.
        instance->deliver([=] { success(user_data, loginTime.c_str(), userName.c_str(), sign.c_str(), rzStatus.c_str()); });
      },
      [instance, failure, user_data](std::int64_t code, const std::string& message) {
        // Either callback may be NULL; that outcome is then dropped without notice.
        if (failure) instance->deliver([=] { failure(user_data, code, message.c_str()); });
      });
}

void keltar_report_role(keltar_sdk* sdk, const keltar_role* role, void (*done)(void*, int64_t), void* user_data) {
  auto* instance = live(sdk, "keltar_report_role");
  if (!instance) return;
  // The minimum size ends where attach begins, so the fields before it are required and a caller
  // built without attach is still accepted. Its attach then stays null from the zeroed copy and is
  // passed on as no value.
  auto r = keltar::capi::readStruct(role, offsetof(keltar_role, attach));
  if (!r) {
    platform::log(platform::LogLevel::error, "keltar_report_role: a NULL or too small keltar_role; nothing sent");
    return;
  }
  KeltarSDK::SetUserInfoDataWithRoleId(text(r->role_id), text(r->role_name), text(r->role_level), text(r->zone_id),
                                       text(r->zone_name), text(r->attach), [instance, done, user_data](std::int64_t result) {
                                         if (done) instance->deliver([=] { done(user_data, result); });
                                       });
}

void keltar_buy(keltar_sdk* sdk, const keltar_purchase* purchase, void (*done)(void*, int32_t, const char*),
                void* user_data) {
  auto* instance = live(sdk, "keltar_buy");
  if (!instance) return;
  // As with the role, a purchase struct that ends before attach is accepted and one that ends
  // earlier is refused.
  auto p = keltar::capi::readStruct(purchase, offsetof(keltar_purchase, attach));
  if (!p) {
    platform::log(platform::LogLevel::error, "keltar_buy: a NULL or too small keltar_purchase; nothing bought");
    return;
  }
  std::optional<KeltarSDK::Money> money;
  // The amount is handed over as the caller's text, with no conversion to floating point here; a
  // NULL amount stays absent.
  if (p->money) money = KeltarSDK::Money(std::string(p->money));
  KeltarSDK::loadToPayVCWithroleid(text(p->role_id), money, text(p->product_id), text(p->server_id),
                                   text(p->product_name), text(p->product_desc), text(p->attach),
                                   [instance, done, user_data](const keltar::PayResult& result) {
                                     if (!done) return;
                                     // Copies the whole result, so its message is still there if
                                     // the callback waits for the next tick.
                                     instance->deliver([=] {
                                       done(user_data, static_cast<int32_t>(result.code), result.message.c_str());
                                     });
                                   });
}

void keltar_logout(keltar_sdk* sdk) {
  if (live(sdk, "keltar_logout")) KeltarSDK::LoginOut();
}

int32_t keltar_render(keltar_sdk* sdk, uint8_t* pixels, int32_t width, int32_t height, int32_t stride,
                      keltar_rect* damage) {
  auto* instance = live(sdk, "keltar_render");
  if (!instance) return 0;
  platform::PixelFrame changed;
  // When the overlay reports that it did not render, the answer is 0 and damage keeps its old
  // contents.
  if (!instance->overlay().render(pixels, width, height, stride, &changed)) return 0;
  if (damage) *damage = cRect(changed);
  return 1;
}

int32_t keltar_is_showing(keltar_sdk* sdk) {
  auto* instance = live(sdk, "keltar_is_showing");
  return instance && instance->overlay().isShowing() ? 1 : 0;
}

int32_t keltar_hit_test(keltar_sdk* sdk, float x, float y) {
  auto* instance = live(sdk, "keltar_hit_test");
  return instance && instance->overlay().hitTest({x, y}) ? 1 : 0;
}

int32_t keltar_pointer(keltar_sdk* sdk, int32_t phase, float x, float y) {
  auto* instance = live(sdk, "keltar_pointer");
  // The range is checked before the cast, which carries the number over unchanged. The C constants
  // must therefore stay contiguous from down to cancel and agree with the PointerPhase values.
  if (!instance || phase < KELTAR_POINTER_DOWN || phase > KELTAR_POINTER_CANCEL) return 0;
  return instance->overlay().pointer(static_cast<platform::PointerPhase>(phase), {x, y}) ? 1 : 0;
}

int32_t keltar_text(keltar_sdk* sdk, const char* utf8) {
  auto* instance = live(sdk, "keltar_text");
  // NULL text is turned away before the overlay sees it; the result is 1 just when the overlay's
  // text call returns true.
  return instance && utf8 && instance->overlay().text(utf8) ? 1 : 0;
}

int32_t keltar_key(keltar_sdk* sdk, int32_t key) {
  auto* instance = live(sdk, "keltar_key");
  // Same rule as for the pointer phases: the key constants must run without gaps from return to
  // tab and match OverlayKey.
  if (!instance || key < KELTAR_KEY_RETURN || key > KELTAR_KEY_TAB) return 0;
  return instance->overlay().key(static_cast<platform::OverlayKey>(key)) ? 1 : 0;
}

int32_t keltar_text_input_rect(keltar_sdk* sdk, keltar_rect* rect) {
  auto* instance = live(sdk, "keltar_text_input_rect");
  auto frame = instance ? instance->overlay().textInputFrame() : std::nullopt;
  // The rectangle is written just when the overlay has a text input frame. Passing NULL for rect
  // is a way to ask whether there is one.
  if (frame && rect) *rect = cRect(*frame);
  return frame ? 1 : 0;
}

int32_t keltar_find_view(keltar_sdk* sdk, const char* identifier, keltar_rect* frame) {
  auto* instance = live(sdk, "keltar_find_view");
  if (!instance || !identifier) return 0;
  // Brings the layout up to date first, so the search and the frame reflect changes made since the
  // last tick.
  platform::Application::shared().layoutNow();
  const std::string name = identifier;
  // A plain name is tried with a leading # first and then as given: "login" looks for "#login",
  // then "login". A name that already starts with # is looked up once.
  auto view = keltar::automation::findTarget(name.rfind('#', 0) == 0 ? name : "#" + name);
  if (!view && name.rfind('#', 0) != 0) view = keltar::automation::findTarget(name);
  if (!view) return 0;
  // The view's screen frame is converted to surface pixels, the units the other rectangles of this
  // interface use.
  if (frame) *frame = cRect(instance->overlay().pixelFrameOf(platform::screenFrame(*view)));
  return 1;
}

void keltar_set_surface(keltar_sdk* sdk, int32_t width, int32_t height, float scale, const keltar_rect* safe_area) {
  auto* instance = live(sdk, "keltar_set_surface");
  if (!instance) return;
  // A bad size is logged and the previous surface stays in use. The negated scale test refuses NaN
  // too.
  if (width <= 0 || height <= 0 || !(scale > 0)) {
    platform::log(platform::LogLevel::error, "keltar_set_surface: the surface needs a positive width, height and scale");
    return;
  }
  std::optional<platform::PixelFrame> safe;
  // Without a safe area the overlay receives no value, which differs from an area of zero size.
  if (safe_area) safe = platform::PixelFrame{safe_area->x, safe_area->y, safe_area->width, safe_area->height};
  instance->overlay().setSurface(width, height, scale, safe);
}

int32_t keltar_web_navigation(keltar_sdk* sdk, const char* url) {
  if (!live(sdk, "keltar_web_navigation") || !url) return 0;
  // The answer is inverted: 0 when handleNavigation returns true, 1 when it returns false. A
  // refused handle or a NULL link also gives 0, so 0 alone does not prove that the link was
  // handled.
  return keltar::VQSuWebVC::handleNavigation(url, nullptr) ? 0 : 1;
}

int32_t keltar_run_until(keltar_sdk* sdk, int32_t (*condition)(void*), void* user_data, double seconds) {
  auto* instance = live(sdk, "keltar_run_until");
  if (!instance) return 0;
  std::function<bool()> done;
  // Any nonzero answer of the condition counts as true. With a NULL condition done stays empty, so
  // runUntil lets the whole time pass and the result is 0.
  if (condition) done = [condition, user_data] { return condition(user_data) != 0; };
  // Also 0 when a callback destroyed the instance on the way, even if the condition held; the
  // handle is then no longer valid.
  return instance->runUntil(done, seconds) ? 1 : 0;
}

}  // extern "C"
