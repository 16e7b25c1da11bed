#pragma once
// What the posting tests share: a row checked field by field, and a
// document numbering series with the rows a posting must leave alone.
#include <gtest/gtest.h>

#include <QStringList>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "db/database.h"

namespace testing_support {

using Fields = std::vector<std::pair<const char*, db::Value>>;

// A row holds what it should: texts exactly, numbers by value, Null as Null.
inline void expectFields(const db::Recordset& rs, const Fields& want) {
  for (const auto& [name, v] : want) {
    SCOPED_TRACE(name);
    const db::Value got = rs[name];
    if (v.isNull()) {
      EXPECT_TRUE(got.isNull()) << got.toString().toStdString();
    } else if (v.isText()) {
      EXPECT_TRUE(got.isText()) << got.toString().toStdString();
      EXPECT_EQ(got.toString(), v.toString());
    } else {
      ASSERT_TRUE(got.isNumber()) << got.toString().toStdString();
      EXPECT_DOUBLE_EQ(got.toDouble(), v.toDouble());
    }
  }
}

// Every row of every table, values typed, in table order: two snapshots are
// equal only when nothing was written in between.
inline std::map<QString, QStringList> snapshot(db::Database& d) {
  std::map<QString, QStringList> all;
  auto tables = d.query("SELECT name FROM sqlite_master WHERE type = 'table'");
  for (const auto& t : tables.rows()) {
    const QString name = t[0].toString();
    QStringList& rows = all[name];
    auto rs = d.query(QString("SELECT * FROM \"%1\" ORDER BY rowid").arg(name));
    for (const auto& r : rs.rows()) {
      QStringList cells;
      for (const db::Value& v : r)
        cells << (v.isNull() ? QString("<null>") : (v.isText() ? "'" + v.toString() + "'" : v.toString()));
      rows << cells.join('|');
    }
  }
  return all;
}

// A posting refused over a stored number: a refusal that names the field,
// and every table as it was before.
template <class Post>
void expectRefusedNaming(db::Database& d, const char* field, Post post) {
  const auto before = snapshot(d);
  try {
    post();
    ADD_FAILURE() << "posted";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.kind(), db::Error::Kind::Refused);
    EXPECT_TRUE(e.text().contains(field)) << e.text().toStdString();
  }
  EXPECT_EQ(snapshot(d), before);
}

// One series of `numeri` in a data database, seen from user 1 in `year`.
class Series {
 public:
  Series(std::shared_ptr<db::Database> d, QString tipo, int year)
      : d_(std::move(d)), tipo_(std::move(tipo)), year_(year) {}

  // Rows of the series a posting must not touch: user 1's of last year and
  // user 2's of this year.
  void neighbours() const {
    d_->insert("numeri", {{"codutente", 1}, {"tipo", tipo_}, {"anno", year_ - 1}, {"ultnum", 300}});
    d_->insert("numeri", {{"codutente", 2}, {"tipo", tipo_}, {"anno", year_}, {"ultnum", 77}});
  }
  void numbering(const db::Value& ultnum) const {
    d_->insert("numeri", {{"codutente", 1}, {"tipo", tipo_}, {"anno", year_}, {"ultnum", ultnum}});
  }
  db::Value ultnum() const {
    return d_->scalar("SELECT ultnum FROM numeri WHERE codutente = 1 AND tipo = ? AND anno = ?", {tipo_, year_});
  }

 private:
  std::shared_ptr<db::Database> d_;
  QString tipo_;
  int year_;
};

}  // namespace testing_support
