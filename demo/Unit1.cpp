#include "Unit1.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "FormFont.h"
#include "JpegDecoder.h"
#include "StrsEdit.h"
#include "platform/QtControlHost.h"

// The program's resources live in a static library, whose registration the linker would
// otherwise drop; this pulls it in (outside any namespace, as the macro requires).
static void InitDemoResources() { Q_INIT_RESOURCE(demo); }

namespace demo {

using namespace cad;

int LampState = 0;

namespace {

constexpr const char* LampName = "RectangleShape";
constexpr const char* VesselName = "cuvetteShape1";
constexpr const char* LiquidName = "cuvetteShape2";
constexpr const char* ArrowName = "arrowShape2";
constexpr const char* LevelTextName = "TextShape";

QPushButton* MakeButton(QWidget* Parent, const char* Caption, int X, int Y, int W, int H) {
  auto* B = new QPushButton(QString::fromLatin1(Caption), Parent);
  B->setGeometry(X, Y, W, H);
  return B;
}

// The settings both surfaces are stored with (everything else keeps the surface's defaults).
// The page is applied through its setters in the order a form file applies them: a page that
// matches no standard size stays custom and leaves the control at its stored pixel size.
void ApplyStoredSettings(TZiVAD& S, Cardinal PageWidth, Cardinal PageHeight) {
  S.SetCursor(crCross);
  S.SetArrowAngle(10);
  S.SetArrowLength(30);
  S.SetArrowOffset(0);
  S.SetArrowStyle(TArrowStyle::ANone);
  S.SetBkBitmapMode(TBkBitmapMode::Center);
  S.SetColorOfBackGround(clWhite);
  S.SetColorOfHot(clGray);
  S.SetDragMode(TDragMode::dgBoth);
  S.SetDragTrace(true);
  S.Font().SetName("MS Sans Serif");
  S.Font().SetHeight(-11);
  TGridObject& Grid = S.GridOperation();
  Grid.SetGridColor(clSilver);
  Grid.SetGridHeight(20);
  Grid.SetGridWidth(20);
  Grid.SetGridPenSize(1);
  Grid.SetGridShow(false);
  Grid.SetGridType(TGridType::gLine);
  S.SetHotShow(false);
  S.SetLinklineAroundShape(true);
  S.SetLockBound(false);
  S.SetMouseEffect(true);
  S.SetOperateAllLayer(true);
  S.SetPageFootAlignment(TAlignment::taRightJustify);
  for (TFont* F : {&S.PageHeadFont(), &S.PageFootFont()}) {
    F->SetName("MS Sans Serif");
    F->SetHeight(-11);
  }
  S.SetPageHeight(PageHeight);
  S.SetPageOrientation(TPrinterOrientation::poPortrait);
  S.SetPageStyle(TPageStyle::CustomerPage);
  S.SetPageWidth(PageWidth);
  S.SetZoom(1);
  S.SetPrintABorder(true);
  S.SetPrintBackground(false);
  S.SetRatio(1);
  S.SetResizeEnable(true);
  S.SetReturnToSelecting(true);
  S.SetRotateConstraintDegree(0);
  S.SetRotateEnable(true);
  S.SetShapeTool(TDrawTool::SpSelecting);
  S.SetSnap(true);
  S.SetTheUNIT(TUnits::mm);
  S.SetXYMode(TXYMode::Mode0);
  S.StringsEditor = EditStringsInDialog;
}

// A surface at its stored place and size, shown by a host widget on Page.
std::unique_ptr<TZiVAD> PlaceSurface(QWidget* Page, const char* Name, const TRect& Bounds,
                                     platform::QtControlHost*& Host) {
  auto S = std::make_unique<TZiVAD>();
  S->SetName(Name);
  S->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
  Host = new platform::QtControlHost(*S, Page);
  Host->setObjectName(QString::fromLatin1(Name));
  Host->move(Bounds.Left, Bounds.Top);
  return S;
}

}  // namespace

QByteArray BannerJpeg() {
  InitDemoResources();
  QFile Banner(QString::fromLatin1(BannerResource));
  if (!Banner.open(QIODevice::ReadOnly)) return {};
  return Banner.readAll();
}

TUrlOpener DesktopUrlOpener() {
  return [](const QUrl& Url) { return QDesktopServices::openUrl(Url); };
}

bool IsWebAddress(const QUrl& Url) {
  if (!Url.isValid() || Url.isRelative()) return false;
  const QString Scheme = Url.scheme().toLower();
  return (Scheme == QLatin1String("http") || Scheme == QLatin1String("https")) &&
         !Url.host().isEmpty();
}

// ---------------------------------------------------------------------------------------------
// TForm1 - construction
// ---------------------------------------------------------------------------------------------

TForm1::TForm1(QWidget* Parent) : QWidget(Parent), UrlOpener(DesktopUrlOpener()) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Zentrik Demo (Code controlling)"));
  setFont(FormFont("MS Sans Serif", 11));
  // 538 x 448 is the outer size; the client area holds the page control and the bottom panel.
  move(380, 259);
  resize(530, 414);

  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  PageControl1->setFont(FormFont("Arial", 12, true));
  PageControl1->setMinimumSize(0, 0);
  PageControl1->tabBar()->setExpanding(false);
  PageControl1->tabBar()->setUsesScrollButtons(false);
  // Tabs drawn as buttons of 140 x 30 pixels, pages without a frame.
  PageControl1->setStyleSheet(QStringLiteral(
      "QTabWidget::pane { border: none; }"
      "QTabBar::tab { width: 134px; height: 24px; margin: 1px; border: 2px outset #d8d8d8;"
      " background: palette(button); }"
      "QTabBar::tab:selected { border-style: inset; background: palette(midlight); }"));
  Layout->addWidget(PageControl1, 1);

  CreateLampPage();
  CreateCuvettePage();
  CreateAboutPage();
  PageControl1->setCurrentWidget(TabSheet1);

  CreateBottomPanel();
  Layout->addWidget(Panel2, 0);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

  // Copy, cut and paste of the selected shapes of the page on show, through the desktop
  // clipboard.
  const auto OnSurface = [this](bool (cad::TZiVAD::*Edit)()) {
    cad::TZiVAD* Surface = PageControl1->currentWidget() == TabSheet2   ? ZiVAD2.get()
                           : PageControl1->currentWidget() == TabSheet1 ? ZiVAD1.get()
                                                                        : nullptr;
    if (Surface == nullptr) return;
    try {
      if ((Surface->*Edit)()) Surface->Repaint();
    } catch (const platform::Exception& E) {
      ShowWarning(QString::fromStdString(E.Message()));
    }
  };
  const std::pair<QKeySequence::StandardKey, bool (cad::TZiVAD::*)()> Edits[] = {
      {QKeySequence::Copy, &cad::TZiVAD::CopySelection},
      {QKeySequence::Cut, &cad::TZiVAD::CutSelection},
      {QKeySequence::Paste, &cad::TZiVAD::PasteFromClipboard}};
  for (const auto& [Key, Edit] : Edits) {
    auto* Shortcut = new QShortcut(QKeySequence(Key), this);
    connect(Shortcut, &QShortcut::activated, this, [OnSurface, Edit = Edit] { OnSurface(Edit); });
  }

  FormCreate();
}

TForm1::~TForm1() {
  Timer1->stop();
  // The host widgets refer to the surfaces; they go first.
  delete ZiVAD1Host;
  delete ZiVAD2Host;
}

void TForm1::CreateLampPage() {
  TabSheet1 = new QWidget;
  TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  PageControl1->addTab(TabSheet1, QStringLiteral("Shape as Lamp"));

  ZiVAD1 = PlaceSurface(TabSheet1, "ZiVAD1", Bounds(24, 8, 297, 305), ZiVAD1Host);
  ApplyStoredSettings(*ZiVAD1, 79, 81);

  OnBtn = MakeButton(TabSheet1, "On", 398, 104, 75, 25);
  OnBtn->setObjectName(QStringLiteral("OnBtn"));
  Offbtn = MakeButton(TabSheet1, "Off", 398, 168, 75, 25);
  Offbtn->setObjectName(QStringLiteral("Offbtn"));
  BlinkBtn = MakeButton(TabSheet1, "Blink", 398, 240, 75, 25);
  BlinkBtn->setObjectName(QStringLiteral("BlinkBtn"));
  connect(OnBtn, &QPushButton::clicked, this, [this] { OnBtnClick(); });
  connect(Offbtn, &QPushButton::clicked, this, [this] { OffbtnClick(); });
  connect(BlinkBtn, &QPushButton::clicked, this, [this] { BlinkBtnClick(); });
}

void TForm1::CreateCuvettePage() {
  TabSheet2 = new QWidget;
  TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
  PageControl1->addTab(TabSheet2, QStringLiteral("Cool cuvette"));

  ZiVAD2 = PlaceSurface(TabSheet2, "ZiVAD2", Bounds(56, 24, 280, 280), ZiVAD2Host);
  ApplyStoredSettings(*ZiVAD2, 74, 74);
  // The cuvette's shapes may be moved with the mouse but neither resized nor turned.
  ZiVAD2->SetResizeEnable(false);
  ZiVAD2->SetRotateEnable(false);
  ZiVAD2->OnShapeSelected = [this](TMyShape* Last, TMyShape* Selected) {
    ZiVAD2ShapeSelected(Last, Selected);
  };
  ZiVAD2->OnShapeMouseDragging = [this](TMyShape* AShape, TPoint FromPoint, TPoint& ToPoint) {
    ZiVAD2ShapeMouseDragging(AShape, FromPoint, ToPoint);
  };
  // The drop obeys the same bounds as the drag.
  ZiVAD2->OnShapeMouseDragged = [this](TMyShape* AShape, TPoint FromPoint, TPoint& ToPoint) {
    (void)KeepArrowInVessel(AShape, FromPoint, ToPoint, true);
  };
}

void TForm1::CreateAboutPage() {
  TabSheet3 = new QWidget;
  TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
  PageControl1->addTab(TabSheet3, QStringLiteral("About"));

  Label1 = new QLabel(
      QStringLiteral(
          "This demo shows how to use code to control a shape,you can use timmer to let a shape "
          "flash;write code in mouse event to control other shape.Zentrik is powerful "
          "component,wish you can like it!"),
      TabSheet3);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(48, 56, 337, 72);
  Label1->setFont(FormFont("Trebuchet MS", 14));
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  Edit1 = new QLineEdit(QString::fromLatin1(WebAddress), TabSheet3);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setGeometry(88, 208, 217, 21);
  Edit1->setFont(FormFont("Arial", 16));
  Edit1->setReadOnly(true);
  // A flat edit: a plain one-pixel border instead of the sunken frame.
  Edit1->setStyleSheet(
      QStringLiteral("QLineEdit { border: 1px solid palette(dark); background: palette(base); }"));

  BitBtn1 = MakeButton(TabSheet3, "Go to our website", 336, 208, 121, 25);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setFont(FormFont("Arial", 12));
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void TForm1::CreateBottomPanel() {
  Panel2 = new QLabel(QString::fromLatin1(WebDomain) + QStringLiteral("    "), this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setFixedHeight(53);
  Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel2->setLineWidth(2);
  Panel2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Panel2->setFont(FormFont("Arial Narrow", 20, true));
  // Trailing blanks take no room in a right-aligned caption; the indent keeps the gap they give.
  Panel2->setIndent(Panel2->fontMetrics().horizontalAdvance(QStringLiteral("    ")));
  QPalette Pal = Panel2->palette();
  Pal.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
  Panel2->setPalette(Pal);

  Image2 = new QLabel(Panel2);
  Image2->setObjectName(QStringLiteral("Image2"));
  Image2->setGeometry(3, 3, 287, 47);

  const QByteArray Jpeg = BannerJpeg();
  if (Jpeg.isEmpty()) {
    Image2->clear();
    FBannerError =
        QStringLiteral("banner picture %1 is missing from the program").arg(BannerResource);
    qWarning("%s", qPrintable(FBannerError));
    return;
  }
  LoadBanner(Jpeg);
}

void TForm1::LoadBanner(const QByteArray& Jpeg) {
  TJpegResult Decoded = DecodeJpeg(Jpeg);
  if (!Decoded.Ok()) {
    FBannerError = Decoded.Error;
    Image2->clear();
    qWarning("Banner not shown: %s", qPrintable(FBannerError));
    return;
  }
  FBannerError.clear();
  // The picture sizes the image control.
  Image2->setPixmap(QPixmap::fromImage(Decoded.Image));
  Image2->resize(Decoded.Image.size());
}

// ---------------------------------------------------------------------------------------------
// TForm1 - handlers
// ---------------------------------------------------------------------------------------------

void TForm1::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  // Each show() of the form, not the window system's own re-exposures.
  if (!Event->spontaneous()) FormShow();
}

void TForm1::FormCreate() { LampState = 0; }

void TForm1::FormShow() {
  // Lamp part: the name look-up keeps a second show from adding a second lamp.
  if (ZiVAD1->ShapeByName(LampName) == nullptr) {
    const std::vector<TMyPoint> Points{{90, 111}, {280, 111}, {280, 220}, {90, 220}};
    ZiVAD1->AddShape(ZiVAD1.get(), TDrawTool::SpRectangle, LampName, Points, 0, "");
    ZiVAD1->Repaint();
  }
  // Cuvette part: each shape only when the page does not have it yet.
  TZiVAD& C = *ZiVAD2;
  if (C.ShapeByName(VesselName) == nullptr) {
    C.AddShape(&C, TDrawTool::SpRectangle, VesselName,
               {{90, 111}, {120, 111}, {120, 220}, {90, 220}}, 0, "");
  }
  if (C.ShapeByName(LiquidName) == nullptr) {
    C.AddShape(&C, TDrawTool::SpRectangle, LiquidName,
               {{90, 150}, {120, 150}, {120, 220}, {90, 220}}, 0, "");
    if (TMyShape* Liquid = C.ShapeByName(LiquidName)) {
      Liquid->Brush().SetStyle(TBrushStyle::bsClear);
      Liquid->SetColorBegin(clRed);
      Liquid->SetColorEnd(clBlack);
      Liquid->SetGradientStyle(TGradientStyle::gsLinearH);
    }
  }
  if (C.ShapeByName(ArrowName) == nullptr) {
    C.AddShape(&C, TDrawTool::SpPolygon, ArrowName, {{120, 150}, {130, 140}, {130, 160}}, 0, "");
    if (TMyShape* Arrow = C.ShapeByName(ArrowName)) {
      Arrow->Brush().SetStyle(TBrushStyle::bsClear);
      Arrow->SetColorBegin(clWhite);
      Arrow->SetColorEnd(clBlack);
      Arrow->SetGradientStyle(TGradientStyle::gsLinearH);
    }
  }
  if (C.ShapeByName(LevelTextName) == nullptr) {
    C.AddShape(&C, TDrawTool::SpText, LevelTextName,
               {{100, 150}, {110, 150}, {110, 160}, {100, 160}}, 0, "30%");
    if (TMyShape* Text = C.ShapeByName(LevelTextName)) {
      Text->SetInfo(LevelText());
      Text->Font().SetName("Arial");
      Text->Font().SetStyle(TFontStyles{TFontStyle::fsBold});
      Text->Font().SetColor(clYellow);
    }
  }
  C.Repaint();
}

String TForm1::LevelText() const {
  const TMyShape* Vessel = ZiVAD2->ShapeByName(VesselName);
  const TMyShape* Liquid = ZiVAD2->ShapeByName(LiquidName);
  if (Vessel == nullptr || Liquid == nullptr) return "";
  const double VesselHeight = double(Vessel->GetPoint(3).Y) - Vessel->GetPoint(0).Y;
  const double LiquidHeight = double(Liquid->GetPoint(3).Y) - Liquid->GetPoint(0).Y;
  // A flat vessel has no level; otherwise the level is what the vessel shows, 0 to 100.
  const double Level =
      VesselHeight > 0 ? std::clamp(LiquidHeight / VesselHeight * 100, 0.0, 100.0) : 0.0;
  return std::to_string(long(std::lround(Level))) + "%";
}

void TForm1::ZiVAD2ShapeSelected(TMyShape*, TMyShape* SelectedShape) {
  const bool IsArrow = SelectedShape != nullptr && SelectedShape == ZiVAD2->ShapeByName(ArrowName);
  ZiVAD2->SetDragMode(IsArrow ? TDragMode::dgVert : TDragMode::dgBoth);
}

bool TForm1::KeepArrowInVessel(TMyShape* AShape, TPoint FromPoint, TPoint& ToPoint,
                               bool Dropped) const {
  TZiVAD& C = *ZiVAD2;
  TMyShape* Arrow = C.ShapeByName(ArrowName);
  TMyShape* Vessel = C.ShapeByName(VesselName);
  if (AShape == nullptr || AShape != Arrow || Vessel == nullptr ||
      C.ShapeByName(LiquidName) == nullptr) {
    // Only the arrow moves on this page: anything else stays where it is.
    ToPoint = FromPoint;
    return false;
  }
  // Device points (the events speak the corner system of XYMode, which is its own inverse).
  const TPoint From = C.XYConvert(FromPoint);
  TPoint To = C.XYConvert(ToPoint);
  // The liquid surface and the arrow's tip both stay within the vessel.
  const double Z = C.Zoom();
  const int Top = Round(Vessel->GetPoint(0).Y * Z), Bottom = Round(Vessel->GetPoint(3).Y * Z);
  // At the drop the arrow already stands at ToPoint: its tip is taken back to where it started.
  const int Tip = Round(Arrow->GetPoint(0).Y * Z) - (Dropped ? To.Y - From.Y : 0);
  const int Low = std::max(Top, From.Y + Top - Tip), High = std::min(Bottom, From.Y + Bottom - Tip);
  if (Low > High) {
    ToPoint = FromPoint;
    return false;
  }
  To.Y = std::clamp(To.Y, Low, High);
  ToPoint = C.XYConvert(To);
  return true;
}

void TForm1::ZiVAD2ShapeMouseDragging(TMyShape* AShape, TPoint FromPoint, TPoint& ToPoint) {
  if (!KeepArrowInVessel(AShape, FromPoint, ToPoint, false)) return;
  TZiVAD& C = *ZiVAD2;
  TMyShape* Liquid = C.ShapeByName(LiquidName);
  TMyShape* Text = C.ShapeByName(LevelTextName);
  const TPoint To = C.XYConvert(ToPoint);
  const TMyPoint Old0 = Liquid->ZoomedPoint(0);
  Liquid->SetZoomedPoint(0, TMyPoint{Old0.X, Single(To.Y)});
  const Single DY = Liquid->ZoomedPoint(0).Y - Old0.Y;
  const TMyPoint Old1 = Liquid->ZoomedPoint(1);
  Liquid->SetZoomedPoint(1, TMyPoint{Old1.X, Single(To.Y)});
  if (Text != nullptr) {
    Text->SetInfo(LevelText());
    C.CodeDragShape(Text, 0, DY);
  }
  C.Repaint();
}

void TForm1::SetLamp(bool Lit) {
  TMyShape* Lamp = ZiVAD1->ShapeByName(LampName);
  if (Lamp == nullptr) return;
  if (Lit) {
    Lamp->Brush().SetColor(clRed);
    Lamp->Brush().SetStyle(TBrushStyle::bsSolid);
  } else {
    // The colour stays in the clear brush, so the outline alone remains.
    Lamp->Brush().SetStyle(TBrushStyle::bsClear);
  }
  ZiVAD1->Repaint();
  LampState = Lit ? 1 : 0;
}

void TForm1::OnBtnClick() {
  Timer1->stop();
  SetLamp(true);
}

void TForm1::OffbtnClick() {
  Timer1->stop();
  SetLamp(false);
}

// Blinking starts from the lamp's present state: the first tick inverts it.
void TForm1::BlinkBtnClick() { Timer1->start(); }

void TForm1::Timer1Timer() { SetLamp(LampState != 1); }

bool TForm1::BitBtn1Click() {
  const QString Text = Edit1->text().trimmed();
  const QUrl Url(Text, QUrl::StrictMode);
  if (!IsWebAddress(Url)) {
    // Only web addresses go to the desktop's opener: a file path or another scheme could
    // start a program.
    ShowWarning(
        QStringLiteral("\"%1\" is not a web address (http or https) and is not opened.").arg(Text));
    return false;
  }
  if (UrlOpener && UrlOpener(Url)) return true;
  // No browser or opener on this desktop: say so rather than ignore the click.
  ShowWarning(
      QStringLiteral("The web address \"%1\" could not be opened on this desktop.").arg(Text));
  return false;
}

void TForm1::ShowWarning(const QString& Text) {
  auto* Box = new QMessageBox(QMessageBox::Warning, windowTitle(), Text, QMessageBox::Ok, this);
  Box->setAttribute(Qt::WA_DeleteOnClose);
  Box->open();
}

}  // namespace demo
