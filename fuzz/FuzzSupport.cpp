#include "FuzzSupport.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

void Start() {
  static bool Started = false;
  if (Started) return;
  Started = true;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int Argc = 1;
  static char Name[] = "fuzz";
  static char* Argv[] = {Name, nullptr};
  new QGuiApplication(Argc, Argv);  // lives as long as the process
  platform::Application().SetMessagePresenter(
      [](const platform::String&, const platform::String&, platform::TMsgButtons) {
        return platform::TModalResult::mrOk;
      });
}

void Fail(const char* What) {
  std::fprintf(stderr, "fuzz check failed: %s\n", What);
  std::abort();
}

}  // namespace fuzz
