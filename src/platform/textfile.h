#pragma once
// Sequential text files at program paths ("c:\users\user\desktop\x.txt"),
// single-byte (Windows-1252) text with CR LF line ends.
#include <QString>
#include <QStringList>
#include <memory>

class QFile;

namespace textfile {

// Writes lines to a new file (an existing one is emptied). Folders missing on
// the way are created. Errors throw std::runtime_error naming the file.
class Writer {
 public:
  explicit Writer(const QString& programPath);
  ~Writer();
  void line(const QString& text);  // text followed by CR LF
  void close();                    // flushes; a failure throws

 private:
  QString path_;
  std::unique_ptr<QFile> f_;
};

// Writes the whole file at once: the lines go to a temporary file in the same
// folder, which then takes the file's place. A failure (thrown as
// std::runtime_error naming the file) leaves the old file as it was. Folders
// missing on the way are created.
void replace(const QString& programPath, const QStringList& lines);

QStringList readLines(const QString& programPath);  // without their line ends
bool exists(const QString& programPath);
void remove(const QString& programPath);

}  // namespace textfile
