#pragma once
// The pre-receipt screens' fixture: a drive of their own with articles of the
// back office's price list, their EANs, the scale article, and pre-receipt
// rows written as the entry screen writes them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include "base/drives.h"
#include "data/modulo1.h"
#include "data/schema.h"
#include "support/fixture.h"
#include "tills/transfer.h"

namespace tills_testing {

using testing_support::TestDrive;
using testing_support::pad;

inline const QString kMissing = QStringLiteral("???? Articolo non esiste ...");
inline const QString kBadQuantity = QStringLiteral("ATTENZIONE ! Inserire la Q.tà corretta");
inline const QString kScaleArticleEan = QStringLiteral("9900000000000");

// A scale ticket's line laid out by its columns: scale code 19-24, amount
// 25-32, quantity 33-37, sign 54, second amount 56-63.
inline QByteArray ticketLine(const QString& scaleCode, const QString& amount, const QString& quantity,
                             char sign = ' ', const QString& second = "00000000") {
  QString l = QString(18, 'x') + scaleCode + amount + quantity + QString(16, ' ') + QChar(sign) + ' ' + second;
  return l.toLatin1();
}

// Another terminal sends pre-receipt `oper` to till `till`, with connections
// of its own; `at` runs at each step of its sending.
inline tilltransfer::Result sendFromAnotherTerminal(int oper, int till, const QString& path,
                                                    std::function<void(tilltransfer::Step)> at = {}) {
  tilltransfer::Request r;
  r.number = qint16(oper);
  r.till = till;
  r.tillPath = path;
  r.now = QDateTime::currentDateTime();
  r.at = std::move(at);
  r.open = [](const QString& p) { return db::Database::openSeparate(p); };
  return tilltransfer::transfer(db::Database::openSeparate(TestDrive::dataPath), r);
}

// A file system on which no ticket can be deleted.
inline bool cannotDelete(const QString&) { return false; }

struct Article {
  qlonglong code;
  QString ean;
  QString desart;
  double przpub = 1.5;
};

class TillsTest : public ::testing::Test {
 protected:
  std::shared_ptr<db::Database> data() { return drive.data(); }

  // An article of the price list with its EAN in both databases.
  void article(const Article& a) {
    data()->insert("listi01", {{"codart", a.code}, {"desart", a.desart}, {"imbart", 6.0}, {"przart", 1.1},
                               {"cofart", 1.2}, {"ivart", "10"}, {"umart", "PZ"}, {"przpub", a.przpub},
                               {"desgru", "GRUPPO ALIMENTARI VARI"}});
    if (!a.ean.isEmpty()) ean(a.ean, a.code);
  }
  void ean(const QString& code, qlonglong article) {
    for (auto d : {data(), drive.order()}) d->insert("codean", {{"eanare", code}, {"codare", article}});
  }
  // A row of `scontrini` reduced to what the tests compare.
  void preReceiptRow(int oper, const QString& eanrig, int codope, qlonglong codcasa = 0, double q = 0) {
    data()->insert("scontrini", {{"oper", oper}, {"eanrig", eanrig}, {"codope", codope}, {"trx", "P"},
                                 {"codcasa", codcasa}, {"quantita", q}, {"colli", q}});
  }
  db::Recordset lines(int oper) {
    return data()->query("SELECT * FROM scontrini WHERE oper = ? AND codope = 2 ORDER BY rowid",
                         {db::Value(oper)});
  }
  int lineCount(int oper) { return TestDrive::count(data(), "scontrini", "oper = ? AND codope = 2", {db::Value(oper)}); }

  // A till's database at `path`, registered in `casse` as till `number`.
  std::shared_ptr<db::Database> till(int number, const QString& path) {
    auto d = db::Database::create(path);
    schema::create(*d, schema::Db::Till);
    data()->insert("casse", {{"numero", number}, {"percorsoint", path}});
    return d;
  }
  // The folder the scales leave their tickets in, made when first asked for.
  static QString ticketFolder() {
    const QString f = drives::driveFolder('C') + "/program files/vimbo/bilance";
    QDir().mkpath(f);
    return f;
  }
  static QString ticketFile(const QString& name) { return ticketFolder() + "/" + name; }
  static void writeTicket(const QString& name, const QByteArray& content) {
    QFile f(ticketFile(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
  }

  static void type(forms::TextBox* box, const QString& text) { testing_support::typeEnter(box, text); }
  static void click(QWidget* w) { testing_support::click(w); }
  static QWidget* focused() { return QApplication::focusWidget(); }

  TestDrive drive;
};

}  // namespace tills_testing
