// Object model, component names and string lists.
#include "platform/Classes.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

namespace platform {

namespace {

// Implements the base object model: component names, death notices between components, and string
// lists. TStrings builds its whole-list operations on the per-item calls Count, Get, Insert and
// Clear, so TStringList supplies just storage and bounds checks. TStringList's mutators end in
// Changed, which either fires OnChange at once or, between BeginUpdate and EndUpdate, records that
// a change is due. Components that know of each other hold mutual entries in FFreeNotifies, and
// the destructor walks that list to tell the survivors. The helper here turns a run-time type into
// a bare class name for error messages.
std::string ClassNameOf(const std::type_info& T) {
  int Status = 0;
  // The demangler returns a malloc'd buffer that must be released with free. On failure it returns
  // null, which free accepts, and the raw mangled name is used instead.
  char* Name = abi::__cxa_demangle(T.name(), nullptr, nullptr, &Status);
  std::string Result = (Status == 0 && Name != nullptr) ? Name : T.name();
  std::free(Name);
  // Cuts at the last "::", so "platform::TStringList" becomes "TStringList".
  const auto Colon = Result.rfind("::");
  return Colon == std::string::npos ? Result : Result.substr(Colon + 2);
}

// Plain ASCII ranges keep the answer independent of the locale.
bool IsIdentStart(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; }
bool IsIdentChar(char C) { return IsIdentStart(C) || (C >= '0' && C <= '9'); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TPersistent, TComponent
// ---------------------------------------------------------------------------------------------

void TPersistent::Assign(const TPersistent& Source) {
  // The fallback for pairs of classes that cannot be copied. An override handles the sources it
  // knows and passes the rest here, as TStrings does. typeid sees the dynamic types, so the
  // message names the real classes.
  throw EConvertError("Cannot assign a " + ClassNameOf(typeid(Source)) + " to a " +
                      ClassNameOf(typeid(*this)) + ".");
}

TComponent::~TComponent() {
  // Set before the notices go out, so a dependant called below can already see that this component
  // is dying.
  FComponentState.Include(TComponentStateItem::csDestroying);
  // Copy first: a dependant's Notification may unregister itself while we walk the list.
  const std::vector<TComponent*> Dependants = FFreeNotifies;
  // With the list emptied, a RemoveFreeNotification call made from inside a Notification finds
  // nothing left to erase here.
  FFreeNotifies.clear();
  for (TComponent* D : Dependants) {
    auto& Back = D->FFreeNotifies;
    Back.erase(std::remove(Back.begin(), Back.end(), this), Back.end());
    // The derived parts of this object are already destroyed, so a dependant may compare the
    // pointer with those it holds but must not use it as the derived class.
    D->Notification(this, TOperation::opRemove);
  }
}

bool TComponent::IsValidIdent(const String& Ident) {
  // The empty test must come first, because it guards Ident[0] here and begin() + 1 below. "Edit1"
  // passes; "1Edit" and "a-b" do not.
  if (Ident.empty() || !IsIdentStart(Ident[0])) return false;
  return std::all_of(Ident.begin() + 1, Ident.end(), IsIdentChar);
}

void TComponent::SetName(const String& NewName) {
  // An empty name is accepted and leaves the component unnamed. A bad name throws before FName is
  // touched.
  if (!NewName.empty() && !IsValidIdent(NewName)) {
    throw EComponentError("'" + NewName + "' is not a valid component name.");
  }
  FName = NewName;
}

// Registration goes both ways, so whichever of the two dies first tells the other and no
// pointer is left dangling.
void TComponent::FreeNotification(TComponent* Dependant) {
  // Null and self are ignored; a self entry would make the destructor notify the object being
  // destroyed.
  if (Dependant == nullptr || Dependant == this) return;
  // Each side is searched before adding, so repeated registration leaves one entry in each list
  // and one notice at death.
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), Dependant) == FFreeNotifies.end()) {
    FFreeNotifies.push_back(Dependant);
  }
  auto& Back = Dependant->FFreeNotifies;
  if (std::find(Back.begin(), Back.end(), this) == Back.end()) Back.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* Dependant) {
  if (Dependant == nullptr) return;
  // Both directions are removed together, since a one-sided entry would outlive its object.
  // Removing a pair that was not registered changes nothing.
  FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), Dependant),
                      FFreeNotifies.end());
  auto& Back = Dependant->FFreeNotifies;
  Back.erase(std::remove(Back.begin(), Back.end(), this), Back.end());
}

void TComponent::Notification(TComponent* /*AComponent*/, TOperation /*Operation*/) {}

// ---------------------------------------------------------------------------------------------
// TStrings
// ---------------------------------------------------------------------------------------------

int TStrings::Add(const String& S) {
  // Count is read before the insert, when it equals the index the new item will get.
  const int Index = Count();
  Insert(Index, S);
  return Index;
}

void TStrings::AddStrings(const TStrings& Source) {
  // Copy first: Source may be this very list.
  const std::vector<String> Items = Source.ToVector();
  BeginUpdate();
  try {
    for (const String& S : Items) Add(S);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

int TStrings::IndexOf(const String& S) const {
  // A linear search with an exact comparison; of several equal items the first is returned.
  for (int i = 0; i < Count(); ++i) {
    if (Get(i) == S) return i;
  }
  return -1;
}

String TStrings::Text() const {
  String Result;
  // The last item gets a newline too, so a list holding one empty string gives "\n" while an empty
  // list gives "".
  for (int i = 0; i < Count(); ++i) {
    Result += Get(i);
    Result += '\n';
  }
  return Result;
}

void TStrings::SetText(const String& Value) {
  BeginUpdate();
  try {
    Clear();
    std::size_t Start = 0;
    const std::size_t N = Value.size();
    // The loop stops at the end of the text, so a final line break adds no empty item, while
    // "a\n\nb" gives "a", "" and "b".
    while (Start < N) {
      std::size_t End = Start;
      while (End < N && Value[End] != '\n' && Value[End] != '\r') ++End;
      Add(Value.substr(Start, End - Start));
      // Treats "\r\n" as one break. For "a\r\nb", End moves from 1 to 2 and the next line starts
      // at 3; without this an empty item would appear between the two.
      if (End < N && Value[End] == '\r' && End + 1 < N && Value[End + 1] == '\n') ++End;
      Start = End + 1;
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::BeginUpdate() { ++FUpdateCount; }

void TStrings::EndUpdate() {
  // Calls nest, and a surplus EndUpdate cannot push the counter below zero.
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0 && FChangedWhileUpdating) {
    // Cleared before the handler runs, so a handler with its own BeginUpdate and EndUpdate does
    // not fire again for the same change.
    FChangedWhileUpdating = false;
    if (OnChange) OnChange(this);
  }
}

void TStrings::Changed() {
  if (FUpdateCount > 0) {
    FChangedWhileUpdating = true;
    return;
  }
  if (OnChange) OnChange(this);
}

void TStrings::Assign(const TPersistent& Source) {
  const auto* Other = dynamic_cast<const TStrings*>(&Source);
  if (Other == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  // Assigning a list to itself keeps the contents and raises no OnChange.
  if (Other == this) return;
  const std::vector<String> Items = Other->ToVector();
  BeginUpdate();
  try {
    Clear();
    for (const String& S : Items) Add(S);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

std::vector<String> TStrings::ToVector() const {
  std::vector<String> Result;
  Result.reserve(std::size_t(Count()));
  for (int i = 0; i < Count(); ++i) Result.push_back(Get(i));
  return Result;
}

// ---------------------------------------------------------------------------------------------
// TStringList
// ---------------------------------------------------------------------------------------------

void TStringList::CheckIndex(int Index, int Limit) const {
  // Limit is exclusive. Callers that need an existing item pass Count(), while Insert passes
  // Count() + 1 so that an index equal to Count() appends.
  if (Index < 0 || Index >= Limit) {
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  }
}

const String& TStringList::Get(int Index) const {
  CheckIndex(Index, Count());
  // The reference points into the vector and may be invalid after the list is next modified.
  return FItems[std::size_t(Index)];
}

void TStringList::Put(int Index, const String& S) {
  CheckIndex(Index, Count());
  FItems[std::size_t(Index)] = S;
  Changed();
}

void TStringList::Insert(int Index, const String& S) {
  CheckIndex(Index, Count() + 1);
  FItems.insert(FItems.begin() + Index, S);
  Changed();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index, Count());
  FItems.erase(FItems.begin() + Index);
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list is not a change, so no event is raised.
  if (FItems.empty()) return;
  FItems.clear();
  Changed();
}

}  // namespace platform
