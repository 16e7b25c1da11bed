#include "support/cupsserver.h"

#include <cups/cups.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>

namespace testing_support {

namespace {

// Runs as the scheduler's own user with no arguments to describe itself, and
// with a job to keep it: one file per job, named after the queue's device
// path and the job's number.
const char* const kCapture =
    "#!/bin/sh\n"
    "if [ $# -eq 0 ]; then echo 'direct capture \"Unknown\" \"File capture\"'; exit 0; fi\n"
    "out=\"${DEVICE_URI#capture:}.$1\"\n"
    "if [ -n \"$6\" ]; then cat \"$6\" > \"$out\"; else cat > \"$out\"; fi\n";

bool writeFile(const QString& path, const QByteArray& text, QFile::Permissions perms = {}) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) return false;
  f.close();
  return perms ? f.setPermissions(perms) : true;
}

void setServer(const QString& socket) {
  if (socket.isEmpty()) {
    qunsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
  } else {
    qputenv("CUPS_SERVER", socket.toUtf8());
    cupsSetServer(socket.toUtf8().constData());
  }
}


// Whether the scheduler answers a request.
bool answers() {
  cups_dest_t* dests = nullptr;
  const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  cupsFreeDests(n, dests);
  // A scheduler without queues says it found none.
  return cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE || cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
}

}  // namespace

CupsServer::CupsServer() {
  if (!dir_.isValid()) {
    error_ = QStringLiteral("no temporary folder");
    return;
  }
  const QString root = dir_.path();
  QDir d(root);
  for (const char* sub : {"etc", "bin/backend", "spool/tmp", "cache", "state", "log", "out"}) d.mkpath(sub);
  // The backends run as lp: they must reach their script and the output.
  const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                    QFile::ReadOther | QFile::ExeOther;
  QFile::setPermissions(root, open);
  QFile::setPermissions(path("bin"), open);
  QFile::setPermissions(path("bin/backend"), open);
  for (const char* shared : {"spool", "spool/tmp", "out"}) QFile::setPermissions(path(shared), open | QFile::WriteGroup | QFile::WriteOther);
  // Everything of the system's helpers except its backends, which come one
  // by one beside the capture script.
  const QDir system(QStringLiteral("/usr/lib/cups"));
  for (const QFileInfo& e : system.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
    if (e.fileName() != QLatin1String("backend")) QFile::link(e.filePath(), path("bin/" + e.fileName()));
  for (const QFileInfo& e : QDir(QStringLiteral("/usr/lib/cups/backend")).entryInfoList(QDir::Files))
    QFile::link(e.filePath(), path("bin/backend/" + e.fileName()));
  writeFile(path("bin/backend/capture"), kCapture, open);

  const QString files = QStringLiteral(
                            "User lp\nGroup lp\nServerRoot %1/etc\nServerBin %1/bin\nRequestRoot %1/spool\n"
                            "CacheDir %1/cache\nStateDir %1/state\nTempDir %1/spool/tmp\nAccessLog %1/log/access_log\n"
                            "ErrorLog %1/log/error_log\nPageLog %1/log/page_log\nPrintcap %1/printcap\n")
                            .arg(root);
  const QString conf = QStringLiteral(
                           "Listen %1/sock\nLogLevel warn\nBrowsing No\n"
                           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n")
                           .arg(root);
  if (!writeFile(path("etc/cups-files.conf"), files.toUtf8()) || !writeFile(path("etc/cupsd.conf"), conf.toUtf8())) {
    error_ = QStringLiteral("cannot write the scheduler's configuration");
    return;
  }
  cupsd_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  cupsd_.start(QStringLiteral("/usr/sbin/cupsd"),
               {"-f", "-c", path("etc/cupsd.conf"), "-s", path("etc/cups-files.conf")});
  if (!cupsd_.waitForStarted()) {
    error_ = QStringLiteral("cupsd does not start: ") + cupsd_.errorString();
    return;
  }
  setServer(path("sock"));
  // No deadline of our own: a scheduler that stopped is the failure, and
  // the test runner's timeout is the guard against one that hangs.
  while (!answers()) {
    if (cupsd_.state() != QProcess::Running) {
      QFile log(path("log/error_log"));
      log.open(QIODevice::ReadOnly);
      error_ = QStringLiteral("cupsd is not listening: ") + QString::fromUtf8(log.readAll());
      return;
    }
    QThread::msleep(20);
  }
}

CupsServer::~CupsServer() {
  setServer(QString());
  if (cupsd_.state() != QProcess::NotRunning) {
    // Nothing of it is read any more: stopped at once, without a wait to time.
    cupsd_.kill();
    cupsd_.waitForFinished(-1);
  }
}

bool CupsServer::addQueue(const QString& name) {
  QProcess lpadmin;
  lpadmin.start(QStringLiteral("/usr/sbin/lpadmin"),
                {"-p", name, "-E", "-v", "capture:" + path("out/" + name + ".prn"), "-m", "raw"});
  if (!lpadmin.waitForFinished(-1) || lpadmin.exitStatus() != QProcess::NormalExit ||
      lpadmin.exitCode() != 0) {
    error_ = QStringLiteral("lpadmin refused the queue: ") + QString::fromUtf8(lpadmin.readAllStandardError());
    return false;
  }
  return true;
}

bool CupsServer::waitIdle() {
  for (;;) {
    cups_job_t* list = nullptr;
    const int active = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
    bool stuck = false;  // a held or stopped job will not finish by waiting
    for (int i = 0; i < active; ++i)
      if (list[i].state == IPP_JSTATE_HELD || list[i].state == IPP_JSTATE_STOPPED) stuck = true;
    cupsFreeJobs(std::max(active, 0), list);
    if (active == 0) return true;
    if (stuck || cupsd_.state() != QProcess::Running) return false;
    QThread::msleep(20);
  }
}

std::vector<QByteArray> CupsServer::jobs(const QString& queue) {
  std::vector<QByteArray> out;
  if (!waitIdle()) {
    error_ = QStringLiteral("jobs still pending");
    return out;
  }
  const QString prefix = queue + QStringLiteral(".prn.");
  std::vector<std::pair<int, QString>> files;
  for (const QFileInfo& f : QDir(path("out")).entryInfoList(QDir::Files))
    if (f.fileName().startsWith(prefix)) files.emplace_back(f.fileName().mid(prefix.size()).toInt(), f.filePath());
  std::sort(files.begin(), files.end());
  for (const auto& [id, file] : files) {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    out.push_back(f.readAll());
  }
  return out;
}

void CupsServer::pointAtNothing(const QString& folder) { setServer(folder + QStringLiteral("/no-such-socket")); }

}  // namespace testing_support
