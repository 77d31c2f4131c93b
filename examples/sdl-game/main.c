/* sdl-game: a game that owns its window and frame loop (SDL2) and shows the Keltar SDK's screens
   over its own scene through the C interface. Each frame it polls SDL's events, forwards the
   pointer, text and keys the SDK's windows are owed, ticks the SDK, uploads the part of the
   overlay that changed into a streaming texture and draws it over the scene.

   With --automate it plays a session itself, through the same event path a player's input takes:
   it finds the SDK's views with keltar_find_view and pushes SDL mouse and text events at them
   (log in with the emulator's seeded account, report a role, buy 6元宝 on the store's sheet, log
   out, open the login again for the last frame). The SDK's clock is then virtual, each frame a
   sixtieth of a second.

     sdl-game [--automate] [--server URL] [--data DIR] [--app DIR] [--size WxH] [--png FILE]

   --png writes the last frame as a PNG (cairo; SDL writes only BMP). Without a display, run with
   SDL_VIDEODRIVER=offscreen or dummy. */
#include <keltar/keltar.h>

#include <SDL.h>
#include <cairo.h>

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define POINTS_WIDE 375.0f /* the surface is a phone this many points wide */
#define FRAME_SECONDS (1.0 / 60.0)
#define STEP_FRAMES 3600 /* an automated step that waits longer than this has failed */
#define CLICK_FRAMES 30  /* an automated click that found its view waits this long before another */
#define HALF_PI 1.57079632679489661923

enum { BUTTON_LOGIN, BUTTON_ROLE, BUTTON_PAY, BUTTON_LOGOUT, BUTTON_COUNT };
static const char *const button_titles[BUTTON_COUNT] = {"Log in", "Role", "Pay 6", "Log out"};

typedef struct game {
  SDL_Window *window;
  SDL_Renderer *renderer;
  SDL_Texture *scene;   /* the game's own picture, drawn again when its status changes */
  SDL_Texture *overlay; /* the SDK's windows: a streaming texture fed from overlay_pixels */
  int width, height;    /* the renderer's output, in pixels: the SDK's surface */
  float pixel_ratio;    /* output pixels per window coordinate (2 on a high-density display) */
  uint8_t *overlay_pixels; /* the overlay's persistent buffer, premultiplied ARGB32 */
  int overlay_drawn;       /* the texture holds a whole frame */
  int premultiplied_blend; /* the renderer blends premultiplied pixels; else they are converted */
  int scene_dirty;
  keltar_sdk *sdk;

  /* Input: one pointer. A press the SDK consumed sends it everything until the release. */
  int sdk_gesture;
  int finger_down;
  SDL_FingerID finger;
  int pressed_button; /* the game's button under a press of the game's, or -1 */
  int editing;
  keltar_rect input_rect;

  /* What the game heard. */
  int logins, login_failures, roles, payments, logged_out;
  int64_t role_result;
  int32_t pay_code;
  char user_name[64];
  char status[160];

  /* Counters for the log at exit. */
  long frames, uploads;
  long long uploaded_pixels;
  int quit;
} game;

/* --- What the game hears ---------------------------------------------------------------------- */

static void hear(game *g, const char *format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(g->status, sizeof g->status, format, args);
  va_end(args);
  printf("game: %s\n", g->status);
  fflush(stdout);
  g->scene_dirty = 1;
}

static void on_log(void *user_data, int32_t level, const char *line) {
  (void)user_data;
  if (level >= KELTAR_LOG_WARNING) fprintf(stderr, "sdk: %s\n", line);
}

static void on_login(void *user_data, const char *login_time, const char *user_name, const char *sign,
                     const char *rz_status) {
  game *g = user_data;
  (void)login_time;
  (void)sign;
  ++g->logins;
  g->logged_out = 0;
  snprintf(g->user_name, sizeof g->user_name, "%s", user_name);
  hear(g, "login success: %s, real-name status %s", user_name, rz_status);
}

static void on_login_failure(void *user_data, int64_t code, const char *message) {
  game *g = user_data;
  ++g->login_failures;
  hear(g, "login failure: %lld %s", (long long)code, message);
}

static void on_role(void *user_data, int64_t result) {
  game *g = user_data;
  ++g->roles;
  g->role_result = result;
  hear(g, "role report: %lld", (long long)result);
}

static void on_pay(void *user_data, int32_t code, const char *message) {
  game *g = user_data;
  ++g->payments;
  g->pay_code = code;
  hear(g, "payment result: %d %s", (int)code, message);
}

/* The game's buttons call the SDK's entry points. */
static void press_button(game *g, int button) {
  static const keltar_role role = {sizeof role, "r1", "剑客", "12", "1", "一区", NULL};
  static const keltar_purchase purchase = {sizeof purchase, "r1", "6", "com.qmrt.hvbnd.3", "1",
                                           "6元宝", "60 gems", "sdl-game-order"};
  switch (button) {
    case BUTTON_LOGIN:
      keltar_open_login(g->sdk, on_login, on_login_failure, g);
      break;
    case BUTTON_ROLE:
      keltar_report_role(g->sdk, &role, on_role, g);
      break;
    case BUTTON_PAY:
      keltar_buy(g->sdk, &purchase, on_pay, g);
      break;
    case BUTTON_LOGOUT:
      keltar_logout(g->sdk);
      g->logged_out = 1;
      hear(g, "logged out");
      break;
  }
}

/* --- The game's scene ------------------------------------------------------------------------- */

static keltar_rect button_frame(const game *g, int button) {
  const int width = g->width * 6 / 10, height = g->height / 16, gap = height / 3;
  const int top = g->height * 11 / 20 + button * (height + gap);
  keltar_rect r = {(g->width - width) / 2, top, width, height};
  return r;
}

static int button_at(const game *g, float x, float y) {
  for (int i = 0; i < BUTTON_COUNT; ++i) {
    keltar_rect r = button_frame(g, i);
    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return i;
  }
  return -1;
}

static void rounded_rect(cairo_t *cr, double x, double y, double w, double h, double radius) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - radius, y + radius, radius, -HALF_PI, 0);
  cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, HALF_PI);
  cairo_arc(cr, x + radius, y + h - radius, radius, HALF_PI, 2 * HALF_PI);
  cairo_arc(cr, x + radius, y + radius, radius, 2 * HALF_PI, 3 * HALF_PI);
  cairo_close_path(cr);
}

static void centred_text(cairo_t *cr, const char *text, double cx, double cy) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, text, &e);
  cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
  cairo_show_text(cr, text);
}

static void draw_scene(game *g) {
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, g->width, g->height);
  cairo_t *cr = cairo_create(surface);
  const double w = g->width, h = g->height, unit = w / POINTS_WIDE;
  cairo_pattern_t *sky = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.13, 0.18, 0.38);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.55, 0.36, 0.52);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  cairo_set_source_rgb(cr, 0.16, 0.32, 0.24);
  cairo_move_to(cr, 0, h * 0.8);
  cairo_curve_to(cr, w * 0.3, h * 0.7, w * 0.6, h * 0.86, w, h * 0.74);
  cairo_line_to(cr, w, h);
  cairo_line_to(cr, 0, h);
  cairo_fill(cr);

  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 30 * unit);
  cairo_set_source_rgb(cr, 1, 1, 1);
  centred_text(cr, "SDL Game", w / 2, h * 0.3);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 13 * unit);
  centred_text(cr, g->status, w / 2, h * 0.36);

  cairo_set_font_size(cr, 17 * unit);
  for (int i = 0; i < BUTTON_COUNT; ++i) {
    keltar_rect r = button_frame(g, i);
    rounded_rect(cr, r.x, r.y, r.width, r.height, r.height / 2.0);
    cairo_set_source_rgba(cr, 1, 1, 1, i == g->pressed_button ? 0.45 : 0.25);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 1.5 * unit);
    cairo_stroke(cr);
    centred_text(cr, button_titles[i], r.x + r.width / 2.0, r.y + r.height / 2.0);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  SDL_UpdateTexture(g->scene, NULL, cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface));
  cairo_surface_destroy(surface);
  g->scene_dirty = 0;
}

/* --- The overlay ------------------------------------------------------------------------------ */

static uint32_t unpremultiply(uint32_t p) {
  const uint32_t a = p >> 24;
  if (a == 0 || a == 255) return a ? p : 0;
  uint32_t out = a << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    uint32_t c = ((p >> shift & 0xff) * 255 + a / 2) / a;
    out |= (c > 255 ? 255 : c) << shift;
  }
  return out;
}

/* The texture is write-only: the damaged rectangle of the game's own buffer goes up. */
static void upload_overlay(game *g, const keltar_rect *damage) {
  SDL_Rect r = {damage->x, damage->y, damage->width, damage->height};
  void *texels;
  int pitch;
  if (SDL_LockTexture(g->overlay, &r, &texels, &pitch) != 0) {
    fprintf(stderr, "sdl-game: the overlay texture does not lock: %s\n", SDL_GetError());
    return;
  }
  for (int y = 0; y < r.h; ++y) {
    const uint32_t *from = (const uint32_t *)(g->overlay_pixels + (size_t)(r.y + y) * g->width * 4) + r.x;
    uint32_t *to = (uint32_t *)((uint8_t *)texels + (size_t)y * pitch);
    if (g->premultiplied_blend) {
      memcpy(to, from, (size_t)r.w * 4);
    } else {
      for (int x = 0; x < r.w; ++x) to[x] = unpremultiply(from[x]);
    }
  }
  SDL_UnlockTexture(g->overlay);
  ++g->uploads;
  g->uploaded_pixels += (long long)r.w * r.h;
}

/* The scene's and the overlay's textures for the surface's size. */
static int make_textures(game *g) {
  if (g->scene) SDL_DestroyTexture(g->scene);
  if (g->overlay) SDL_DestroyTexture(g->overlay);
  g->scene = SDL_CreateTexture(g->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, g->width, g->height);
  g->overlay =
      SDL_CreateTexture(g->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, g->width, g->height);
  if (!g->scene || !g->overlay) return 0;
  const SDL_BlendMode premultiplied =
      SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                 SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  g->premultiplied_blend = SDL_SetTextureBlendMode(g->overlay, premultiplied) == 0;
  if (!g->premultiplied_blend) SDL_SetTextureBlendMode(g->overlay, SDL_BLENDMODE_BLEND);
  g->scene_dirty = 1;
  return 1;
}

/* A lost texture (the renderer's device was reset) is filled again from the persistent buffer,
   which still holds the SDK's last frame. */
static void restore_textures(game *g) {
  if (!make_textures(g)) {
    g->quit = 1;
    return;
  }
  if (g->overlay_drawn) {
    keltar_rect all = {0, 0, g->width, g->height};
    upload_overlay(g, &all);
  }
}

/* The surface follows the renderer's size: a new buffer, new textures, and the SDK hears it. */
static int fit_surface(game *g) {
  int window_w, window_h, width, height;
  SDL_GetWindowSize(g->window, &window_w, &window_h);
  if (SDL_GetRendererOutputSize(g->renderer, &width, &height) != 0 || width <= 0 || height <= 0) return 0;
  g->pixel_ratio = window_w > 0 ? (float)width / window_w : 1;
  if (g->overlay && width == g->width && height == g->height) return 1;
  g->width = width;
  g->height = height;
  free(g->overlay_pixels);
  g->overlay_pixels = calloc((size_t)width * height, 4);
  g->overlay_drawn = 0;
  if (!g->overlay_pixels || !make_textures(g)) return 0;
  if (g->sdk) keltar_set_surface(g->sdk, width, height, width / POINTS_WIDE, NULL);
  return 1;
}

/* --- Input ------------------------------------------------------------------------------------ */

/* One pointer event in pixels: the SDK's when its hit test says so or its gesture runs, else the
   game's buttons'. */
static void pointer(game *g, int phase, float x, float y) {
  if (phase == KELTAR_POINTER_DOWN) {
    if (keltar_hit_test(g->sdk, x, y) && keltar_pointer(g->sdk, phase, x, y)) {
      g->sdk_gesture = 1;
      return;
    }
    g->pressed_button = button_at(g, x, y);
    g->scene_dirty = 1;
    return;
  }
  if (g->sdk_gesture) {
    keltar_pointer(g->sdk, phase, x, y);
    if (phase != KELTAR_POINTER_MOVE) g->sdk_gesture = 0;
    return;
  }
  if (phase == KELTAR_POINTER_MOVE || g->pressed_button < 0) return;
  const int button = g->pressed_button;
  g->pressed_button = -1;
  g->scene_dirty = 1;
  if (phase == KELTAR_POINTER_UP && button_at(g, x, y) == button) press_button(g, button);
}

static int sdk_key(SDL_Keycode key) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KELTAR_KEY_RETURN;
    case SDLK_BACKSPACE:
      return KELTAR_KEY_BACKSPACE;
    case SDLK_ESCAPE:
      return KELTAR_KEY_ESCAPE;
    case SDLK_TAB:
      return KELTAR_KEY_TAB;
    default:
      return -1;
  }
}

static void handle_event(game *g, const SDL_Event *e) {
  const float r = g->pixel_ratio;
  switch (e->type) {
    case SDL_QUIT:
      g->quit = 1;
      break;
    case SDL_WINDOWEVENT:
      if (e->window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !fit_surface(g)) g->quit = 1;
      if (e->window.event == SDL_WINDOWEVENT_FOCUS_LOST && g->sdk_gesture) pointer(g, KELTAR_POINTER_CANCEL, 0, 0);
      break;
    case SDL_RENDER_DEVICE_RESET:
      restore_textures(g);
      break;
    /* Touch arrives as finger events; SDL's mouse events made from them are left out. */
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e->button.which == SDL_TOUCH_MOUSEID || e->button.button != SDL_BUTTON_LEFT || g->finger_down) break;
      pointer(g, e->type == SDL_MOUSEBUTTONDOWN ? KELTAR_POINTER_DOWN : KELTAR_POINTER_UP, e->button.x * r,
              e->button.y * r);
      break;
    case SDL_MOUSEMOTION:
      if (e->motion.which != SDL_TOUCH_MOUSEID && !g->finger_down && (e->motion.state & SDL_BUTTON_LMASK))
        pointer(g, KELTAR_POINTER_MOVE, e->motion.x * r, e->motion.y * r);
      break;
    case SDL_FINGERDOWN:
      if (g->finger_down) break;
      g->finger_down = 1;
      g->finger = e->tfinger.fingerId;
      pointer(g, KELTAR_POINTER_DOWN, e->tfinger.x * g->width, e->tfinger.y * g->height);
      break;
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      if (!g->finger_down || e->tfinger.fingerId != g->finger) break;
      if (e->type == SDL_FINGERUP) g->finger_down = 0;
      pointer(g, e->type == SDL_FINGERUP ? KELTAR_POINTER_UP : KELTAR_POINTER_MOVE, e->tfinger.x * g->width,
              e->tfinger.y * g->height);
      break;
    case SDL_TEXTINPUT:
      keltar_text(g->sdk, e->text.text);
      break;
    case SDL_KEYDOWN: {
      const int key = sdk_key(e->key.keysym.sym);
      if (key >= 0 && keltar_key(g->sdk, key)) break;
      if (e->key.keysym.sym == SDLK_ESCAPE) g->quit = 1;
      break;
    }
  }
}

/* SDL's text input (and the input method's window beside the field) while an SDK field edits. */
static void follow_text_input(game *g) {
  keltar_rect r;
  const int editing = keltar_text_input_rect(g->sdk, &r);
  if (editing && (!g->editing || memcmp(&r, &g->input_rect, sizeof r) != 0)) {
    const float k = g->pixel_ratio;
    SDL_Rect window_rect = {(int)(r.x / k), (int)(r.y / k), (int)(r.width / k), (int)(r.height / k)};
    SDL_SetTextInputRect(&window_rect);
    g->input_rect = r;
  }
  if (editing && !SDL_IsTextInputActive()) SDL_StartTextInput();
  if (!editing && SDL_IsTextInputActive()) SDL_StopTextInput();
  g->editing = editing;
}

/* --- The frame -------------------------------------------------------------------------------- */

static int write_png(game *g, const char *path) {
  const int stride = g->width * 4;
  uint8_t *pixels = malloc((size_t)stride * g->height);
  if (!pixels || SDL_RenderReadPixels(g->renderer, NULL, SDL_PIXELFORMAT_ARGB8888, pixels, stride) != 0) {
    fprintf(stderr, "sdl-game: the frame cannot be read back: %s\n", SDL_GetError());
    free(pixels);
    return 0;
  }
  cairo_surface_t *surface =
      cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_RGB24, g->width, g->height, stride);
  const cairo_status_t status = cairo_surface_write_to_png(surface, path);
  cairo_surface_destroy(surface);
  free(pixels);
  if (status != CAIRO_STATUS_SUCCESS) fprintf(stderr, "sdl-game: %s: %s\n", path, cairo_status_to_string(status));
  return status == CAIRO_STATUS_SUCCESS;
}

/* Draws a frame; the overlay goes up only when keltar_render reports damage. */
static void draw_frame(game *g) {
  keltar_rect damage;
  if (keltar_render(g->sdk, g->overlay_pixels, g->width, g->height, g->width * 4, &damage)) {
    upload_overlay(g, &damage);
    g->overlay_drawn = 1;
  }
  if (g->scene_dirty) draw_scene(g);
  SDL_RenderCopy(g->renderer, g->scene, NULL, NULL);
  if (g->overlay_drawn && keltar_is_showing(g->sdk)) SDL_RenderCopy(g->renderer, g->overlay, NULL, NULL);
  ++g->frames;
}

/* --- Automation: the player's part, as SDL events ---------------------------------------------- */

static void push_click(game *g, float x, float y) {
  SDL_Event e;
  memset(&e, 0, sizeof e);
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = SDL_GetWindowID(g->window);
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.clicks = 1;
  e.button.x = (int)(x / g->pixel_ratio);
  e.button.y = (int)(y / g->pixel_ratio);
  SDL_PushEvent(&e);
  e.type = SDL_MOUSEBUTTONUP;
  e.button.state = SDL_RELEASED;
  SDL_PushEvent(&e);
}

/* Committed text, in pieces that fit an SDL text event and end on a character's boundary. */
static void push_text(const char *text) {
  while (*text) {
    size_t n = strlen(text);
    if (n > SDL_TEXTINPUTEVENT_TEXT_SIZE - 1) {
      n = SDL_TEXTINPUTEVENT_TEXT_SIZE - 1;
      while (n > 0 && ((unsigned char)text[n] & 0xc0) == 0x80) --n;
    }
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_TEXTINPUT;
    memcpy(e.text.text, text, n);
    SDL_PushEvent(&e);
    text += n;
  }
}

/* A view of the SDK's that is shown and would take a press at its middle (its window has come in). */
static int reachable(game *g, const char *id, float *x, float *y) {
  keltar_rect r;
  if (!keltar_find_view(g->sdk, id, &r)) return 0;
  *x = r.x + r.width / 2.0f;
  *y = r.y + r.height / 2.0f;
  return keltar_hit_test(g->sdk, *x, *y);
}

static int click_view(game *g, const char *id) {
  float x, y;
  if (!reachable(g, id, &x, &y)) return 0;
  push_click(g, x, y);
  return 1;
}

static void click_button(game *g, int button) {
  keltar_rect r = button_frame(g, button);
  push_click(g, r.x + r.width / 2.0f, r.y + r.height / 2.0f);
}

/* The session as steps: each frame the current step returns 0 while it waits and 1 when it is
   done. `frame` counts the step's frames from 0. */
typedef int (*step_fn)(game *g, long frame);

/* A click at one of the SDK's views, then frames for it to take effect before another. */
static void click_view_now_and_then(game *g, const char *id, long frame) {
  if (frame % CLICK_FRAMES == 0) click_view(g, id);
}

/* The field with this identifier edits, and SDL's text input is on for it. */
static int editing_view(game *g, const char *id) {
  keltar_rect field, edited;
  return SDL_IsTextInputActive() && keltar_find_view(g->sdk, id, &field) &&
         keltar_text_input_rect(g->sdk, &edited) && memcmp(&field, &edited, sizeof field) == 0;
}

static int type_into(game *g, const char *id, const char *text, long frame) {
  if (g->logins > 0) return 1; /* a saved login went through by itself */
  if (editing_view(g, id)) {
    push_text(text);
    return 1;
  }
  click_view_now_and_then(g, id, frame);
  return 0;
}

static int step_open_login(game *g, long frame) {
  float x, y;
  if (frame == 0) click_button(g, BUTTON_LOGIN);
  return g->logins > 0 || reachable(g, "pwdLoginName", &x, &y);
}
static int step_name(game *g, long frame) { return type_into(g, "pwdLoginName", "keltar_adult", frame); }
static int step_password(game *g, long frame) { return type_into(g, "pwdLoginPassword", "adult2026", frame); }
static int step_submit(game *g, long frame) {
  (void)frame;
  return g->logins > 0 || click_view(g, "pwdLoginSubmit");
}
/* A notice the server sends with the login is closed. */
static int step_logged_in(game *g, long frame) {
  if (g->logins > 0) return 1;
  click_view_now_and_then(g, "noticeClose", frame);
  return 0;
}
static int step_role(game *g, long frame) {
  if (frame == 0) click_button(g, BUTTON_ROLE);
  return g->roles > 0;
}
/* The store's sheet shows in the overlay: the player buys. */
static int step_pay(game *g, long frame) {
  if (frame == 0) click_button(g, BUTTON_PAY);
  if (g->payments > 0) return 1;
  click_view_now_and_then(g, "paymentSheetBuy", frame);
  return 0;
}
static int step_logout(game *g, long frame) {
  if (frame == 0) click_button(g, BUTTON_LOGOUT);
  return frame >= 60 && g->logged_out;
}
/* The login window again, for the last frame: the SDK's window over the game's scene. */
static int step_login_again(game *g, long frame) {
  float x, y;
  if (frame == 0) click_button(g, BUTTON_LOGIN);
  return frame >= 30 && reachable(g, "pwdLoginSubmit", &x, &y);
}

static const struct {
  const char *name;
  step_fn run;
} steps[] = {
    {"open the login", step_open_login}, {"type the name", step_name},     {"type the password", step_password},
    {"submit", step_submit},             {"log in", step_logged_in},       {"report the role", step_role},
    {"buy 6元宝", step_pay},             {"log out", step_logout},         {"open the login again", step_login_again},
};
enum { STEP_COUNT = sizeof steps / sizeof steps[0] };

typedef struct automation {
  int step;
  long frame;
} automation;

/* One frame of the session; 0 while it goes on, 1 when it is over, -1 when a step timed out. */
static int automate(game *g, automation *a) {
  if (a->step >= STEP_COUNT) return 1;
  if (steps[a->step].run(g, a->frame)) {
    ++a->step;
    a->frame = 0;
    return a->step >= STEP_COUNT;
  }
  if (++a->frame < STEP_FRAMES) return 0;
  fprintf(stderr, "sdl-game: the step \"%s\" did not complete\n", steps[a->step].name);
  return -1;
}

/* --- Main ------------------------------------------------------------------------------------- */

static int usage(void) {
  fprintf(stderr, "usage: sdl-game [--automate] [--server URL] [--data DIR] [--app DIR] [--size WxH] [--png FILE]\n");
  return 2;
}

int main(int argc, char **argv) {
  int automated = 0, width = 750, height = 1334;
  const char *png = NULL;
  char app_dir[4096] = "SdlGame.app";
  char *base = SDL_GetBasePath();
  if (base) {
    snprintf(app_dir, sizeof app_dir, "%sSdlGame.app", base);
    SDL_free(base);
  }
  keltar_options options;
  keltar_options_init(&options);
  options.app_key = "q7Hc2LwX9mTa4RkB"; /* the emulator's demo game */
  options.game_id = "1001";
  options.app_id = "1";
  options.agent = "1";
  options.app_version = "1.0.0";
  options.bundle_id = "com.keltar.sdlgame";
  options.server_url = "http://127.0.0.1:8420/";
  options.data_dir = "sdl-game-data";
  options.log = on_log;
  for (int i = 1; i < argc; ++i) {
    const int has_value = i + 1 < argc;
    if (strcmp(argv[i], "--automate") == 0) automated = 1;
    else if (strcmp(argv[i], "--server") == 0 && has_value) options.server_url = argv[++i];
    else if (strcmp(argv[i], "--data") == 0 && has_value) options.data_dir = argv[++i];
    else if (strcmp(argv[i], "--app") == 0 && has_value) snprintf(app_dir, sizeof app_dir, "%s", argv[++i]);
    else if (strcmp(argv[i], "--png") == 0 && has_value) png = argv[++i];
    else if (strcmp(argv[i], "--size") == 0 && has_value) {
      if (sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width < 200 || height < 200) return usage();
    } else return usage();
  }
  options.app_bundle_dir = app_dir;
  options.virtual_clock = automated;

  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    fprintf(stderr, "sdl-game: SDL cannot start: %s\n", SDL_GetError());
    return 1;
  }
  static game g;
  g.pressed_button = -1;
  snprintf(g.status, sizeof g.status, "Keltar SDK %s", keltar_version());
  g.window = SDL_CreateWindow("SDL Game", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (g.window) g.renderer = SDL_CreateRenderer(g.window, -1, automated ? 0 : SDL_RENDERER_PRESENTVSYNC);
  if (g.window && !g.renderer) g.renderer = SDL_CreateRenderer(g.window, -1, SDL_RENDERER_SOFTWARE);
  if (!g.renderer || !fit_surface(&g)) {
    fprintf(stderr, "sdl-game: no window to draw in: %s\n", SDL_GetError());
    return 1;
  }
  SDL_StopTextInput(); /* on only while one of the SDK's fields edits */
  options.surface_width = g.width;
  options.surface_height = g.height;
  options.scale = g.width / POINTS_WIDE;
  char error[256] = "";
  g.sdk = keltar_create(&options, error, sizeof error);
  if (!g.sdk) {
    fprintf(stderr, "sdl-game: the SDK cannot be set up: %s\n", error);
    return 1;
  }
  SDL_RendererInfo info;
  SDL_GetRendererInfo(g.renderer, &info);
  printf("sdl-game: Keltar SDK %s, server %s, %dx%d pixels, renderer %s, overlay %s\n", keltar_version(),
         options.server_url, g.width, g.height, info.name,
         g.premultiplied_blend ? "blended premultiplied" : "un-premultiplied on upload");
  keltar_did_finish_launching(g.sdk);

  automation session = {0, 0};
  int outcome = 0;
  while (!g.quit && outcome == 0) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle_event(&g, &e);
    if (automated) {
      keltar_run_until(g.sdk, NULL, NULL, FRAME_SECONDS);
      outcome = automate(&g, &session);
    } else {
      keltar_tick(g.sdk);
    }
    follow_text_input(&g);
    draw_frame(&g);
    if (png && (g.quit || outcome != 0) && !write_png(&g, png)) outcome = -1;
    SDL_RenderPresent(g.renderer);
    if (!automated && !(info.flags & SDL_RENDERER_PRESENTVSYNC)) SDL_Delay(16);
  }
  printf("sdl-game: %ld frames, %ld overlay uploads, %lld pixels uploaded\n", g.frames, g.uploads,
         g.uploaded_pixels);
  keltar_destroy(g.sdk);
  SDL_DestroyTexture(g.overlay);
  SDL_DestroyTexture(g.scene);
  SDL_DestroyRenderer(g.renderer);
  SDL_DestroyWindow(g.window);
  SDL_Quit();
  free(g.overlay_pixels);
  if (outcome < 0) return 1;
  if (automated && !(g.logins > 0 && g.role_result == 1 && g.pay_code == KELTAR_PAY_SUCCESS && g.logged_out)) {
    fprintf(stderr, "sdl-game: the session did not succeed\n");
    return 1;
  }
  return 0;
}
