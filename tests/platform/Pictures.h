// Small helpers of the platform tests: pictures with varied pixels and pixel comparisons.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/Graphics.h"

namespace platform::testing {

// Every pixel a different-looking colour, reproducibly.
inline void FillNoise(TBitmap& B, unsigned Seed) {
  std::mt19937 Rng(Seed);
  for (int Y = 0; Y < B.Height(); ++Y) {
    Byte* Row = B.ScanLine(Y);
    const int N = B.PixelFormat() == TPixelFormat::pf8bit ? B.Width() : 3 * B.Width();
    for (int i = 0; i < N; ++i) Row[i] = Byte(Rng());
  }
}

inline std::vector<TColor> Pixels(const TBitmap& B) {
  std::vector<TColor> Out;
  TCanvas& C = const_cast<TBitmap&>(B).Canvas();
  for (int Y = 0; Y < B.Height(); ++Y) {
    for (int X = 0; X < B.Width(); ++X) Out.push_back(C.Pixel(X, Y));
  }
  return Out;
}

// Rows of '#' (Ink) and '.' (anything else), for readable failure messages.
inline std::string Ascii(TCanvas& C, const TRect& R, TColor Ink) {
  std::string S;
  for (int Y = R.Top; Y < R.Bottom; ++Y) {
    for (int X = R.Left; X < R.Right; ++X) S += C.Pixel(X, Y) == Ink ? '#' : '.';
    S += '\n';
  }
  return S;
}

inline int CountInk(TCanvas& C, const TRect& R, TColor Ink) {
  int N = 0;
  for (int Y = R.Top; Y < R.Bottom; ++Y) {
    for (int X = R.Left; X < R.Right; ++X) N += C.Pixel(X, Y) == Ink;
  }
  return N;
}

}  // namespace platform::testing
