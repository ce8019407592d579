// Process-wide services: the screen, the application object and the printer.
#pragma once

#include <functional>
#include <memory>

#include "platform/Classes.h"
#include "platform/Graphics.h"

namespace platform {

class TScreen {
 public:
  // Pixels per inch of the screen; 96 unless a host (or a test) sets it.
  [[nodiscard]] int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int V) { FPixelsPerInch = V > 0 ? V : 96; }

 private:
  int FPixelsPerInch = 96;
};
TScreen& Screen();

enum class TMsgButtons { MB_OK, MB_OKCANCEL, MB_YESNO };
enum class TModalResult { mrNone, mrOk, mrCancel, mrYes, mrNo };

class TApplication {
 public:
  // Shows a modal message box through the presenter (a Qt message box by default when a GUI
  // application exists; tests replace it). Returns the button pressed. Without a presenter and
  // without a display that a person could answer on (no QApplication, or the offscreen
  // platform) it returns the default button, mrOk or mrYes, instead of waiting forever.
  TModalResult MessageBox(const String& Text, const String& Caption,
                          TMsgButtons Buttons = TMsgButtons::MB_OK);
  using TMessagePresenter =
      std::function<TModalResult(const String& Text, const String& Caption, TMsgButtons)>;
  void SetMessagePresenter(TMessagePresenter P) { FPresenter = std::move(P); }

  // A request to end the program: recorded and passed to the host's handler, which decides.
  void Terminate();
  [[nodiscard]] bool Terminated() const { return FTerminated; }
  void ResetTerminated() { FTerminated = false; }
  std::function<void()> OnTerminateRequest;

  // The hint window: shows Text near a screen point; an empty Text hides it.
  void ActivateHint(TPoint ScreenPos, const String& Text);
  void CancelHint();
  [[nodiscard]] const String& CurrentHint() const { return FHint; }

 private:
  TMessagePresenter FPresenter;
  bool FTerminated = false;
  String FHint;
};
TApplication& Application();

class TPrinter {
 public:
  TPrinter();
  ~TPrinter();
  // The printer's canvas: the very object shapes compare with to know they are printing.
  [[nodiscard]] TCanvas& Canvas();
  // Number of colours of the device (2 = monochrome); true colour reports -1.
  [[nodiscard]] int ColorCount() const;
  void SetColorCount(int V);
  [[nodiscard]] int PageWidth() const;
  [[nodiscard]] int PageHeight() const;
  void SetPageSize(int W, int H);
  // Writes what was drawn on the canvas to a PDF file (one page).
  void SaveToPdf(const String& FileName);

  // ----- print jobs -----
  // Between BeginDoc and EndDoc the printer's canvas (the same object) writes a vector document:
  // figures as paths, text as text, at Resolution() units per inch, and its font's sizes are
  // points at that resolution. PageWidth and PageHeight are the job's page in those units.
  // Paper of the next job in millimetres as it lies (landscape: wider than high) and its
  // resolution; a job on a host's device (QtPrinting.h) takes the device's instead.
  void SetPaper(double WidthMM, double HeightMM);
  void SetResolution(int DotsPerInch);
  void SetTitle(const String& V) { FTitle = V; }
  [[nodiscard]] double PaperWidthMM() const { return FPaperW; }
  [[nodiscard]] double PaperHeightMM() const { return FPaperH; }
  [[nodiscard]] int Resolution() const;
  // A job that writes a PDF file (through a temporary file, renamed at EndDoc). EWriteError when
  // the file cannot be created; EInvalidOperation while a job runs.
  void BeginDoc(const String& PdfFileName);
  void NewPage();
  // Ends the job and puts the file in place (EWriteError when that fails).
  void EndDoc();
  // Drops the job; no file is written.
  void Abort();
  [[nodiscard]] bool Printing() const { return FJob != nullptr; }

  struct TJob;
  // Used by QtPrinting.h to start a job on a host's device.
  void StartJob(std::unique_ptr<TJob> Job, int ColorCount);

 private:
  std::unique_ptr<TBitmap> FPage;
  std::unique_ptr<TJob> FJob;
  double FPaperW = 210, FPaperH = 297;
  int FResolution = 300;
  int FSavedColorCount = -1;
  String FTitle;
};
TPrinter& Printer();

}  // namespace platform
