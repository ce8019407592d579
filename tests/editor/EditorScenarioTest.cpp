// The editor driven through its real window offscreen: draw with the mouse, edit properties in
// the panel, save, open (a good file and a damaged one), export, and the layers panel.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSpinBox>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

#include "EditorWindow.h"
#include "Panels.h"
#include "platform/QtControlHost.h"

namespace {

using namespace cad;

class EditorScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    W = std::make_unique<EditorWindow>();
    W->AskFile = [this](const QString&, const QString&, bool) { return NextFile; };
    W->AskSave = [this](const QString&) { return SaveAnswer; };
    W->ShowError = [this](const QString& Text) { Errors << Text; };
    W->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W.get()));
  }
  void TearDown() override {
    W->AskSave = [](const QString&) { return int(QMessageBox::Discard); };
    W.reset();
  }
  QWidget* Surface() { return W->Host(); }
  // The box tools: a click fixes a corner, the band follows the mouse, a second click ends.
  void DrawBox(QPoint From, QPoint To) {
    QTest::mouseClick(Surface(), Qt::LeftButton, Qt::NoModifier, From);
    for (int i = 1; i <= 4; ++i) {
      const QPoint P = From + (To - From) * i / 4;
      QMouseEvent E(QEvent::MouseMove, QPointF(P), Surface()->mapToGlobal(QPointF(P)), Qt::NoButton,
                    Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(Surface(), &E);
    }
    QTest::mouseClick(Surface(), Qt::LeftButton, Qt::NoModifier, To);
    QApplication::processEvents();
  }
  void Trigger(const char* Name) {
    auto* A = W->findChild<QAction*>(QString::fromUtf8(Name));
    ASSERT_NE(A, nullptr) << Name;
    A->trigger();
    QApplication::processEvents();
  }
  QString File(const char* Name) { return Dir.filePath(QString::fromUtf8(Name)); }

  QTemporaryDir Dir;
  std::unique_ptr<EditorWindow> W;
  QString NextFile;
  int SaveAnswer = QMessageBox::Discard;
  QStringList Errors;
};

TEST_F(EditorScenario, DrawEditSaveOpenAndExport) {
  TZiVAD& Cad = W->Surface();
  EXPECT_TRUE(W->windowTitle().startsWith("Untitled - "));

  // Draw a rectangle with the tool from the menu.
  Trigger("tool_Rectangle");
  DrawBox({100, 100}, {300, 220});
  ASSERT_EQ(Cad.ShapeCount(), 1);
  TMyShape* Box = Cad.ShapeByIndex(0);
  EXPECT_TRUE(W->windowTitle().contains("*")) << W->windowTitle().toStdString();
  // Side anchors for connectors: the midpoints of its sides.
  ASSERT_EQ(Box->Anchors.size(), 4u);
  EXPECT_NEAR(Box->Anchors[0].X, 200, 1);
  EXPECT_NEAR(Box->Anchors[0].Y, 100, 1);
  EXPECT_FALSE(W->Properties()->isEnabled() && Cad.Selection.empty());

  // The status bar tells the mouse position in millimetres: 96 pixels are an inch.
  QMouseEvent Hover(QEvent::MouseMove, QPointF(96, 192), Surface()->mapToGlobal(QPointF(96, 192)),
                    Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(Surface(), &Hover);
  EXPECT_EQ(W->findChild<QLabel*>("status_xy")->text(), QString("X 25.40 mm   Y 50.80 mm"));

  // Select it and edit its properties through the panel's widgets.
  Trigger("tool_Select");
  QTest::mouseClick(Surface(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 160));
  QApplication::processEvents();
  ASSERT_EQ(Cad.SelectedCount(), 1);
  ASSERT_TRUE(W->Properties()->isEnabled());
  const std::size_t JournalBefore = Cad.Journal.size();
  W->findChild<QSpinBox*>("pen_width")->setValue(5);
  EXPECT_EQ(Box->Pen().Width(), 5);
  EXPECT_GT(Cad.Journal.size(), JournalBefore) << "the change is journalled";
  W->findChild<QComboBox*>("gradient_style")->setCurrentIndex(int(TGradientStyle::gsLinearV));
  EXPECT_EQ(Box->GradientStyle(), TGradientStyle::gsLinearV);
  W->Properties()->SetBrushColor(clYellow);
  EXPECT_EQ(Box->Brush().Color(), clYellow);
  // Position in the surface's unit (millimetres): 100 pixels at 96 per inch are 26.46 mm.
  auto* X = W->findChild<QDoubleSpinBox*>("pos_x");
  EXPECT_NEAR(X->value(), 26.46, 0.01);
  X->setValue(50.8);  // two inches: 192 pixels
  EXPECT_NEAR(Box->BoundsCorner(0).X, 192, 0.5);
  EXPECT_NEAR(Box->BoundsCorner(2).X, 392, 0.5) << "the size stays";
  // Undo puts the position back and drops the selection: the panel stops showing it.
  Trigger("edit_undo");
  EXPECT_NEAR(Box->BoundsCorner(0).X, 100, 0.5);
  EXPECT_FALSE(W->Properties()->isEnabled());
  Trigger("edit_redo");
  EXPECT_NEAR(Box->BoundsCorner(0).X, 192, 0.5);

  // Save: the title loses its mark and names the file.
  NextFile = File("first.zvd");
  Trigger("file_save");
  ASSERT_TRUE(QFile::exists(NextFile)) << Errors.join("\n").toStdString();
  EXPECT_EQ(W->windowTitle(), QString("first.zvd - zv_editor"));

  // A new drawing, then open the saved one: the shape comes back with its properties.
  Trigger("file_new");
  EXPECT_EQ(Cad.ShapeCount(), 0);
  NextFile = File("first.zvd");
  Trigger("file_open");
  ASSERT_EQ(Cad.ShapeCount(), 1);
  EXPECT_EQ(Cad.ShapeByIndex(0)->Pen().Width(), 5);
  EXPECT_EQ(Cad.ShapeByIndex(0)->GradientStyle(), TGradientStyle::gsLinearV);

  // A damaged file: a clear message, and the drawing stays as it was.
  {
    QFile In(File("first.zvd"));
    ASSERT_TRUE(In.open(QIODevice::ReadOnly));
    QByteArray Bytes = In.readAll();
    QFile Out(File("broken.zvd"));
    ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
    Out.write(Bytes.left(Bytes.size() / 2));
  }
  NextFile = File("broken.zvd");
  Trigger("file_open");
  ASSERT_EQ(Errors.size(), 1);
  EXPECT_TRUE(Errors[0].contains("damaged")) << Errors[0].toStdString();
  EXPECT_EQ(Cad.ShapeCount(), 1);
  EXPECT_EQ(W->FileName(), File("first.zvd"));

  // Exports: PDF, SVG and PNG files that their readers accept.
  NextFile = File("out.pdf");
  Trigger("file_export_pdf");
  QFile Pdf(NextFile);
  ASSERT_TRUE(Pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(Pdf.read(5) == "%PDF-");
  NextFile = File("out.svg");
  Trigger("file_export_svg");
  EXPECT_TRUE(QSvgRenderer(NextFile).isValid());
  Cad.ClearSelection();
  NextFile = File("out.png");
  Trigger("file_export_png");
  EXPECT_EQ(QImage(NextFile).size(), QSize(Cad.Width(), Cad.Height()));
  EXPECT_TRUE(Errors.size() == 1) << Errors.join("\n").toStdString();
}

TEST_F(EditorScenario, QuitAsksAboutUnsavedChanges) {
  Trigger("tool_Ellipse");
  DrawBox({120, 120}, {220, 200});
  ASSERT_EQ(W->Surface().ShapeCount(), 1);
  ASSERT_TRUE(W->IsDirty());
  SaveAnswer = QMessageBox::Cancel;
  EXPECT_FALSE(W->close()) << "cancel keeps the window";
  EXPECT_TRUE(W->isVisible());
  SaveAnswer = QMessageBox::Save;
  NextFile = File("quit.zvd");
  EXPECT_TRUE(W->close());
  EXPECT_TRUE(QFile::exists(NextFile));
}

TEST_F(EditorScenario, LayersPanelAddsRenamesHidesLocksAndDeletes) {
  TZiVAD& Cad = W->Surface();
  LayersPanel& L = *W->Layers();
  L.AddLayer("Notes");
  ASSERT_EQ(Cad.Layers.size(), 2u);
  EXPECT_EQ(Cad.CurrentLayerId, Cad.Layers[1].Id) << "a new layer is current";
  EXPECT_EQ(L.List()->count(), 2);
  L.AddLayer("Notes");
  EXPECT_EQ(Cad.Layers.size(), 2u);
  EXPECT_EQ(Errors.size(), 1) << "a name twice is refused";

  Trigger("tool_Rectangle");
  DrawBox({300, 300}, {400, 380});
  ASSERT_EQ(Cad.ShapeCount(), 1);
  EXPECT_EQ(Cad.ShapeByIndex(0)->LayerId, Cad.Layers[1].Id);

  EXPECT_TRUE(L.RenameLayer(1, "Remarks"));
  EXPECT_EQ(Cad.Layers[1].Name, "Remarks");
  // Hiding through the list's check box.
  L.List()->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(Cad.Layers[1].Visible);
  L.SetLayerLocked(1, true);
  EXPECT_TRUE(Cad.ShapeByIndex(0)->Locked());
  EXPECT_TRUE(L.List()->item(1)->text().contains("locked"));
  // Choosing a row makes that layer current.
  L.List()->setCurrentRow(0);
  EXPECT_EQ(Cad.CurrentLayerId, Cad.Layers[0].Id);
  EXPECT_TRUE(L.DeleteLayer(1));
  EXPECT_EQ(Cad.Layers.size(), 1u);
  EXPECT_EQ(Cad.ShapeCount(), 0) << "its shapes go with it";
  EXPECT_FALSE(L.DeleteLayer(0)) << "the last layer stays";
}

}  // namespace
