#pragma once
// The inventory screens' fixture: a drive of their own, articles of the back
// office's price list with their EANs, count rows of the operators, and the
// count entry opened for operator 1.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "data/modulo1.h"
#include "support/fixture.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace stock_testing {

using testing_support::TestDrive;

inline const QString kMissing = QStringLiteral("???? Articolo non esiste ...");
inline const QString kNoArchive = QStringLiteral("ATTENZIONE !!!. Non è stato selezionato l'archivio dati");
inline const QString kBadQuantity = QStringLiteral("ATTENZIONE ! Inserire la Q.tà corretta");

struct Article {
  qlonglong code;
  QString ean;
  QString desart;
  double przpub = 2.0;
  double cofart = 1.25;
  double marg = 25.0;
  double imbart = 6;
};

class StockTest : public ::testing::Test {
 protected:
  void SetUp() override { Modulo1.numope = 1; }

  std::shared_ptr<db::Database> data() { return drive.data(); }

  // An article of the price list and its EAN.
  void article(const Article& a) {
    data()->insert("listi01",
                      {{"codart", a.code}, {"desart", a.desart}, {"imbart", a.imbart}, {"przart", 1.1},
                       {"cofart", a.cofart}, {"ivart", "10"}, {"umart", "PZ"}, {"przpub", a.przpub},
                       {"marg", a.marg}, {"desfor", "FORNITORE"}, {"desgru", "GRUPPO"}});
    ean(a.ean, a.code);
  }
  void ean(const QString& code, qlonglong article) {
    data()->insert("codean", {{"eanare", code}, {"codare", article}});
  }
  // A count row as the count entry leaves it.
  void counted(const QString& eanrig, qlonglong codcasa, int oper, double q, const QString& descr = "ART") {
    data()->insert("inventario",
                      {{"codcasa", codcasa}, {"eanrig", eanrig.leftJustified(13, ' ')}, {"descrizione", descr},
                       {"colli", q}, {"quantita", q}, {"oper", oper}});
  }

  // The operator's row of an article, or an empty recordset.
  db::Recordset rowOf(qlonglong codcasa, int oper = 1) {
    return data()->query("SELECT * FROM inventario WHERE codcasa = ? AND oper = ?",
                         {db::Value(codcasa), db::Value(oper)});
  }
  db::Recordset rowsOf(const QString& eanrig) {
    return data()->query("SELECT * FROM inventario WHERE eanrig = ? ORDER BY rowid",
                         {db::Value(eanrig.leftJustified(13, ' '))});
  }
  int rows() { return TestDrive::count(data(), "inventario"); }

  static void type(forms::TextBox* box, const QString& text) { testing_support::typeEnter(box, text); }
  static void click(QWidget* w) { testing_support::click(w); }
  static QWidget* focused() { return QApplication::focusWidget(); }

  TestDrive drive;
};

}  // namespace stock_testing
