// Reads Google Benchmark's JSON output and prints one Markdown table: for each workload and
// shape count our result, the peer's and the bare QPainter loop's from the same run, and the
// ratios ours/peer and ours/bare. With repetitions each cell is the median of the repetitions
// with their spread: half the distance between the fastest and the slowest, in percent of the
// median. Benchmarks are named Workload/side/N (the library may append /iterations:k, ...).
// With --chart out.png it also draws the ratios ours/peer as a bar chart (Qt's painter only).
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include "RatioChart.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Cell {
  double Value = 0;   // nanoseconds, or bytes per shape for the memory workload: the median
  double Spread = 0;  // (slowest - fastest) / 2 / median, when there were repetitions
  int Runs = 0;
  bool IsBytes = false;
  std::string Error;
  std::vector<double> Samples;

  void Settle() {
    if (Samples.empty()) return;
    std::sort(Samples.begin(), Samples.end());
    const std::size_t M = Samples.size();
    Value = M % 2 == 1 ? Samples[M / 2] : (Samples[M / 2 - 1] + Samples[M / 2]) / 2;
    Runs = int(M);
    Spread = Value > 0 ? (Samples.back() - Samples.front()) / 2 / Value : 0;
  }
};

struct Row {
  std::optional<Cell> Ours, Peer, Bare;
};

// A missing or unknown unit is taken as nanoseconds.
double ToNanoseconds(double V, const QString& Unit) {
  if (Unit == "us") return V * 1e3;
  if (Unit == "ms") return V * 1e6;
  if (Unit == "s") return V * 1e9;
  return V;  // "ns"
}

// The unit is chosen before rounding, so 1500000 gives "1.50 ms" but 999960 gives "1000.0 us".
std::string FormatTime(double Ns) {
  char Buf[64];
  if (Ns >= 1e9)
    std::snprintf(Buf, sizeof Buf, "%.2f s", Ns / 1e9);
  else if (Ns >= 1e6)
    std::snprintf(Buf, sizeof Buf, "%.2f ms", Ns / 1e6);
  else if (Ns >= 1e3)
    std::snprintf(Buf, sizeof Buf, "%.1f us", Ns / 1e3);
  else
    std::snprintf(Buf, sizeof Buf, "%.0f ns", Ns);
  return Buf;
}

std::string FormatCell(const std::optional<Cell>& C) {
  if (!C) return "-";
  if (!C->Error.empty()) return "error: " + C->Error;
  if (C->IsBytes) {
    char Buf[64];
    std::snprintf(Buf, sizeof Buf, "%.0f B/shape", C->Value);
    return Buf;
  }
  std::string S = FormatTime(C->Value);
  if (C->Runs > 1) {
    char Buf[32];
    std::snprintf(Buf, sizeof Buf, " ±%.0f%%", C->Spread * 100);
    S += Buf;
  }
  return S;
}

std::string FormatRatio(const std::optional<Cell>& A, const std::optional<Cell>& B) {
  if (!A || !B || !A->Error.empty() || !B->Error.empty() || B->Value <= 0) return "-";
  char Buf[32];
  std::snprintf(Buf, sizeof Buf, "%.2f", A->Value / B->Value);
  return Buf;
}

std::string FormatCount(int N) {
  const std::string Digits = std::to_string(N);
  std::string S;
  for (std::size_t i = 0; i < Digits.size(); ++i) {
    // A comma goes where the digits left are a multiple of three: 12345 gets one at i = 2, giving
    // "12,345". The i > 0 test keeps 123 from starting with a comma.
    if (i > 0 && (Digits.size() - i) % 3 == 0) S += ',';
    S += Digits[i];
  }
  return S;
}

}  // namespace

int main(int argc, char** argv) {
  // The painter's fonts need a GUI application; scripts/bench.sh runs it offscreen.
  QGuiApplication App(argc, argv);
  QString ChartFile;
  const QStringList Args = QCoreApplication::arguments();
  if (Args.size() == 4 && Args[2] == "--chart") ChartFile = Args[3];
  if (Args.size() != 2 && ChartFile.isEmpty()) {
    std::fprintf(stderr, "usage: %s results.json [--chart chart.png]\n", argv[0]);
    return 2;
  }
  QFile File(Args[1]);
  if (!File.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  // The library writes NaN for a statistic of a counter that is zero in every repetition (its
  // coefficient of variation), which JSON has no word for; such a value is of no use here.
  QByteArray Text = File.readAll();
  Text.replace(": NaN", ": null").replace(": -nan", ": null").replace(": nan", ": null");
  QJsonParseError ParseError{};
  const QJsonDocument Doc = QJsonDocument::fromJson(Text, &ParseError);
  if (Doc.isNull() || !Doc.isObject()) {
    std::fprintf(stderr, "%s is not benchmark JSON: %s\n", argv[1],
                 qPrintable(ParseError.errorString()));
    return 1;
  }

  // Workloads in the order they first appear; rows by shape count.
  std::vector<std::string> Workloads;
  std::map<std::string, std::map<int, Row>> Rows;
  int Skipped = 0;
  bool AnyBare = false;
  for (const QJsonValue& V : Doc.object().value("benchmarks").toArray()) {
    const QJsonObject B = V.toObject();
    // The medians are taken here from the single runs, with their spread.
    if (B.value("run_type").toString() == "aggregate") continue;
    const QString RunName = B.value("run_name").toString(B.value("name").toString());
    const QStringList Parts = RunName.split('/');
    bool CountOk = false;
    const int N = Parts.size() >= 3 ? Parts[2].toInt(&CountOk) : 0;
    if (!CountOk || (Parts[1] != "ours" && Parts[1] != "peer" && Parts[1] != "bare")) {
      ++Skipped;
      continue;
    }
    const std::string Workload = Parts[0].toStdString();
    if (!Rows.count(Workload)) Workloads.push_back(Workload);
    Row& R = Rows[Workload][N];
    std::optional<Cell>& Slot = Parts[1] == "ours" ? R.Ours : Parts[1] == "peer" ? R.Peer : R.Bare;
    AnyBare = AnyBare || Parts[1] == "bare";
    if (!Slot) Slot = Cell{};
    if (B.value("error_occurred").toBool()) {
      Slot->Error = B.value("error_message").toString().toStdString();
    } else if (B.contains("bytes_per_shape")) {
      Slot->IsBytes = true;
      Slot->Samples.push_back(B.value("bytes_per_shape").toDouble());
    } else {
      Slot->Samples.push_back(
          ToNanoseconds(B.value("cpu_time").toDouble(), B.value("time_unit").toString()));
    }
  }
  for (auto& [W, ByCount] : Rows)
    for (auto& [N, R] : ByCount)
      for (std::optional<Cell>* C : {&R.Ours, &R.Peer, &R.Bare})
        if (*C) (*C)->Settle();

  if (AnyBare) {
    std::printf(
        "| workload | N | ours | peer (Qt Graphics View) | bare QPainter loop | ours/peer | "
        "ours/bare |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
  } else {
    std::printf("| workload | N | ours | peer (Qt Graphics View) | ours/peer |\n");
    std::printf("|---|---:|---:|---:|---:|\n");
  }
  std::vector<bench::TRatioBar> Bars;
  for (const std::string& W : Workloads) {
    for (const auto& [N, R] : Rows[W]) {
      if (FormatRatio(R.Ours, R.Peer) != "-")
        Bars.push_back({QString::fromStdString(W), N, R.Ours->Value / R.Peer->Value});
      if (AnyBare) {
        std::printf("| %s | %s | %s | %s | %s | %s | %s |\n", W.c_str(), FormatCount(N).c_str(),
                    FormatCell(R.Ours).c_str(), FormatCell(R.Peer).c_str(),
                    R.Bare ? FormatCell(R.Bare).c_str() : "", FormatRatio(R.Ours, R.Peer).c_str(),
                    R.Bare ? FormatRatio(R.Ours, R.Bare).c_str() : "");
      } else {
        std::printf("| %s | %s | %s | %s | %s |\n", W.c_str(), FormatCount(N).c_str(),
                    FormatCell(R.Ours).c_str(), FormatCell(R.Peer).c_str(),
                    FormatRatio(R.Ours, R.Peer).c_str());
      }
    }
  }
  std::printf(
      "\nTimes are the process's CPU time per operation (median of repetitions when repeated, with "
      "± half the range between the fastest and the slowest repetition), so that other load on "
      "the machine does not count; a ratio above 1 means ours is slower or larger.\n");
  const QJsonObject Ctx = Doc.object().value("context").toObject();
  std::printf("Run %s on %s: %d CPUs at %d MHz.\n", qPrintable(Ctx.value("date").toString()),
              qPrintable(Ctx.value("host_name").toString()), Ctx.value("num_cpus").toInt(),
              int(Ctx.value("mhz_per_cpu").toDouble()));
  if (Skipped > 0) std::printf("(%d entries not named Workload/side/N were left out)\n", Skipped);
  if (Workloads.empty()) return 1;
  if (!ChartFile.isEmpty()) {
    const QString Run = QStringLiteral("run %1, %2 CPUs")
                            .arg(Ctx.value("date").toString().left(10))
                            .arg(Ctx.value("num_cpus").toInt());
    if (!bench::DrawRatioChart(Bars, Run).save(ChartFile, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(ChartFile));
      return 1;
    }
    std::printf("Chart: %s\n", qPrintable(ChartFile));
  }
  return 0;
}
