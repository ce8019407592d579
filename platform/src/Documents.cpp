// Vector documents (PDF, SVG, a host's printer), the printer's jobs, and PNG files. Files are
// written through QSaveFile: a temporary file beside the target, renamed when complete.
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <cmath>

#include "Internal.h"
#include "platform/Documents.h"
#include "platform/Exceptions.h"
#include "platform/Forms.h"
#include "platform/QtPrinting.h"

namespace platform {

namespace {

// Sends canvas drawing to PDF, SVG or a host's paged device, and writes bitmaps as PNG. A TJob
// owns the output and its painter: Open or OpenOn prepares them, Attach points a canvas at the
// painter, and Finish or Abandon detaches the canvas and closes the output. TVectorDocument keeps
// one job with a private canvas for its whole life, while TPrinter lends its page canvas to one
// job at a time. Failures are reported as exceptions, and a file target is replaced when its data
// is committed.
constexpr double MMPerInch = 25.4;

void CheckPage(double WidthMM, double HeightMM, int Resolution) {
  // Written as a negated conjunction so that NaN and infinities fail too. The limits also keep
  // page sizes within int: 10000 mm at 4800 dots per inch is about 1.89 million units.
  if (!(std::isfinite(WidthMM) && std::isfinite(HeightMM) && WidthMM > 0 && HeightMM > 0 &&
        WidthMM <= 10000 && HeightMM <= 10000) ||
      Resolution <= 0 || Resolution > 4800) {
    throw EInvalidOperation("Invalid page: " + std::to_string(WidthMM) + " x " +
                            std::to_string(HeightMM) + " mm at " + std::to_string(Resolution) +
                            " dots per inch");
  }
}

// Converts millimetres to device dots: 210 mm at 96 dots per inch is 793.7, which gives 794.
int Units(double MM, int Resolution) { return Round(MM / MMPerInch * Resolution); }

}  // namespace

// One document being written: the output device, the painter on it, and the canvas it feeds.
struct TPrinter::TJob {
  // Members are destroyed in reverse order, so the painter goes before the devices it paints on,
  // and those go before the file they write to. Keep this order.
  std::unique_ptr<QSaveFile> File;  // none on a host's device
  std::unique_ptr<QPdfWriter> Pdf;
  std::unique_ptr<QSvgGenerator> Svg;
  QPagedPaintDevice* Paged = nullptr;  // the PDF writer or the host's device
  QPainter Painter;
  TCanvas* Canvas = nullptr;
  int Resolution = 96;
  QSize Size;
  int SavedFontPPI = 96;

  ~TJob() { Detach(); }

  void Attach(TCanvas& C) {
    // Marks the job as attached; Detach relies on it both to find the canvas and to know whether
    // there is anything to undo.
    Canvas = &C;
    TCanvas::Impl& I = C.impl();
    I.Vector = &Painter;
    I.VectorSize = Size;
    I.UpdateClip();
    // The canvas font works at the document's resolution during the job, and Detach puts the old
    // value back.
    SavedFontPPI = C.Font().PixelsPerInch();
    C.Font().SetPixelsPerInch(Resolution);
  }

  void Detach() {
    // Makes repeated calls harmless: Finish and Abandon detach, and the destructor does so again.
    if (Canvas == nullptr) return;
    TCanvas::Impl& I = Canvas->impl();
    I.Vector = nullptr;
    I.VectorSize = {};
    I.UpdateClip();
    Canvas->Font().SetPixelsPerInch(SavedFontPPI);
    Canvas = nullptr;
  }

  void Open(TDocumentKind Kind, const String& FileName, double WidthMM, double HeightMM, int Res,
            const String& Title) {
    // The page is checked before the file is opened, so bad dimensions leave the disk untouched.
    CheckPage(WidthMM, HeightMM, Res);
    Resolution = Res;
    Size = {Units(WidthMM, Res), Units(HeightMM, Res)};
    File = std::make_unique<QSaveFile>(ToQString(FileName));
    if (!File->open(QIODevice::WriteOnly))
      throw EWriteError("Cannot write the file \"" + FileName +
                        "\": " + FromQString(File->errorString()));
    bool Ok = false;
    if (Kind == TDocumentKind::dkPdf) {
      Pdf = std::make_unique<QPdfWriter>(File.get());
      Pdf->setTitle(ToQString(Title));
      Pdf->setCreator(QStringLiteral("ZiVAD"));
      Pdf->setResolution(Res);
      // The layout must be in place before Painter.begin, which starts the first page. Zero
      // margins make the drawing area the full sheet.
      Pdf->setPageLayout(QPageLayout(QPageSize(QSizeF(WidthMM, HeightMM), QPageSize::Millimeter),
                                     QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
      Paged = Pdf.get();
      Ok = Painter.begin(Pdf.get());
    } else {
      Svg = std::make_unique<QSvgGenerator>();
      Svg->setOutputDevice(File.get());
      Svg->setTitle(ToQString(Title));
      Svg->setResolution(Res);
      Svg->setSize(Size);
      // A view box equal to the size makes one drawing unit one dot, matching the coordinates used
      // for PDF.
      Svg->setViewBox(QRect(QPoint(0, 0), Size));
      Ok = Painter.begin(Svg.get());
    }
    if (!Ok) {
      File->cancelWriting();
      throw EWriteError("Cannot write the file \"" + FileName + "\"");
    }
  }

  void OpenOn(QPagedPaintDevice& Device) {
    const int Res = Device.logicalDpiX();
    CheckPage(Device.pageLayout().fullRect(QPageLayout::Millimeter).width(),
              Device.pageLayout().fullRect(QPageLayout::Millimeter).height(), Res);
    Resolution = Res;
    Size = {Device.width(), Device.height()};
    // The device remains the caller's and must outlive the job, as both Paged and the painter
    // refer to it.
    Paged = &Device;
    if (!Painter.begin(&Device)) throw EWriteError("Cannot print on the chosen printer");
  }

  void NewPage() {
    // Paged stays null for SVG, which is how that case is recognised.
    if (Paged == nullptr) throw EInvalidOperation("An SVG picture has one page");
    if (!Paged->newPage()) throw EWriteError("Cannot start a new page");
  }

  void Finish(const String& What) {
    // The canvas is released first, so it no longer refers to the painter when that ends, and
    // stays usable if an error is thrown below.
    Detach();
    // Ending the painter writes the rest of the document, so it has to happen before the commit. A
    // painter that is not active counts as ended.
    const bool Ended = !Painter.isActive() || Painter.end();
    if (File) {
      if (!Ended) File->cancelWriting();
      if (!Ended || !File->commit())
        throw EWriteError("Cannot write the file \"" + What +
                          "\": " + FromQString(File->errorString()));
    } else if (!Ended) {
      throw EWriteError("Printing failed");
    }
  }

  void Abandon() {
    Detach();
    // Cancelling comes before the painter ends, so that the output flushed by end() cannot reach
    // the target.
    if (File) File->cancelWriting();
    if (Painter.isActive()) Painter.end();
    if (File) File->commit();  // cancelled: the temporary file is removed, the target untouched
  }
};

// ---------------------------------------------------------------------------------------------
// TVectorDocument
// ---------------------------------------------------------------------------------------------

struct TVectorDocument::Impl {
  // Declared ahead of Canvas and Job: the job is destroyed first and its Detach still finds a live
  // canvas, which in turn still has its bitmap.
  TBitmap Dummy;  // a canvas needs a bitmap; the document's canvas never draws on it
  TCanvas Canvas{Dummy};
  TPrinter::TJob Job;
  String FileName;
  bool Done = false;
};

TVectorDocument::TVectorDocument(TDocumentKind Kind, const String& FileName, double WidthMM,
                                 double HeightMM, int Resolution, const String& Title)
    : FImpl(std::make_unique<Impl>()) {
  FImpl->FileName = FileName;
  // If Open throws, the destructor does not run; the members clean up after themselves.
  FImpl->Job.Open(Kind, FileName, WidthMM, HeightMM, Resolution, Title);
  FImpl->Job.Attach(FImpl->Canvas);
}

TVectorDocument::~TVectorDocument() {
  // A document dropped without Finish is discarded, for example when an exception unwinds past it.
  if (!FImpl->Done) FImpl->Job.Abandon();
}

TCanvas& TVectorDocument::Canvas() { return FImpl->Canvas; }
int TVectorDocument::Resolution() const { return FImpl->Job.Resolution; }
void TVectorDocument::NewPage() { FImpl->Job.NewPage(); }

void TVectorDocument::Finish() {
  if (FImpl->Done) return;
  // Set before the attempt, so a failed Finish is neither repeated nor followed by Abandon in the
  // destructor.
  FImpl->Done = true;
  FImpl->Job.Finish(FImpl->FileName);
}

void TVectorDocument::Abandon() {
  if (FImpl->Done) return;
  FImpl->Done = true;
  FImpl->Job.Abandon();
}

// ---------------------------------------------------------------------------------------------
// TPrinter jobs
// ---------------------------------------------------------------------------------------------

// An A4 page at the screen's 96 pixels per inch.
constexpr int DefaultPageWidth = 794;
// A4 is 210 x 297 mm; 297 / 25.4 * 96 is 1122.5, which gives 1123.
constexpr int DefaultPageHeight = 1123;

TPrinter::TPrinter() : FPage(std::make_unique<TBitmap>()) {
  FPage->SetSize(DefaultPageWidth, DefaultPageHeight);
}

TPrinter::~TPrinter() {
  if (FJob) FJob->Abandon();
}

void TPrinter::SetPaper(double WidthMM, double HeightMM) {
  // Each setter checks its new value against the stored other half before assigning, so a rejected
  // value leaves the old page in force.
  CheckPage(WidthMM, HeightMM, FResolution);
  FPaperW = WidthMM;
  FPaperH = HeightMM;
}

void TPrinter::SetResolution(int DotsPerInch) {
  CheckPage(FPaperW, FPaperH, DotsPerInch);
  FResolution = DotsPerInch;
}

// During a job this is the job's own resolution; SetResolution then affects the next BeginDoc.
int TPrinter::Resolution() const { return FJob ? FJob->Resolution : FResolution; }

void TPrinter::StartJob(std::unique_ptr<TJob> Job, int ColorCount) {
  FJob = std::move(Job);
  // Remembered so that EndDoc and Abort can restore it. The parameter hides the method of the same
  // name, hence this->.
  FSavedColorCount = this->ColorCount();
  SetColorCount(ColorCount);
  FJob->Attach(Canvas());
}

void TPrinter::BeginDoc(const String& PdfFileName) {
  if (FJob) throw EInvalidOperation("The printer is already printing");
  auto Job = std::make_unique<TJob>();
  // Opened while still a local: if this throws, FJob stays empty and the printer can be used
  // again.
  Job->Open(TDocumentKind::dkPdf, PdfFileName, FPaperW, FPaperH, FResolution, FTitle);
  StartJob(std::move(Job), ColorCount());
}

void TPrinter::NewPage() {
  if (!FJob) throw EInvalidOperation("The printer is not printing");
  FJob->NewPage();
}

void TPrinter::EndDoc() {
  if (!FJob) throw EInvalidOperation("The printer is not printing");
  // Moved out first, so the printer is idle again even if Finish throws.
  std::unique_ptr<TJob> Job = std::move(FJob);
  SetColorCount(FSavedColorCount);
  // The name serves the error message; a job on a host's device has no file and passes an empty
  // one.
  Job->Finish(Job->File ? FromQString(Job->File->fileName()) : String{});
}

void TPrinter::Abort() {
  if (!FJob) return;
  std::unique_ptr<TJob> Job = std::move(FJob);
  SetColorCount(FSavedColorCount);
  Job->Abandon();
}

void BeginDocOn(TPrinter& Printer, QPagedPaintDevice& Device, bool Monochrome) {
  if (Printer.Printing()) throw EInvalidOperation("The printer is already printing");
  auto Job = std::make_unique<TPrinter::TJob>();
  Job->OpenOn(Device);
  // Monochrome printing is a colour count of 2 for the length of the job.
  Printer.StartJob(std::move(Job), Monochrome ? 2 : Printer.ColorCount());
}

// ---------------------------------------------------------------------------------------------
// PNG files
// ---------------------------------------------------------------------------------------------

void SavePng(const String& FileName, const TBitmap& OnWhite, const TBitmap* OnBlack,
             int DotsPerInch) {
  // ARGB32 holds colours not multiplied by alpha, which is why the loop below divides alpha back
  // out.
  QImage Out = ToQImage(OnWhite).convertToFormat(QImage::Format_ARGB32);
  if (OnBlack != nullptr) {
    const QImage Black = ToQImage(*OnBlack).convertToFormat(QImage::Format_RGB32);
    if (Black.size() != Out.size())
      throw EInvalidOperation("The two pictures of a transparent PNG differ in size");
    for (int Y = 0; Y < Out.height(); ++Y) {
      auto* W = reinterpret_cast<QRgb*>(Out.scanLine(Y));
      const auto* B = reinterpret_cast<const QRgb*>(Black.constScanLine(Y));
      for (int X = 0; X < Out.width(); ++X) {
        // On white a pixel is c*a + (1-a), on black c*a: their difference is 1 - a.
        const int Diff = std::max(
            {qRed(W[X]) - qRed(B[X]), qGreen(W[X]) - qGreen(B[X]), qBlue(W[X]) - qBlue(B[X]), 0});
        const int A = 255 - std::min(Diff, 255);
        // Fully transparent pixels have no colour to recover, and skipping them avoids dividing by
        // zero in Un.
        if (A == 0) {
          W[X] = 0;
          continue;
        }
        // Divides by alpha with rounding. Half-transparent red is (255,127,127) on white and
        // (128,0,0) on black: Diff is 127, A is 128, and red becomes (128 * 255 + 64) / 128 = 255.
        auto Un = [A](int C) { return std::min(255, (C * 255 + A / 2) / A); };
        W[X] = qRgba(Un(qRed(B[X])), Un(qGreen(B[X])), Un(qBlue(B[X])), A);
      }
    }
  }
  // PNG stores its density per metre: 96 dots per inch gives 3780.
  const int DotsPerMetre = Round(DotsPerInch / 0.0254);
  Out.setDotsPerMeterX(DotsPerMetre);
  Out.setDotsPerMeterY(DotsPerMetre);
  QSaveFile File(ToQString(FileName));
  if (!File.open(QIODevice::WriteOnly))
    throw EWriteError("Cannot write the file \"" + FileName +
                      "\": " + FromQString(File.errorString()));
  QImageWriter Writer(&File, "png");
  if (!Writer.write(Out)) {
    File.cancelWriting();
    File.commit();
    throw EWriteError("Cannot write the file \"" + FileName +
                      "\": " + FromQString(Writer.errorString()));
  }
  // The target is replaced at this point, so an error here is reported as a failed write too.
  if (!File.commit())
    throw EWriteError("Cannot write the file \"" + FileName +
                      "\": " + FromQString(File.errorString()));
}

}  // namespace platform
