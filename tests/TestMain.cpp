// Shared main of the test programs: every test runs on Qt's offscreen platform.
#include <QApplication>
#include <cstdlib>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizers' settings are the programs' own, so that a test run the same from ctest, from
// a shell or from a debugger: leaks are reported, and undefined behaviour stops with its stack.
extern "C" const char* __asan_default_options() { return "detect_leaks=1:abort_on_error=0"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
#endif

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
