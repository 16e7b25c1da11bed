// The working lists that two kinds of document or two suppliers share in the
// data database: `ordine` (the customer's order, the orders to suppliers),
// `carico` and `resi` (each supplier's goods). Neither owner's rows are taken
// over by the other's screens, postings, lists or deletions.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDate>
#include <QTest>
#include <functional>

#include "base/drives.h"
#include "customerorders/MainDoc.h"
#include "customerorders/cnfddt.h"
#include "customerorders/velto02b.h"
#include "customerorders/velto03b.h"
#include "data/modulo1.h"
#include "screens/workingrow.h"
#include "stock/cnfordc.h"
#include "stock/velto01b.h"
#include "stock/velto05b.h"
#include "stock/velto06b.h"
#include "supplier/cnfordf.h"
#include "supplier/cnfordr.h"
#include "supplier/menus.h"
#include "supplier/supplierentry.h"
#include "supplier/supplierlists.h"
#include "support/fixture.h"

using testing_support::click;
using testing_support::gridColumn;
using testing_support::openScreen;
using testing_support::pad;
using testing_support::TestDrive;
using testing_support::typeEnter;

namespace {

const QString kA = "8001000000011";  // the customer's line
const QString kB = "8001000000028";  // supplier 7's line
const QString kC = "8001000000035";  // another customer line
const QString kD = "8001000000042";  // supplier 8's line
// The code of a goods receipt line entered by the code of article 105, which
// has no EAN.
const QString kNoEan = QString(13, u' ');

const QString kCustomerLine =
    QString::fromUtf8("Attenzione !!  Questo articolo è già nell'ordine del cliente. Vuoi %1 la sua riga ?");
const QString kSevenLine = QString::fromUtf8(
    "Attenzione !!  Questo articolo è già nella lista del fornitore 7 (SETTE SRL). Vuoi %1 la sua riga ?");
const QString kEightLine = QString::fromUtf8(
    "Attenzione !!  Questo articolo è già nella lista del fornitore 8 (OTTO SRL). Vuoi %1 la sua riga ?");

// Another terminal's connection to the data database.
class OtherTerminal {
 public:
  OtherTerminal() {
    const QByteArray local = drives::localPath(TestDrive::dataPath).toUtf8();
    EXPECT_EQ(sqlite3_open_v2(local.constData(), &h_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  }
  ~OtherTerminal() { sqlite3_close(h_); }
  // SQLite's result: SQLITE_BUSY when this terminal holds the write lock.
  int exec(const QString& sql) { return sqlite3_exec(h_, sql.toUtf8().constData(), nullptr, nullptr, nullptr); }

 private:
  sqlite3* h_ = nullptr;
};

// After "ALTRI": one database for both sides, supplier 7 chosen, customer 5.
class SharedLists : public ::testing::Test {
 protected:
  void SetUp() override {
    Modulo1.dbord = Modulo1.dbdati = Modulo1.dbconf = TestDrive::dataPath;
    Modulo1.forsel = 7;
    Modulo1.nomfor = "SETTE SRL";
    Modulo1.clisel = 5;
    Modulo1.nomcli = "ROSSI MARIO";
    Modulo1.listino = "01";
    int code = 101;
    for (const QString& e : {kA, kB, kC, kD}) {
      d->insert("listi01", {{"codart", code}, {"desart", "ARTICOLO " + e.right(2)}, {"imbart", 12.0},
                            {"przart", 0.8}, {"cofart", 1.0}, {"przpub", 1.2}, {"ivart", "10"}, {"umart", "PZ"},
                            {"desgru", "SECCHI"}, {"codrep", 3}, {"codgru", 12}});
      d->insert("codean", {{"eanare", e}, {"codare", code}});
      ++code;
    }
    d->insert("listi01", {{"codart", 105}, {"desart", "SENZA EAN"}, {"imbart", 12.0}, {"przart", 0.8},
                          {"ivart", "10"}, {"umart", "PZ"}, {"desgru", "SECCHI"}});
    d->insert("clienti", {{"codcliente", 5}, {"dsccliente", "ROSSI MARIO"}});
    d->insert("tipodoc", {{"coddoc", "DDTVEN      "}, {"numeratore", "DV"}});
    d->insert("tipodoc", {{"coddoc", "DDTRESFOR   "}, {"numeratore", "RF"}});
    d->insert("tipodoc", {{"coddoc", "FATTACQIMM  "}, {"numeratore", "CF"}});
    for (const char* s : {"DV", "RF", "CF", "OF"})
      d->insert("numeri", {{"codutente", 1}, {"tipo", s}, {"anno", year}, {"ultnum", 0}});
  }
  void TearDown() override {
    screens::beforeOwnedWrite = nullptr;
    testing_support::unloadAllForms();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Rows as the entry screens leave them.
  void customerRow(const QString& ean, double colli) {
    d->insert("ordine", {{"codcasa", 101}, {"eanrig", ean}, {"descrizione", "DEL CLIENTE"}, {"unitam", "PZ"},
                         {"prezzo", 1.0}, {"colli", colli}, {"imballo", 12.0}, {"quantita", colli * 12},
                         {"iva", "10"}, {"desfor", "."}, {"desgru", "."}, {"codrep", 3}, {"codgru", 12}});
  }
  void supplierRow(const QString& table, const QString& ean, double colli, int codfor, const QString& desfor) {
    d->insert(table, {{"codcasa", 102}, {"eanrig", ean}, {"descrizione", "DEL FORNITORE"}, {"unitam", "PZ"},
                      {"prezzo", 0.8}, {"colli", colli}, {"imballo", 12.0}, {"quantita", colli * 12},
                      {"iva", "10"}, {"desfor", desfor}, {"desgru", "SECCHI"}, {"codfor", codfor}});
  }
  void bothKinds() {
    customerRow(kA, 2);
    supplierRow("ordine", kB, 4, 7, "SETTE SRL");
    customerRow(kC, 1);
    supplierRow("ordine", kD, 6, 8, "OTTO SRL");
  }
  void received(int oper, const QString& ean, double colli, int codfor, const QString& desfor,
                qlonglong codcasa = 101) {
    d->insert("carico", {{"codcasa", codcasa}, {"eanrig", ean}, {"descrizione", "RICEVUTO"}, {"colli", colli},
                         {"quantita", colli * 12}, {"codfor", codfor}, {"desfor", desfor}, {"oper", oper}});
  }

  // Every field of the rows `where` picks, in EAN order: compared whole.
  QStringList snapshot(const QString& table, const QString& where) {
    QStringList out;
    db::Recordset rs = d->query("SELECT * FROM " + table + " WHERE " + where + " ORDER BY eanrig, rowid");
    for (const auto& row : rs.rows()) {
      QStringList f;
      for (size_t i = 0; i < row.size(); ++i) f << (row[i].isNull() ? QStringLiteral("<null>") : row[i].toString());
      out << f.join('|');
    }
    return out;
  }
  db::Recordset row(const QString& table, const QString& ean) {
    return d->query("SELECT * FROM " + table + " WHERE eanrig = ?", {ean});
  }
  int count(const QString& table, const QString& where = QString()) { return TestDrive::count(d, table, where); }

  TestDrive drive;
  std::shared_ptr<db::Database> d = drive.data();
  const int year = QDate::currentDate().year();
};

// ---- the writers ---------------------------------------------------------------------

struct Writer {
  const char* what;
  QString table;
  QString ean;       // the other owner's row it meets
  QString question;  // with %1 for the verb
  bool deletes;
  std::function<void()> act;
  db::Value owner;  // whose the row is once written
  double colli = 5;  // its packs then
};

TEST_F(SharedLists, EveryWriterAsksBeforeTouchingTheOtherOwnersRowAndNoWritesNothing) {
  const std::vector<Writer> writers = {
      {"velto02f scan with a quantity typed first", "ordine", kA, kCustomerLine, false,
       [] {
         velto02f* s = openScreen<velto02f>();
         s->quanw->setText("5");
         typeEnter(s->eanw, kA);
       },
       7},
      {"velto02f opened on the EAN from its list, Enter in the quantity", "ordine", kA, kCustomerLine, false,
       [] {
         Modulo1.eansel = kA;
         velto02f* s = openScreen<velto02f>();
         typeEnter(s->quanw, "5");
       },
       7},
      {"velto02f Conferma", "ordine", kA, kCustomerLine, false,
       [] {
         Modulo1.eansel = kA;
         velto02f* s = openScreen<velto02f>();
         s->quanw->setText("5");
         click(s->Command5);
       },
       7},
      {"velto02f Elimina", "ordine", kA, kCustomerLine, true,
       [] {
         Modulo1.eansel = kA;
         velto02f* s = openScreen<velto02f>();
         click(s->Command12);
       },
       7},
      {"velto02b scan, then Enter in the quantity", "ordine", kB, kSevenLine, false,
       [] {
         velto02b* s = openScreen<velto02b>();
         typeEnter(s->eanw, kB);
         typeEnter(s->quanw, "5");
       },
       db::Value()},
      {"velto02b Conferma", "ordine", kB, kSevenLine, false,
       [] {
         velto02b* s = openScreen<velto02b>();
         typeEnter(s->eanw, kB);
         s->quanw->setText("5");
         click(s->Command5);
       },
       db::Value()},
      {"velto02b opened on the EAN from its list", "ordine", kB, kSevenLine, false,
       [] {
         Modulo1.eansel = kB;
         velto02b* s = openScreen<velto02b>();
         typeEnter(s->quanw, "5");
       },
       db::Value()},
      {"velto02b Elimina", "ordine", kB, kSevenLine, true,
       [] {
         velto02b* s = openScreen<velto02b>();
         typeEnter(s->eanw, kB);
         click(s->Command12);
       },
       db::Value()},
      {"velto02r scan onto another supplier's return", "resi", kD, kEightLine, false,
       [] {
         velto02r* s = openScreen<velto02r>();
         s->quanw->setText("5");
         typeEnter(s->eanw, kD);
       },
       7},
      // The goods receipt adds packs only to its own supplier's row: one taken
      // over holds this delivery's packs alone.
      {"velto05b onto another supplier's receipt under the same operator", "carico", kD, kEightLine, false,
       [] {
         Modulo1.numope = 2;
         velto05b* s = openScreen<velto05b>();
         typeEnter(s->eanw, kD);
         typeEnter(s->colliw, "5");
         typeEnter(s->quanw, "60");
       },
       7},
      // By the code of an article without EAN the row is found by article and operator.
      {"velto05b by article code onto another supplier's receipt under the same operator", "carico", kNoEan,
       kEightLine, false,
       [] {
         Modulo1.numope = 2;
         velto05b* s = openScreen<velto05b>();
         typeEnter(s->codcasaw, "105");
         typeEnter(s->colliw, "5");
         typeEnter(s->quanw, "60");
       },
       7},
  };
  for (const Writer& w : writers) {
    for (const bool yes : {false, true}) {
      SCOPED_TRACE(std::string(w.what) + (yes ? " / Yes" : " / No"));
      testing_support::unloadAllForms();
      Modulo1.eansel.clear();
      for (const char* t : {"ordine", "resi", "carico"}) d->execute(QString("DELETE FROM %1").arg(t));
      bothKinds();
      supplierRow("resi", kB, 3, 7, "SETTE SRL");
      supplierRow("resi", kD, 9, 8, "OTTO SRL");
      received(1, kB, 3, 7, "SETTE SRL");
      received(2, kD, 3, 8, "OTTO SRL");
      received(2, kNoEan, 3, 8, "OTTO SRL", 105);
      const QStringList before = snapshot(w.table, "1");
      const QStringList othersBefore = snapshot(w.table, "eanrig <> '" + w.ean + "'");
      drive.msg.clear();
      if (yes) drive.msg.answer(forms::vbYes);

      w.act();

      ASSERT_EQ(drive.msg.count(), 1u) << drive.msg.lastText().toStdString();
      EXPECT_EQ(drive.msg.lastText(), w.question.arg(w.deletes ? "eliminare" : "sostituire"));
      EXPECT_EQ(drive.msg.lastStyle(), 276);
      if (!yes) {
        EXPECT_EQ(snapshot(w.table, "1"), before);
        continue;
      }
      EXPECT_EQ(snapshot(w.table, "eanrig <> '" + w.ean + "'"), othersBefore);
      db::Recordset r = row(w.table, w.ean);
      if (w.deletes) {
        EXPECT_TRUE(r.eof());
        continue;
      }
      ASSERT_FALSE(r.eof());
      EXPECT_EQ(r["colli"].toDouble(), w.colli);
      EXPECT_EQ(r["codfor"].isNull(), w.owner.isNull());
      if (!w.owner.isNull()) {
        EXPECT_EQ(r["codfor"].toLongLong(), w.owner.toLongLong());
      }
    }
  }
}

TEST_F(SharedLists, AWriterOnItsOwnRowAsksNothing) {
  bothKinds();
  velto02f* f = openScreen<velto02f>();
  f->quanw->setText("9");
  typeEnter(f->eanw, kB);
  velto02b* b = openScreen<velto02b>();
  typeEnter(b->eanw, kA);
  typeEnter(b->quanw, "7");
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  EXPECT_EQ(row("ordine", kB)["colli"].toDouble(), 9);
  EXPECT_EQ(row("ordine", kA)["colli"].toDouble(), 7);
  EXPECT_TRUE(row("ordine", kA)["codfor"].isNull());
}

// What an entry screen shows once it looked an article up: the code box,
// and the packs it says are already listed (the customer's entry shows them
// in its quantity box).
using Shown = std::pair<QString, QString>;
template <class S>
Shown shown(S* s) {
  return {s->eanw->text(), s->qinvw->text()};
}
Shown shown(velto02b* s) { return {s->eanw->text(), s->quanw->text()}; }
template <class S>
Shown byArticle(const char* code) {
  S* s = openScreen<S>();
  typeEnter(s->codcasaw, code);
  return shown(s);
}
template <class S>
Shown openedOn(const QString& ean) {
  Modulo1.eansel = ean;
  return shown(openScreen<S>());
}
template <class S>
Shown downFrom(const QString& typed) {
  S* s = openScreen<S>();
  s->eanw->setText(typed);
  QTest::keyClick(s->eanw, Qt::Key_Down);
  return shown(s);
}

// Looked up by article code, opened on a code or reached by the down arrow,
// another owner's line is never shown as already on this list.
TEST_F(SharedLists, NoEntryShowsAnotherOwnersLineAsItsOwn) {
  const struct {
    const char* what;
    std::function<Shown()> look;
    Shown expected;
  } cases[] = {
      {"velto02b, the article of supplier 7's line", [] { return byArticle<velto02b>("102"); }, {kB, "1"}},
      {"velto02b, the article of its own line", [] { return byArticle<velto02b>("101"); }, {kA, "2"}},
      {"velto02f opened on the customer's line", [] { return openedOn<velto02f>(kA); }, {kA, ""}},
      {"velto02f, the article of supplier 8's line", [] { return byArticle<velto02f>("104"); }, {kD, ""}},
      {"velto02f opened on its own line", [] { return openedOn<velto02f>(kB); }, {kB, "4"}},
      {"velto02f, the down arrow passes over the customer's lines", [] { return downFrom<velto02f>("8"); },
       {kB, "4"}},
      {"velto02r opened on supplier 8's return", [] { return openedOn<velto02r>(kD); }, {kD, ""}},
      {"velto02r, the down arrow past its last line stays there", [] { return downFrom<velto02r>(kB); },
       {kB, "3"}},
      // Supplier 8's receipt of article 101 went in under another code: the
      // code box shows the article's own.
      {"velto05b, the article of supplier 8's receipt under the same operator",
       [] { return byArticle<velto05b>("101"); }, {kA, ""}},
      {"velto05b, the article of its own receipt", [] { return byArticle<velto05b>("103"); }, {kC, "24"}},
  };
  bothKinds();
  supplierRow("resi", kB, 3, 7, "SETTE SRL");
  supplierRow("resi", kD, 9, 8, "OTTO SRL");
  received(1, kD, 6, 8, "OTTO SRL");
  received(1, kC, 2, 7, "SETTE SRL", 103);
  Modulo1.numope = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::unloadAllForms();
    Modulo1.eansel.clear();
    Modulo1.artsel = 0;
    EXPECT_EQ(c.look(), c.expected);
  }
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
}

// ---- the question and another terminal -----------------------------------------------

TEST_F(SharedLists, TheQuestionIsAskedWithNoWriteTransactionOpen) {
  customerRow(kA, 2);
  OtherTerminal other;
  int otherWrote = -1;
  forms::setMsgBoxResponder([&](const forms::MsgBoxCall& call) {
    (void)call;
    // No busy timeout: a write lock held by this terminal would refuse at once.
    otherWrote = other.exec("UPDATE listi01 SET desart = desart WHERE codart = 101");
    return int(forms::vbNo);
  });
  velto02f* s = openScreen<velto02f>();
  typeEnter(s->eanw, kA);
  forms::setMsgBoxResponder([](const forms::MsgBoxCall&) { return 0; });
  EXPECT_EQ(otherWrote, SQLITE_OK);
}

TEST_F(SharedLists, ARowThatChangesOwnerWhileTheQuestionIsShownIsAskedAboutAgain) {
  customerRow(kA, 2);
  OtherTerminal other;
  std::vector<QString> asked;
  forms::setMsgBoxResponder([&](const forms::MsgBoxCall& call) {
    asked.push_back(call.text);
    if (asked.size() == 1) {
      // Meanwhile supplier 8's terminal takes the line over.
      EXPECT_EQ(other.exec("UPDATE ordine SET codfor = 8, desfor = 'OTTO SRL', colli = 6 WHERE eanrig = '" + kA +
                           "'"),
                SQLITE_OK);
      return int(forms::vbYes);
    }
    return int(forms::vbNo);
  });
  velto02f* s = openScreen<velto02f>();
  s->quanw->setText("5");
  typeEnter(s->eanw, kA);
  forms::setMsgBoxResponder([](const forms::MsgBoxCall&) { return 0; });
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], kCustomerLine.arg("sostituire"));
  EXPECT_EQ(asked[1], kEightLine.arg("sostituire"));
  // No to the new owner: its line stays as it wrote it.
  db::Recordset r = row("ordine", kA);
  EXPECT_EQ(r["codfor"].toLongLong(), 8);
  EXPECT_EQ(r["colli"].toDouble(), 6);
  EXPECT_EQ(count("ordine"), 1);
}

TEST_F(SharedLists, ARowOfTheOtherOwnerWrittenBetweenTheLookAndTheWriteIsAskedAbout) {
  OtherTerminal other;
  // The list has no row of the EAN when the writer looks; the customer's
  // terminal writes one before the write transaction begins.
  screens::beforeOwnedWrite = [&] {
    screens::beforeOwnedWrite = nullptr;
    EXPECT_EQ(other.exec("INSERT INTO ordine (codcasa, eanrig, descrizione, colli, desfor) VALUES (101, '" + kA +
                         "', 'DEL CLIENTE', 2, '.')"),
              SQLITE_OK);
  };
  velto02f* s = openScreen<velto02f>();
  s->quanw->setText("5");
  typeEnter(s->eanw, kA);
  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(drive.msg.lastText(), kCustomerLine.arg("sostituire"));
  // No: the customer's line is as its terminal wrote it, and alone.
  EXPECT_EQ(snapshot("ordine", "1"),
            QStringList{"101|" + kA + "|DEL CLIENTE|<null>|<null>|2|<null>|<null>|<null>|.|<null>|<null>|<null>|"
                                       "<null>|<null>"});
}

// ---- the postings --------------------------------------------------------------------

struct Posting {
  const char* what;
  std::function<void()> run;
  QString mine;         // the rows the posting takes
  QString lines;        // where its lines go
  QString leftMessage;  // what it says of the rows it left
};

TEST_F(SharedLists, EachPostingTakesOnlyItsOwnRowsAndSaysHowManyItLeft) {
  const std::vector<Posting> postings = {
      {"cnfddt", [] { click(forms::show<cnfddt>()->Command1); }, "codfor IS NULL", "bolmo",
       QString::fromUtf8(
           "Attenzione !!  2 righe di ordini a fornitori non sono state registrate e sono rimaste nella lista.")},
      {"cnfordf", [] { click(forms::show<cnfordf>()->Command1); }, "codfor IS 7", "ordini",
       QString::fromUtf8("Attenzione !!  3 righe del cliente o di altri fornitori non sono state registrate e sono "
                         "rimaste nella lista.")},
  };
  for (const Posting& p : postings) {
    SCOPED_TRACE(p.what);
    testing_support::unloadAllForms();
    d->execute("DELETE FROM ordine");
    bothKinds();
    const int own = count("ordine", p.mine);
    const QStringList othersBefore = snapshot("ordine", "NOT (" + p.mine + ")");
    drive.msg.clear();

    p.run();

    EXPECT_EQ(count(p.lines), own);
    EXPECT_EQ(count("ordine", p.mine), 0);
    EXPECT_EQ(snapshot("ordine", "1"), othersBefore);
    EXPECT_EQ(drive.msg.lastText(), p.leftMessage);
    d->execute("DELETE FROM " + p.lines);
  }
}

// Opened on a list with none of its own rows, or run once another terminal
// emptied them: nothing is posted, and the posting says whose rows are left.
TEST_F(SharedLists, AListWithNothingOfItsOwnPostsNothingAndSaysSo) {
  const QString kSupplierRows = QString::fromUtf8(
      "Attenzione !!  Nella lista non ci sono articoli da registrare, solo 2 righe di ordini a fornitori: nulla è "
      "stato registrato.");
  const QString kCustomerOrOthers = QString::fromUtf8(
      "Attenzione !!  Nella lista non ci sono articoli da registrare, solo 3 righe del cliente o di altri "
      "fornitori: nulla è stato registrato.");
  const QString kOtherSuppliers = QString::fromUtf8(
      "Attenzione !!  Nella lista non ci sono articoli da registrare, solo 1 riga di altri fornitori: nulla è stato "
      "registrato.");
  const struct {
    const char* what;
    QString table, mine, header;  // the list, the posting's own rows, the document it would write
    std::function<forms::CommandButton*()> open;  // the posting's run button
    bool emptiedMeanwhile;  // its rows go after it opened, not before
    QString message;
  } cases[] = {
      {"cnfddt", "ordine", "codfor IS NULL", "bolte", [] { return forms::show<cnfddt>()->Command1; }, false,
       kSupplierRows},
      {"cnfordf", "ordine", "codfor IS 7", "testao", [] { return forms::show<cnfordf>()->Command1; }, false,
       kCustomerOrOthers},
      {"cnfordf", "ordine", "codfor IS 7", "testao", [] { return forms::show<cnfordf>()->Command1; }, true,
       kCustomerOrOthers},
      {"cnfordr", "resi", "codfor IS 7", "reste", [] { return forms::show<cnfordr>()->Command1; }, false,
       kOtherSuppliers},
      {"cnfordr", "resi", "codfor IS 7", "reste", [] { return forms::show<cnfordr>()->Command1; }, true,
       kOtherSuppliers},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (c.emptiedMeanwhile ? " / emptied meanwhile" : " / on opening"));
    testing_support::unloadAllForms();
    for (const char* t : {"ordine", "resi"}) d->execute(QString("DELETE FROM %1").arg(t));
    bothKinds();
    supplierRow("resi", kB, 3, 7, "SETTE SRL");
    supplierRow("resi", kD, 9, 8, "OTTO SRL");
    const QString emptyOwn = "DELETE FROM " + c.table + " WHERE " + c.mine;
    if (!c.emptiedMeanwhile) d->execute(emptyOwn);
    const QStringList others = snapshot(c.table, "NOT (" + c.mine + ")");
    drive.msg.clear();

    forms::CommandButton* run = c.open();
    if (c.emptiedMeanwhile) d->execute(emptyOwn);
    click(run);

    ASSERT_GE(drive.msg.count(), 1u);
    EXPECT_EQ(drive.msg.calls().front().text, c.message);
    EXPECT_EQ(count(c.header), 0);
    EXPECT_EQ(snapshot(c.table, "1"), others);
  }
}

TEST_F(SharedLists, GoodsReceiptAndReturnPostTheChosenSuppliersRowsOnly) {
  struct Case {
    const char* what;
    QString table, lines, header;
    std::function<void()> run;
  } cases[] = {
      {"cnfordc", "carico", "ordinif", "testaof", [] { click(forms::show<cnfordc>()->Command1); }},
      {"cnfordr", "resi", "resmo", "reste", [] { click(forms::show<cnfordr>()->Command1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::unloadAllForms();
    drive.msg.clear();
    // Two terminals: supplier 8's goods went in first, then supplier 7's.
    if (c.table == "carico") {
      received(2, kD, 3, 8, "OTTO SRL");
      received(1, kA, 2, 7, "SETTE SRL");
    } else {
      supplierRow("resi", kD, 3, 8, "OTTO SRL");
      supplierRow("resi", kA, 2, 7, "SETTE SRL");
    }
    const QStringList eight = snapshot(c.table, "codfor = 8");

    c.run();

    EXPECT_EQ(drive.msg.lastText(),
              QString::fromUtf8("Attenzione !!  1 riga di altri fornitori non è stata registrata ed è rimasta nella "
                                "lista."));
    db::Recordset lines = d->query("SELECT eanrig FROM " + c.lines);
    ASSERT_EQ(lines.rows().size(), 1u);
    EXPECT_EQ(lines.field(0).toString(), kA);
    EXPECT_EQ(count(c.header), 1);
    EXPECT_EQ(snapshot(c.table, "1"), eight);
  }
  EXPECT_EQ(d->scalar("SELECT codfor FROM testaof").toLongLong(), 7);
  EXPECT_EQ(d->scalar("SELECT cliente FROM reste").toLongLong(), 7);
}

// ---- the deletions and the lists -----------------------------------------------------

TEST_F(SharedLists, EachMenusDeletionEmptiesOnlyItsOwnersRows) {
  struct Case {
    const char* what;
    QString table, mine;
    std::function<void()> press;
  } cases[] = {
      {"velto01f Cancello Ordine", "ordine", "codfor IS 7", [] { click(forms::show<velto01f>()->Command3); }},
      {"MainDoc Cancello Ordine", "ordine", "codfor IS NULL", [] { click(forms::show<MainDoc>()->Command3); }},
      {"velto01r Cancello Resi", "resi", "codfor IS 7", [] { click(forms::show<velto01r>()->Command3); }},
      {"velto01b", "carico", "codfor IS 7", [] { click(forms::show<velto01b>()->Command3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::unloadAllForms();
    for (const char* t : {"ordine", "resi", "carico"}) d->execute(QString("DELETE FROM %1").arg(t));
    bothKinds();
    supplierRow("resi", kB, 3, 7, "SETTE SRL");
    supplierRow("resi", kD, 9, 8, "OTTO SRL");
    received(1, kB, 3, 7, "SETTE SRL");
    received(2, kD, 3, 8, "OTTO SRL");
    ASSERT_GT(count(c.table, c.mine), 0);
    const QStringList others = snapshot(c.table, "NOT (" + c.mine + ")");
    drive.msg.answer(forms::vbYes);
    c.press();
    EXPECT_EQ(count(c.table, c.mine), 0);
    EXPECT_EQ(snapshot(c.table, "1"), others);
  }
}

// Another terminal takes a line over right after the menu read the rows it
// deletes: what that terminal wrote stays.
TEST_F(SharedLists, AMenusDeletionLosesNoLineAnotherTerminalTookOver) {
  struct Case {
    const char* what;
    std::function<forms::DataControl*()> open;
    forms::CommandButton* (*button)();
    QString ean, takeOver;  // the line taken over, and how
  } cases[] = {
      {"velto01f: the customer takes supplier 7's line",
       [] { return forms::show<velto01f>()->ordine; }, [] { return forms::loaded<velto01f>()->Command3; }, kB,
       "UPDATE ordine SET codfor = NULL, desfor = '.', colli = 9 WHERE eanrig = '" + kB + "'"},
      {"MainDoc: supplier 8 takes the customer's line",
       [] { return forms::show<MainDoc>()->ordine; }, [] { return forms::loaded<MainDoc>()->Command3; }, kA,
       "UPDATE ordine SET codfor = 8, desfor = 'OTTO SRL', colli = 9 WHERE eanrig = '" + kA + "'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::unloadAllForms();
    d->execute("DELETE FROM ordine");
    bothKinds();
    OtherTerminal other;
    int rc = -1;
    forms::DataControl* control = c.open();
    QObject::connect(control, &forms::DataControl::refreshed, control, [&] {
      if (rc == -1) rc = other.exec(c.takeOver);
    });
    drive.msg.answer(forms::vbYes);
    click(c.button());
    ASSERT_NE(rc, -1);
    // Written by the other terminal, its line is there; refused, it was the
    // menu's own and went with the others.
    EXPECT_EQ(count("ordine", "eanrig = '" + c.ean + "' AND colli = 9"), rc == SQLITE_OK ? 1 : 0);
  }
}

TEST_F(SharedLists, EachListShowsItsOwnersRowsAndTheirTotal) {
  bothKinds();
  supplierRow("resi", kB, 3, 7, "SETTE SRL");
  supplierRow("resi", kD, 9, 8, "OTTO SRL");
  velto03b* b = openScreen<velto03b>();
  EXPECT_EQ(gridColumn(b->ord, 1), (QStringList{kA, kC}));
  EXPECT_EQ(b->totqw->text(), "3");
  velto03f* f = openScreen<velto03f>();
  EXPECT_EQ(gridColumn(f->ord, 1), QStringList{kB});
  EXPECT_EQ(f->totqw->text(), "4");
  // The search and the sort keep to them as well.
  typeEnter(f->ricw, "A");
  EXPECT_EQ(gridColumn(f->ord, 1), QStringList{kB});
  f->sort2();
  EXPECT_EQ(gridColumn(f->ord, 1), QStringList{kB});
  velto03r* r = openScreen<velto03r>();
  EXPECT_EQ(gridColumn(r->ord, 1), QStringList{kB});
  EXPECT_EQ(r->totqw->text(), "3");

  // The entry screens' totals count the same rows.
  EXPECT_EQ(openScreen<velto02b>()->totqw->text(), "3");
  EXPECT_EQ(openScreen<velto02f>()->totqw->text(), "4");
}

// Two terminals receive two suppliers' goods under the same operator number.
TEST_F(SharedLists, TheGoodsReceiptEntryAndListKeepToTheChosenSuppliersRows) {
  received(1, kB, 3, 7, "SETTE SRL");
  received(1, kD, 6, 8, "OTTO SRL");
  Modulo1.numope = 1;

  velto06b* l = openScreen<velto06b>();
  EXPECT_EQ(gridColumn(l->ord, 1), QStringList{kB});
  EXPECT_EQ(l->totqw->text(), "3");
  // The browse by EAN as it is typed, and the down arrow, the same.
  typeEnter(l->eanw, "8");
  EXPECT_EQ(gridColumn(l->ord, 1), QStringList{kB});
  QTest::keyClick(l->eanw, Qt::Key_Down);
  EXPECT_EQ(l->ord->rows(), 2);  // the header and supplier 7's row
  l->unload();

  velto05b* e = openScreen<velto05b>();
  EXPECT_EQ(e->totqw->text(), "3");
  typeEnter(e->eanw, kD);
  EXPECT_EQ(e->qinvw->text(), "");
  // The down arrow passes over supplier 8's row.
  typeEnter(e->eanw, kA);
  QTest::keyClick(e->eanw, Qt::Key_Down);
  EXPECT_NE(e->eanw->text(), kD);
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();

  // "Elimina" on supplier 8's row asks whose it is; No keeps it.
  const QStringList eight = snapshot("carico", "codfor = 8");
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    drive.msg.clear();
    e = openScreen<velto05b>();
    typeEnter(e->eanw, kD);
    drive.msg.answer(forms::vbYes);
    drive.msg.answer(yes ? forms::vbYes : forms::vbNo);
    click(e->Command12);
    ASSERT_EQ(drive.msg.count(), 2u);
    EXPECT_EQ(drive.msg.lastText(), kEightLine.arg("eliminare"));
    EXPECT_EQ(snapshot("carico", "codfor = 8"), yes ? QStringList{} : eight);
    EXPECT_EQ(count("carico", "codfor = 7"), 1);
    testing_support::unloadAllForms();
  }
}

}  // namespace
