// The main form of the demonstration program: two drawing surfaces driven from code.
#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QWidget>

#include "cad/cad.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;

namespace platform {
class QtControlHost;
}

namespace demo {

// 1 while the lamp is shown lit, 0 while it is dark.
extern int LampState;

// Hands a web address to the desktop (the default browser). Returns false when it could not.
using TUrlOpener = std::function<bool(const QUrl& Url)>;
[[nodiscard]] TUrlOpener DesktopUrlOpener();

// True for an absolute http or https address with a host: the only kind the form opens.
[[nodiscard]] bool IsWebAddress(const QUrl& Url);

// Where the form's placeholder address and domain point.
inline constexpr const char* WebAddress = "https://www.example.com/";
inline constexpr const char* WebDomain = "www.example.com";
inline constexpr const char* BannerResource = ":/demo/banner.jpg";

// The banner picture's bytes as stored in the program; empty when they are missing.
[[nodiscard]] QByteArray BannerJpeg();

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* Parent = nullptr);
  ~TForm1() override;

  // --- controls ---
  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;  // "Shape as Lamp"
  QWidget* TabSheet2 = nullptr;  // "Cool cuvette"
  QWidget* TabSheet3 = nullptr;  // "About"
  std::unique_ptr<cad::TZiVAD> ZiVAD1;
  std::unique_ptr<cad::TZiVAD> ZiVAD2;
  platform::QtControlHost* ZiVAD1Host = nullptr;
  platform::QtControlHost* ZiVAD2Host = nullptr;
  QPushButton* OnBtn = nullptr;
  QPushButton* Offbtn = nullptr;
  QPushButton* BlinkBtn = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QLabel* Panel2 = nullptr;
  QLabel* Image2 = nullptr;
  QTimer* Timer1 = nullptr;

  // --- handlers ---
  void FormCreate();
  void FormShow();
  void OnBtnClick();
  void OffbtnClick();
  void BlinkBtnClick();
  void Timer1Timer();
  // Opens Edit1's address with UrlOpener when it is a web address; returns whether it was
  // handed over. Anything else is refused with a message and never reaches the desktop.
  bool BitBtn1Click();
  // The arrow drags vertically only; any other selection drags freely.
  void ZiVAD2ShapeSelected(cad::TMyShape* LastSelectedShape, cad::TMyShape* SelectedShape);
  // Dragging the arrow moves the liquid surface (kept inside the vessel) and the level text;
  // nothing else on the page moves.
  void ZiVAD2ShapeMouseDragging(cad::TMyShape* AShape, cad::TPoint FromPoint, cad::TPoint& ToPoint);
  // Clamps a drag of the arrow so that its tip and the liquid surface stay within the vessel;
  // a drag of anything else is pinned to where it started (false). Dropped: the surface has moved
  // the arrow to ToPoint already.
  bool KeepArrowInVessel(cad::TMyShape* AShape, cad::TPoint FromPoint, cad::TPoint& ToPoint,
                         bool Dropped) const;
  // The filling level of the cuvette as a whole percentage, 0 to 100 ("64%").
  [[nodiscard]] cad::String LevelText() const;

  // Replaceable, so that tests see what would be opened without starting a browser.
  TUrlOpener UrlOpener;
  // Why the banner picture could not be shown; empty when it is shown.
  [[nodiscard]] const QString& BannerError() const { return FBannerError; }
  // Decodes Jpeg into Image2; on failure Image2 stays empty and BannerError tells why.
  void LoadBanner(const QByteArray& Jpeg);

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  void CreateLampPage();
  void CreateCuvettePage();
  void CreateAboutPage();
  void CreateBottomPanel();
  // Switches the lamp on (solid red) or off (clear brush, outline only) and repaints.
  void SetLamp(bool Lit);
  // A non-modal warning box over the form.
  void ShowWarning(const QString& Text);

  QString FBannerError;
};

}  // namespace demo
