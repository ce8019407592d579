// Documents: vector files written through a canvas, and pictures written as PNG files.
//
// A vector document's canvas takes the same drawing calls as any canvas, but figures become
// paths, text stays text and bitmaps become embedded pictures of the file. Every file is written
// to a temporary name beside its target and renamed at the end, so a failed or abandoned
// document never leaves a half-written file, nor replaces the one that was there.
#pragma once

#include <memory>

#include "platform/Graphics.h"

namespace platform {

enum class TDocumentKind { dkPdf, dkSvg };

class TVectorDocument {
 public:
  // A PDF page of WidthMM x HeightMM, or an SVG picture of that size, whose canvas takes
  // Resolution units per inch. Raises EWriteError when the file cannot be created, and
  // EInvalidOperation for a size or resolution that is not positive and finite.
  TVectorDocument(TDocumentKind Kind, const String& FileName, double WidthMM, double HeightMM,
                  int Resolution, const String& Title = {});
  ~TVectorDocument();  // an unfinished document is abandoned: nothing is written
  TVectorDocument(const TVectorDocument&) = delete;
  TVectorDocument& operator=(const TVectorDocument&) = delete;

  [[nodiscard]] TCanvas& Canvas();
  [[nodiscard]] int Resolution() const;
  // Starts the next page (PDF; an SVG has one picture and refuses with EInvalidOperation).
  void NewPage();
  // Ends the document and puts the file in place; EWriteError when that fails.
  void Finish();
  // Drops the document; the target file is left as it was.
  void Abandon();

  struct Impl;

 private:
  std::unique_ptr<Impl> FImpl;
};

// Writes a PNG file of the picture at DotsPerInch. With OnBlack (the same picture drawn on black
// where OnWhite has white) the background becomes transparent: each pixel's coverage is read from
// the difference of the two, so half-covered text edges keep their partial transparency.
// Written through a temporary file; EWriteError when writing fails.
void SavePng(const String& FileName, const TBitmap& OnWhite, const TBitmap* OnBlack,
             int DotsPerInch);

}  // namespace platform
