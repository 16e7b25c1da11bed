#pragma once
// Supplier orders on file for the screens of the orders under way: after
// "ALTRI" every path names the data database; supplier 7 is chosen.
#include <QDate>
#include <memory>
#include <vector>

#include "data/modulo1.h"
#include "support/fixture.h"

namespace orders_testing {

using testing_support::click;
using testing_support::gridColumn;
using testing_support::openScreen;
using testing_support::pad;
using testing_support::TestDrive;
using testing_support::typeEnter;

inline const int kYear = QDate::currentDate().year();

// One label as the printer reads it, line by line.
inline QByteArray expectedLabel(const QByteArray& barcode, const QByteArray& description, const QByteArray& article) {
  const QByteArray lines[] = {"GK\"PCX1\"", " ", "GK\"PCX2\"", " ", "GK\"PCX3\"", " ", "GK\"PCX4\"", " ",
                              "GK\"PCX5\"", " ", "I8,1,001", " ", "OD", "Q799,1", "q839", "S4", "D5", "ZT", "JF",
                              " ", "N", "B100,10,0,1,3,3,300,B,\"" + barcode + "\"",
                              "A100,350,0,2,1,1,N,\"" + description + "\"", "A100,380,0,2,1,1,N,\"NORB TESA\"",
                              "A100,410,0,2,1,1,N,\"Codice art. \"", "A350,410,0,2,1,1,N,\"" + article + "\"",
                              "P1"};
  QByteArray out;
  for (const QByteArray& l : lines) out += l + "\r\n";
  return out;
}

// What another terminal does to order 12 of this year meanwhile, and the
// reason staff are then given.
struct ChangeMeanwhile {
  const char* name;
  std::vector<const char*> sql;
  QString reason;
};
inline std::vector<ChangeMeanwhile> order12ChangedMeanwhile() {
  return {{"closed", {"UPDATE testao SET fl1ts = 'E' WHERE numero = 12"},
           QString("l'Ordine n. 12 dell'anno %1 è chiuso e non può essere modificato").arg(kYear)},
          {"deleted", {"DELETE FROM ordini WHERE bnumer = 12", "DELETE FROM testao WHERE numero = 12"},
           QString("l'Ordine n. 12 dell'anno %1 non è più in archivio").arg(kYear)}};
}

// Another terminal writing: the data database is held until this goes, and
// the program waits for it only briefly.
class HeldByAnother {
 public:
  HeldByAnother() : timeout_(db::Database::busyTimeout()), other_(db::Database::openSeparate(TestDrive::dataPath)) {
    db::Database::setBusyTimeout(100);
    other_->execute("BEGIN IMMEDIATE");
  }
  ~HeldByAnother() {
    other_->execute("ROLLBACK");
    db::Database::setBusyTimeout(timeout_);
  }

 private:
  int timeout_;
  std::shared_ptr<db::Database> other_;
};
inline const QString kHeldByAnother = "Un altro terminale sta usando l'archivio: riprova tra poco.";

class OrdersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Modulo1.dbord = Modulo1.dbdati = Modulo1.dbconf = TestDrive::dataPath;
    Modulo1.forsel = 7;
    Modulo1.nomfor = "PASTIFICIO ROSSI";
  }
  std::shared_ptr<db::Database> data() { return drive.data(); }
  void header(qlonglong numero, int anno, int codfor, const QString& name, const db::Value& fl1ts,
              const db::Value& commesso = 0, const QString& dataco = "2026-03-09") {
    data()->insert("testao", {{"codutente", 1}, {"anno", anno}, {"numero", numero}, {"dscfornitore", name},
                              {"codfor", codfor}, {"fl1ts", fl1ts}, {"dataco", dataco}, {"commesso", commesso},
                              {"tipodoc", "ORDFOR"}});
  }
  struct Line {
    qlonglong bns;
    QString ean;
    QString desc;
    qlonglong article;
    double colli = 1, imballo = 1;
    db::Value collic = 0.0;
    db::Value bflag1 = db::Value();
  };
  // Open order `numero` of this year, supplier 7's, is the one the screens are on.
  void currentOrder(qlonglong numero) {
    header(numero, kYear, 7, "PASTIFICIO ROSSI", " ");
    Modulo1.numdoc = numero;
    Modulo1.annodoc = kYear;
  }
  void line(qlonglong numero, int anno, const Line& l) {
    data()->insert("ordini", {{"codutente", 1}, {"bannoc", anno}, {"bnumer", numero}, {"bns", l.bns},
                              {"eanrig", l.ean}, {"descrizione", l.desc}, {"articoli", l.article},
                              {"Colli", l.colli}, {"imballo", l.imballo}, {"quantita", l.colli * l.imballo},
                              {"quanci", 0.0}, {"collic", l.collic}, {"bflag1", l.bflag1}, {"tipmov", "AR"}});
  }
  void article(qlonglong code, const QString& desart, double qgia = 0) {
    data()->insert("listi01", {{"codart", code}, {"desart", desart}, {"qgia", qgia}});
    data()->insert("articoli", {{"codart", code}, {"desart", desart}});
  }
  void ean(const QString& e, qlonglong code) { data()->insert("codean", {{"eanare", e}, {"codare", code}}); }
  // A field of a header or a line.
  db::Value headerField(qlonglong numero, int anno, const QString& field) {
    return data()->scalar("SELECT " + field + " FROM testao WHERE numero = ? AND anno = ?", {numero, anno});
  }
  db::Recordset lineRow(qlonglong numero, int anno, qlonglong bns) {
    return data()->query("SELECT * FROM ordini WHERE bnumer = ? AND bannoc = ? AND bns = ?", {numero, anno, bns});
  }
  int rows(const QString& table, const QString& where = QString(), const std::vector<db::Value>& p = {}) {
    return TestDrive::count(data(), table, where, p);
  }

  TestDrive drive;
};

}  // namespace orders_testing
