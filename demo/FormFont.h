// Fonts of the demo's forms, given as the forms store them: a family and a pixel height.
#pragma once

#include <QFont>

namespace demo {

// Where the machine lacks the stored family (the usual case off Windows), a free font of
// similar width follows in the list, so texts still fit their boxes.
[[nodiscard]] QFont FormFont(const char* Family, int PixelHeight, bool Bold = false);

}  // namespace demo
