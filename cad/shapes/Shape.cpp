// TMyShape: construction, published properties, copying, relations and passing the look on.
#include <algorithm>
#include <cstring>

#include "cad/Shapes.h"
#include "cad/Surface.h"
#include "surface/FlagGuard.h"

namespace cad {

namespace {

std::shared_ptr<const TFont> FixedCopy(const TFont& F) {
  auto Copy = std::make_shared<TFont>();
  Copy->Assign(F);
  return Copy;
}

}  // namespace

// =============================================================================================
// TMyShape - construction and destruction
// =============================================================================================

TMyShape::TMyShape(TZiVAD* ACAD) : Surface(ACAD) {
  if (Surface) {
    FPen.Assign(Surface->Pen());
    CopyBrush(Surface->Brush());
    FSharedFont = Surface->FontForNewShapes();
    FResizeEnable = Surface->ResizeEnable();
  } else {
    FSharedFont = FixedCopy(TFont());
  }
  // Attached after the copies above: a new shape has no members to pass anything to.
  FPen.OnChange = [this](TObject*) { PassLookToMembers(); };
  FBrush.OnChange = [this](TObject*) { PassLookToMembers(); };
}

TFont& TMyShape::OwnFont() const {
  if (!FFont) {
    auto Own = std::make_unique<TFont>();
    Own->Assign(*FSharedFont);
    // Attached after the copy, which changed nothing of the look. Shapes are never const
    // objects (the surface owns them), so the handler may change this one.
    Own->OnChange = [this](TObject*) { const_cast<TMyShape*>(this)->PassFontToMembers(); };
    FFont = std::move(Own);
    FSharedFont.reset();
  }
  return *FFont;
}

TMyShape::~TMyShape() {
  // The handlers reach members through the surface; nothing may fire while the parts go away.
  FPen.OnChange = nullptr;
  FBrush.OnChange = nullptr;
  if (FFont) FFont->OnChange = nullptr;
  FBrush.SetBitmap(nullptr);
  Children.clear();
  LinkLines.clear();
  Points.clear();
}

void TMyShape::SetName(const String& NewName) {
  TComponent::SetName(NewName);  // raises on an invalid name, before anything else changes
  if (FCaption.empty()) FCaption = Name();
}

// Copies a brush into this shape's; a pattern bitmap is copied into a bitmap of our own, so that
// no brush ever refers to a pattern that another shape (or the surface) may free.
void TMyShape::CopyBrush(const TBrush& Source) {
  std::unique_ptr<TBitmap> Pattern;
  if (Source.Bitmap()) {
    Pattern = std::make_unique<TBitmap>();
    Pattern->Assign(*Source.Bitmap());
  }
  FBrush.Assign(Source);
  FBrush.SetBitmap(Pattern.get());
  FBrushPattern = std::move(Pattern);
}

// =============================================================================================
// TMyShape - published property setters
// =============================================================================================

TUserData* TMyShape::UserData() const {
  if (!FUserData && !FUserDataSet) {
    FUserData = std::make_unique<TUserData>();
    FUserDataSet = true;
  }
  return FUserData.get();
}

void TMyShape::MirrorFillBitmap() {
  // A picture never made is empty: there is nothing to mirror.
  if (FillBitmap.Made()) MirrorBitmap(*FillBitmap, FIsFlipHorz, FIsFlipVert);
}

void TMyShape::SetAngle(Single A) {
  if (Points.empty() || !Surface) {
    FAngle = A;
    return;
  }
  // The assignment turns the shape (and its members) by A about the centre of the outermost group.
  TMyPoint C = GetCentre();
  if (IsGrouped()) {
    if (TMyShape* Top = Surface->TopLevelShape(this)) C = Top->GetCentre();
  }
  Surface->RotateShapeTree(this, C, A);
  Surface->UpdateLinkLines(this);
}

void TMyShape::SetBrush(const TBrush& V) {
  CopyBrush(V);
  PassLookToMembers();
}

void TMyShape::SetColorBegin(TColor V) {
  if (V == FColorBegin) return;
  FColorBegin = V;
  RebuildGradient();
  PassLookToMembers();
  if (Surface) Surface->Invalidate();
}

void TMyShape::SetColorEnd(TColor V) {
  if (V == FColorEnd) return;
  FColorEnd = V;
  RebuildGradient();
  PassLookToMembers();
  if (Surface) Surface->Invalidate();
}

void TMyShape::SetFont(const TFont& V) { OwnFont().Assign(V); }

void TMyShape::SetGradientStyle(TGradientStyle V) {
  if (V == FGradientStyle) return;
  FGradientStyle = V;
  PassLookToMembers();
  RebuildGradient();
  MirrorFillBitmap();
  if (Surface) Surface->Invalidate();
}

void TMyShape::SetIsFlipHorz(bool /*V*/) {
  // Any assignment mirrors; FlipHorizontal toggles the flag.
  if (Surface) {
    Surface->FlipShapeHorizontal(this);
  } else {
    FlipHorizontal();
  }
  RebuildGradient();
  MirrorFillBitmap();
}

void TMyShape::SetIsFlipVert(bool /*V*/) {
  if (Surface) {
    Surface->FlipShapeVertical(this);
  } else {
    FlipVertical();
  }
  RebuildGradient();
  MirrorFillBitmap();
}

void TMyShape::SetLocked(bool V) {
  if (V == FLocked) return;
  if (!Surface) {
    FLocked = V;
    return;
  }
  Surface->LockShapeTree(this, V);
  Surface->Invalidate();
}

void TMyShape::SetMultiInfo(const TStrings& V) {
  // No lines for a shape without a list leave it without one (nobody can listen to it yet).
  if (FMultiInfo.Made() || V.Count() > 0) FMultiInfo->Assign(V);
  if (Surface) Surface->Invalidate();
}

void TMyShape::SetPen(const TPen& V) { FPen.Assign(V); }

// =============================================================================================
// TMyShape - passing the look on to members
// =============================================================================================

void TMyShape::PassLookToMembers() {
  // A member list that leads back to this shape (a broken relation) must not recurse for ever.
  if (FPassingLook || !Surface) return;
  detail::TFlagGuard Busy(FPassingLook);
  for (std::size_t i = 0; i < Children.size(); ++i) {
    TMyShape* M = Surface->ShapeByIndex(int(Children[i]));
    if (!M || M->FPassingLook) continue;  // M is already passing the look: a loop
    {
      // The member hands the whole look to its own members once, below, instead of once for
      // every part copied here (which would multiply with the depth of the tree).
      detail::TFlagGuard Quiet(M->FPassingLook);
      M->FPen.Assign(FPen);
      M->CopyBrush(FBrush);
      M->OwnFont().Assign(FontLook());
      M->SetColorBegin(FColorBegin);
      M->SetColorEnd(FColorEnd);
      M->SetGradientStyle(FGradientStyle);
    }
    M->PassLookToMembers();
  }
}

void TMyShape::PassFontToMembers() {
  if (FPassingLook || !Surface) return;
  detail::TFlagGuard Busy(FPassingLook);
  for (std::size_t i = 0; i < Children.size(); ++i) {
    TMyShape* M = Surface->ShapeByIndex(int(Children[i]));
    if (!M || M->FPassingLook) continue;
    M->OwnFont().Assign(FontLook());  // the member's own handler passes it further down
  }
}

// =============================================================================================
// TMyShape - copying
// =============================================================================================

void TMyShape::AssignShape(const TMyShape& Source) { AssignCommon(Source, true); }

void TMyShape::AssignUnlinked(const TMyShape& Source) { AssignCommon(Source, false); }

void TMyShape::AssignCommon(const TMyShape& Source, bool WithRelations) {
  if (&Source == this) return;
  SetTag(Source.Tag());
  FCaption = Source.FCaption;
  ShapeId = Source.ShapeId;
  LayerId = Source.LayerId;
  HotIndex = -1;
  if (Source.FillBitmap.Made()) {
    FillBitmap->Assign(*Source.FillBitmap);
  } else if (FillBitmap.Made()) {
    FillBitmap->Assign(TBitmap());  // what the source would make on first use
  }
  FColorBegin = Source.FColorBegin;
  FColorEnd = Source.FColorEnd;
  FGradientStyle = Source.FGradientStyle;
  FIsFlipHorz = Source.FIsFlipHorz;
  FIsFlipVert = Source.FIsFlipVert;
  FLocked = Source.FLocked;
  FInfo = Source.FInfo;
  FPen.Assign(Source.FPen);
  CopyBrush(Source.FBrush);
  if (FFont) {
    FFont->Assign(Source.FontLook());
  } else {
    // The source's look is shared (a fixed copy when the source has its own font), then this
    // does what the font's change handler would have done.
    FSharedFont = Source.FFont ? FixedCopy(*Source.FFont) : Source.FSharedFont;
    PassFontToMembers();
  }
  Points = Source.Points;
  Anchors = Source.Anchors;
  if (WithRelations) {
    ShapeIndex = Source.ShapeIndex;
    Children = Source.Children;
    LinkLines = Source.LinkLines;
    ParentIndex = Source.ParentIndex;
  }
  FAngle = Source.FAngle;
  // The copy is centred on its points; a source without points has no box to take a centre from.
  if (!Points.empty()) Centre = BoundsCorner(4);
  InfoPos = Source.InfoPos;
  // The copy has a set of user data even where the source has none; an empty one is left to be
  // made on first use.
  if (!FUserData) FUserDataSet = false;
  if (Source.FUserData && !Source.FUserData->Items.empty()) {
    UserData()->CopyFrom(*Source.FUserData);
  } else if (FUserData) {
    FUserData->Items.clear();
  }
  if (WithRelations) {
    if (Source.FMultiInfo.Made()) {
      FMultiInfo->Assign(*Source.FMultiInfo);
    } else if (FMultiInfo.Made()) {
      FMultiInfo->Assign(TStringList());
    }
    FMultiInfoAlignment = Source.FMultiInfoAlignment;
  }
}

// =============================================================================================
// TMyShape - relations
// =============================================================================================

void TMyShape::AddLinkLine(std::uint32_t Index) {
  if (std::find(LinkLines.begin(), LinkLines.end(), Index) == LinkLines.end())
    LinkLines.push_back(Index);
}

void TMyShape::RemoveLinkLine(int Index) {
  if (Index < 0) return;
  const auto Wanted = std::uint32_t(Index);
  for (std::size_t i = LinkLines.size(); i-- > 0;) {
    if (LinkLines[i] == Wanted) {
      LinkLines.erase(LinkLines.begin() + std::ptrdiff_t(i));
      return;
    }
  }
}

// =============================================================================================
// TMyShape - base behaviour of the painting and stream slots
// =============================================================================================

void TMyShape::Draw(TCanvas& Canvas) { DrawInfoText(Canvas); }

TPaintReach TMyShape::PaintReach(Double) const { return {}; }

TMyPoint TMyShape::GradientOrigin(const TMyRect&) const { return BoundsCorner(0); }

void TMyShape::MakeInfo(String& /*Text*/) {}

}  // namespace cad
