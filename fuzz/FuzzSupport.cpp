/*
 * Lets fuzz targets run Qt code without a display, save byte buffers for comparison, and turn a
 * failed check into an abort that the fuzzer records as a crash.
 */
#include "FuzzSupport.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

void Start() {
  static bool Started = false;
  if (Started) return;
  Started = true;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // QGuiApplication keeps references to argc and argv, so they must outlive this call.
  static int Argc = 1;
  static char Name[] = "fuzz";
  static char* Argv[] = {Name, nullptr};
  new QGuiApplication(Argc, Argv);  // lives as long as the process
  // Answers each message box with OK, so none waits for a user.
  platform::Application().SetMessagePresenter(
      [](const platform::String&, const platform::String&, platform::TMsgButtons) {
        return platform::TModalResult::mrOk;
      });
}

void Dump(const char* Name, const std::vector<std::uint8_t>& Bytes) {
  const char* Dir = std::getenv("ZV_FUZZ_DUMP");
  if (!Dir) return;
  const std::string Path = std::string(Dir) + "/" + Name;
  if (std::FILE* F = std::fopen(Path.c_str(), "wb")) {
    std::fwrite(Bytes.data(), 1, Bytes.size(), F);
    std::fclose(F);
  }
}

void Fail(const char* What) {
  std::fprintf(stderr, "fuzz check failed: %s\n", What);
  std::abort();
}

}  // namespace fuzz
