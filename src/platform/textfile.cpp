/*
 * Reads and writes line-based text files at program paths, turning each path into a local one
 * through drives::localPath and converting between QString and one byte per character. Writer
 * keeps a QFile open for output line by line and needs close() to catch flush and close errors,
 * since the destructor only closes. replace builds the whole content in memory and commits it
 * through QSaveFile. Every failure goes through fail, which throws std::runtime_error carrying a
 * message, the program path and Qt's error text.
 */
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

#include "base/drives.h"

namespace textfile {

namespace {
// The back office reads these files as Windows-1252.
QByteArray encode(const QString& s) {
  // Every character becomes exactly one byte: code points below 0x100 keep their value, the euro
  // sign U+20AC becomes 0x80, and anything else becomes '?', so "€5" gives the bytes 0x80 0x35.
  QByteArray out;
  out.reserve(s.size());
  for (QChar c : s) {
    ushort u = c.unicode();
    if (u < 0x100) out.append(char(u));
    else if (u == 0x20AC) out.append(char(0x80));
    else out.append('?');
  }
  return out;
}
// The inverse of encode: each byte is taken as the code point of the same value, except 0x80,
// which becomes the euro sign; a '?' written for an unmappable character reads back as '?'.
QString decode(const QByteArray& b) {
  QString s;
  s.reserve(b.size());
  for (char c : b) {
    uchar u = uchar(c);
    s.append(u == 0x80 ? QChar(0x20AC) : QChar(u));
  }
  return s;
}
// The message is the action, then the program path (not the local one), then the reason, joined as
// "what path: why".
[[noreturn]] void fail(const QString& what, const QString& path, const QString& why) {
  throw std::runtime_error(QString("%1 %2: %3").arg(what, path, why).toStdString());
}
}  // namespace

// Missing parent folders are created first; the open reports any failure by throwing from the
// constructor, so no Writer exists afterwards.
Writer::Writer(const QString& programPath) : path_(programPath) {
  QString local = drives::localPath(programPath);
  QDir().mkpath(QFileInfo(local).absolutePath());
  f_ = std::make_unique<QFile>(local);
  if (!f_->open(QIODevice::WriteOnly | QIODevice::Truncate))
    fail("Impossibile creare il file", programPath, f_->errorString());
}

Writer::~Writer() {
  if (f_ && f_->isOpen()) f_->close();
}

// Each line is encoded on its own; a short or failed write throws. After close() the file is shut,
// so a further line fails its write and throws.
void Writer::line(const QString& text) {
  QByteArray b = encode(text);
  b.append("\r\n");
  if (f_->write(b) != b.size()) fail("Impossibile scrivere il file", path_, f_->errorString());
}

// Flushing and then checking the device error after closing makes buffered write errors surface
// here instead of being lost in the destructor.
void Writer::close() {
  if (!f_->flush()) fail("Impossibile scrivere il file", path_, f_->errorString());
  f_->close();
  if (f_->error() != QFileDevice::NoError) fail("Impossibile chiudere il file", path_, f_->errorString());
}

void replace(const QString& programPath, const QStringList& lines) {
  const QString local = drives::localPath(programPath);
  const QString folder = QFileInfo(local).absolutePath();
  // Unlike Writer, a folder that can't be made throws before anything is written.
  if (!QDir().mkpath(folder)) fail("Impossibile creare la cartella del file", programPath, folder);
  QByteArray all;
  // Lines are joined in memory first, each ending in CR LF; an empty list commits an empty file.
  for (const QString& l : lines) {
    all.append(encode(l));
    all.append("\r\n");
  }
  QSaveFile f(local);
  // Never straight into the file: half a file must not take the old one's place.
  f.setDirectWriteFallback(false);
  if (!f.open(QIODevice::WriteOnly)) fail("Impossibile creare il file", programPath, f.errorString());
  if (f.write(all) != all.size()) fail("Impossibile scrivere il file", programPath, f.errorString());
  if (!f.commit()) fail("Impossibile scrivere il file", programPath, f.errorString());
}

// Splitting on LF and then dropping a trailing CR reads both CR LF and bare LF files.
QStringList readLines(const QString& programPath) {
  QFile f(drives::localPath(programPath));
  if (!f.open(QIODevice::ReadOnly)) fail("Impossibile leggere il file", programPath, f.errorString());
  QStringList lines;
  QByteArray all = f.readAll();
  for (QByteArray l : all.split('\n')) {
    if (l.endsWith('\r')) l.chop(1);
    lines.append(decode(l));
  }
  // The empty piece after a final line end is dropped: "a\r\nb\r\n" and "a\r\nb" both give
  // ["a","b"], while an empty file gives one empty line.
  if (!lines.isEmpty() && lines.last().isEmpty() && all.endsWith('\n')) lines.removeLast();
  return lines;
}

bool exists(const QString& programPath) { return QFileInfo::exists(drives::localPath(programPath)); }

void remove(const QString& programPath) {
  QFile f(drives::localPath(programPath));
  // A file that isn't there is no error.
  if (f.exists() && !f.remove()) fail("Impossibile cancellare il file", programPath, f.errorString());
}

}  // namespace textfile
