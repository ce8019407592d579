// TZiVAD - drawing files and the clipboard: the container around the shape records.
//
// Layout (little-endian):
//   magic "ZVDW\r\n\x1A\n"; Int32 container version; String record format version;
//   then sections, each an Int64 byte length and its bytes: settings, layers, shapes.
// A reader takes the fields it knows from each section and skips the rest of it, and skips
// sections after the ones it knows, so a later container version can add fields and sections
// without breaking this reader. Each shape is its class name and its record with the record's
// length; relations (groups, link lines, connector ends) are positions in the file.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "cad/Records.h"
#include "cad/ShapeKinds.h"
#include "cad/Surface.h"
#include "shapes/RecordsPriv.h"
#include "surface/SurfacePriv.h"

namespace cad {

namespace {

// ReadDrawing compares these eight bytes one for one. A transfer that rewrites line ends alters
// the 0D 0A pair or the last 0A, so the damaged file is turned away before any length in it is
// believed.
constexpr std::uint8_t Magic[8] = {'Z', 'V', 'D', 'W', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::int32_t ContainerVersion = 1;
constexpr std::int32_t MaxLayers = 255;
// 4,194,304 shapes. ReadShapes holds a file to this count, and PasteFromStream holds the surface's
// total to it, because a larger drawing would save to a file that ReadShapes refuses.
constexpr std::int32_t MaxShapes = 1 << 22;
constexpr std::size_t MaxClassName = 64;

// Content that is present but unacceptable ends here, while data that stops too early throws its
// own "Stream read error" text. Both are EReadError, so a caller can catch them together.
[[noreturn]] void Refuse(const String& Why) { throw EReadError("Invalid drawing file: " + Why); }

// =============================================================================================
// Bytes in and out
// =============================================================================================

// Reads values from a byte range that the whole file has already been read into; nothing is
// taken past its end.
class TCursor {
 public:
  TCursor(const std::uint8_t* Data, std::size_t Size) : FData(Data), FSize(Size) {}

  [[nodiscard]] std::size_t Left() const { return FSize - FPos; }
  [[nodiscard]] std::size_t Pos() const { return FPos; }
  // The returned pointer leads into the caller's buffer and is good only while that buffer lives;
  // in ReadDrawing the Bytes vector outlives every cursor made from it. FPos never exceeds FSize,
  // which keeps the subtraction in Left from wrapping.
  const std::uint8_t* Take(std::size_t N) {
    // Comparing N with what is left, instead of adding N to FPos, keeps a huge N from overflowing
    // the sum and passing the test.
    if (N > Left()) {
      throw EReadError("Stream read error: the drawing file ends early (" + std::to_string(N) +
                       " bytes asked at offset " + std::to_string(FPos) + ", " +
                       std::to_string(Left()) + " left)");
    }
    const std::uint8_t* P = FData + FPos;
    FPos += N;
    return P;
  }
  // Builds the value from the highest byte down, so the result doesn't depend on the byte order of
  // the machine. The bytes 34 12 give 0x12 first, then 0x12 << 8 | 0x34 = 0x1234.
  std::uint64_t U(int Bytes) {
    const std::uint8_t* P = Take(std::size_t(Bytes));
    std::uint64_t V = 0;
    for (int i = Bytes - 1; i >= 0; --i) V = (V << 8) | P[i];
    return V;
  }
  std::int32_t Int32() { return std::int32_t(std::uint32_t(U(4))); }
  std::int64_t Int64() { return std::int64_t(U(8)); }
  Byte UInt8() { return Byte(U(1)); }
  // Count is one past the highest value allowed: Enum(4, ...) accepts 0 to 3 and refuses 4.
  // LoadFromStream later casts these bytes straight to enum types, so this is where their range is
  // enforced.
  Byte Enum(int Count, const char* What) {
    const Byte B = UInt8();
    if (B >= Count) Refuse(String(What) + " " + std::to_string(B) + " is out of range");
    return B;
  }
  bool Bool(const char* What) { return Enum(2, What) != 0; }
  // NaN must be stopped here because the range tests in ReadSettings, such as Ratio <= 0, are
  // false for NaN and would let it through.
  Double Real(const char* What) {
    const std::uint64_t Bits = U(8);
    Double V;
    std::memcpy(&V, &Bits, 8);
    if (!std::isfinite(V)) Refuse(String(What) + " is not a finite number");
    return V;
  }
  // The sign is tested before the cast to size_t, where a negative length would turn into a huge
  // one. Max is tested before Take, so an overlong string is reported as such and not as a file
  // that ends early.
  String Str(const char* What, std::size_t Max) {
    const std::int32_t L = Int32();
    if (L < 0) Refuse(String("negative length of ") + What);
    if (std::size_t(L) > Max) Refuse(String(What) + " is too long");
    const std::uint8_t* P = Take(std::size_t(L));
    return String(reinterpret_cast<const char*>(P), std::size_t(L));
  }
  // The next section: its bytes as a cursor of their own.
  TCursor Section(const char* What) {
    // Take moves this cursor past the whole section at once. However little the inner cursor
    // reads, the next call starts at the next section, and no inner read can stray into it.
    const std::int64_t L = Int64();
    if (L < 0 || std::uint64_t(L) > Left()) {
      throw EReadError(String("Stream read error: the ") + What +
                       " section runs past the end of the drawing file");
    }
    return TCursor(Take(std::size_t(L)), std::size_t(L));
  }

 private:
  const std::uint8_t* FData;
  std::size_t FSize;
  std::size_t FPos = 0;
};

class TOut {
 public:
  void Raw(const void* P, std::size_t N) { FOut.WriteBuffer(P, N); }
  void Int32(std::int32_t V) { FOut.WriteValue(V); }
  void Int64(std::int64_t V) { FOut.WriteValue(V); }
  void UInt8(Byte V) { FOut.WriteValue(V); }
  void Real(Double V) { FOut.WriteValue(V); }
  void Str(const String& S) {
    Int32(std::int32_t(S.size()));
    Raw(S.data(), S.size());
  }
  // Inner has to be complete before this call, since its length goes out ahead of its bytes.
  // Anything added to it afterwards doesn't reach the file.
  void Section(TOut& Inner) {
    Int64(Inner.FOut.Size());
    Raw(Inner.FOut.Memory(), std::size_t(Inner.FOut.Size()));
  }
  void FlushTo(TStream& Stream) { Stream.WriteBuffer(FOut.Memory(), std::size_t(FOut.Size())); }
  TMemoryStream FOut;
};

// The stream's bytes from its position to its end.
std::vector<std::uint8_t> ReadRest(TStream& Stream) {
  const std::int64_t Left = Stream.Size() - Stream.Position();
  if (Left <= 0) return {};
  std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(Left));
  Stream.ReadBuffer(Bytes.data(), Bytes.size());
  return Bytes;
}

// =============================================================================================
// The staged drawing
// =============================================================================================

struct TStagedSettings {
  Byte PageStyle = 0, PageOrientation = 0, Units = 0, XYMode = 0;
  std::int32_t PageWidth = 0, PageHeight = 0;
  Double Ratio = 1, Zoom = 1;
  TColor GridColor = 0;
  Double GridHeight = 20, GridWidth = 20;
  Byte GridPenSize = 1, GridType = 0;
  bool GridShow = true;
  TColor Background = 0;
  Byte BkBitmapMode = 0;
  std::unique_ptr<TBitmap> BkBitmap;
};

// Holds a whole drawing apart from the surface while it is read and checked. If a check throws,
// the staged shapes and the bitmap are freed with this struct, and the surface's own list has not
// been touched.
struct TStagedDrawing {
  TStagedSettings Settings;
  std::vector<LayerRec> Layers;
  std::int32_t CurrentLayerId = -1, NextLayerId = 0;
  std::vector<std::unique_ptr<TMyShape>> Shapes;
};

// The order of reads is the file format and must match the Settings part of SaveShapesToStream
// field for field. C is a copy of the section cursor, so whatever is left unread at the end is
// dropped.
void ReadSettings(TCursor C, TStagedSettings& S, TRecordNotes* Notes) {
  S.PageStyle = C.Enum(10, "page style");
  S.PageOrientation = C.Enum(2, "page orientation");
  S.PageWidth = C.Int32();
  S.PageHeight = C.Int32();
  if (S.PageWidth <= 0 || S.PageHeight <= 0) Refuse("a page side is not above 0");
  S.Units = C.Enum(6, "unit");
  S.Ratio = C.Real("drawing scale");
  S.Zoom = C.Real("zoom");
  if (S.Ratio <= 0 || S.Zoom <= 0) Refuse("zoom and drawing scale must be above 0");
  S.XYMode = C.Enum(4, "corner system");
  S.GridColor = TColor(C.Int32());
  S.GridHeight = C.Real("grid height");
  S.GridWidth = C.Real("grid width");
  // Zero is refused along with negative values, and 1e9 itself is still accepted.
  if (S.GridHeight <= 0 || S.GridHeight > 1e9 || S.GridWidth <= 0 || S.GridWidth > 1e9)
    Refuse("a grid spacing is out of range");
  S.GridPenSize = C.UInt8();
  S.GridShow = C.Bool("grid shown flag");
  S.GridType = C.Enum(3, "grid type");
  S.Background = TColor(C.Int32());
  S.BkBitmapMode = C.Enum(4, "background bitmap mode");
  // The background bitmap is a bitmap block as the shape records store them.
  const std::size_t Left = C.Left();
  // The block's length isn't stored separately, so the reader gets all that remains and takes what
  // it needs. A field added to the settings therefore has to be written after the bitmap, not
  // before it.
  const std::uint8_t* Rest = C.Take(Left);
  TMemoryStream M;
  M.WriteBuffer(Rest, Left);
  M.SetPosition(0);
  detail::TRecordReader R(M, detail::TRecordVersion::XPh);
  S.BkBitmap = R.Bitmap("background bitmap");
  if (Notes) Notes->BitmapsDropped += R.BitmapsDropped;
}

void ReadLayers(TCursor C, TStagedDrawing& D) {
  D.CurrentLayerId = C.Int32();
  D.NextLayerId = C.Int32();
  const std::int32_t N = C.Int32();
  if (N < 0 || N > MaxLayers) Refuse("layer count " + std::to_string(N) + " is out of range");
  // A layer takes at least 9 bytes: 4 for the id, 4 for the name length and 1 for the flag. A
  // count of 200 with under 1800 bytes left is refused before the loop starts.
  if (std::size_t(N) * 9 > C.Left()) Refuse("the layer count needs more bytes than there are");
  std::unordered_set<int> Ids;
  std::unordered_set<String> Names;
  for (std::int32_t i = 0; i < N; ++i) {
    LayerRec L;
    L.Id = C.Int32();
    L.Name = C.Str("layer name", 4096);
    L.Visible = C.Bool("layer visible flag");
    // Every id must lie below NextLayerId, so that an id issued from that counter later can't
    // match a layer already loaded.
    if (L.Id < 0 || L.Id >= D.NextLayerId) Refuse("layer id " + std::to_string(L.Id));
    if (!Ids.insert(L.Id).second) Refuse("two layers with id " + std::to_string(L.Id));
    if (!Names.insert(L.Name).second) Refuse("two layers named \"" + L.Name + "\"");
    D.Layers.push_back(std::move(L));
  }
  // Together these two tests allow -1 only for a drawing without layers. With layers present, the
  // current one must be among the ids just read.
  if (D.CurrentLayerId != -1 && !Ids.count(D.CurrentLayerId)) Refuse("no current layer");
  if (D.CurrentLayerId == -1 && N > 0) Refuse("no current layer");
}

void ReadShapes(TCursor C, TZiVAD& Surface, detail::TRecordVersion Version, TStagedDrawing& D,
                TRecordNotes* Notes) {
  const std::int32_t N = C.Int32();
  // Each shape takes at least its class name length and its record length.
  if (N < 0 || N > MaxShapes || std::size_t(N) * 12 > C.Left())
    Refuse("shape count " + std::to_string(N) + " is out of range");
  D.Shapes.reserve(std::size_t(N));
  for (std::int32_t k = 0; k < N; ++k) {
    const String Class = C.Str("class name", MaxClassName);
    // The shape is made before its record is read because the class name decides which fields
    // ReadShapeRecord fills in.
    auto S = Surface.CreateShapeByClassName(Class, &Surface);
    if (!S) Refuse("unknown shape class \"" + Class + "\"");
    const std::int64_t L = C.Int64();
    if (L < 0 || std::uint64_t(L) > C.Left())
      throw EReadError("Stream read error: a shape record runs past the end of the file");
    const std::uint8_t* P = C.Take(std::size_t(L));
    // The record gets a stream of its own, so a shape that reads too much hits the end of its
    // record and can't eat into the next shape.
    TMemoryStream M;
    M.WriteBuffer(P, std::size_t(L));
    M.SetPosition(0);
    detail::ReadShapeRecord(*S, M, Version, Notes);
    // Unlike a section, a record may not carry extra bytes: the fields must use it up exactly.
    if (M.Position() != M.Size())
      Refuse("the record of shape " + std::to_string(k) + " is longer than its fields");
    // Relations are positions, so a shape whose stored index differs from its place would make
    // every reference to it ambiguous. WriteMappedRecord stores the position for this reason.
    if (S->ShapeIndex != k) Refuse("shape " + std::to_string(k) + " is stored out of place");
    D.Shapes.push_back(std::move(S));
  }
}

// Relations name positions in the file: each must name a shape there, nothing may name itself,
// group trees must not loop, and a connector end must name an anchor of the shape it is on.
void CheckRelations(const std::vector<std::unique_ptr<TMyShape>>& Shapes) {
  const auto N = std::int64_t(Shapes.size());
  const auto InRange = [N](std::int64_t I) { return I >= 0 && I < N; };
  for (std::int64_t k = 0; k < N; ++k) {
    const TMyShape& S = *Shapes[std::size_t(k)];
    const String At = "shape " + std::to_string(k) + ": ";
    if (S.ParentIndex != -1 && !InRange(S.ParentIndex)) Refuse(At + "group out of range");
    for (std::uint32_t I : S.Children)
      if (!InRange(I) || I == k) Refuse(At + "member out of range");
    for (std::uint32_t I : S.LinkLines)
      if (!InRange(I) || I == k || !Shapes[I]->IsLinkLine()) Refuse(At + "link line out of range");
    if (const auto* L = ShapeCast<TMyLinkLine>(&S)) {
      const std::pair<int, int> Ends[] = {{L->StartShapeIndex, L->StartAnchor},
                                          {L->EndShapeIndex, L->EndAnchor}};
      for (auto [Shape, Anchor] : Ends) {
        // -1 marks an end that is attached to nothing, so its anchor isn't looked at.
        if (Shape == -1) continue;
        if (!InRange(Shape) || Shape == k) Refuse(At + "connector end out of range");
        if (Anchor >= Shapes[std::size_t(Shape)]->AnchorCount())
          Refuse(At + "connector end names a missing anchor");
      }
    }
  }
  // Group chains upwards and member lists downwards must both end.
  for (std::int64_t k = 0; k < N; ++k) {
    std::int64_t P = Shapes[std::size_t(k)]->ParentIndex;
    for (std::int64_t Steps = 0; P != -1; ++Steps) {
      // P == k catches a loop that leads back to the start. A chain can also run into a loop that
      // k isn't part of: with parents 0 to 1, 1 to 2 and 2 to 1, the walk from 0 never meets 0
      // again, and the step limit ends it. A chain without a loop has fewer than N steps.
      if (Steps > N || P == k) Refuse("groups form a loop");
      P = Shapes[std::size_t(P)]->ParentIndex;
    }
  }
  // ParentIndex and Children are stored separately, so a sound parent chain says nothing about the
  // member lists and they get their own search. It is depth first with an explicit stack, so deep
  // nesting can't exhaust the call stack.
  std::vector<Byte> State(std::size_t(N), 0);  // 0 new, 1 on the path, 2 done
  std::vector<std::pair<std::size_t, std::size_t>> Stack;
  for (std::size_t Root = 0; Root < std::size_t(N); ++Root) {
    if (State[Root]) continue;
    Stack.push_back({Root, 0});
    State[Root] = 1;
    while (!Stack.empty()) {
      auto& [I, Next] = Stack.back();
      const TMyShapeNo& Ch = Shapes[I]->Children;
      if (Next < Ch.size()) {
        const std::size_t C = Ch[Next++];
        // Meeting a shape in state 1 means it is its own ancestor. One in state 2 was fully
        // searched by another route and is passed over, which keeps the search linear in the
        // number of member entries.
        if (State[C] == 1) Refuse("group members form a loop");
        if (State[C] == 0) {
          State[C] = 1;
          Stack.push_back({C, 0});
        }
      } else {
        State[I] = 2;
        Stack.pop_back();
      }
    }
  }
}

// Steps run from the cheapest check to the dearest, and the result is handed over only when all
// have passed. LoadFromStream asks for NeedLayers; PasteFromStream doesn't, because it moves each
// shape to the current layer anyway.
TStagedDrawing ReadDrawing(TZiVAD& Surface, TStream& Stream, TRecordNotes* Notes, bool NeedLayers) {
  std::vector<std::uint8_t> Bytes;
  try {
    Bytes = ReadRest(Stream);
  } catch (const std::bad_alloc&) {
    throw EReadError("Stream read error: not enough memory for the drawing file");
  }
  TCursor C(Bytes.data(), Bytes.size());
  // The length test stands first so that Take isn't called on data shorter than the magic, which
  // would report an early end instead of a wrong file type.
  if (C.Left() < sizeof(Magic) || std::memcmp(C.Take(sizeof(Magic)), Magic, sizeof(Magic)) != 0)
    Refuse("the data is not a drawing file");
  const std::int32_t Version = C.Int32();
  // Higher versions than ContainerVersion are let through on purpose, as the skipping of unknown
  // fields and sections depends on it.
  if (Version < 1) Refuse("container version " + std::to_string(Version));
  const String Format = C.Str("format version", 16);
  const auto RecordVersion = detail::ParseRecordVersion(Format);
  if (!RecordVersion) Refuse("unknown record format version \"" + Format + "\"");

  TStagedDrawing D;
  // Counts are gathered here and added to the caller's Notes at the end, so a refused file leaves
  // Notes as it was.
  TRecordNotes Found;
  ReadSettings(C.Section("settings"), D.Settings, &Found);
  ReadLayers(C.Section("layers"), D);
  ReadShapes(C.Section("shapes"), Surface, *RecordVersion, D, &Found);
  CheckRelations(D.Shapes);
  if (NeedLayers) {
    for (const auto& S : D.Shapes) {
      bool Known = false;
      for (const LayerRec& L : D.Layers) Known = Known || L.Id == S->LayerId;
      if (!Known)
        Refuse("a shape is on layer " + std::to_string(S->LayerId) + ", which is not there");
    }
  }
  if (Notes) Notes->BitmapsDropped += Found.BitmapsDropped;
  return D;
}

// =============================================================================================
// Writing
// =============================================================================================

// Writes the record of S as if its relations were Map'ed to file positions (-1: not in the
// file); the shape itself is left as it was.
void WriteMappedRecord(TMyShape& S, const std::vector<int>& Map, int Position, TOut& Out) {
  const auto MapIndex = [&Map](std::int64_t I) {
    return I >= 0 && std::size_t(I) < Map.size() ? Map[std::size_t(I)] : -1;
  };
  const int OldIndex = S.ShapeIndex, OldParent = S.ParentIndex;
  TMyShapeNo OldChildren = S.Children, OldLinks = S.LinkLines;
  TMyLinkLine* L = ShapeCast<TMyLinkLine>(&S);
  const int Ends[4] = {L ? L->StartShapeIndex : -1, L ? L->StartAnchor : -1,
                       L ? L->EndShapeIndex : -1, L ? L->EndAnchor : -1};
  // The destructor puts the fields back on every way out, including an exception from
  // SaveToStream. Restore is declared after the saved values it refers to, so it is destroyed
  // before them and they are still there when it runs.
  struct TRestore {
    std::function<void()> F;
    ~TRestore() { F(); }
  } Restore{[&] {
    S.ShapeIndex = OldIndex;
    S.ParentIndex = OldParent;
    S.Children = std::move(OldChildren);
    S.LinkLines = std::move(OldLinks);
    if (L) {
      L->StartShapeIndex = Ends[0];
      L->StartAnchor = Ends[1];
      L->EndShapeIndex = Ends[2];
      L->EndAnchor = Ends[3];
    }
  }};
  S.ShapeIndex = Position;
  S.ParentIndex = MapIndex(OldParent);
  TMyShapeNo Kept;
  // Members that aren't in the file are left out and the rest keep their order. With Map {-1, 0,
  // -1, 1}, the children 1, 2, 3 become 0, 1.
  for (std::uint32_t I : OldChildren)
    if (MapIndex(I) >= 0) Kept.push_back(std::uint32_t(MapIndex(I)));
  S.Children = std::move(Kept);
  Kept.clear();
  for (std::uint32_t I : OldLinks)
    if (MapIndex(I) >= 0) Kept.push_back(std::uint32_t(MapIndex(I)));
  S.LinkLines = std::move(Kept);
  if (L) {
    L->StartShapeIndex = MapIndex(Ends[0]);
    // An end whose shape isn't saved becomes a free end. Its anchor is cleared with it, as an
    // anchor number means nothing without a shape.
    if (L->StartShapeIndex < 0) L->StartAnchor = -1;
    L->EndShapeIndex = MapIndex(Ends[2]);
    if (L->EndShapeIndex < 0) L->EndAnchor = -1;
  }
  // The record is written to memory first because its length must precede it in the file.
  TMemoryStream Record;
  S.SaveToStream(Record);
  Out.Str(S.ClassName());
  Out.Int64(Record.Size());
  Out.Raw(Record.Memory(), std::size_t(Record.Size()));
}

}  // namespace

// =============================================================================================
// TZiVAD - saving
// =============================================================================================

void TZiVAD::SaveShapesToStream(const TArrMyShape& AShapes, TStream& Stream) {
  // The shapes and all their members, in z-order.
  std::vector<int> Map(Shapes.size(), -1);
  for (TMyShape* S : AShapes) {
    if (!S || !S->IsStoredIn(*this)) continue;
    detail::WalkShapeTree(
        *this, S, [&](TMyShape& M) { Map[std::size_t(M.ShapeIndex)] = 0; }, detail::TNoVisit{});
  }
  std::vector<TMyShape*> Chosen;
  for (std::size_t i = 0; i < Shapes.size(); ++i) {
    if (Map[i] < 0) continue;
    Map[i] = int(Chosen.size());
    Chosen.push_back(Shapes[i].get());
  }

  TOut Out;
  Out.Raw(Magic, sizeof(Magic));
  Out.Int32(ContainerVersion);
  // ReadDrawing passes this text to ParseRecordVersion before it reads any shape, and the result
  // governs how every record in the file is read.
  Out.Str(detail::RecordVersionNames.back());

  TOut Settings;
  Settings.UInt8(Byte(FPageStyle));
  Settings.UInt8(Byte(FPageOrientation));
  Settings.Int32(std::int32_t(FPageWidth));
  Settings.Int32(std::int32_t(FPageHeight));
  Settings.UInt8(Byte(FTheUNIT));
  Settings.Real(FRatio);
  Settings.Real(FZoom);
  Settings.UInt8(Byte(FXYMode));
  const TGridObject& G = *FGridOperation;
  Settings.Int32(std::int32_t(G.GridColor()));
  Settings.Real(G.GridHeight());
  Settings.Real(G.GridWidth());
  Settings.UInt8(G.GridPenSize());
  Settings.UInt8(G.GridShow() ? 1 : 0);
  Settings.UInt8(Byte(G.GridType()));
  Settings.Int32(std::int32_t(FColorOfBackGround));
  Settings.UInt8(Byte(FBkBitmapMode));
  {
    detail::TRecordWriter W;
    W.Bitmap(FBkBitmap.get());
    W.FlushTo(Settings.FOut);
  }
  Out.Section(Settings);

  TOut LayerPart;
  LayerPart.Int32(CurrentLayerId);
  LayerPart.Int32(NextLayerId);
  LayerPart.Int32(std::int32_t(Layers.size()));
  // Entries are read back to back by count, so a new field can't go inside an entry without
  // breaking older readers; it has to follow the last one.
  for (const LayerRec& L : Layers) {
    LayerPart.Int32(L.Id);
    LayerPart.Str(L.Name);
    LayerPart.UInt8(L.Visible ? 1 : 0);
  }
  Out.Section(LayerPart);

  TOut ShapePart;
  ShapePart.Int32(std::int32_t(Chosen.size()));
  for (std::size_t k = 0; k < Chosen.size(); ++k)
    WriteMappedRecord(*Chosen[k], Map, int(k), ShapePart);
  Out.Section(ShapePart);
  // The target stream is first touched here. A failure while the parts are being built leaves it
  // unwritten.
  Out.FlushTo(Stream);
}

void TZiVAD::SaveToStream(TStream& Stream) {
  TArrMyShape All;
  for (const auto& S : Shapes) All.push_back(S.get());
  SaveShapesToStream(All, Stream);
}

void TZiVAD::SaveToFile(const String& FileName) {
  // The drawing is built in memory before any file is created, so a failure in saving a shape
  // leaves nothing on disk.
  TMemoryStream Bytes;
  SaveToStream(Bytes);
  // The old file is replaced only by a complete new one.
  const String Temp = FileName + ".saving";
  try {
    // F is closed at the end of the try block, before the rename. The temporary name only extends
    // FileName, so both lie in the same directory and the rename needn't cross file systems.
    TFileStream F(Temp, TFileMode::fmCreate);
    F.WriteBuffer(Bytes.Memory(), std::size_t(Bytes.Size()));
  } catch (...) {
    std::remove(Temp.c_str());
    throw;
  }
  if (std::rename(Temp.c_str(), FileName.c_str()) != 0) {
    std::remove(Temp.c_str());
    throw EWriteError("Cannot write the drawing file \"" + FileName + "\"");
  }
}

// =============================================================================================
// TZiVAD - loading
// =============================================================================================

void TZiVAD::LoadFromStream(TStream& Stream, TRecordNotes* Notes) {
  TStagedDrawing D = ReadDrawing(*this, Stream, Notes, true);

  // Everything is read and checked: from here on nothing can fail half way.
  ClearSelection();
  detail::ReleaseActiveShape(*this);
  // These calls take the shapes by pointer, so they must run before Shapes.clear() destroys them.
  for (const auto& S : Shapes) {
    ForgetShape(S.get());
    UnregisterShape(S.get());
  }
  Shapes.clear();
  FShapeById.clear();
  ClearJournal();

  Layers = std::move(D.Layers);
  CurrentLayerId = D.CurrentLayerId;
  NextLayerId = D.NextLayerId;

  const TStagedSettings& St = D.Settings;
  SetPageOrientation(TPrinterOrientation(St.PageOrientation));
  SetPageStyle(TPageStyle(St.PageStyle));
  // The page sides reach the setters only for a CustomerPage, while the fields assigned further
  // down take the file's sides for every page style.
  if (TPageStyle(St.PageStyle) == TPageStyle::CustomerPage) {
    SetPageWidth(Cardinal(St.PageWidth));
    SetPageHeight(Cardinal(St.PageHeight));
  }
  SetTheUNIT(TUnits(St.Units));
  SetRatio(St.Ratio);
  SetZoom(St.Zoom);
  // The setters size the control to the page; when it cannot grow that far at this zoom they
  // keep their old values. The drawing keeps its own settings all the same (and the control its
  // size), so that what loads saves again unchanged.
  FPageOrientation = TPrinterOrientation(St.PageOrientation);
  FPageStyle = TPageStyle(St.PageStyle);
  FPageWidth = Cardinal(St.PageWidth);
  FPageHeight = Cardinal(St.PageHeight);
  FZoom = St.Zoom;
  SetXYMode(TXYMode(St.XYMode));
  TGridObject& G = *FGridOperation;
  G.SetGridColor(St.GridColor);
  G.SetGridHeight(St.GridHeight);
  G.SetGridWidth(St.GridWidth);
  G.SetGridPenSize(St.GridPenSize);
  G.SetGridShow(St.GridShow);
  G.SetGridType(TGridType(St.GridType));
  SetColorOfBackGround(St.Background);
  SetBkBitmapMode(TBkBitmapMode(St.BkBitmapMode));
  SetBkBitmap(St.BkBitmap.get());

  // Ids are issued afresh: the file's may clash, and nothing refers to them.
  NextShapeId = 0;
  for (auto& S : D.Shapes) {
    TMyShape* Raw = S.get();
    // Shapes is empty when the loop starts, so each shape gets the index it had in the file. That
    // is why the relations, which are file positions, need no change here, unlike in
    // PasteFromStream.
    Raw->ShapeIndex = ShapeCount();
    Raw->ShapeId = NextShapeId++;
    Shapes.push_back(std::move(S));
    RegisterShapeId(Raw, Raw->ShapeId);
  }
  Invalidate();
}

void TZiVAD::LoadFromFile(const String& FileName, TRecordNotes* Notes) {
  TFileStream F(FileName, TFileMode::fmOpenRead);
  LoadFromStream(F, Notes);
}

// =============================================================================================
// TZiVAD - pasting
// =============================================================================================

int TZiVAD::PasteFromStream(TStream& Stream, int Offset) {
  if (LayerCount() == 0 || IndexOfLayer(Byte(CurrentLayerId)) < 0 || CurrentLayerId < 0)
    throw EInvalidOperation("Error!There is no Layer!");
  TStagedDrawing D = ReadDrawing(*this, Stream, nullptr, false);
  if (D.Shapes.empty()) return 0;
  if (D.Shapes.size() > std::size_t(MaxShapes) - Shapes.size()) Refuse("too many shapes");

  // New names: the pasted name with the lowest free number in place of its trailing digits.
  std::unordered_set<String> Taken;
  for (const auto& S : Shapes) Taken.insert(S->Name());
  // "Box12" has the base "Box" and becomes "Box3" if Box1 and Box2 are taken. The first character
  // is always kept, so "123" gives the base "1" and is tried as "11". Each new name joins Taken at
  // once, which keeps two pasted shapes apart as well. Empty names stay empty and may repeat.
  const auto NewName = [&Taken](const String& Old) -> String {
    if (Old.empty()) return Old;
    std::size_t End = Old.size();
    while (End > 1 && Old[End - 1] >= '0' && Old[End - 1] <= '9') --End;
    const String Base = Old.substr(0, End);
    for (int N = 1;; ++N) {
      String Candidate = Base + std::to_string(N);
      if (Taken.insert(Candidate).second) return Candidate;
    }
  };

  const int Base = ShapeCount();
  // An Offset of 10 moves the points by 5 at zoom 2 and by 20 at zoom 0.5.
  const Double D0 = Double(Offset) / FZoom;
  // The offset must not carry a coordinate at the edge of the single range to infinity.
  const auto Moves = [D0](TMyPoint P) {
    return std::isfinite(Single(P.X + D0)) && std::isfinite(Single(P.Y + D0));
  };
  // All shapes are tested before any is moved, because one that doesn't fit must stop the whole
  // paste.
  for (const auto& S : D.Shapes) {
    bool Fits = Moves(S->InfoPos);
    for (const TMyPoint& P : S->Points) Fits = Fits && Moves(P);
    for (const TMyPoint& P : S->Anchors) Fits = Fits && Moves(P);
    if (!Fits) Refuse("a pasted shape would leave the coordinate range");
  }
  TArrMyShape Added, TopLevel;
  for (auto& Owned : D.Shapes) {
    TMyShape& S = *Owned;
    // File positions become surface indexes by adding Base: with 5 shapes already there, position
    // 2 becomes 7. A relation of -1 must stay -1, hence the tests on the parent and the connector
    // ends. The two lists hold real positions only, as CheckRelations has made sure.
    S.ShapeIndex += Base;
    if (S.ParentIndex >= 0) S.ParentIndex += Base;
    for (auto& I : S.Children) I += std::uint32_t(Base);
    for (auto& I : S.LinkLines) I += std::uint32_t(Base);
    if (auto* L = ShapeCast<TMyLinkLine>(&S)) {
      if (L->StartShapeIndex >= 0) L->StartShapeIndex += Base;
      if (L->EndShapeIndex >= 0) L->EndShapeIndex += Base;
    }
    S.LayerId = CurrentLayerId;
    S.SetName(NewName(S.Name()));
    S.OffsetPoints(D0, D0);
    // Has to follow OffsetPoints, since it is worked out from the points in their new place.
    if (!S.Points.empty()) S.Centre = S.BoundsCorner(4);
    Added.push_back(&S);
    // Shapes that belong to a group are left out here, so only the outermost ones are recorded and
    // selected below.
    if (S.ParentIndex < 0) TopLevel.push_back(&S);
  }
  // Moving the owner doesn't move the shape, so the pointers in Added and TopLevel stay good.
  // Appending in file order puts each shape at the ShapeIndex it was given above. NextShapeId
  // carries on from its value, as the shapes already on the surface keep their ids.
  for (auto& Owned : D.Shapes) {
    TMyShape* Raw = Owned.get();
    Raw->ShapeId = NextShapeId++;
    Shapes.push_back(std::move(Owned));
    RegisterShapeId(Raw, Raw->ShapeId);
  }
  RecordAction(TopLevel, ACT_ADD);
  ClearSelection();
  for (TMyShape* S : TopLevel) SelectShape(S);
  if (!TopLevel.empty()) ActiveShape = TopLevel.back();
  Invalidate();
  return int(Added.size());
}

}  // namespace cad
