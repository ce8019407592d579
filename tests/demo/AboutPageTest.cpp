// The About page's address field and button, the bottom banner, and the page screenshots.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QMessageBox>

#include "Screenshots.h"
#include "Unit1.h"
#include "platform/QtControlHost.h"

namespace demo {
namespace {

// Drives a real TForm1 through its About page and checks what the user would see or cause. SetUp
// gives each test a fresh form, shown and with its first events processed, whose UrlOpener records
// the address in Opened and reports success, so a click on the button starts no browser. The tests
// then act on the form's own widgets and read back the text, the pixmap, the message box or the
// files that WriteScreenshots leaves. A test that needs a failing opener replaces UrlOpener before
// calling BitBtn1Click.
class AboutPage : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm1>();
    Form->UrlOpener = [this](const QUrl& Url) {
      Opened << Url.toString();
      return true;
    };
    Form->show();
    QApplication::processEvents();
  }
  std::unique_ptr<TForm1> Form;
  QStringList Opened;
};

TEST_F(AboutPage, AddressFieldIsReadOnly) {
  const QString Before = Form->Edit1->text();
  EXPECT_TRUE(Form->Edit1->isReadOnly());
  Form->PageControl1->setCurrentWidget(Form->TabSheet3);
  Form->Edit1->setFocus();
  // A line edit inserts the text carried by the key event, not its key code, so X needs "x" or the
  // press would change nothing even in an editable field. Backspace and Delete act by key code.
  for (int Key : {int(Qt::Key_X), int(Qt::Key_Backspace), int(Qt::Key_Delete)}) {
    QKeyEvent Press(QEvent::KeyPress, Key, Qt::NoModifier,
                    Key == Qt::Key_X ? QStringLiteral("x") : QString());
    QApplication::sendEvent(Form->Edit1, &Press);
  }
  EXPECT_EQ(Form->Edit1->text(), Before);
}

TEST_F(AboutPage, TheButtonOpensOnlyWebAddresses) {
  Form->BitBtn1->click();
  EXPECT_EQ(Opened, QStringList{QString::fromLatin1(WebAddress)}) << "the stored address is opened";

  struct Row {
    const char* Text;
    bool Opens;
  };
  const Row Rows[] = {
      {"http://example.org/page?q=1", true},
      {"HTTPS://Example.NET", true},
      {"file:///etc/passwd", false},  // a local file could be a program
      {"javascript:alert(1)", false},
      {"mailto:someone@example.com", false},
      {"www.example.com", false},  // no scheme: a relative path
      {"https://", false},         // no host
      {"http:///path", false},
      {"; rm -rf ~", false},
      {"$(xdg-open evil)", false},
      {"", false},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Text);
    // Cleared per row so that the size below counts this row's calls alone.
    Opened.clear();
    Form->Edit1->setText(QString::fromLatin1(R.Text));
    EXPECT_EQ(Form->BitBtn1Click(), R.Opens);
    // Checked besides the return value: a handler that answers false but has already called the
    // opener would otherwise pass.
    EXPECT_EQ(Opened.size(), R.Opens ? 1 : 0);
  }
}

TEST_F(AboutPage, AnOpenerThatFailsIsReportedNotIgnored) {
  // The address below is one the handler accepts, so the false result can come only from the
  // opener.
  Form->UrlOpener = [](const QUrl&) { return false; };  // no browser on this desktop
  Form->Edit1->setText(QStringLiteral("https://example.org/"));
  EXPECT_FALSE(Form->BitBtn1Click());
  QApplication::processEvents();
  // The box is looked up after BitBtn1Click has returned, so it must be a child of the form and
  // must not run a blocking loop; a modal exec() would hang here.
  QMessageBox* Box = Form->findChild<QMessageBox*>();
  ASSERT_NE(Box, nullptr) << "the failure is shown to the user";
  EXPECT_TRUE(Box->text().contains(QStringLiteral("could not be opened")));
}

TEST_F(AboutPage, BottomPanelShowsTheDomainAndTheBanner) {
  EXPECT_EQ(Form->Panel2->text(), QString::fromLatin1(WebDomain) + QStringLiteral("    "));
  EXPECT_TRUE(Form->BannerError().isEmpty()) << Form->BannerError().toStdString();
  ASSERT_FALSE(Form->Image2->pixmap().isNull());
  EXPECT_EQ(Form->Image2->pixmap().size(), QSize(287, 47));
  EXPECT_EQ(Form->Image2->size(), QSize(287, 47));
}

TEST_F(AboutPage, ABrokenBannerLeavesTheImageEmptyWithAReason) {
  const QByteArray Good = BannerJpeg();
  ASSERT_FALSE(Good.isEmpty());
  // The form already shows a good banner, so the null pixmap below proves that a failed load
  // removes the old picture instead of keeping it. The second load then proves that success clears
  // the earlier error.
  Form->LoadBanner(Good.left(Good.size() / 3));
  EXPECT_FALSE(Form->BannerError().isEmpty());
  EXPECT_TRUE(Form->Image2->pixmap().isNull());
  Form->LoadBanner(Good);
  EXPECT_TRUE(Form->BannerError().isEmpty());
  EXPECT_FALSE(Form->Image2->pixmap().isNull());
}

// The screenshots are what someone looks at on a machine without a screen, so they must show the
// surfaces' pixels, not an empty host.
TEST_F(AboutPage, ScreenshotsShowEveryPageWithTheLamp) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  // Switched on first so that the lamp's red fill can be told from the white background in the
  // picture.
  Form->OnBtn->click();
  QString Error;
  const QStringList Files = WriteScreenshots(*Form, Dir.path(), Error);
  ASSERT_TRUE(Error.isEmpty()) << Error.toStdString();
  QStringList Names;
  for (const QString& F : Files) Names << QFileInfo(F).fileName();
  EXPECT_EQ(Names, (QStringList{"1-shape-as-lamp.png", "2-cool-cuvette.png", "3-about.png",
                                "4-string-list-editor.png", "5-cool-cuvette-after-drag.png"}));

  const QImage Lamp(Dir.filePath("1-shape-as-lamp.png"));
  ASSERT_FALSE(Lamp.isNull());
  EXPECT_EQ(Lamp.size(), Form->size() * Form->devicePixelRatio());
  // The points are in the surface host's coordinates, while the picture covers the whole form,
  // hence the mapping.
  const QPoint Inside = Form->ZiVAD1Host->mapTo(Form.get(), QPoint(185, 165));
  const QPoint Outside = Form->ZiVAD1Host->mapTo(Form.get(), QPoint(40, 60));
  EXPECT_EQ(Lamp.pixelColor(Inside), QColor(Qt::red));
  EXPECT_EQ(Lamp.pixelColor(Outside), QColor(Qt::white));
  // Equal pictures would mean that the page was not switched before the capture.
  EXPECT_NE(QImage(Dir.filePath("3-about.png")), Lamp);
  // The scripted drag lowered the liquid to 190: 30 of 109.
  EXPECT_EQ(Form->ZiVAD2->ShapeByName("TextShape")->Info(), "28%");
}

TEST_F(AboutPage, ScreenshotsIntoAnUnwritableFolderFailWithAReason) {
  QString Error;
  // Folders cannot be created under /proc, even by root, so the call fails whatever user runs the
  // test.
  EXPECT_TRUE(
      WriteScreenshots(*Form, QStringLiteral("/proc/no-such-folder/shots"), Error).isEmpty());
  EXPECT_TRUE(Error.contains(QStringLiteral("/proc/no-such-folder"))) << Error.toStdString();
}

}  // namespace
}  // namespace demo
