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

// Everything a drawing holds, in one comparable string: each shape's class and stored record
// (name, ids, place, layer, relations, points, look, kind extensions), the values the record
// leaves out, then the layers and the bytes of the saved drawing file.
inline std::string CanonicalDump(TZiVAD& Cad) {
  std::string Out;
  for (const auto& S : Cad.Shapes) {
    Out += S->ClassName();
    Out += '|';
    TMemoryStream Record;
    S->SaveToStream(Record);
    Out.append(reinterpret_cast<const char*>(Record.Memory()), std::size_t(Record.Size()));
    Out += '|' + std::to_string(S->Centre.X) + ',' + std::to_string(S->Centre.Y) + ',' +
           std::to_string(S->ResizeEnable()) + std::to_string(S->CaptionShow()) + '\n';
  }
  for (const LayerRec& L : Cad.Layers)
    Out += L.Name + '/' + std::to_string(L.Id) + '/' + std::to_string(L.Visible) + '\n';
  TMemoryStream File;
  Cad.SaveToStream(File);
  Out.append(reinterpret_cast<const char*>(File.Memory()), std::size_t(File.Size()));
  return Out;
}

}  // namespace cad::test
