/**
 * @file keltar/keltar.h
 * The SDK's C interface, for engines and languages that bind C (C# through P/Invoke, Godot,
 * Unreal, SDL games).
 *
 * Rules that hold for every call:
 * - Units: every rectangle and pointer coordinate is in pixels of the surface (points times
 *   `scale`).
 * - Threads: every call comes from the thread that created the SDK. Every callback, the log hook
 *   included (lines logged on other threads wait in a queue), runs inside keltar_tick on that
 *   thread. A callback may call any function except keltar_destroy, which it may call only as the
 *   last thing it does: the SDK then ends the tick and frees itself.
 * - Strings: NULL means absent and "" empty (a role field that is absent makes the report give
 *   2). Input strings are copied before the call returns; strings passed to a callback live until
 *   it returns.
 * - One instance: one keltar_sdk lives at a time. After keltar_destroy a new one may be created on
 *   the same thread, with other options; it starts from the data directory's saved state.
 * - Structs carry `struct_size`: a caller built against an older header passes a smaller size
 *   and the fields it does not know keep their defaults. Released fields never change order.
 * - Errors are return values and log lines, never an abort. A call with a NULL or too small
 *   struct is refused with a log line.
 */
#ifndef KELTAR_KELTAR_H
#define KELTAR_KELTAR_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/** Marks the interface's functions as exported from libkeltar.so. */
#if defined(__GNUC__)
#define KELTAR_EXPORT __attribute__((visibility("default")))
#else
#define KELTAR_EXPORT
#endif

/** The version of this interface; keltar_options.api_version carries it. */
#define KELTAR_API_VERSION 1

/** How the simulated store answers a payment sheet. */
enum {
  KELTAR_STORE_ASK = 0,     /**< the sheet shows in the overlay and waits for the player */
  KELTAR_STORE_APPROVE = 1, /**< the purchase goes through at once */
  KELTAR_STORE_CANCEL = 2,  /**< the player cancels */
  KELTAR_STORE_FAIL = 3,    /**< the store fails */
  KELTAR_STORE_DEFER = 4    /**< the purchase waits for a parent's approval, then goes through */
};

/** The level of a log line. */
enum { KELTAR_LOG_DEBUG = 0, KELTAR_LOG_INFO = 1, KELTAR_LOG_WARNING = 2, KELTAR_LOG_ERROR = 3 };

/** The outcome of a purchase (keltar_buy's `done`). */
enum {
  KELTAR_PAY_SUCCESS = 1,
  KELTAR_PAY_FAILED = -1,
  KELTAR_PAY_CANCELLED = -2,
  KELTAR_PAY_NOT_VERIFIED = -3,
  KELTAR_PAY_NOT_ALLOWED = -4,
  KELTAR_PAY_UNKNOWN_PRODUCT = -5
};

/** Codes of the login failure callback; other codes are the server's. */
enum { KELTAR_LOGIN_LOGGED_OUT = -9, KELTAR_LOGIN_REGISTER_FAILED = -8, KELTAR_LOGIN_UNREACHABLE = 501 };

/** The SDK. */
typedef struct keltar_sdk keltar_sdk;

/** A rectangle in pixels of the surface. */
typedef struct keltar_rect {
  int32_t x;      /**< left edge */
  int32_t y;      /**< top edge */
  int32_t width;  /**< width */
  int32_t height; /**< height */
} keltar_rect;

/** What keltar_create needs; fill it with keltar_options_init first. */
typedef struct keltar_options {
  uint32_t struct_size;  /**< sizeof(keltar_options) */
  uint32_t api_version;  /**< KELTAR_API_VERSION */
  const char *app_key; /**< the key the operator gave the game (signs requests); required */
  const char *game_id; /**< the game's id at the operator */
  const char *app_id;  /**< the app's id at the operator */
  const char *agent;   /**< the channel */
  const char *app_version; /**< the game's version, sent as "vs" (decides the forced update) */
  const char *bundle_id;   /**< the game's bundle id (receipts are checked against it) */
  /** The operator server's root ("http://127.0.0.1:8420/"); NULL: the SDK bundle's settings. */
  const char *server_url;
  const char *api_base_url;    /**< overrides the API base derived from server_url; NULL: derived */
  const char *user_page_url;   /**< overrides the user page's address; NULL: derived */
  const char *forgot_page_url; /**< overrides the password page's address; NULL: derived */
  const char *data_dir;      /**< the device's data (saved accounts, pending purchases, key store); required */
  const char *resources_dir; /**< NULL: the installed SDK bundle */
  int32_t surface_width;  /**< the surface's width in pixels */
  int32_t surface_height; /**< the surface's height in pixels */
  float scale;                           /**< pixels per point (2 for a phone-like surface) */
  int32_t store_answer;                  /**< KELTAR_STORE_*; ASK shows the store's sheet in the overlay */
  /** Every log line with its KELTAR_LOG_* level; NULL: standard error. */
  void (*log)(void *user_data, int32_t level, const char *line);
  /** A web page the SDK opens, for the game's own web view; NULL: the SDK's own web page screen. */
  void (*open_web_page)(void *user_data, const char *url, const char *title);
  /** A link that leaves the app; NULL: xdg-open if present, else a log line. */
  void (*open_url)(void *user_data, const char *url);
  /** Text copied to the clipboard; NULL: an in-process pasteboard. */
  void (*clipboard_set)(void *user_data, const char *text);
  /** The clipboard's text, copied at once by the SDK; NULL: the in-process pasteboard. */
  const char *(*clipboard_get)(void *user_data);
  void *user_data; /**< passed to every hook above */
  /** The game's app bundle folder (Info.plist, VQ.plist, StoreCatalogue.plist with the store's
      products, VQAppInfo/Channel/); NULL: none. */
  const char *app_bundle_dir;
  /** 1: the SDK's clock is virtual, for a game's automated tests: time moves only inside
      keltar_run_until, which jumps to the next timer whenever nothing else can happen. */
  int32_t virtual_clock;
} keltar_options;

/** The library's version, "1.0.0". */
KELTAR_EXPORT const char *keltar_version(void);
/** Fills `options` with struct_size, api_version and the defaults (750 x 1334 pixels at scale 2,
    the store asking). */
KELTAR_EXPORT void keltar_options_init(keltar_options *options);
/** Creates the SDK; NULL with the reason in `error` (when given) for bad options or while another
    instance lives. */
KELTAR_EXPORT keltar_sdk *keltar_create(const keltar_options *options, char *error, size_t error_size);
/** Ends the SDK: no callback runs after it; requests in flight are dropped. NULL is ignored. */
KELTAR_EXPORT void keltar_destroy(keltar_sdk *sdk);
/** Once per frame on the game's thread: runs due work and the callbacks. */
KELTAR_EXPORT void keltar_tick(keltar_sdk *sdk);

/** At launch: installs the response cache and retries a purchase paid but never verified. */
KELTAR_EXPORT void keltar_did_finish_launching(keltar_sdk *sdk);
/** Opens the login window. `success` hears each completed login; `failure` each failed attempt
    and KELTAR_LOGIN_LOGGED_OUT when the player logs out in the user center. */
KELTAR_EXPORT void keltar_open_login(
    keltar_sdk *sdk,
    void (*success)(void *user_data, const char *login_time, const char *user_name, const char *sign,
                    const char *rz_status),
    void (*failure)(void *user_data, int64_t code, const char *message), void *user_data);

/** The player's role; attach may be NULL. */
typedef struct keltar_role {
  uint32_t struct_size;   /**< sizeof(keltar_role) */
  const char *role_id;    /**< the role's id */
  const char *role_name;  /**< the role's name */
  const char *role_level; /**< the role's level */
  const char *zone_id;    /**< the server (zone) it plays on */
  const char *zone_name;  /**< that server's name */
  const char *attach;     /**< the game's own text; NULL: sent empty */
} keltar_role;
/** Reports the role; `done` hears 1 stored, 0 refused or not delivered, 2 a field missing. */
KELTAR_EXPORT void keltar_report_role(keltar_sdk *sdk, const keltar_role *role,
                                      void (*done)(void *user_data, int64_t result), void *user_data);

/** A purchase. */
typedef struct keltar_purchase {
  uint32_t struct_size;     /**< sizeof(keltar_purchase) */
  const char *role_id;      /**< the buying role */
  const char *money;        /**< the amount, as text ("6") */
  const char *product_id;   /**< the store's product id */
  const char *server_id;    /**< the server the role plays on */
  const char *product_name; /**< the product's name */
  const char *product_desc; /**< the product's description */
  const char *attach;       /**< comes back to the game's server with the order */
} keltar_purchase;
/** Starts a purchase; `done` hears a KELTAR_PAY_* code and a text for the player. */
KELTAR_EXPORT void keltar_buy(keltar_sdk *sdk, const keltar_purchase *purchase,
                              void (*done)(void *user_data, int32_t code, const char *message), void *user_data);
/** Ends the session (the saved account stays for the next login). */
KELTAR_EXPORT void keltar_logout(keltar_sdk *sdk);

/** Draws the SDK's windows (login, floating button, user center, toasts, alerts, the store's
    sheet) into `pixels`: premultiplied ARGB32 in native byte order (cairo ARGB32, SDL
    ARGB8888), transparent where the game shows through. The game keeps one buffer: only the
    damage is drawn over what the last call left; the first call and a call with another
    buffer, size or stride draw everything. Returns 0 and leaves the buffer alone when nothing
    changed, else 1 with the changed rectangle in `damage` (when given). */
KELTAR_EXPORT int32_t keltar_render(keltar_sdk *sdk, uint8_t *pixels, int32_t width, int32_t height, int32_t stride,
                                    keltar_rect *damage);
/** 1 while any SDK window is visible. */
KELTAR_EXPORT int32_t keltar_is_showing(keltar_sdk *sdk);
/** 1 when a pointer event at (x, y) belongs to the SDK. */
KELTAR_EXPORT int32_t keltar_hit_test(keltar_sdk *sdk, float x, float y);

/** Pointer phases. */
enum { KELTAR_POINTER_DOWN = 0, KELTAR_POINTER_MOVE = 1, KELTAR_POINTER_UP = 2, KELTAR_POINTER_CANCEL = 3 };
/** One pointer. After a consumed DOWN, forward every MOVE and the UP or CANCEL whatever the hit
    test says, until the gesture ends. Returns 1 when the SDK consumed the event. */
KELTAR_EXPORT int32_t keltar_pointer(keltar_sdk *sdk, int32_t phase, float x, float y);
/** Committed text (UTF-8) into the field being edited; 1 when a field took it. */
KELTAR_EXPORT int32_t keltar_text(keltar_sdk *sdk, const char *utf8);
/** Keys the SDK's fields use. */
enum { KELTAR_KEY_RETURN = 0, KELTAR_KEY_BACKSPACE = 1, KELTAR_KEY_ESCAPE = 2, KELTAR_KEY_TAB = 3 };
/** A key for the field being edited; 1 when consumed. */
KELTAR_EXPORT int32_t keltar_key(keltar_sdk *sdk, int32_t key);
/** 1 while a field is being edited, with its frame in `rect` (for the input method's window). */
KELTAR_EXPORT int32_t keltar_text_input_rect(keltar_sdk *sdk, keltar_rect *rect);
/** UI automation: 1 when a view with this accessibility identifier is shown (failing that, one
    showing this text: a button's title, a label's text, a field's placeholder), with its frame in
    `frame` (when given). */
KELTAR_EXPORT int32_t keltar_find_view(keltar_sdk *sdk, const char *identifier, keltar_rect *frame);
/** A resize or rotation: the surface's pixels, scale and safe area (pixels; NULL: none). The next
    keltar_render draws everything (also the way to have a buffer whose pixels were lost drawn
    again). */
KELTAR_EXPORT void keltar_set_surface(keltar_sdk *sdk, int32_t width, int32_t height, float scale,
                                      const keltar_rect *safe_area);
/** Asked by the game's web view before each navigation of a page that open_web_page handed over:
    1 lets the game's web view load it, 0 when the SDK handled it (a chat-app link, a copy link). */
KELTAR_EXPORT int32_t keltar_web_navigation(keltar_sdk *sdk, const char *url);

/** Automation for a game's tests: turns the SDK's loop as ticks do (callbacks run inside) until
    `condition(user_data)` gives nonzero or `seconds` pass on the SDK's clock; 1 when the
    condition held. A NULL condition lets the seconds pass whole (the virtual clock moves by
    exactly that much: one frame's time of an automated frame loop). */
KELTAR_EXPORT int32_t keltar_run_until(keltar_sdk *sdk, int32_t (*condition)(void *user_data), void *user_data,
                                       double seconds);

#ifdef __cplusplus
}
#endif

#endif
