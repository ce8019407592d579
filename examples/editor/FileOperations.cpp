// The editor's file work: new, open and save drawings. A drawing is written to memory first
// and then to a temporary file beside the target, renamed when complete, so a cancelled or
// failed save never leaves a half-written file; an open that fails leaves the drawing as it was.
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>

#include "EditorWindow.h"
#include "Panels.h"

using namespace cad;

namespace {
// Bytes between two progress reports.
constexpr qint64 Chunk = 256 * 1024;
}  // namespace

// True means the current drawing may be replaced. An unchanged drawing passes without a question.
// Choosing Save counts only if the save succeeds, so a cancelled file dialog or a write error also
// keeps the drawing.
bool EditorWindow::MayDiscard() {
  if (!FDirty) return true;
  const int Answer = AskSave(QStringLiteral("The drawing has unsaved changes. Save them?"));
  if (Answer == QMessageBox::Save) return Save();
  return Answer == QMessageBox::Discard;
}

bool EditorWindow::NewDrawing() {
  if (!MayDiscard()) return false;
  // The host, panels and commands refer to the existing surface, so FCad cannot be swapped for a
  // new object. A fresh surface is saved to memory and loaded into the old one instead.
  auto Fresh = std::make_unique<TZiVAD>();
  TMemoryStream Empty;
  Fresh->SaveToStream(Empty);
  // Writing leaves the position at the end; loading has to start at 0.
  Empty.SetPosition(0);
  FCad->LoadFromStream(Empty);
  // Undo must not reach back into the drawing that was just replaced.
  FCad->ClearJournal();
  FFileName.clear();
  FDirty = false;
  SurfaceChanged();
  // SurfaceChanged has set the mark again through MarkDirty, so it is cleared once more before the
  // title is written.
  FDirty = false;
  UpdateTitle();
  return true;
}

bool EditorWindow::OpenFile(const QString& Path) {
  QFile In(Path);
  if (!In.open(QIODevice::ReadOnly)) {
    ShowError(QStringLiteral("Cannot open \"%1\":\n%2").arg(Path, In.errorString()));
    return false;
  }
  // Read with progress, then load from memory: the surface is untouched until the whole file
  // has been read and understood.
  TMemoryStream Bytes;
  const bool Read = WithProgress(QStringLiteral("Opening %1").arg(QFileInfo(Path).fileName()),
                                 [&](const std::function<bool(int, int)>& Report) {
                                   const qint64 Size = In.size();
                                   // A file of 600 KB gives 600 / 256 + 1 = 3 steps, one for each
                                   // part read. At an exact multiple such as 512 KB the count is
                                   // one too high, which only leaves the bar short of its end. The
                                   // added 1 also keeps the total above zero for an empty file.
                                   const int Steps = int(Size / Chunk) + 1;
                                   for (int Step = 0;; ++Step) {
                                     const QByteArray Part = In.read(Chunk);
                                     if (Part.isEmpty()) break;
                                     Bytes.Write(Part.constData(), std::size_t(Part.size()));
                                     if (!Report(Step + 1, Steps)) return false;
                                   }
                                   return true;
                                 });
  if (!Read) return false;
  try {
    Bytes.SetPosition(0);
    FCad->LoadFromStream(Bytes);
  } catch (const platform::Exception& E) {
    ShowError(QStringLiteral("\"%1\" is not a drawing this editor can read, or it is damaged.\n\n"
                             "%2\n\nThe drawing on screen is unchanged.")
                  .arg(QFileInfo(Path).fileName(), QString::fromStdString(E.what())));
    return false;
  }
  // Only after loading has succeeded do the journal, file name and recent list follow the new
  // file.
  FCad->ClearJournal();
  FFileName = Path;
  AddRecentFile(Path);
  SurfaceChanged();
  FDirty = false;
  UpdateTitle();
  return true;
}

bool EditorWindow::SaveTo(const QString& Path) {
  TMemoryStream Bytes;
  try {
    FCad->SaveToStream(Bytes);
  } catch (const platform::Exception& E) {
    ShowError(QStringLiteral("Cannot save the drawing:\n%1").arg(QString::fromStdString(E.what())));
    return false;
  }
  QSaveFile Out(Path);
  if (!Out.open(QIODevice::WriteOnly)) {
    ShowError(QStringLiteral("Cannot write \"%1\":\n%2").arg(Path, Out.errorString()));
    return false;
  }
  const auto* Data = reinterpret_cast<const char*>(Bytes.Memory());
  const qint64 Size = Bytes.Size();
  const bool Written =
      WithProgress(QStringLiteral("Saving %1").arg(QFileInfo(Path).fileName()),
                   [&](const std::function<bool(int, int)>& Report) {
                     const int Steps = int(Size / Chunk) + 1;
                     for (qint64 At = 0, Step = 0; At < Size; At += Chunk, ++Step) {
                       // The last part may be shorter: 600 KB goes out as 256, 256 and 88. An
                       // empty stream skips the loop and counts as written.
                       const qint64 N = std::min(Chunk, Size - At);
                       if (Out.write(Data + At, N) != N) return false;
                       if (!Report(int(Step + 1), Steps)) return false;
                     }
                     return true;
                   });
  if (!Written) {
    Out.cancelWriting();
    Out.commit();  // removes the temporary file; the old file stays
    if (Out.error() != QFileDevice::NoError && Out.error() != QFileDevice::WriteError)
      ShowError(QStringLiteral("Cannot write \"%1\":\n%2").arg(Path, Out.errorString()));
    return false;
  }
  // The target is replaced only here. FFileName and FDirty change after it, so a failed commit
  // leaves the drawing marked as unsaved.
  if (!Out.commit()) {
    ShowError(QStringLiteral("Cannot write \"%1\":\n%2").arg(Path, Out.errorString()));
    return false;
  }
  FFileName = Path;
  FDirty = false;
  AddRecentFile(Path);
  UpdateTitle();
  return true;
}

bool EditorWindow::Save() { return FFileName.isEmpty() ? SaveAs() : SaveTo(FFileName); }

bool EditorWindow::SaveAs() {
  QString Path = AskFile(QStringLiteral("Save drawing"),
                         QStringLiteral("Drawings (*.zvd);;All files (*)"), true);
  if (Path.isEmpty()) return false;
  // Adds the ending only when there is none: "plan" becomes "plan.zvd", while "plan.txt" stays as
  // typed.
  if (QFileInfo(Path).suffix().isEmpty()) Path += QStringLiteral(".zvd");
  return SaveTo(Path);
}
