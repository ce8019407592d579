// Pens, brushes and fonts.
#include "platform/Graphics.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Internal.h"
#include "platform/QtGraphics.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// TGraphicsObject, TPen, TBrush
// ---------------------------------------------------------------------------------------------

void TGraphicsObject::Changed() {
  // Callers store the new value first, so a handler that reads the object back sees the changed
  // state.
  if (OnChange) OnChange(this);
}

void TPen::SetColor(TColor V) {
  // An unchanged value raises no event, which also ends the recursion when a handler writes the
  // same value back.
  if (V == FColor) return;
  FColor = V;
  Changed();
}

void TPen::SetWidth(int V) {
  // Limited before the comparison: setting 0 on a pen of width 1 is no change and raises no event.
  V = std::max(V, 1);
  if (V == FWidth) return;
  FWidth = V;
  Changed();
}

void TPen::SetStyle(TPenStyle V) {
  if (V == FStyle) return;
  FStyle = V;
  Changed();
}

void TPen::SetMode(TPenMode V) {
  if (V == FMode) return;
  FMode = V;
  Changed();
}

void TPen::Assign(const TPersistent& Source) {
  const auto* P = dynamic_cast<const TPen*>(&Source);
  if (P == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  // The fields are then copied directly, so listeners hear of one change and never see a
  // half-copied pen.
  if (*P == *this) return;
  FColor = P->FColor;
  FWidth = P->FWidth;
  FStyle = P->FStyle;
  FMode = P->FMode;
  Changed();
}

TBrush::TBrush() = default;
TBrush::~TBrush() = default;

void TBrush::SetColor(TColor V) {
  // Setting a colour makes a clear brush solid, so even the same colour is a change while the
  // style is bsClear.
  if (V == FColor && FStyle != TBrushStyle::bsClear) return;
  FColor = V;
  if (FStyle == TBrushStyle::bsClear) FStyle = TBrushStyle::bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle V) {
  if (V == FStyle) return;
  FStyle = V;
  Changed();
}

void TBrush::SetBitmap(TBitmap* V) {
  // Only the pointer is compared: setting the same bitmap again after drawing on it raises no
  // event.
  if (V == FBitmap) return;
  FBitmap = V;
  Changed();
}

void TBrush::Assign(const TPersistent& Source) {
  const auto* B = dynamic_cast<const TBrush*>(&Source);
  if (B == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  if (*B == *this) return;
  FColor = B->FColor;
  FStyle = B->FStyle;
  FBitmap = B->FBitmap;
  Changed();
}

// ---------------------------------------------------------------------------------------------
// TFont
// ---------------------------------------------------------------------------------------------

struct TFont::Resolved {
  QFont Font;
  QFontMetricsF Metrics;
  // Advances measured in this face: laying out a text costs far more than a look-up, and a
  // repaint measures the same labels again. Bounded: emptied when full.
  static constexpr std::size_t MaxAdvances = 512;
  mutable std::unordered_map<String, double> Advances;
  // Texts laid out in this face (QtLaidOut bounds them).
  mutable std::unordered_map<String, TLaidOutText> Layouts;
  explicit Resolved(const QFont& F) : Font(F), Metrics(F) {}
};

namespace {

// What a face is resolved from; fonts that agree on it share one resolved face.
struct TFaceKey {
  String Name;
  int Height, PixelsPerInch, Width;
  std::uint32_t Style;
  TFontPitch Pitch;
  TFontQuality Quality;
  bool operator==(const TFaceKey&) const = default;
};

struct TFaceEntry {
  TFaceKey Key;
  std::shared_ptr<const TFont::Resolved> Face;
};

// The faces resolved lately, one list per thread (fonts drawn on a worker thread share nothing
// with the GUI thread's). The GUI thread's list is emptied when the application object goes,
// while Qt's fonts still exist, and each list goes with its thread.
std::vector<TFaceEntry>& FaceList() {
  thread_local std::vector<TFaceEntry> Faces;
  static const bool Registered = [] {
    qAddPostRoutine([] { FaceList().clear(); });
    return true;
  }();
  (void)Registered;
  return Faces;
}

// The slot for Key's face among the faces resolved lately, a few dozen at most: a drawing uses
// few fonts, and a canvas takes each shape's font in turn.
std::shared_ptr<const TFont::Resolved>* FindFace(const TFaceKey& Key) {
  std::vector<TFaceEntry>& Faces = FaceList();
  thread_local std::size_t Next = 0;
  for (TFaceEntry& E : Faces) {
    if (E.Key == Key) return &E.Face;
  }
  constexpr std::size_t MaxFaces = 32;
  if (Faces.size() < MaxFaces) return &Faces.emplace_back(TFaceEntry{Key, nullptr}).Face;
  TFaceEntry& E = Faces[Next];
  Next = (Next + 1) % MaxFaces;
  E = TFaceEntry{Key, nullptr};
  return &E.Face;
}

}  // namespace

TFont::TFont() = default;
TFont::~TFont() = default;

void TFont::PropertyChanged() {
  // Dropped before the event, so a handler that measures text resolves the font anew. References
  // obtained from QtFont or QtMetrics end here.
  FResolved.reset();
  Changed();
}

void TFont::SetName(const String& V) {
  if (V == FName) return;
  FName = V;
  PropertyChanged();
}

// Size and height convert with the rounding of a multiply-then-divide: halves away from zero.
static int MulDivRound(int A, int B, int C) {
  // A zero divisor gives 0. Otherwise half the divisor is added to the absolute values and the
  // sign is applied last: -5 * 1 / 2 gives (10 + 2) / 4 = 3, hence -3. The product is formed in 64
  // bits because two ints can overflow 32.
  if (C == 0) return 0;
  const long long N = static_cast<long long>(A) * B;
  const long long Q = (std::llabs(N) * 2 + std::llabs(C)) / (2 * std::llabs(C));
  // Sizes and resolutions from outside (a stored font) may be extreme: the result stays within
  // +-INT_MAX, so that callers can negate it.
  const long long Max = std::numeric_limits<int>::max();
  return int(std::clamp(((N < 0) != (C < 0)) ? -Q : Q, -Max, Max));
}

// Negative heights are em heights and give positive sizes. At 96 pixels per inch, 10 points become
// height -13, and 13 * 72 / 96 = 9.75 rounds back to 10.
int TFont::Size() const { return -MulDivRound(FHeight, 72, FPixelsPerInch); }

void TFont::SetSize(int V) { SetHeight(-MulDivRound(V, FPixelsPerInch, 72)); }

void TFont::SetHeight(int V) {
  // A height beyond any screen is refused to keep the glyph cache bounded.
  V = std::clamp(V, -10000, 10000);
  if (V == FHeight) return;
  FHeight = V;
  PropertyChanged();
}

void TFont::SetColor(TColor V) {
  if (V == FColor) return;
  FColor = V;
  Changed();  // the colour is not part of the resolved font
}

void TFont::SetStyle(TFontStyles V) {
  if (V == FStyle) return;
  FStyle = V;
  PropertyChanged();
}

void TFont::SetCharset(TFontCharset V) {
  if (V == FCharset) return;
  FCharset = V;
  PropertyChanged();
}

void TFont::SetPitch(TFontPitch V) {
  if (V == FPitch) return;
  FPitch = V;
  PropertyChanged();
}

void TFont::SetPixelsPerInch(int V) {
  // Zero and negative resolutions fall back to 96. The height stays as it is, so the size in
  // points changes: height -16 is 12 points at 96 but 6 at 192.
  V = V > 0 ? V : 96;
  if (V == FPixelsPerInch) return;
  FPixelsPerInch = V;
  PropertyChanged();
}

TLogFont TFont::LogFont() const {
  TLogFont LF;
  LF.Height = FHeight;
  LF.Width = FWidth;
  LF.Escapement = FEscapement;
  LF.Orientation = FEscapement;
  // Only two weights are written, while SetLogFont takes 600 and above as bold, so a weight of 600
  // comes back as 700.
  LF.Weight = FStyle.Contains(TFontStyle::fsBold) ? 700 : 400;
  LF.Italic = FStyle.Contains(TFontStyle::fsItalic);
  LF.Underline = FStyle.Contains(TFontStyle::fsUnderline);
  LF.StrikeOut = FStyle.Contains(TFontStyle::fsStrikeOut);
  LF.CharSet = FCharset;
  LF.Quality = FQuality;
  LF.FaceName = FName;
  return LF;
}

void TFont::SetLogFont(const TLogFont& LF) {
  // Fields are written directly to raise a single event, which comes even when nothing differs.
  // The height keeps the limits of SetHeight; colour, pitch and resolution are left alone.
  FHeight = std::clamp(LF.Height, -10000, 10000);
  // A negative width becomes 0, which Resolve reads as the natural width.
  FWidth = std::clamp(LF.Width, 0, 10000);
  // The remainder keeps its sign: 4500 becomes 900 and -4500 becomes -900.
  FEscapement = LF.Escapement % 3600;
  TFontStyles S;
  if (LF.Weight >= 600) S.Include(TFontStyle::fsBold);
  if (LF.Italic) S.Include(TFontStyle::fsItalic);
  if (LF.Underline) S.Include(TFontStyle::fsUnderline);
  if (LF.StrikeOut) S.Include(TFontStyle::fsStrikeOut);
  FStyle = S;
  FCharset = LF.CharSet;
  FQuality = LF.Quality;
  // An empty face name keeps the current one.
  if (!LF.FaceName.empty()) FName = LF.FaceName;
  PropertyChanged();
}

void TFont::Assign(const TPersistent& Source) {
  const auto* F = dynamic_cast<const TFont*>(&Source);
  if (F == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  if (F == this) return;
  FName = F->FName;
  FHeight = F->FHeight;
  FColor = F->FColor;
  FStyle = F->FStyle;
  FCharset = F->FCharset;
  FPitch = F->FPitch;
  // Copied along with the height, since Size() depends on both.
  FPixelsPerInch = F->FPixelsPerInch;
  FWidth = F->FWidth;
  FEscapement = F->FEscapement;
  FQuality = F->FQuality;
  PropertyChanged();
}

const TFont::Resolved& TFont::Resolve() const {
  if (FResolved) return *FResolved;
  std::shared_ptr<const Resolved>* Shared =
      FindFace({FName, FHeight, FPixelsPerInch, FWidth, FStyle.Raw(), FPitch, FQuality});
  if (*Shared) {
    FResolved = *Shared;
    return *FResolved;
  }
  QFont F(QString::fromStdString(FName));
  F.setBold(FStyle.Contains(TFontStyle::fsBold));
  F.setItalic(FStyle.Contains(TFontStyle::fsItalic));
  F.setUnderline(FStyle.Contains(TFontStyle::fsUnderline));
  F.setStrikeOut(FStyle.Contains(TFontStyle::fsStrikeOut));
  F.setFixedPitch(FPitch == TFontPitch::fpFixed);
  F.setKerning(false);  // advances add up like the cell widths the component measures with
  switch (FQuality) {
    case TFontQuality::fqDraft:
    case TFontQuality::fqNonAntialiased:
      F.setStyleStrategy(QFont::NoAntialias);
      break;
    case TFontQuality::fqAntialiased:
    case TFontQuality::fqProof:
      F.setStyleStrategy(QFont::PreferAntialias);
      break;
    case TFontQuality::fqDefault:
      break;
  }
  int Pixels;
  if (FHeight < 0) {
    Pixels = -FHeight;  // character (em) height
  } else if (FHeight > 0) {
    // Cell height: ascent + descent. Find the em size that gives it, from a large reference.
    QFont Ref(F);
    Ref.setPixelSize(1000);
    const QFontMetricsF M(Ref);
    const double Cell = M.ascent() + M.descent();
    Pixels = Cell > 0 ? Round(FHeight * 1000.0 / Cell) : FHeight;
  } else {
    Pixels = MulDivRound(8, FPixelsPerInch, 72);  // the default: 8 points
  }
  F.setPixelSize(std::max(Pixels, 1));
  if (FWidth > 0) {
    // The average character width asked for, as a stretch of the natural one.
    const double Natural = QFontMetricsF(F).averageCharWidth();
    if (Natural > 0) F.setStretch(std::clamp(Round(100.0 * FWidth / Natural), 1, 4000));
  }
  FResolved = std::make_shared<const Resolved>(F);
  *Shared = FResolved;
  return *FResolved;
}

// The reference points into the font's cache: it lasts until a property other than the colour
// changes or the font is destroyed.
const QFont& QtFont(const TFont& Font) { return Font.Resolve().Font; }

const QFontMetricsF& QtMetrics(const TFont& Font) { return Font.Resolve().Metrics; }

const TLaidOutText* QtLaidOut(const TFont& Font, const String& Text) {
  const TFont::Resolved& R = Font.Resolve();
  // Glyph runs carry no underline or strike-out: the painter draws those with the text.
  if (R.Font.underline() || R.Font.strikeOut() || R.Font.overline()) return nullptr;
  // Labels are short; a few hundred per face at most (thirty-odd faces are kept per thread).
  constexpr std::size_t MaxKeptLength = 64, MaxKept = 256;
  if (Text.size() > MaxKeptLength) return nullptr;
  if (auto It = R.Layouts.find(Text); It != R.Layouts.end())
    return It->second.OneLine ? &It->second : nullptr;
  const QString Q = ToQString(Text);
  QTextLayout Layout(Q, R.Font);
  Layout.beginLayout();
  QTextLine Line = Layout.createLine();
  if (Line.isValid()) Line.setPosition(QPointF(0, 0));
  // The line is laid out here, as it is the last one.
  Layout.endLayout();
  TLaidOutText T;
  // A line separator breaks a layout's line, where the painter draws the text on one.
  T.OneLine = Line.isValid() && Line.textLength() == Q.size();
  if (T.OneLine) {
    T.Ascent = Line.ascent();
    T.Runs = Layout.glyphRuns();
  }
  if (R.Layouts.size() >= MaxKept) R.Layouts.clear();
  const TLaidOutText& Kept = R.Layouts.emplace(Text, std::move(T)).first->second;
  return Kept.OneLine ? &Kept : nullptr;
}

double QtAdvance(const TFont& Font, const String& Text) {
  const TFont::Resolved& R = Font.Resolve();
  // Labels are short; a long text is measured each time rather than kept.
  constexpr std::size_t MaxKeptLength = 256;
  if (Text.size() > MaxKeptLength) return R.Metrics.horizontalAdvance(ToQString(Text));
  if (auto It = R.Advances.find(Text); It != R.Advances.end()) return It->second;
  const double A = R.Metrics.horizontalAdvance(ToQString(Text));
  if (R.Advances.size() >= TFont::Resolved::MaxAdvances) R.Advances.clear();
  R.Advances.emplace(Text, A);
  return A;
}

}  // namespace platform
