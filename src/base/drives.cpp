/*
 * Maps Windows-style program paths onto local folders, one folder per drive letter. Overrides set
 * through the setters live in file-scope state and take precedence over environment variables.
 * localPath resolves the drive through currentDrive and driveFolder, then walks each path
 * component and matches it case-insensitively against what already exists.
 */
#include "base/drives.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <map>

namespace drives {

namespace {
// Keys are upper-case, so overrides for 'c' and 'C' share one entry.
std::map<QChar, QString> g_folders;
QString g_current;
// Kept apart from g_current so that an empty string means "use the environment".
bool g_currentSet = false;

QString envDrive() {
  QByteArray e = qgetenv("SHOPFLOOR_DRIVE");
  QString d = QString::fromLocal8Bit(e).trimmed();
  if (d.isEmpty()) return "c:";
  // Only the first character counts: "d:\x" gives "d:".
  return QString(d[0].toLower()) + ":";
}
}  // namespace

QString currentDrive() { return g_currentSet ? g_current : envDrive(); }

QString driveFolder(QChar letter) {
  QChar up = letter.toUpper();
  if (auto it = g_folders.find(up); it != g_folders.end()) return it->second;
  QByteArray e = qgetenv(QString("SHOPFLOOR_DRIVE_%1").arg(up).toLatin1().constData());
  if (!e.isEmpty()) return QString::fromLocal8Bit(e);
  QString base = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
  if (base.isEmpty()) base = QDir::homePath() + "/.local/share";
  return base + "/shopfloor/" + QString(letter.toLower());
}

QString localPath(const QString& programPath) {
  QString p = programPath;
  QChar letter;
  QString rest;
  if (p.size() >= 2 && p[1] == ':' && p[0].isLetter()) {
    letter = p[0];
    rest = p.mid(2);
  } else if (p.startsWith('\\')) {
    QString cur = currentDrive();
    letter = cur.isEmpty() ? QChar('c') : cur[0];
    rest = p;
  } else {
    return p;
  }
  QString path = driveFolder(letter);
  const QStringList parts = rest.split(QRegularExpression("[\\\\/]"), Qt::SkipEmptyParts);
  for (QString part : parts) {
    // Windows ignores trailing blanks (and dots) of a name.
    while (part.endsWith(' ')) part.chop(1);
    if (part.isEmpty() || part == ".") continue;
    QDir dir(path);
    QString match = part;
    // Lookup happens only when the folder exists and the exact name does not, e.g. "VIMBO.MDB"
    // finds "vimbo.mdb". Under a missing folder, every later component is kept as written.
    if (dir.exists() && !QFileInfo::exists(dir.filePath(part))) {
      const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
      for (const QString& e : entries)
        if (e.compare(part, Qt::CaseInsensitive) == 0) {
          match = e;
          break;
        }
    }
    path = dir.filePath(match);
  }
  return path;
}

void setDriveFolder(QChar letter, const QString& folder) {
  if (folder.isEmpty()) g_folders.erase(letter.toUpper());
  else g_folders[letter.toUpper()] = folder;
}

void setCurrentDrive(const QString& drive) {
  g_currentSet = !drive.isEmpty();
  g_current = drive;
}

void resetOverrides() {
  g_folders.clear();
  g_currentSet = false;
  g_current.clear();
}

}  // namespace drives
