// The library's version, as compiled into it (a host compares it with ZIVAD_VERSION_STRING, the
// version of the headers it was built with).
#include "cad/Version.h"

namespace cad {

const char* LibraryVersion() { return ZIVAD_VERSION_STRING; }

TLibraryVersion LibraryVersionNumbers() {
  return {ZIVAD_VERSION_MAJOR, ZIVAD_VERSION_MINOR, ZIVAD_VERSION_PATCH};
}

}  // namespace cad
