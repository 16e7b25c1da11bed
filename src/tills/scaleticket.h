#pragma once
// The tickets the store's scales leave as text files, one per weighing, named
// after the scale code printed on the customer's label. Each line is one
// weighed item: the scale's article code and its amount.
#include <QString>
#include <optional>
#include <vector>

namespace scaleticket {

// The folder the scales write to, on drive C whatever the configuration says.
inline const QString kFolder = QStringLiteral("c:\\program files\\vimbo\\bilance\\");

// The ticket file a scale code names: "sco1", its characters 4 to 7, ".dat".
// Empty when those characters are not four digits: such a code names no file.
QString pathOf(const QString& scaleCode);

// Whether `path` (as pathOf gives it) is a regular file inside the tickets
// folder; a link, a folder or anything else is no ticket.
bool present(const QString& path);

struct Line {
  QString scaleCode;  // six characters, as written
  double amount = 0;  // in euro, two decimals
};

// One line by its columns; nullopt when the columns that make the amount are
// not digits (a short line, a damaged file).
std::optional<Line> parse(const QString& line);

// Every line of the ticket in file order, blank lines left out; nullopt when
// the file can't be read or a line can't be parsed, so that no partial
// ticket is ever charged. `fingerprint`, when given, receives what tells one
// weighing from another under the same name (its size and a hash of its
// bytes), whenever the file could be read, parsed or not.
std::optional<std::vector<Line>> read(const QString& path, QString* fingerprint = nullptr);

// A fingerprint as read() gives it now, of one kept by an older version
// (which also held the file's time).
QString content(const QString& fingerprint);

// The fingerprint of the file under `path` now, as read() gives it; nullopt
// when nothing can be read there.
std::optional<QString> fingerprint(const QString& path);

enum class Removal {
  Removed,
  Absent,    // nothing stands under the name
  Replaced,  // another file stands under the name now, or no fingerprint says which was read: left alone
  Failed,    // the very file read, which could not be deleted
};

// Deletes the ticket only while it is the very file `fingerprint` (from
// read()) names: the scales reuse names, and a new weighing is never lost.
Removal removeRead(const QString& path, const QString& fingerprint);

// What deletes a ticket's file (its local path), true once it is gone: the
// file system's own, unless a test puts one that fails in its place (no
// machine lets a test make a file undeletable for root everywhere). None
// puts the file system's back.
using Remover = bool (*)(const QString& localPath);
void setRemover(Remover remover);

}  // namespace scaleticket
