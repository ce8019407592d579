// Small helpers shared by the component's tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/cad.h"

namespace cad::test {

// Records the application's message boxes instead of showing them (a modal box would block the
// test), and leaves a silent presenter behind.
class MessageCapture {
 public:
  MessageCapture() {
    platform::Application().ResetTerminated();
    platform::Application().SetMessagePresenter(
        [this](const String& Text, const String&, platform::TMsgButtons) {
          Texts.push_back(Text);
          return platform::TModalResult::mrOk;
        });
  }
  ~MessageCapture() {
    platform::Application().SetMessagePresenter(
        [](const String&, const String&, platform::TMsgButtons) {
          return platform::TModalResult::mrOk;
        });
  }
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

  std::vector<String> Texts;
};

// The four corners of an axis-parallel box, in drawing order.
inline std::vector<TMyPoint> Box(Single L, Single T, Single R, Single B) {
  return {TMyPoint{L, T}, TMyPoint{R, T}, TMyPoint{R, B}, TMyPoint{L, B}};
}

// Adds a rectangle through the host's call and returns the stored shape.
inline TMyShape* AddBox(TZiVAD& Cad, const String& Name, Single L, Single T, Single R, Single B) {
  const int Id = Cad.AddShape(&Cad, TDrawTool::SpRectangle, Name, Box(L, T, R, B), 0, "");
  return Cad.ShapeByIndex(Cad.IndexOfShapeId(Id));
}

// Stores S with its id and index set as the surface's callers do; nullptr when the surface
// refuses it (S is then freed).
inline TMyShape* StoreNew(TZiVAD& Cad, std::unique_ptr<TMyShape> S) {
  if (!S) return nullptr;
  S->ShapeId = Cad.NextShapeId;
  S->ShapeIndex = Cad.ShapeCount();
  TMyShape* Raw = S.get();
  return Cad.StoreShape(S) ? Raw : nullptr;
}

// Stores a new shape of class T with the given points (centred on their box when WithCentre).
template <class T>
T* Store(TZiVAD& Cad, TArrMyPoint Points = {}, bool WithCentre = true) {
  auto S = std::make_unique<T>(&Cad);
  S->Points = std::move(Points);
  if (WithCentre && !S->Points.empty()) S->Centre = S->BoundsCorner(4);
  return static_cast<T*>(StoreNew(Cad, std::move(S)));
}

// Stores a shape made by class name.
inline TMyShape* StoreByClass(TZiVAD& Cad, const String& ClassName,
                              std::vector<TMyPoint> Points = {}) {
  auto S = Cad.CreateShapeByClassName(ClassName, &Cad);
  if (!S) return nullptr;
  S->Points = std::move(Points);
  return StoreNew(Cad, std::move(S));
}

// Stores a connector with the given route (attach its ends with Attach).
inline TMyLinkLine* StoreConnector(TZiVAD& Cad, std::vector<TMyPoint> Points = {TMyPoint{0, 0},
                                                                                TMyPoint{50, 0}}) {
  return static_cast<TMyLinkLine*>(StoreByClass(Cad, "TMyLinkLine", std::move(Points)));
}

// Makes Members the direct members of Group (by hand, as a grouping operation would).
inline void MakeGroup(TMyShape* Group, const std::vector<TMyShape*>& Members) {
  for (TMyShape* M : Members) {
    Group->Children.push_back(std::uint32_t(M->ShapeIndex));
    M->ParentIndex = Group->ShapeIndex;
  }
}

// Attaches one end (0 start, 1 end) of connector L to anchor A of shape S, on both sides.
inline void Attach(TMyLinkLine* L, int End, TMyShape* S, int A) {
  if (End == 0) {
    L->StartShapeIndex = S->ShapeIndex;
    L->StartAnchor = A;
  } else {
    L->EndShapeIndex = S->ShapeIndex;
    L->EndAnchor = A;
  }
  S->AddLinkLine(std::uint32_t(L->ShapeIndex));
}

// Paints the area A of the surface once with the shape hidden and then, after showing it, only
// A: the pixels must equal those of a full repaint.
inline void ExpectPartialEqualsFull(TZiVAD& Cad, TMyShape* S, const TRect& A) {
  Cad.SetHotShow(false);
  Cad.Repaint();
  std::vector<TColor> Full;
  for (int Y = A.Top; Y < A.Bottom; ++Y)
    for (int X = A.Left; X < A.Right; ++X) Full.push_back(Cad.Canvas().Pixel(X, Y));
  int Inked = 0;
  for (const TColor C : Full) Inked += C != clWhite;
  ASSERT_GT(Inked, 0) << "the shape should cross the area";

  S->SetVisible(false);
  Cad.Repaint();
  S->SetVisible(true);
  Cad.PaintRect(A);
  std::size_t i = 0;
  for (int Y = A.Top; Y < A.Bottom; ++Y)
    for (int X = A.Left; X < A.Right; ++X, ++i)
      ASSERT_EQ(Cad.Canvas().Pixel(X, Y), Full[i]) << X << "," << Y;
}

// Everything a drawing holds, one line per shape: its class, its relations in words, its stored
// record in hex (name, ids, place, layer, relations, points, look, kind extensions) and the values
// the record leaves out; then the layers and the bytes of the saved drawing file.
inline std::string CanonicalDump(TZiVAD& Cad) {
  const auto Hex = [](TMemoryStream& M, std::size_t From, std::size_t Count) {
    static const char* Digits = "0123456789abcdef";
    std::string H;
    for (std::size_t I = From; I < From + Count && I < std::size_t(M.Size()); ++I) {
      H += Digits[M.Memory()[I] >> 4];
      H += Digits[M.Memory()[I] & 15];
    }
    return H;
  };
  std::string Out;
  for (const auto& S : Cad.Shapes) {
    Out += std::string(S->ClassName()) + " " + S->Name() + " id " + std::to_string(S->ShapeId) +
           " at " + std::to_string(S->ShapeIndex) + " parent " + std::to_string(S->ParentIndex) +
           " children";
    for (std::uint32_t K : S->Children) Out += " " + std::to_string(K);
    Out += " links";
    for (std::uint32_t K : S->LinkLines) Out += " " + std::to_string(K);
    if (const auto* L = ShapeCast<TMyLinkLine>(S.get()))
      Out += " ends " + std::to_string(L->StartShapeIndex) + "/" + std::to_string(L->StartAnchor) +
             " " + std::to_string(L->EndShapeIndex) + "/" + std::to_string(L->EndAnchor);
    TMemoryStream Record;
    S->SaveToStream(Record);
    Out += " record " + Hex(Record, 0, std::size_t(Record.Size()));
    Out += " centre " + std::to_string(S->Centre.X) + "," + std::to_string(S->Centre.Y) +
           " flags " + std::to_string(S->ResizeEnable()) + std::to_string(S->CaptionShow()) + "\n";
  }
  for (const LayerRec& L : Cad.Layers)
    Out += "layer " + L.Name + " " + std::to_string(L.Id) + " " + std::to_string(L.Visible) + "\n";
  TMemoryStream File;
  Cad.SaveToStream(File);
  for (std::size_t I = 0; I < std::size_t(File.Size()); I += 64) Out += Hex(File, I, 64) + "\n";
  return Out;
}

// "" when two dumps are equal, else their first differing lines.
inline std::string FirstDifference(const std::string& Got, const std::string& Want) {
  if (Got == Want) return "";
  std::size_t G = 0, W = 0;
  for (int Line = 1;; ++Line) {
    const std::size_t GE = Got.find('\n', G), WE = Want.find('\n', W);
    const std::string GL = Got.substr(G, GE == std::string::npos ? GE : GE - G);
    const std::string WL = Want.substr(W, WE == std::string::npos ? WE : WE - W);
    if (GL != WL || GE == std::string::npos || WE == std::string::npos)
      return "line " + std::to_string(Line) + "\n  got:  " + GL.substr(0, 400) +
             "\n  want: " + WL.substr(0, 400);
    G = GE + 1;
    W = WE + 1;
  }
}

// Whether the drawing's dump is Want, naming the first difference when not.
inline ::testing::AssertionResult SameDrawing(TZiVAD& Cad, const std::string& Want) {
  const std::string Diff = FirstDifference(CanonicalDump(Cad), Want);
  if (Diff.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the drawing differs at " << Diff;
}

}  // namespace cad::test
