// The order list over 100 000 rows, opened for the first time in a fresh
// program: each run is a new process (this executable again, as a child),
// which starts Qt and paints a first window as the program's menu would, then
// opens `velto03` and waits for its grid to be painted. Against raw SQLite in
// a fresh process too, opening the database and reading the same rows with the
// same SQL, every column in its type. The memory is the child's resident size
// with the list open, against the same list of a department without rows.
//
//   bench_list [--drive=FOLDER] [--rounds=N] [Google Benchmark flags]
#include <QCoreApplication>
#include <QProcess>

#include "bench_common.h"
#include "storeorders/velto03.h"

namespace {

constexpr int kListRows = 100000;
const char* const kFull = "M";   // the department of the long list
const char* const kEmpty = "E";  // a department without rows

// The list screen's own query, as its load runs it.
const char* const kListSql =
    "SELECT [eanrig] as Ean,[Descrizione] as Descrizione,[colli] as Qta FROM ordine  WHERE tipord = ?";

// kB of /proc/self/status's line `key` ("VmRSS", "VmHWM").
long statusKb(const char* key) {
  QFile f("/proc/self/status");
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLong();
  return -1;
}

// ---- the child ------------------------------------------------------------------

// Counts the paints of a widget.
class PaintCount : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

int childScreen(int& argc, char** argv, const QString& folder, const QString& department) {
  const auto app = bench::startApp(argc, argv);
  bench::useDrive(folder);
  Modulo1.repsel = department;
  bench::answerBoxes();
  {
    // The menu staff open the list from: Qt's first window is not the list's cost.
    forms::Form menu("menu", "Menu", 9000, 11490);
    new forms::Label(&menu, "Label1", "Consultazione", 120, 120, 3600, 375);
    new forms::TextBox(&menu, "Text1", 120, 600, 3600, 615);
    new forms::CommandButton(&menu, "Command1", "Lista", 120, 1320, 4300, 1455);
    menu.show();
    QApplication::processEvents();
    menu.repaint();
  }
  QApplication::processEvents();
  const long before = statusKb("VmRSS");

  const auto t0 = bench::Clock::now();
  velto03* s = forms::show<velto03>();
  PaintCount painted;
  s->ord->viewport()->installEventFilter(&painted);
  for (int i = 0; i < 100 && !painted.paints; ++i) QApplication::processEvents();
  const double openMs = bench::msSince(t0);

  std::printf("ms=%.3f rows=%d painted=%d messages=%d rss_before=%ld rss=%ld hwm=%ld total=%s\n", openMs,
              s->ord->rows() - 1, painted.paints, bench::boxesShown(), before, statusKb("VmRSS"), statusKb("VmHWM"),
              qPrintable(s->totqw->text()));
  return 0;
}

int childRaw(const QString& folder, const QString& department) {
  const long before = statusKb("VmRSS");
  const auto t0 = bench::Clock::now();
  int rows = 0;
  {
    bench::Raw raw(bench::orderFile(folder));
    sqlite3_stmt* st = raw.prepare(kListSql);
    bench::bindText(st, 1, department);
    while (sqlite3_step(st) == SQLITE_ROW) {
      bench::readRow(st);
      ++rows;
    }
    sqlite3_finalize(st);
  }
  const double openMs = bench::msSince(t0);
  std::printf("ms=%.3f rows=%d painted=0 messages=0 rss_before=%ld rss=%ld hwm=%ld total=-\n", openMs, rows, before,
              statusKb("VmRSS"), statusKb("VmHWM"));
  return 0;
}

// ---- the parent -----------------------------------------------------------------

bench::Figures g_fig;
QString g_self, g_folder;

// The order database's working list: `kListRows` rows of one department.
void fillList() {
  bench::fillOrderList(bench::orderFile(g_folder), kListRows,
                       [](int i) { return QString("9%1").arg(i, 12, 10, QChar('0')); }, kFull);
}

struct Child {
  double ms = 0, wallMs = 0;
  int rows = -1, painted = 0, messages = 0;
  long rssBefore = 0, rss = 0, hwm = 0;
  QString total;
};

Child runChild(const char* mode, const char* department) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  const auto t0 = bench::Clock::now();
  p.start(g_self, {QString("--child=%1").arg(mode), g_folder, department});
  p.waitForFinished(-1);
  Child c;
  c.wallMs = bench::msSince(t0);
  for (const QByteArray& field : p.readAllStandardOutput().trimmed().split(' ')) {
    const QByteArray k = field.left(field.indexOf('=')), v = field.mid(field.indexOf('=') + 1);
    if (k == "ms") c.ms = v.toDouble();
    else if (k == "rows") c.rows = v.toInt();
    else if (k == "painted") c.painted = v.toInt();
    else if (k == "messages") c.messages = v.toInt();
    else if (k == "rss_before") c.rssBefore = v.toLong();
    else if (k == "rss") c.rss = v.toLong();
    else if (k == "hwm") c.hwm = v.toLong();
    else if (k == "total") c.total = QString::fromUtf8(v);
  }
  return c;
}

bool opened(const Child& c, const char* mode, int rows) {
  return c.rows == rows && !c.messages && (std::strcmp(mode, "raw") == 0 || c.painted);
}

void record(const std::string& name, const Child& c) {
  g_fig.add(name, c.ms);
  g_fig.add(name + ", whole process", c.wallMs);
  g_fig.addValue(name + ", MiB resident", c.rss / 1024.0);
  g_fig.addValue(name + ", MiB peak", c.hwm / 1024.0);
}

// Each iteration opens the list in a fresh program and reads its rows raw in
// a fresh process, in turn first, so that the ratio compares the two under
// the same load on the machine.
void BM_FirstOpen(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    Child screen, raw;
    if (i++ % 2) {
      screen = runChild("screen", kFull);
      raw = runChild("raw", kFull);
    } else {
      raw = runChild("raw", kFull);
      screen = runChild("screen", kFull);
    }
    if (!opened(screen, "screen", kListRows) || !opened(raw, "raw", kListRows)) {
      state.SkipWithError("the list did not open with its rows");
      break;
    }
    state.SetIterationTime(screen.ms / 1000);
    state.counters["raw_ms"] = raw.ms;
    state.counters["MiB"] = screen.rss / 1024.0;
    record("velto03 first open", screen);
    record("raw first read", raw);
  }
}

// The same screen over a department without rows: the memory to compare with.
void BM_FirstOpenEmpty(benchmark::State& state) {
  for (auto _ : state) {
    const Child c = runChild("screen", kEmpty);
    if (!opened(c, "screen", 0)) {
      state.SkipWithError("the empty list did not open");
      break;
    }
    state.SetIterationTime(c.ms / 1000);
    state.counters["MiB"] = c.rss / 1024.0;
    record("velto03 empty", c);
  }
}
BENCHMARK(BM_FirstOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_FirstOpenEmpty)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strncmp(argv[1], "--child=", 8) == 0) {
    const QString mode = QString::fromLocal8Bit(argv[1] + 8);
    const QString folder = QString::fromLocal8Bit(argv[2]), department = QString::fromLocal8Bit(argv[3]);
    int one = 1;
    return mode == "raw" ? childRaw(folder, department) : childScreen(one, argv, folder, department);
  }

  QCoreApplication app(argc, argv);
  g_self = QCoreApplication::applicationFilePath();
  const bench::Options opt = bench::takeOptions(argc, argv);
  benchmark::Initialize(&argc, argv);
  QTemporaryDir dir;
  g_folder = bench::makeDrive(dir, "big", opt.drive, 200000, 300000);
  fillList();
  bench::runRounds(g_fig, opt.rounds);

  std::printf("\nFirst open of velto03 over %d rows in a fresh process, big demo drive\n", kListRows);
  g_fig.printTimes();
  std::printf("\n");
  g_fig.printLimit("velto03 first open", 100);
  g_fig.printRatio("velto03 first open", "raw first read", 3);
  for (const char* kind : {"resident", "peak"}) {
    const double more = g_fig.valueMedian(std::string("velto03 first open, MiB ") + kind) -
                        g_fig.valueMedian(std::string("velto03 empty, MiB ") + kind);
    std::printf("memory with the list open, %s: %.1f MiB more than the empty list (goal at most 20: %s)\n", kind,
                more, more <= 20 ? "met" : "NOT met");
  }
  benchmark::Shutdown();
  return 0;
}
