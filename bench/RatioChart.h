// The ours/peer ratios of a benchmark run as a bar chart, drawn with Qt's painter.
#pragma once

#include <QImage>
#include <QString>

#include <vector>

namespace bench {

struct TRatioBar {
  QString Workload;
  int Count;     // shapes
  double Ratio;  // ours / peer; above 1 ours is slower or larger
};

// One group of bars per workload (in the order given), one bar per shape count, on a
// logarithmic axis with the line of equal results at 1. Note goes under the title.
QImage DrawRatioChart(const std::vector<TRatioBar>& Bars, const QString& Note);

}  // namespace bench
