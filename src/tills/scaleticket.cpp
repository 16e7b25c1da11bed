#include "tills/scaleticket.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/drives.h"
#include "base/numfmt.h"

namespace scaleticket {
namespace {

// Columns `first` to `first + width - 1` (from 1) when they are all digits.
std::optional<qlonglong> number(const QString& line, int first, int width) {
  const QString s = line.mid(first - 1, width);
  if (s.size() != width || !num::allDigits(s)) return std::nullopt;
  return s.toLongLong();
}

// A line ends at CR LF, at a CR alone or at an LF alone; the last may have no end.
std::vector<QString> lines(const QByteArray& bytes) {
  std::vector<QString> out;
  qsizetype start = 0;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c != '\r' && c != '\n') continue;
    out.push_back(QString::fromLatin1(bytes.mid(start, i - start)));
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) out.push_back(QString::fromLatin1(bytes.mid(start)));
  return out;
}

// The file's bytes and its fingerprint, read through one open handle.
std::optional<QByteArray> contents(QFile& f, QString& fingerprint) {
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) return std::nullopt;
  f.close();
  // The content alone: the same bytes saved again are the same weighing.
  fingerprint = QStringLiteral("%1:%2").arg(bytes.size()).arg(
      QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
  return bytes;
}

}  // namespace

QString pathOf(const QString& scaleCode) {
  const QString name = scaleCode.leftJustified(13, ' ', true).mid(3, 4);
  if (!num::allDigits(name)) return QString();
  return kFolder + QStringLiteral("sco1") + name + QStringLiteral(".dat");
}

bool present(const QString& path) {
  if (path.isEmpty()) return false;
  const QFileInfo f(drives::localPath(path));
  if (f.isSymLink() || !f.isFile()) return false;
  const QString folder = QDir(drives::localPath(kFolder)).canonicalPath();
  return !folder.isEmpty() && f.absoluteDir().canonicalPath() == folder;
}

std::optional<Line> parse(const QString& line) {
  const QString code = line.mid(18, 6);
  if (code.size() != 6) return std::nullopt;
  const std::optional<qlonglong> quantity = number(line, 33, 5);
  if (!quantity) return std::nullopt;
  // A zero quantity or a minus sign means the amount stands in the second
  // column; the sign never makes it negative.
  const bool second = *quantity == 0 || line.mid(53, 1) == QLatin1String("-");
  const std::optional<qlonglong> cents = second ? number(line, 56, 8) : number(line, 25, 8);
  if (!cents) return std::nullopt;
  return Line{code, double(*cents) / 100};
}

std::optional<std::vector<Line>> read(const QString& path, QString* fingerprint) {
  QFile f(drives::localPath(path));
  QString print;
  const std::optional<QByteArray> bytes = contents(f, print);
  if (!bytes) return std::nullopt;
  if (fingerprint) *fingerprint = print;
  std::vector<Line> out;
  for (const QString& l : lines(*bytes)) {
    if (l.trimmed().isEmpty()) continue;
    const std::optional<Line> parsed = parse(l);
    if (!parsed) return std::nullopt;
    out.push_back(*parsed);
  }
  return out;
}

QString content(const QString& fingerprint) {
  const QStringList f = fingerprint.split(':');
  return f.size() == 3 ? f[0] + ':' + f[2] : fingerprint;
}

std::optional<QString> fingerprint(const QString& path) {
  QFile f(drives::localPath(path));
  QString print;
  if (!contents(f, print)) return std::nullopt;
  return print;
}

namespace {
bool removeFile(const QString& localPath) { return QFile::remove(localPath); }
Remover g_remover = &removeFile;
}  // namespace

void setRemover(Remover remover) { g_remover = remover ? remover : &removeFile; }

Removal removeRead(const QString& path, const QString& fingerprint) {
  QFile f(drives::localPath(path));
  if (!f.exists()) return Removal::Absent;
  if (fingerprint.isEmpty()) return Removal::Replaced;
  QString now;
  if (!contents(f, now)) return Removal::Failed;
  if (now != content(fingerprint)) return Removal::Replaced;
  f.close();
  return g_remover(f.fileName()) ? Removal::Removed : Removal::Failed;
}

}  // namespace scaleticket
