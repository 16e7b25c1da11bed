#pragma once
// A weighing belongs to the pre-receipt its scale line was written on. The
// scales reuse a ticket's name for the next customer, so the line alone can't
// say whose goods stand under it by the time the pre-receipt is sent: the
// content of the ticket that stood there when the line was written is kept
// beside the back office's tables (`scontrini_pesate`, one row per
// pre-receipt and ticket name), in the write of the line. A sending charges
// a line only with that very weighing; once it is found gone, or another
// file stands in its place, the line goes only after a new weighing is
// written with it, never with what was found there instead. A line written
// before its ticket takes, at the sending, the weighing standing then that
// nobody else holds.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace db {
class Database;
}

namespace weighing {

// The weighing of one ticket name on one pre-receipt.
struct Tie {
  Tie() = default;
  // Nothing weighed under the name yet.
  Tie(qint16 n, const QString& p) : number(n), path(p) {}
  qint16 number = 0;
  QString path;
  // The content the scales left under the name; empty when nothing stood
  // there as the line was written; nullopt once found gone or replaced: a
  // new weighing must be written with the line.
  std::optional<QString> content = QString();
  // What stood under the name where the weighing should have been: another
  // customer's (a content), or nothing ("-"). Never taken for a new weighing.
  QStringList found;
  bool weighed() const { return content && !content->isEmpty(); }
  // Found in place of the weighing: the first finding only, since a file the
  // scales write afterwards may be the new weighing asked for.
  void broken(const std::optional<QString>& now);
  bool refuses(const QString& now) const { return found.contains(now); }
};

const QString kNothing = QStringLiteral("-");

std::optional<Tie> tie(db::Database& data, qint16 number, const QString& path);
std::vector<Tie> ties(db::Database& data, qint16 number);
// Inside a write of the data database.
void keep(db::Database& data, const Tie& t);
void drop(db::Database& data, qint16 number, const QString& path);
void dropAll(db::Database& data, qint16 number);

// Pre-receipt `number` was charged weighing `content`, whose ticket could not
// be deleted: no line is written with it while it stands under `path`.
void keepCharged(db::Database& data, qint16 number, const QString& path, const QString& content);
// What stands under `path` now (nullopt: nothing) is no weighing charged
// before unless it is the very same.
void forgetCharged(db::Database& data, const QString& path, const std::optional<QString>& now);

// The pre-receipt other than `number` that weighing `content` under `path`
// is tied to, or any that was charged it (`charged`: a till holds it); a
// number of 0 when none.
struct Holder {
  qint16 number = 0;
  bool charged = false;
};
Holder tiedElsewhere(db::Database& data, qint16 number, const QString& path, const QString& content);

// The file under `path` now, by content; nullopt when no ticket stands there.
std::optional<QString> standing(const QString& path);

// Every tie of pre-receipt `number` looked at once more, inside a write: one
// whose weighing is gone from under its name keeps what stands there now.
void check(db::Database& data, qint16 number);

// The last line naming `path` left pre-receipt `number` (or the pre-receipt
// went): its tie goes, unless what was found in its place must still be
// refused to a line written again under the same number.
void released(db::Database& data, qint16 number, const QString& path);

}  // namespace weighing
