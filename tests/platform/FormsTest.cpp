/*
 * Checks the shared application and printer objects: message boxes, the terminate request, the
 * colour count and PDF output. A message box is answered by the installed presenter, or by its
 * default button when there is none. Both objects outlive a test, so callbacks that capture locals
 * are cleared and changed flags reset before it ends.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "platform/Forms.h"

namespace platform {
namespace {

TEST(Application, MessagesGoThroughThePresenterAndTerminateOnlyAsks) {
  TApplication& A = Application();
  String SeenText, SeenCaption;
  A.SetMessagePresenter([&](const String& T, const String& C, TMsgButtons B) {
    SeenText = T;
    SeenCaption = C;
    // The answer depends on the buttons, so getting mrNo back proves that MB_YESNO reached the
    // presenter.
    return B == TMsgButtons::MB_YESNO ? TModalResult::mrNo : TModalResult::mrCancel;
  });
  EXPECT_EQ(A.MessageBox("Delete?", "Surface", TMsgButtons::MB_YESNO), TModalResult::mrNo);
  EXPECT_EQ(SeenText, "Delete?");
  EXPECT_EQ(SeenCaption, "Surface");
  A.SetMessagePresenter(nullptr);
  // Offscreen nobody could answer a dialog: the default button is taken.
  EXPECT_EQ(A.MessageBox("Saved", "Surface"), TModalResult::mrOk);

  int Asked = 0;
  A.OnTerminateRequest = [&] { ++Asked; };
  A.Terminate();
  EXPECT_TRUE(A.Terminated());
  EXPECT_EQ(Asked, 1);
  A.ResetTerminated();
  A.OnTerminateRequest = nullptr;
  EXPECT_FALSE(A.Terminated());
  EXPECT_EQ(Screen().PixelsPerInch(), 96);
}

TEST(Printer, OneCanvasAColourCountAndAPdf) {
  TPrinter& P = Printer();
  EXPECT_EQ(&P.Canvas(), &Printer().Canvas());
  EXPECT_EQ(P.ColorCount(), -1);
  P.SetColorCount(2);
  EXPECT_EQ(P.Canvas().ColorCount(), 2);
  P.SetColorCount(-1);
  EXPECT_THROW(P.SetPageSize(0, 100), EInvalidOperation);
  P.Canvas().Brush().SetColor(clRed);
  P.Canvas().Rectangle(10, 10, 100, 60);
  EXPECT_EQ(P.Canvas().Pixel(50, 30), clRed);
  char Name[] = "/tmp/zv_print_XXXXXX";
  // mkstemp fills in the X's of Name and creates the file, which SaveToPdf then overwrites.
  const int Fd = mkstemp(Name);
  ASSERT_GE(Fd, 0);
  close(Fd);
  P.SaveToPdf(Name);
  std::ifstream In(Name, std::ios::binary);
  std::string Head(4, '\0');
  In.read(Head.data(), 4);
  EXPECT_EQ(Head, "%PDF");
  unlink(Name);
  EXPECT_THROW(P.SaveToPdf("/nonexistent/dir/page.pdf"), EWriteError);
}

}  // namespace
}  // namespace platform
