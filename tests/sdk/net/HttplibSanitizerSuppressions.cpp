// The loopback server's library is not built with ThreadSanitizer: its function-local statics
// and library atomics synchronise through code the sanitizer cannot see, which it reports as
// races between the server's own threads. Those reports are suppressed; races in our code are not.
extern "C" const char* __tsan_default_suppressions() { return "race:libcpp-httplib.so\n"; }
