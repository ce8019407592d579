// The ratio chart: a log axis, because the ratios span from a tenth to tens, and halving and
// doubling should look the same size.
#include "RatioChart.h"

#include <QFont>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>

namespace bench {

namespace {

constexpr int ChartWidth = 1300, ChartHeight = 560;
// Margins in pixels: Left holds the axis labels, Top the two title lines, Bottom the workload
// names and the legend.
constexpr int Left = 70, Right = 20, Top = 70, Bottom = 80;
// One colour per shape count, in rising order.
const QColor Palette[] = {QColor(0x9ecae1), QColor(0x4292c6), QColor(0x08519c), QColor(0x08306b)};

QString CountText(int N) { return QLocale(QLocale::English).toString(N); }

// Two figures, or one below a hundredth (where 0.00 would say nothing).
QString RatioText(double R) {
  if (R >= 10) return QString::number(R, 'f', 0);
  if (R >= 1) return QString::number(R, 'f', 1);
  if (R >= 0.01) return QString::number(R, 'f', 2);
  return QString::number(R, 'g', 1);
}

}  // namespace

QImage DrawRatioChart(const std::vector<TRatioBar>& Bars, const QString& Note) {
  QImage Img(ChartWidth, ChartHeight, QImage::Format_RGB32);
  Img.fill(Qt::white);
  QPainter P(&Img);
  P.setRenderHint(QPainter::Antialiasing);
  QFont Font = P.font();
  Font.setPixelSize(13);
  P.setFont(Font);

  std::vector<QString> Workloads;
  std::vector<int> Counts;
  double Lo = 1, Hi = 1;
  for (const TRatioBar& B : Bars) {
    if (std::find(Workloads.begin(), Workloads.end(), B.Workload) == Workloads.end())
      Workloads.push_back(B.Workload);
    if (std::find(Counts.begin(), Counts.end(), B.Count) == Counts.end()) Counts.push_back(B.Count);
    if (B.Ratio > 0) {
      Lo = std::min(Lo, B.Ratio);
      Hi = std::max(Hi, B.Ratio);
    }
  }
  std::sort(Counts.begin(), Counts.end());
  // The axis runs over whole decades around every ratio.
  const double L0 = std::floor(std::log10(Lo)), L1 = std::ceil(std::log10(Hi) + 1e-9);
  const double PlotH = ChartHeight - Top - Bottom, PlotW = ChartWidth - Left - Right;
  const auto YOf = [&](double R) { return Top + PlotH * (L1 - std::log10(R)) / (L1 - L0); };

  // Bar values smaller than the labels, so that three neighbours near 1 do not run together.
  QFont ValueFont = Font;
  ValueFont.setPixelSize(11);
  QFont TitleFont = Font;
  TitleFont.setPixelSize(17);
  TitleFont.setBold(true);
  P.setFont(TitleFont);
  P.setPen(Qt::black);
  P.drawText(QRectF(0, 8, ChartWidth, 24), Qt::AlignHCenter,
             QStringLiteral("Our surface against Qt Graphics View: time (memory) ours / peer"));
  P.setFont(Font);
  P.setPen(QColor(0x555555));
  P.drawText(QRectF(0, 32, ChartWidth, 20), Qt::AlignHCenter,
             QStringLiteral("below 1: ours is faster (smaller); logarithmic axis; ") + Note);

  // Grid lines at 1, 2 and 5 of each decade, labelled.
  for (double D = L0; D < L1 + 0.5; ++D) {
    for (const double M : {1.0, 2.0, 5.0}) {
      const double R = M * std::pow(10.0, D);
      if (std::log10(R) > L1 + 1e-9) break;
      const double Y = YOf(R);
      P.setPen(QPen(QColor(M == 1 ? 0xbbbbbb : 0xe4e4e4), 1));
      P.drawLine(QPointF(Left, Y), QPointF(ChartWidth - Right, Y));
      P.setPen(QColor(0x333333));
      P.drawText(QRectF(0, Y - 9, Left - 8, 18), Qt::AlignRight | Qt::AlignVCenter,
                 QString::number(R, 'g', 3));
    }
  }

  const double GroupW = PlotW / double(std::max<std::size_t>(1, Workloads.size()));
  const double BarW =
      std::min(40.0, GroupW * 0.8 / double(std::max<std::size_t>(1, Counts.size())));
  const double BaseY = YOf(1);
  for (std::size_t G = 0; G < Workloads.size(); ++G) {
    const double GX = Left + GroupW * double(G);
    P.setPen(Qt::black);
    P.drawText(QRectF(GX, ChartHeight - Bottom + 20, GroupW, 18), Qt::AlignHCenter, Workloads[G]);
    const double Start = GX + (GroupW - BarW * double(Counts.size())) / 2;
    for (const TRatioBar& B : Bars) {
      if (B.Workload != Workloads[G] || !(B.Ratio > 0)) continue;
      const std::size_t C =
          std::size_t(std::find(Counts.begin(), Counts.end(), B.Count) - Counts.begin());
      const double X = Start + BarW * double(C);
      const double Y = YOf(B.Ratio);
      // Bars grow from the line at 1: up when ours is slower, down when it is faster.
      const QRectF Bar(QPointF(X + 2, std::min(Y, BaseY)),
                       QPointF(X + BarW - 2, std::max(Y, BaseY)));
      P.fillRect(Bar, Palette[std::min<std::size_t>(C, std::size(Palette) - 1)]);
      P.setPen(QColor(0x222222));
      P.setFont(ValueFont);
      const QRectF Label =
          Y <= BaseY ? QRectF(X - 6, Y - 17, BarW + 12, 16) : QRectF(X - 6, Y + 1, BarW + 12, 16);
      P.drawText(Label, Qt::AlignHCenter, RatioText(B.Ratio));
      P.setFont(Font);
    }
  }
  P.setPen(QPen(Qt::black, 1.5));
  P.drawLine(QPointF(Left, BaseY), QPointF(ChartWidth - Right, BaseY));

  // Legend: the shape counts.
  double LX = Left;
  const double LY = ChartHeight - 26;
  for (std::size_t C = 0; C < Counts.size(); ++C) {
    P.fillRect(QRectF(LX, LY, 14, 14), Palette[std::min<std::size_t>(C, std::size(Palette) - 1)]);
    const QString Text = CountText(Counts[C]) + QStringLiteral(" shapes");
    P.setPen(Qt::black);
    P.drawText(QPointF(LX + 20, LY + 12), Text);
    LX += 40 + QFontMetrics(Font).horizontalAdvance(Text);
  }
  P.end();
  return Img;
}

}  // namespace bench
