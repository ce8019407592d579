// The layers panel and the properties panel.
#include "Panels.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

#include "EditorWindow.h"

using namespace cad;

namespace {

// ColorToRGB runs first so that the channel getters work on a plain RGB value. The result is only
// for display and for the colour dialog; the TColor itself is kept separately by ShowColor.
QColor ToQColor(TColor C) {
  const TColor Rgb = ColorToRGB(C);
  return {GetRValue(Rgb), GetGValue(Rgb), GetBValue(Rgb)};
}

// Alpha is dropped, because a TColor built by RGB carries three channels only.
TColor FromQColor(const QColor& C) { return RGB(C.red(), C.green(), C.blue()); }

// The button doubles as storage: the "color" property holds the unconverted TColor, and PickColor
// and the gradient handlers read it back from there. The style sheet is only the visible swatch,
// so both must be set together.
void ShowColor(QPushButton* B, TColor C) {
  B->setProperty("color", int(C));
  B->setStyleSheet(QStringLiteral("background-color: %1").arg(ToQColor(C).name()));
}

QPushButton* ColorButton(const QString& Name) {
  auto* B = new QPushButton;
  B->setObjectName(Name);
  B->setMinimumWidth(60);
  return B;
}

// The order of Items matters. Callers cast the chosen index straight to an enum and cast the enum
// back to an index in ShowSelection, so each entry must sit at the position of its enumerator's
// value. Inserting or reordering entries would make the panel apply a different style from the one
// it names.
QComboBox* Choice(const QString& Name, const QStringList& Items) {
  auto* C = new QComboBox;
  C->setObjectName(Name);
  C->addItems(Items);
  return C;
}

QDoubleSpinBox* Number(const QString& Name, double Min, double Max, int Decimals) {
  auto* S = new QDoubleSpinBox;
  S->setObjectName(Name);
  S->setRange(Min, Max);
  S->setDecimals(Decimals);
  // With keyboard tracking off, valueChanged waits until a typed number is finished by Enter or
  // loss of focus. Otherwise each digit would reach a setter and journal a change of its own, and
  // typing 120 would pass through 1 and 12.
  S->setKeyboardTracking(false);
  return S;
}

}  // namespace

// =============================================================================================
// Layers
// =============================================================================================

LayersPanel::LayersPanel(EditorWindow& Window) : FWindow(Window) {
  setObjectName(QStringLiteral("layers"));
  auto* Box = new QVBoxLayout(this);
  FList = new QListWidget;
  FList->setObjectName(QStringLiteral("layer_list"));
  Box->addWidget(FList);
  auto* Buttons = new QHBoxLayout;
  // Creates a button, wires it and puts it in the row. Fn is copied into the connection, so the
  // handlers passed below may capture only what outlives the constructor, which is why they
  // capture just this.
  auto Button = [&](const QString& Name, const QString& Text, auto&& Fn) {
    auto* B = new QPushButton(Text);
    B->setObjectName(Name);
    connect(B, &QPushButton::clicked, this, Fn);
    Buttons->addWidget(B);
  };
  // The proposed name comes from the surface's next layer id, for example "Layer4" when
  // NextLayerId is 4. A cancelled dialog or an empty name adds nothing.
  Button("layer_add", "Add", [this] {
    bool Ok = false;
    const QString Name = QInputDialog::getText(
        this, QStringLiteral("New layer"), QStringLiteral("Name:"), QLineEdit::Normal,
        QStringLiteral("Layer%1").arg(FWindow.Surface().NextLayerId), &Ok);
    if (Ok && !Name.isEmpty()) AddLayer(Name);
  });
  Button("layer_rename", "Rename", [this] {
    // List rows double as indexes into the surface's Layers, because Refresh adds one item per
    // layer in the same order. Without a current item the row is -1, which must not be used as an
    // index.
    const int Row = FList->currentRow();
    if (Row < 0) return;
    bool Ok = false;
    const QString Name = QInputDialog::getText(
        this, QStringLiteral("Rename layer"), QStringLiteral("Name:"), QLineEdit::Normal,
        QString::fromStdString(FWindow.Surface().Layers[std::size_t(Row)].Name), &Ok);
    if (Ok) RenameLayer(Row, Name);
  });
  Button("layer_lock", "Lock", [this] {
    const int Row = FList->currentRow();
    // Toggles on the state computed from the shapes: a layer with only some of its shapes locked
    // counts as unlocked, so the first click locks the rest and the next one unlocks them all.
    if (Row >= 0) SetLayerLocked(Row, !LayerLocked(FWindow.Surface().Layers[std::size_t(Row)].Id));
  });
  Button("layer_delete", "Delete", [this] {
    if (FList->currentRow() >= 0) DeleteLayer(FList->currentRow());
  });
  Box->addLayout(Buttons);
  // The check box shows and hides; the current row is the layer new shapes go to.
  connect(FList, &QListWidget::itemChanged, this, [this](QListWidgetItem* It) {
    if (!FFilling) SetLayerVisible(FList->row(It), It->checkState() == Qt::Checked);
  });
  connect(FList, &QListWidget::currentRowChanged, this, [this](int Row) {
    if (!FFilling && Row >= 0) MakeCurrent(Row);
  });
  Refresh();
}

// The lock state of a layer is not read from the layer record but worked out from its shapes: true
// only if it has at least one shape and all of them are locked. With two locked shapes and one
// unlocked the answer is false, and so it is for an empty layer. Empty slots in Shapes are
// skipped.
bool LayersPanel::LayerLocked(int LayerId) const {
  bool Any = false;
  for (const auto& S : FWindow.Surface().Shapes) {
    if (!S || S->LayerId != LayerId) continue;
    if (!S->Locked()) return false;
    Any = true;
  }
  return Any;
}

void LayersPanel::Refresh() {
  // Check states and the current item set below emit the same signals as a user's click. The flag
  // makes the handlers ignore them; without it, filling the list would call SetLayerVisible, which
  // calls Refresh again, and MakeCurrent.
  FFilling = true;
  FList->clear();
  TZiVAD& Cad = FWindow.Surface();
  for (const LayerRec& L : Cad.Layers) {
    QString Text = QString::fromStdString(L.Name);
    if (LayerLocked(L.Id)) Text += QStringLiteral(" (locked)");
    // Passing FList to the constructor appends the item and gives the list ownership, so clear()
    // above deletes the items of the previous fill.
    auto* It = new QListWidgetItem(Text, FList);
    It->setFlags(It->flags() | Qt::ItemIsUserCheckable);
    It->setCheckState(L.Visible ? Qt::Checked : Qt::Unchecked);
    if (L.Id == Cad.CurrentLayerId) FList->setCurrentItem(It);
  }
  FFilling = false;
}

void LayersPanel::AddLayer(const QString& Name) {
  // A negative result is taken to mean that the name is in use; the drawing is then neither marked
  // dirty nor listed again.
  if (FWindow.Surface().AddLayer(Name.toStdString(), true) < 0) {
    FWindow.ShowError(QStringLiteral("There is already a layer named \"%1\".").arg(Name));
    return;
  }
  FWindow.MarkDirty();
  Refresh();
}

// Returns false without a message for a bad row or an empty name, and with one for a name another
// layer holds. The name is written straight into the layer record, so uniqueness has to be checked
// here.
bool LayersPanel::RenameLayer(int Row, const QString& Name) {
  TZiVAD& Cad = FWindow.Surface();
  if (Row < 0 || Row >= int(Cad.Layers.size()) || Name.isEmpty()) return false;
  for (const LayerRec& L : Cad.Layers) {
    // Comparing addresses leaves the renamed layer itself out of the search, so confirming the
    // dialog with the name unchanged is not reported as a duplicate. The comparison is exact, so
    // "Notes" and "notes" are different names.
    if (L.Name == Name.toStdString() && &L != &Cad.Layers[std::size_t(Row)]) {
      FWindow.ShowError(QStringLiteral("There is already a layer named \"%1\".").arg(Name));
      return false;
    }
  }
  Cad.Layers[std::size_t(Row)].Name = Name.toStdString();
  FWindow.MarkDirty();
  Refresh();
  return true;
}

void LayersPanel::SetLayerVisible(int Row, bool Visible) {
  TZiVAD& Cad = FWindow.Surface();
  if (Row < 0 || Row >= int(Cad.Layers.size())) return;
  Cad.Layers[std::size_t(Row)].Visible = Visible;
  FWindow.MarkDirty();
  Cad.Invalidate();
  Refresh();
}

void LayersPanel::SetLayerLocked(int Row, bool Locked) {
  TZiVAD& Cad = FWindow.Surface();
  if (Row < 0 || Row >= int(Cad.Layers.size())) return;
  const int Id = Cad.Layers[std::size_t(Row)].Id;
  for (const auto& S : Cad.Shapes) {
    // Only shapes without a parent (ParentIndex -1) are handed to LockShapeTree; a child shape
    // gets no call of its own here. Refresh then derives the "(locked)" mark from the shapes' new
    // state.
    if (S && S->LayerId == Id && S->ParentIndex == -1) Cad.LockShapeTree(S.get(), Locked);
  }
  FWindow.MarkDirty();
  Cad.Invalidate();
  Refresh();
}

bool LayersPanel::DeleteLayer(int Row) {
  TZiVAD& Cad = FWindow.Surface();
  if (Row < 0 || Row >= int(Cad.Layers.size())) return false;
  // At least one layer has to remain, and the use of Layers.front() below relies on it.
  if (Cad.Layers.size() == 1) {
    FWindow.ShowError(QStringLiteral("The last layer cannot be deleted."));
    return false;
  }
  if (!Cad.DeleteLayer(Cad.Layers[std::size_t(Row)].Id)) return false;
  // If the deleted layer was the current one, new shapes would go to an id that no longer exists,
  // so the first remaining layer takes over. This comes before SurfaceChanged so that the window
  // is told of a consistent state.
  if (Cad.IndexOfLayer(Byte(Cad.CurrentLayerId)) < 0) Cad.CurrentLayerId = Cad.Layers.front().Id;
  FWindow.SurfaceChanged();
  return true;
}

void LayersPanel::MakeCurrent(int Row) {
  TZiVAD& Cad = FWindow.Surface();
  if (Row >= 0 && Row < int(Cad.Layers.size()))
    Cad.CurrentLayerId = Cad.Layers[std::size_t(Row)].Id;
}

// =============================================================================================
// Properties
// =============================================================================================

PropertiesPanel::PropertiesPanel(EditorWindow& Window) : FWindow(Window) {
  setObjectName(QStringLiteral("properties"));
  auto* Form = new QFormLayout(this);
  FPenColor = ColorButton(QStringLiteral("pen_color"));
  FPenWidth = new QSpinBox;
  FPenWidth->setObjectName(QStringLiteral("pen_width"));
  FPenWidth->setRange(1, 100);
  // The entries follow the numeric order of TPenStyle, since the index is cast to it; the same
  // holds for the brush, gradient and arrow lists and their enums.
  FPenStyle = Choice(QStringLiteral("pen_style"),
                     {"Solid", "Dash", "Dot", "Dash dot", "Dash dot dot", "None", "Inside frame"});
  FBrushColor = ColorButton(QStringLiteral("brush_color"));
  FBrushStyle = Choice(QStringLiteral("brush_style"),
                       {"Solid", "None", "Horizontal", "Vertical", "Diagonal \\", "Diagonal /",
                        "Cross", "Diagonal cross"});
  QStringList Gradients;
  for (const char* G : {"Radial centre",
                        "Radial top",
                        "Radial bottom",
                        "Radial left",
                        "Radial right",
                        "Radial top left",
                        "Radial top right",
                        "Radial bottom left",
                        "Radial bottom right",
                        "Linear horizontal",
                        "Linear vertical",
                        "Reflected horizontal",
                        "Reflected vertical",
                        "Diagonal left forward",
                        "Diagonal left backward",
                        "Diagonal right forward",
                        "Diagonal right backward",
                        "Arrow left",
                        "Arrow right",
                        "Arrow up",
                        "Arrow down",
                        "Diamond",
                        "Butterfly",
                        "None"})
    Gradients << QString::fromUtf8(G);
  FGradient = Choice(QStringLiteral("gradient_style"), Gradients);
  FGradientBegin = ColorButton(QStringLiteral("gradient_begin"));
  FGradientEnd = ColorButton(QStringLiteral("gradient_end"));
  FArrows = Choice(QStringLiteral("arrows"), {"None", "At start", "At end", "Both ends"});
  FFont = new QFontComboBox;
  FFont->setObjectName(QStringLiteral("font_name"));
  FFontSize = new QSpinBox;
  FFontSize->setObjectName(QStringLiteral("font_size"));
  FFontSize->setRange(1, 500);
  FText = new QLineEdit;
  FText->setObjectName(QStringLiteral("text"));
  FAngle = Number(QStringLiteral("angle"), -360, 360, 1);
  FX = Number(QStringLiteral("pos_x"), -1e6, 1e6, 2);
  FY = Number(QStringLiteral("pos_y"), -1e6, 1e6, 2);
  FW = Number(QStringLiteral("size_w"), 0, 1e6, 2);
  FH = Number(QStringLiteral("size_h"), 0, 1e6, 2);

  Form->addRow(QStringLiteral("Pen colour"), FPenColor);
  Form->addRow(QStringLiteral("Pen width"), FPenWidth);
  Form->addRow(QStringLiteral("Pen style"), FPenStyle);
  Form->addRow(QStringLiteral("Brush colour"), FBrushColor);
  Form->addRow(QStringLiteral("Brush style"), FBrushStyle);
  Form->addRow(QStringLiteral("Gradient"), FGradient);
  Form->addRow(QStringLiteral("Gradient from"), FGradientBegin);
  Form->addRow(QStringLiteral("Gradient to"), FGradientEnd);
  Form->addRow(QStringLiteral("Arrowheads"), FArrows);
  Form->addRow(QStringLiteral("Font"), FFont);
  Form->addRow(QStringLiteral("Font size"), FFontSize);
  Form->addRow(QStringLiteral("Text"), FText);
  Form->addRow(QStringLiteral("Angle (°)"), FAngle);
  Form->addRow(QStringLiteral("X"), FX);
  Form->addRow(QStringLiteral("Y"), FY);
  Form->addRow(QStringLiteral("Width"), FW);
  Form->addRow(QStringLiteral("Height"), FH);

  connect(FPenColor, &QPushButton::clicked, this,
          [this] { PickColor(FPenColor, [this](TColor C) { SetPenColor(C); }); });
  connect(FBrushColor, &QPushButton::clicked, this,
          [this] { PickColor(FBrushColor, [this](TColor C) { SetBrushColor(C); }); });
  // SetGradientColors takes both ends, so the end not being picked is read from the other button's
  // "color" property. The handler below mirrors this.
  connect(FGradientBegin, &QPushButton::clicked, this, [this] {
    PickColor(FGradientBegin, [this](TColor C) {
      SetGradientColors(C, TColor(FGradientEnd->property("color").toInt()));
    });
  });
  connect(FGradientEnd, &QPushButton::clicked, this, [this] {
    PickColor(FGradientEnd, [this](TColor C) {
      SetGradientColors(TColor(FGradientBegin->property("color").toInt()), C);
    });
  });
  connect(FPenWidth, &QSpinBox::valueChanged, this, [this](int V) {
    if (!FFilling) SetPenWidth(V);
  });
  connect(FPenStyle, &QComboBox::currentIndexChanged, this, [this](int V) {
    if (!FFilling) SetPenStyle(TPenStyle(V));
  });
  connect(FBrushStyle, &QComboBox::currentIndexChanged, this, [this](int V) {
    if (!FFilling) SetBrushStyle(TBrushStyle(V));
  });
  connect(FGradient, &QComboBox::currentIndexChanged, this, [this](int V) {
    if (!FFilling) SetGradient(TGradientStyle(V));
  });
  connect(FArrows, &QComboBox::currentIndexChanged, this, [this](int V) {
    if (!FFilling) SetArrows(TArrowStyle(V));
  });
  // SetFont needs family and size together, so whichever control changes, the other half comes
  // from its widget.
  connect(FFont, &QFontComboBox::currentFontChanged, this, [this](const QFont& F) {
    if (!FFilling) SetFont(F.family(), FFontSize->value());
  });
  connect(FFontSize, &QSpinBox::valueChanged, this, [this](int V) {
    if (!FFilling) SetFont(FFont->currentFont().family(), V);
  });
  // editingFinished is used rather than a signal per keystroke, so a text is applied and
  // journalled as a whole.
  connect(FText, &QLineEdit::editingFinished, this, [this] {
    if (!FFilling) SetText(FText->text());
  });
  connect(FAngle, &QDoubleSpinBox::valueChanged, this, [this](double V) {
    if (!FFilling) SetAngleDegrees(V);
  });
  // A change in one of the four fields sends the whole box, because SetBox works out size and
  // position together.
  for (QDoubleSpinBox* S : {FX, FY, FW, FH}) {
    connect(S, &QDoubleSpinBox::valueChanged, this, [this] {
      if (!FFilling) SetBox(FX->value(), FY->value(), FW->value(), FH->value());
    });
  }
  ShowSelection();
}

double PropertiesPanel::ToUnit(double Logical) const {
  // LengthText's arithmetic, without the text: pixels at the drawing scale, then the unit.
  const TZiVAD& Cad = FWindow.Surface();
  const double Pixels = Logical * Cad.Ratio();
  const double Inches = Pixels / Screen().PixelsPerInch(), MM = Inches * 25.4;
  switch (Cad.TheUNIT()) {
    case TUnits::pixel:
      return Pixels;
    case TUnits::mm:
      return MM;
    case TUnits::cm:
      return MM / 10;
    case TUnits::dm:
      return MM / 100;
    case TUnits::m:
      return MM / 1000;
    case TUnits::inch:
      return Inches;
  }
  return MM;
}

// ToUnit is a plain multiplication, so dividing by the size of one logical unit reverses it. In
// the example of 96 pixels per inch, one unit is about 0.2646 mm, and 25.4 mm gives 96 again. If
// that factor is not positive, the value is returned unconverted rather than divided by zero.
double PropertiesPanel::FromUnit(double Value) const {
  const double One = ToUnit(1.0);
  return One > 0 ? Value / One : Value;
}

// Only the first selected shape is shown, although the setters act on the whole selection. Without
// a selection the panel is disabled and its fields keep their previous contents.
void PropertiesPanel::ShowSelection() {
  TZiVAD& Cad = FWindow.Surface();
  TMyShape* S = Cad.Selection.empty() ? nullptr : Cad.Selection.front();
  setEnabled(S != nullptr);
  if (S == nullptr) return;
  // The widgets round and clamp what they are given: a pen width of 0 would show as 1, and lengths
  // keep two decimals. While the flag is set the handlers stay quiet, so these display values are
  // not written back to the selection or journalled.
  FFilling = true;
  ShowColor(FPenColor, S->Pen().Color());
  FPenWidth->setValue(S->Pen().Width());
  FPenStyle->setCurrentIndex(int(S->Pen().Style()));
  ShowColor(FBrushColor, S->Brush().Color());
  FBrushStyle->setCurrentIndex(int(S->Brush().Style()));
  FGradient->setCurrentIndex(int(S->GradientStyle()));
  ShowColor(FGradientBegin, S->ColorBegin());
  ShowColor(FGradientEnd, S->ColorEnd());
  const auto* Line = ShapeCast<TMyLine>(S);
  // Arrowheads apply to lines only; for other shapes the list is greyed out and shows its first
  // entry.
  FArrows->setEnabled(Line != nullptr);
  FArrows->setCurrentIndex(Line != nullptr ? int(Line->ArrowStyle()) : 0);
  FFont->setCurrentFont(QFont(QString::fromStdString(S->Font().Name())));
  FFontSize->setValue(S->Font().Size());
  // A text shape's lines are joined with " / " to fit a one-line field, and SetText splits at the
  // same separator, so the two must stay in step. Other shapes show their Info string here
  // instead.
  if (const auto* T = ShapeCast<TMyText>(S)) {
    QStringList Lines;
    for (int i = 0; i < T->Lines().Count(); ++i) Lines << QString::fromStdString(T->Lines().Get(i));
    FText->setText(Lines.join(QStringLiteral(" / ")));
  } else {
    FText->setText(QString::fromStdString(S->Info()));
  }
  FAngle->setValue(double(S->Angle()) * 180.0 / std::numbers::pi);
  // Corners 0 and 2 are opposite ends of the bounds, top-left and bottom-right, so their
  // difference gives width and height.
  const TMyPoint A = S->BoundsCorner(0), B = S->BoundsCorner(2);
  FX->setValue(ToUnit(A.X));
  FY->setValue(ToUnit(A.Y));
  FW->setValue(ToUnit(B.X - A.X));
  FH->setValue(ToUnit(B.Y - A.Y));
  FFilling = false;
}

template <class F>
void PropertiesPanel::Change(F&& Apply) {
  TZiVAD& Cad = FWindow.Surface();
  if (Cad.Selection.empty()) return;
  // The loop runs over its own copy of the list, so it is not disturbed if Selection changes while
  // the action is recorded or applied.
  const TArrMyShape Shapes = Cad.Selection;
  // Must come before the loop, because the journal needs the shapes as they were.
  Cad.RecordAction(Shapes, ACT_CHANGE);
  for (TMyShape* S : Shapes) {
    if (S != nullptr) Apply(*S);
  }
  FWindow.SurfaceChanged();
}

void PropertiesPanel::PickColor(QPushButton* Button, const std::function<void(TColor)>& Use) {
  const QColor C =
      QColorDialog::getColor(ToQColor(TColor(Button->property("color").toInt())), this);
  // A cancelled dialog returns an invalid colour, and then Use is not called and nothing is
  // journalled.
  if (C.isValid()) Use(FromQColor(C));
}

void PropertiesPanel::SetPenColor(TColor C) {
  Change([C](TMyShape& S) { S.Pen().SetColor(C); });
}
void PropertiesPanel::SetPenWidth(int W) {
  Change([W](TMyShape& S) { S.Pen().SetWidth(W); });
}
void PropertiesPanel::SetPenStyle(TPenStyle St) {
  Change([St](TMyShape& S) { S.Pen().SetStyle(St); });
}
void PropertiesPanel::SetBrushColor(TColor C) {
  Change([C](TMyShape& S) { S.Brush().SetColor(C); });
}
void PropertiesPanel::SetBrushStyle(TBrushStyle St) {
  Change([St](TMyShape& S) { S.Brush().SetStyle(St); });
}
void PropertiesPanel::SetGradient(TGradientStyle G) {
  Change([G](TMyShape& S) { S.SetGradientStyle(G); });
}
// Both ends are set within one Change, so a single undo restores the pair.
void PropertiesPanel::SetGradientColors(TColor Begin, TColor End) {
  Change([Begin, End](TMyShape& S) {
    S.SetColorBegin(Begin);
    S.SetColorEnd(End);
  });
}
void PropertiesPanel::SetArrows(TArrowStyle A) {
  Change([A](TMyShape& S) {
    // Shapes in a mixed selection that are not lines are passed over.
    if (auto* L = ShapeCast<TMyLine>(&S)) L->SetArrowStyle(A);
  });
}
void PropertiesPanel::SetFont(const QString& Family, int Size) {
  Change([&](TMyShape& S) {
    S.Font().SetName(Family.toStdString());
    S.Font().SetSize(Size);
  });
}
// "Flow / pump" becomes the two lines "Flow" and "pump" in a text shape, while any other shape
// stores the string unsplit as its Info. An empty string splits into one empty part, so a text
// shape then keeps a single empty line.
void PropertiesPanel::SetText(const QString& Text) {
  Change([&](TMyShape& S) {
    if (auto* T = ShapeCast<TMyText>(&S)) {
      T->Lines().Clear();
      for (const QString& L : Text.split(QStringLiteral(" / "))) T->Lines().Add(L.toStdString());
    } else {
      S.SetInfo(Text.toStdString());
    }
  });
}
void PropertiesPanel::SetAngleDegrees(double A) {
  // NaN or infinity would spoil the shape's geometry, so it is dropped before anything is
  // journalled.
  if (!std::isfinite(A)) return;
  // Shapes hold their angle in radians: 90 degrees is stored as about 1.5708.
  Change([A](TMyShape& S) { S.SetAngle(Single(A * std::numbers::pi / 180.0)); });
}

// Each selected shape is given the same box, so a multiple selection ends up at one position. The
// values arrive in the surface's unit and are converted to logical lengths before they are
// compared with the shape's bounds.
void PropertiesPanel::SetBox(double X, double Y, double W, double H) {
  TZiVAD& Cad = FWindow.Surface();
  const double Z = Cad.Zoom();
  Change([&](TMyShape& S) {
    const TMyPoint A = S.BoundsCorner(0), B = S.BoundsCorner(2);
    const double OldW = B.X - A.X, OldH = B.Y - A.Y;
    const double NewW = FromUnit(W), NewH = FromUnit(H);
    // Size about the top-left corner first, then move; a flat side keeps its size.
    if ((OldW > 0 && std::abs(NewW - OldW) > 1e-3) || (OldH > 0 && std::abs(NewH - OldH) > 1e-3)) {
      // Widening a box from 100 to 150 gives SX 1.5, while an unchanged height of 80 gives SY 1. A
      // side of length 0 gets factor 1, which also avoids dividing by zero. If a requested size of
      // 0 makes a factor 0, the scaling is skipped, but the move below still happens.
      const double SX = OldW > 0 ? NewW / OldW : 1, SY = OldH > 0 ? NewH / OldH : 1;
      if (SX > 0 && SY > 0) S.ScaleAbout(A, S.Centre, SX, SY);
    }
    // The corner is read again because scaling may have shifted the bounds, and the move has to
    // start from where the shape is now.
    const TMyPoint Now = S.BoundsCorner(0);
    // The logical distance is multiplied by the zoom because the drag is given in device pixels:
    // from 40 to 50 at zoom 2 is a drag of 20.
    Cad.CodeDragShape(&S, (FromUnit(X) - Now.X) * Z, (FromUnit(Y) - Now.Y) * Z);
  });
}
