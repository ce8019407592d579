// Shared main of the test programs: every test runs on Qt's offscreen platform.
#include <QApplication>
#include <cstdlib>

#include <gtest/gtest.h>

// The sanitizer build instruments both address and undefined behaviour checks; GCC says so with
// __SANITIZE_ADDRESS__, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define ZV_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZV_TEST_SANITIZED 1
#endif
#endif

#if defined(ZV_TEST_SANITIZED)
// The sanitizers' settings are the programs' own, so that a test run the same from ctest, from
// a shell or from a debugger: leaks are reported, and undefined behaviour stops with its stack.
extern "C" const char* __asan_default_options() { return "detect_leaks=1:abort_on_error=0"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
// The leak checker's thread tracer crashes at exit reading the dynamic thread-local blocks of
// the modules Qt loads (their table entry is stale by then), so thread-local storage is not
// searched for pointers: every thread-local object of ours is destroyed before the check runs.
// What glib keeps for its threads is then only reachable from there, and is not ours.
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libglib-2.0.so\n"; }
#endif

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
