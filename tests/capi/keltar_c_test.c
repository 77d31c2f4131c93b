/* The C interface as a C game uses it: every call, compiled as C99 against the public header and
   run against keltar-devserver over loopback. One case a run:
     keltar_c_test CASE SERVER_URL APP_BUNDLE DATA_DIR
   The SDK's clock is virtual, so its waits jump ahead instead of taking real time. */
#include <keltar/keltar.h>

#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int failures = 0;
static int checks = 0;

#define CHECK(cond)                                                  \
  do {                                                               \
    ++checks;                                                        \
    if (!(cond)) {                                                   \
      ++failures;                                                    \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
    }                                                                \
  } while (0)

static const char *server_url;
static const char *app_bundle;
static const char *data_dir;

/* What the game heard; callbacks record whether they ran inside a tick. */
struct heard {
  int in_tick;
  int outside_tick_calls;
  int log_lines;
  int logins;
  int login_failures;
  int64_t failure_code;
  char user_name[64];
  int roles;
  int64_t role_result;
  int payments;
  int32_t pay_code;
  keltar_sdk *destroy_in_callback;
};

static struct heard heard;

static void note_call(void) {
  if (!heard.in_tick) ++heard.outside_tick_calls;
}

static void on_log(void *user_data, int32_t level, const char *line) {
  (void)user_data;
  (void)level;
  (void)line;
  note_call();
  ++heard.log_lines;
}

static void on_login(void *user_data, const char *login_time, const char *user_name, const char *sign,
                     const char *rz_status) {
  (void)user_data;
  (void)login_time;
  (void)sign;
  (void)rz_status;
  note_call();
  ++heard.logins;
  snprintf(heard.user_name, sizeof heard.user_name, "%s", user_name);
  if (heard.destroy_in_callback) {
    keltar_sdk *sdk = heard.destroy_in_callback;
    heard.destroy_in_callback = NULL;
    keltar_destroy(sdk);
  }
}

static void on_login_failure(void *user_data, int64_t code, const char *message) {
  (void)user_data;
  (void)message;
  note_call();
  ++heard.login_failures;
  heard.failure_code = code;
}

static void on_role(void *user_data, int64_t result) {
  (void)user_data;
  note_call();
  ++heard.roles;
  heard.role_result = result;
}

static void on_pay(void *user_data, int32_t code, const char *message) {
  (void)user_data;
  (void)message;
  note_call();
  ++heard.payments;
  heard.pay_code = code;
}

static void options_for_test(keltar_options *o) {
  keltar_options_init(o);
  o->app_key = "q7Hc2LwX9mTa4RkB";
  o->game_id = "1001";
  o->app_id = "1";
  o->agent = "1";
  o->app_version = "1.0.0";
  o->bundle_id = "com.keltar.demo";
  o->server_url = server_url;
  o->data_dir = data_dir;
  o->app_bundle_dir = app_bundle;
  o->store_answer = KELTAR_STORE_APPROVE;
  o->virtual_clock = 1;
  o->log = on_log;
}

static keltar_sdk *create_or_die(const keltar_options *o) {
  char error[256] = "";
  keltar_sdk *sdk = keltar_create(o, error, sizeof error);
  if (!sdk) {
    fprintf(stderr, "keltar_create failed: %s\n", error);
    exit(1);
  }
  return sdk;
}

static void tick(keltar_sdk *sdk) {
  heard.in_tick = 1;
  keltar_tick(sdk);
  heard.in_tick = 0;
}

static const char *waited_view;
static keltar_sdk *waited_sdk;
/* Shown, and a finger at its middle would reach it (its window has finished coming in). */
static int view_reachable(void *user_data) {
  keltar_rect r;
  (void)user_data;
  return keltar_find_view(waited_sdk, waited_view, &r) &&
         keltar_hit_test(waited_sdk, r.x + r.width / 2.0f, r.y + r.height / 2.0f);
}

static int wait_view(keltar_sdk *sdk, const char *id, double seconds) {
  waited_sdk = sdk;
  waited_view = id;
  heard.in_tick = 1;
  int shown = keltar_run_until(sdk, view_reachable, NULL, seconds);
  heard.in_tick = 0;
  return shown;
}

static int *waited_counter;
static int counter_positive(void *user_data) {
  (void)user_data;
  return *waited_counter > 0;
}

static int wait_heard(keltar_sdk *sdk, int *counter, double seconds) {
  waited_counter = counter;
  heard.in_tick = 1;
  int ok = keltar_run_until(sdk, counter_positive, NULL, seconds);
  heard.in_tick = 0;
  return ok;
}

static void wait_for(keltar_sdk *sdk, double seconds) {
  heard.in_tick = 1;
  keltar_run_until(sdk, NULL, NULL, seconds);
  heard.in_tick = 0;
}

/* A finger's tap in the middle of the view; 0 when it is not shown. */
static int tap(keltar_sdk *sdk, const char *id) {
  keltar_rect r;
  if (!keltar_find_view(sdk, id, &r)) return 0;
  float x = r.x + r.width / 2.0f, y = r.y + r.height / 2.0f;
  int down = keltar_pointer(sdk, KELTAR_POINTER_DOWN, x, y);
  int up = keltar_pointer(sdk, KELTAR_POINTER_UP, x, y);
  return down && up;
}

static int type_into(keltar_sdk *sdk, const char *id, const char *text) {
  if (!tap(sdk, id)) return 0;
  keltar_rect editing;
  return keltar_text_input_rect(sdk, &editing) && keltar_text(sdk, text);
}

static int log_in(keltar_sdk *sdk) {
  keltar_open_login(sdk, on_login, on_login_failure, NULL);
  if (!wait_view(sdk, "pwdLoginName", 10)) return 0;
  if (!type_into(sdk, "pwdLoginName", "keltar_adult") || !type_into(sdk, "pwdLoginPassword", "adult2026")) return 0;
  if (!tap(sdk, "pwdLoginSubmit")) return 0;
  if (wait_view(sdk, "noticeClose", 10)) tap(sdk, "noticeClose");
  return wait_heard(sdk, &heard.logins, 30);
}

static int case_options(void) {
  keltar_options o;
  char error[256];
  CHECK(strcmp(keltar_version(), "1.0.0") == 0);
  options_for_test(&o);
  CHECK(o.struct_size == sizeof o && o.api_version == KELTAR_API_VERSION);
  CHECK(keltar_create(NULL, error, sizeof error) == NULL && error[0] != '\0');

  options_for_test(&o);
  o.struct_size = 8;
  error[0] = '\0';
  CHECK(keltar_create(&o, error, sizeof error) == NULL && strstr(error, "struct_size") != NULL);
  options_for_test(&o);
  o.api_version = KELTAR_API_VERSION + 1;
  CHECK(keltar_create(&o, error, sizeof error) == NULL && strstr(error, "api_version") != NULL);
  options_for_test(&o);
  o.app_key = NULL;
  o.app_bundle_dir = NULL;
  CHECK(keltar_create(&o, error, sizeof error) == NULL && strstr(error, "app key") != NULL);
  options_for_test(&o);
  o.data_dir = NULL;
  CHECK(keltar_create(&o, error, sizeof error) == NULL && strstr(error, "data directory") != NULL);
  options_for_test(&o);
  o.store_answer = 7;
  CHECK(keltar_create(&o, error, sizeof error) == NULL && strstr(error, "store_answer") != NULL);
  options_for_test(&o);
  o.server_url = "ftp://example";
  CHECK(keltar_create(&o, error, sizeof error) == NULL && strstr(error, "http") != NULL);
  /* A short buffer gets a cut, terminated reason. */
  options_for_test(&o);
  o.data_dir = NULL;
  char tiny[4] = "xxx";
  CHECK(keltar_create(&o, tiny, sizeof tiny) == NULL && strlen(tiny) == 3);
  return 0;
}

/* A caller built against an older header: its struct ends after the data directory. Then a
   second instance after the first, and a third with other options. */
static int case_older_struct(void) {
  keltar_options o;
  options_for_test(&o);
  o.struct_size = (uint32_t)(offsetof(keltar_options, data_dir) + sizeof(const char *));
  keltar_sdk *sdk = create_or_die(&o);
  char error[256] = "";
  CHECK(keltar_create(&o, error, sizeof error) == NULL && strstr(error, "another") != NULL);
  keltar_destroy(sdk);
  sdk = create_or_die(&o);
  CHECK(sdk != NULL);
  keltar_open_login(sdk, on_login, on_login_failure, NULL);
  keltar_rect big, small;
  CHECK(wait_view(sdk, "pwdLoginName", 10) && keltar_find_view(sdk, "pwdLoginName", &big));
  keltar_destroy(sdk);
  /* The next instance, with other options, starts afresh: no window of the last one, its own surface. */
  options_for_test(&o);
  o.surface_width = 375;
  o.surface_height = 667;
  o.scale = 1;
  sdk = create_or_die(&o);
  CHECK(keltar_is_showing(sdk) == 0 && keltar_find_view(sdk, "pwdLoginName", NULL) == 0);
  keltar_open_login(sdk, on_login, on_login_failure, NULL);
  CHECK(wait_view(sdk, "pwdLoginName", 10) && keltar_find_view(sdk, "pwdLoginName", &small));
  /* The same field in points; whole pixels round outwards at scale 1. */
  CHECK(abs(small.width * 2 - big.width) <= 2 && abs(small.height * 2 - big.height) <= 2);
  CHECK(abs(small.x * 2 - big.x) <= 2 && abs(small.y * 2 - big.y) <= 2);
  keltar_destroy(sdk);
  return 0;
}

static int case_callbacks_in_tick(void) {
  keltar_options o;
  options_for_test(&o);
  keltar_sdk *sdk = create_or_die(&o);
  keltar_did_finish_launching(sdk);
  keltar_role role = {sizeof role, "r1", NULL, "1", "888", "NO.1", NULL};
  keltar_report_role(sdk, &role, on_role, NULL);
  CHECK(heard.roles == 0);
  tick(sdk);
  CHECK(heard.roles == 1 && heard.role_result == 2);
  CHECK(heard.outside_tick_calls == 0);
  keltar_report_role(sdk, NULL, on_role, NULL);
  tick(sdk);
  CHECK(heard.roles == 1);
  keltar_destroy(sdk);
  /* A handle that is gone is refused, not used. */
  keltar_tick(sdk);
  CHECK(keltar_is_showing(sdk) == 0);
  return 0;
}

static int case_render(void) {
  keltar_options o;
  options_for_test(&o);
  keltar_sdk *sdk = create_or_die(&o);
  const int w = o.surface_width, h = o.surface_height, stride = w * 4;
  uint8_t *pixels = calloc((size_t)stride * h, 1);
  keltar_rect damage;
  CHECK(keltar_is_showing(sdk) == 0);
  CHECK(keltar_hit_test(sdk, 10, 10) == 0);
  CHECK(keltar_pointer(sdk, KELTAR_POINTER_DOWN, 10, 10) == 0);
  keltar_open_login(sdk, on_login, on_login_failure, NULL);
  CHECK(wait_view(sdk, "pwdLoginSubmit", 10));
  wait_for(sdk, 2);
  CHECK(keltar_is_showing(sdk) == 1);
  CHECK(keltar_render(sdk, pixels, w, h, stride, &damage) == 1);
  CHECK(damage.x == 0 && damage.y == 0 && damage.width == w && damage.height == h);
  CHECK(keltar_render(sdk, pixels, w, h, stride, &damage) == 0);
  /* An empty name: the form answers with a toast, a part of the screen. */
  CHECK(tap(sdk, "pwdLoginSubmit"));
  wait_for(sdk, 0.5);
  CHECK(keltar_render(sdk, pixels, w, h, stride, &damage) == 1);
  CHECK(damage.width > 0 && damage.height > 0 && (long)damage.width * damage.height < (long)w * h);
  CHECK(damage.x >= 0 && damage.y >= 0 && damage.x + damage.width <= w && damage.y + damage.height <= h);
  /* Another buffer is drawn whole. */
  uint8_t *other = calloc((size_t)stride * h, 1);
  CHECK(keltar_render(sdk, other, w, h, stride, &damage) == 1 && damage.width == w && damage.height == h);
  CHECK(keltar_render(sdk, other, w, h, 0, &damage) == 0);
  /* The surface set again (its pixels were lost): the next frame is whole. */
  CHECK(keltar_render(sdk, other, w, h, stride, &damage) == 0);
  keltar_set_surface(sdk, w, h, o.scale, NULL);
  CHECK(keltar_render(sdk, other, w, h, stride, &damage) == 1 && damage.width == w && damage.height == h);
  free(other);
  free(pixels);
  keltar_destroy(sdk);
  return 0;
}

static int case_flow(void) {
  keltar_options o;
  options_for_test(&o);
  keltar_sdk *sdk = create_or_die(&o);
  keltar_did_finish_launching(sdk);
  CHECK(log_in(sdk));
  CHECK(strcmp(heard.user_name, "keltar_adult") == 0);
  keltar_role role = {sizeof role, "r1", "测试员", "1", "888", "NO.1", NULL};
  keltar_report_role(sdk, &role, on_role, NULL);
  CHECK(wait_heard(sdk, &heard.roles, 10) && heard.role_result == 1);
  keltar_purchase purchase = {sizeof purchase, "r1", "6", "com.qmrt.hvbnd.3", "888", "6元宝", "", "order-1"};
  keltar_buy(sdk, &purchase, on_pay, NULL);
  CHECK(wait_heard(sdk, &heard.payments, 30) && heard.pay_code == KELTAR_PAY_SUCCESS);
  keltar_logout(sdk);
  wait_for(sdk, 2);
  CHECK(heard.log_lines > 0);
  CHECK(heard.outside_tick_calls == 0);
  keltar_destroy(sdk);
  return 0;
}

/* Destroyed while the login request is in flight: nothing is heard afterwards, and a new
   instance starts from the saved state. */
static int case_destroy_in_flight(void) {
  keltar_options o;
  options_for_test(&o);
  keltar_sdk *sdk = create_or_die(&o);
  keltar_open_login(sdk, on_login, on_login_failure, NULL);
  CHECK(wait_view(sdk, "pwdLoginName", 10));
  CHECK(type_into(sdk, "pwdLoginName", "keltar_adult") && type_into(sdk, "pwdLoginPassword", "adult2026"));
  CHECK(tap(sdk, "pwdLoginSubmit"));
  keltar_destroy(sdk);
  CHECK(heard.logins == 0 && heard.login_failures == 0);
  sdk = create_or_die(&o);
  wait_for(sdk, 1);
  CHECK(heard.logins == 0 && heard.login_failures == 0);
  /* The destroy inside a callback ends the instance after that tick. */
  heard.destroy_in_callback = sdk;
  CHECK(log_in(sdk) || heard.logins == 1);
  CHECK(heard.logins == 1 && heard.destroy_in_callback == NULL);
  sdk = create_or_die(&o);
  keltar_destroy(sdk);
  return 0;
}

int main(int argc, char **argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: keltar_c_test CASE SERVER_URL APP_BUNDLE DATA_DIR\n");
    return 2;
  }
  server_url = argv[2];
  app_bundle = argv[3];
  data_dir = argv[4];
  static const struct { const char *name; int (*run)(void); } cases[] = {
      {"options", case_options},
      {"older_struct", case_older_struct},
      {"callbacks_in_tick", case_callbacks_in_tick},
      {"render", case_render},
      {"flow", case_flow},
      {"destroy_in_flight", case_destroy_in_flight},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    if (strcmp(cases[i].name, argv[1]) != 0) continue;
    cases[i].run();
    printf("%s: %d passed, %d failed\n", argv[1], checks - failures, failures);
    return failures ? 1 : 0;
  }
  fprintf(stderr, "keltar_c_test: no case %s\n", argv[1]);
  return 2;
}
