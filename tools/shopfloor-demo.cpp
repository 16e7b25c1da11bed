// shopfloor-demo <folder> [--size big] [--force]
// Builds a demo drive in <folder>, which then stands for drive C.
#include <QElapsedTimer>
#include <QString>
#include <cstdio>
#include <exception>

#include "demo/demo.h"

namespace {

// Prints the help to stderr and returns 2, which main returns at once as the exit code for bad
// arguments, apart from 1 for a failed build.
int usage() {
  std::fprintf(stderr,
               "usage: shopfloor-demo <folder> [--size big] [--force]\n"
               "  builds <folder>/dorn/vimbo.mdb, <folder>/vimbo/dati.mdb and "
               "<folder>/vimbo/ordini.mdb\n"
               "  --size big  200000 articles and 300000 EANs\n"
               "  --force     replaces existing databases\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QString folder;
  bool big = false, force = false;
  for (int i = 1; i < argc; ++i) {
    const QString a = QString::fromLocal8Bit(argv[i]);
    if (a == QLatin1String("--force")) {
      force = true;
    } else if (a == QLatin1String("--size")) {
      // --size takes the next argument as its value, so a trailing --size with nothing after it is
      // a usage error.
      if (++i >= argc) return usage();
      const QString size = QString::fromLocal8Bit(argv[i]);
      // "small" is accepted but changes nothing, since small is the default; any other size is
      // rejected.
      if (size == QLatin1String("big"))
        big = true;
      else if (size != QLatin1String("small"))
        return usage();
    } else if (a.startsWith(QLatin1String("-")) || !folder.isEmpty()) {
      // Any unknown option, or a second folder argument, is rejected rather than ignored.
      return usage();
    } else {
      folder = a;
    }
  }
  if (folder.isEmpty()) return usage();

  const int articles = big ? 200000 : 300;
  // An EAN count of 0 lets build give a few EANs per article.
  const int eans = big ? 300000 : 0;
  QElapsedTimer t;
  t.start();
  // Build failures, such as existing databases without --force, end with exit code 1.
  try {
    demo::build(folder, articles, eans, force);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "shopfloor-demo: %s\n", e.what());
    return 1;
  }
  std::printf("demo drive ready in %s (%d articles, %.1f s)\n", folder.toLocal8Bit().constData(),
              articles, t.elapsed() / 1000.0);
  return 0;
}
