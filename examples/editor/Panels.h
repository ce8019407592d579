// The editor's two side panels: the layers of the drawing, and the properties of the selection.
// Every change of a shape is journalled first, so that it can be undone.
#pragma once

#include <QWidget>

#include "cad/cad.h"

class EditorWindow;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

class LayersPanel : public QWidget {
  Q_OBJECT

 public:
  explicit LayersPanel(EditorWindow& Window);
  // Shows the surface's layers again (after a file was opened, a layer added...).
  void Refresh();

  void AddLayer(const QString& Name);
  bool RenameLayer(int Row, const QString& Name);
  void SetLayerVisible(int Row, bool Visible);
  void SetLayerLocked(int Row, bool Locked);
  bool DeleteLayer(int Row);
  void MakeCurrent(int Row);
  [[nodiscard]] QListWidget* List() const { return FList; }

 private:
  [[nodiscard]] bool LayerLocked(int LayerId) const;
  EditorWindow& FWindow;
  QListWidget* FList = nullptr;
  bool FFilling = false;
};

class PropertiesPanel : public QWidget {
  Q_OBJECT

 public:
  explicit PropertiesPanel(EditorWindow& Window);
  // Shows the first selected shape's values (or disables the panel without a selection).
  void ShowSelection();

  // Each applies to every selected shape, journalled as one change.
  void SetPenColor(cad::TColor C);
  void SetPenWidth(int W);
  void SetPenStyle(cad::TPenStyle S);
  void SetBrushColor(cad::TColor C);
  void SetBrushStyle(cad::TBrushStyle S);
  void SetGradient(cad::TGradientStyle S);
  void SetGradientColors(cad::TColor Begin, cad::TColor End);
  void SetArrows(cad::TArrowStyle S);
  void SetFont(const QString& Family, int Size);
  void SetText(const QString& Text);
  void SetAngleDegrees(double A);
  // Position (top-left) and size of the shape's box in the surface's unit.
  void SetBox(double X, double Y, double W, double H);

  // A logical length in the surface's unit, and back.
  [[nodiscard]] double ToUnit(double Logical) const;
  [[nodiscard]] double FromUnit(double Value) const;

 private:
  template <class F>
  void Change(F&& Apply);
  void PickColor(QPushButton* Button, const std::function<void(cad::TColor)>& Use);
  EditorWindow& FWindow;
  bool FFilling = false;
  QPushButton* FPenColor = nullptr;
  QSpinBox* FPenWidth = nullptr;
  QComboBox* FPenStyle = nullptr;
  QPushButton* FBrushColor = nullptr;
  QComboBox* FBrushStyle = nullptr;
  QComboBox* FGradient = nullptr;
  QPushButton* FGradientBegin = nullptr;
  QPushButton* FGradientEnd = nullptr;
  QComboBox* FArrows = nullptr;
  QFontComboBox* FFont = nullptr;
  QSpinBox* FFontSize = nullptr;
  QLineEdit* FText = nullptr;
  QDoubleSpinBox* FAngle = nullptr;
  QDoubleSpinBox* FX = nullptr;
  QDoubleSpinBox* FY = nullptr;
  QDoubleSpinBox* FW = nullptr;
  QDoubleSpinBox* FH = nullptr;
};
