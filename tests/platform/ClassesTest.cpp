#include <gtest/gtest.h>

#include "platform/Classes.h"
#include "platform/Graphics.h"

namespace platform {
namespace {

TEST(ComponentName, InvalidNamesRaiseAndKeepTheOldName) {
  struct Row {
    const char* Name;
    bool Valid;
  };
  const Row Rows[] = {
      {"", true},  // an unnamed component
      {"Shape1", true},
      {"_hidden", true},
      {"a_b_9", true},
      {"1abc", false},  // digit first
      {"with space", false},
      {"dash-ed", false},
      {"dot.ted", false},
      {"\xC3\xA9t\xC3\xA9", false},  // letters beyond ASCII
      {"tab\t", false},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TComponent C;
    C.SetName("Before");
    if (R.Valid) {
      EXPECT_NO_THROW(C.SetName(R.Name));
      EXPECT_EQ(C.Name(), R.Name);
    } else {
      try {
        C.SetName(R.Name);
        ADD_FAILURE() << "no error";
      } catch (const EComponentError& E) {
        EXPECT_EQ(E.Message(), std::string("'") + R.Name + "' is not a valid component name.");
      }
      EXPECT_EQ(C.Name(), "Before");
    }
  }
}

struct Listener : TComponent {
  std::vector<TComponent*> Removed;
  void Notification(TComponent* C, TOperation Op) override {
    if (Op == TOperation::opRemove) Removed.push_back(C);
  }
};

TEST(ComponentName, FreeNotificationReachesDependantsWhicheverDiesFirst) {
  Listener L;
  {
    TComponent Source;
    Source.FreeNotification(&L);
    Source.FreeNotification(&L);  // registering twice notifies once
  }
  EXPECT_EQ(L.Removed.size(), 1u);
  // The dependant dies first: the source must not call it afterwards.
  auto Source = std::make_unique<Listener>();
  {
    Listener Dependant;
    Source->FreeNotification(&Dependant);
  }
  EXPECT_EQ(Source->Removed.size(), 1u);  // it heard of the dependant's end
  Source.reset();                         // and does not touch the dead dependant (ASan)
}

TEST(StringList, TextSplitsOnEveryLineBreakAndIndexesAreChecked) {
  TStringList L;
  int Changes = 0;
  L.OnChange = [&](TObject*) { ++Changes; };
  L.SetText("one\r\ntwo\nthree\rfour\n");
  EXPECT_EQ(L.ToVector(), (std::vector<String>{"one", "two", "three", "four"}));
  EXPECT_EQ(Changes, 1);  // one notification for the whole text
  EXPECT_EQ(L.Text(), "one\ntwo\nthree\nfour\n");
  L.SetText("a\n\nb");
  EXPECT_EQ(L.ToVector(), (std::vector<String>{"a", "", "b"}));
  EXPECT_THROW((void)L.Get(3), EListError);
  EXPECT_THROW((void)L.Get(-1), EListError);
  EXPECT_THROW(L.Insert(5, "x"), EListError);
  EXPECT_EQ(L.IndexOf("b"), 2);
  L.AddStrings(L);  // adding a list to itself doubles it
  EXPECT_EQ(L.Count(), 6);
}

TEST(Persistent, AssigningAnotherClassRaises) {
  TPen P;
  TBrush B;
  EXPECT_THROW(P.Assign(B), EConvertError);
  TFont F;
  TStringList L;
  EXPECT_THROW(L.Assign(F), EConvertError);
}

}  // namespace
}  // namespace platform
