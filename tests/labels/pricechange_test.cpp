#include <QApplication>
#include <QDate>
#include <QTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/numfmt.h"
#include "data/formatter.h"
#include "data/modulo1.h"
#include "labels/pricing.h"
#include "labels/velto07.h"
#include "labels/velto08.h"
#include "labels/velto08b.h"
#include "labels_fixture.h"

namespace {

using testing_support::click;
using testing_support::TestDrive;
using testing_support::typeEnter;

const QString kNoArticle = "ATTENZIONE !!!! Articolo inesistente ...";
const QString kMissing = "???? Articolo non esiste ...";
const QString kPriceRange =
    "ATTENZIONE!!! Il nuovo prezzo di vendita deve essere maggiore di 0 e minore di 100.000,00 ...";
const QString kMarkupAbove1000 = "ATTENZIONE!!! La ricarica non può essere maggiore del 1000 % ...";
const QString kBadExpiry = "La data di scadenza non contiene dati validi !!!";
const QString kMarginBelow = "ATTENZIONE!!! Il margine deve essere maggiore del -1000 % ...";
const QString kMarginNotPrice = "ATTENZIONE!!! Il margine scritto non è quello del nuovo prezzo di vendita ...";
const QString kNoPrice = "ATTENZIONE ! Inserire il prezzo di vendita";
const QString kBadCost = "Il costo base non contiene dati validi !!!";
const QString kBadPrice = "Il prezzo al pubblico non contiene dati validi !!!";
const QString kMarginZero = "ATTENZIONE ! Margine = 0 ";
const QString kA1 = "8000000000011", kA2 = "8000000000028", kA3 = "8000000000035";
const QString kB1 = "8000000000042";
const QString kC8 = "80012344";  // an EAN-8

// What the commit may touch, as the back office reads it.
struct Article {
  db::Value przpupre, przpub, dultora, marg, ricart, datasca, qgia;
};
struct EanPrice {
  db::Value flagean, sta_eti, prezzo, pezzix, prezzox;
};

class PriceChange : public labels_test::LabelTest {
 protected:
  velto08b* open() { return testing_support::openScreen<velto08b>(); }

  // Article 1 with three EANs, the second carrying its own price for six
  // pieces, the third its own price without pieces; cost 1,80 with no VAT
  // added (rate 60), sold at 2,00, markup 20, 7 in stock, expiring 30/06/2026.
  void pasta() {
    article(1, "PASTA", {kA1, kA2, kA3}, 1.80, "60", 2.0);
    data()->execute("UPDATE listi01 SET ricart = 20, qgia = 7, datasca = '2026-06-30', marg = 5 WHERE codart = 1");
    data()->execute("UPDATE codean SET aggi = 'A', prezzo = 1.9, pezzix = 6, prezzox = 11.4 WHERE eanare = ?", {kA2});
    data()->execute("UPDATE codean SET aggi = 'A', prezzo = 1.9 WHERE eanare = ?", {kA3});
    data()->execute("UPDATE codean SET prezzo = 1.95 WHERE eanare = ?", {kA1});
    for (const QString& e : {kA1, kA2, kA3}) drive.order()->insert("codean", {{"eanare", e}, {"codare", 1}});
  }
  void riso() {
    article(2, "RISO", {kB1}, 3.0, "60", 5.0);
    data()->execute("UPDATE listi01 SET ricart = 50 WHERE codart = 2");
    drive.order()->insert("codean", {{"eanare", kB1}, {"codare", 2}});
  }
  void roundToFive(bool on) { data()->insert("utenti", {{"codutente", 1}, {"arropv", on ? "S" : "N"}}); }

  Article stored(qlonglong code) {
    const db::Recordset r = data()->query(
        "SELECT przpupre, przpub, dultora, marg, ricart, datasca, qgia FROM listi01 WHERE codart = ?", {code});
    return {r["przpupre"], r["przpub"], r["dultora"], r["marg"], r["ricart"], r["datasca"], r["qgia"]};
  }
  EanPrice eanPrice(const QString& e) {
    const db::Recordset r =
        data()->query("SELECT flagean, sta_eti, prezzo, pezzix, prezzox FROM codean WHERE eanare = ?", {e});
    return {r["flagean"], r["sta_eti"], r["prezzo"], r["pezzix"], r["prezzox"]};
  }
  // Both tables whole: what a refused or failed commit must leave as it was.
  std::vector<std::vector<db::Value>> everything() {
    std::vector<std::vector<db::Value>> rows = data()->query("SELECT * FROM listi01 ORDER BY codart").rows();
    const std::vector<std::vector<db::Value>> eans = data()->query("SELECT * FROM codean ORDER BY rowid").rows();
    rows.insert(rows.end(), eans.begin(), eans.end());
    return rows;
  }

  // A scan into the EAN box, over whatever it shows.
  static void scan(velto08b* s, const QString& code) {
    erase(s->eanw);
    click(s->eanw);
    QTest::keyClicks(s->eanw, code);
    QTest::keyClick(s->eanw, Qt::Key_Return);
  }
  // A tap in a box (which may empty it) and typing on the keyboard.
  static void tapAndType(forms::TextBox* box, const QString& text) {
    click(box);
    QTest::keyClicks(box, text);
  }
  static void erase(forms::TextBox* box) {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
  }
  // Keys of the on-screen keypad by caption.
  static void keys(velto08b* s, const QString& captions) {
    for (const QChar c : captions) {
      for (auto* b : s->tastiera->findChildren<forms::CommandButton*>())
        if (b->text() == QString(c)) click(b);
    }
  }

  // A price tapped on the keypad, then "INVIO".
  static void invio(velto08b* s, const QString& price) {
    click(s->nuovopvw);
    keys(s, price);
    click(s->Command16);
  }
  // PASTA PENNE scanned, alone in the tables: cost 1,08, price 1,39 (1,29
  // before 2 January), margin 22,3 and markup 28,51; its second EAN carries
  // its own price for six pieces.
  velto08b* penne(bool roundFive) {
    emptyTables();
    article(2, "PASTA PENNE", {kB1, kA1}, 1.08, "60", 1.39);
    data()->execute("UPDATE listi01 SET ricart = 28.51, marg = 22.3, przpupre = 1.29, dultora = '2026-01-02' "
                    "WHERE codart = 2");
    data()->execute("UPDATE codean SET aggi = 'A', prezzo = 1.39, pezzix = 6, prezzox = 8.34 WHERE eanare = ?", {kA1});
    drive.order()->insert("codean", {{"eanare", kB1}, {"codare", 2}});
    roundToFive(roundFive);
    velto08b* s = open();
    scan(s, kB1);
    return s;
  }
  // No article, EAN or user setting left: the next case starts afresh.
  void emptyTables() {
    for (const char* t : {"listi01", "codean", "utenti"}) data()->execute(QString("DELETE FROM %1").arg(t));
    drive.order()->execute("DELETE FROM codean");
  }

  static QString today() { return QDate::currentDate().toString(Qt::ISODate); }

  // How a commit path ends: stored (price, margin, markup), refused with a
  // message on a box, or, for Enter, the price box silently emptied.
  enum Path { Invio, Conferma, Enter };
  struct End {
    double przpub = 0, marg = 0, ricart = 0;
    QString message = {};
    const char* box = nullptr;
  };
  static End stores(double p, double m, double r) { return End{p, m, r}; }
  static End refused(const QString& message, const char* box) { return End{0, 0, 0, message, box}; }
  static End emptied() { return End{0, 0, 0, {}, "nuovopvw"}; }
  static std::string pathName(int path) {
    static const char* const names[] = {"INVIO", "Conferma", "Enter"};
    return names[path];
  }
  static void press(velto08b* s, int path) {
    if (path == Invio) click(s->Command16);
    else if (path == Conferma) click(s->Command5);
    else QTest::keyClick(s->nuovopvw, Qt::Key_Return);
  }
  using Rows = std::vector<std::vector<db::Value>>;
  // Every row of both tables but those of article `code`.
  Rows others(qlonglong code) {
    Rows rows = data()->query("SELECT * FROM listi01 WHERE codart <> ? ORDER BY codart", {code}).rows();
    const Rows eans = data()->query("SELECT * FROM codean WHERE codare <> ? ORDER BY rowid", {code}).rows();
    rows.insert(rows.end(), eans.begin(), eans.end());
    return rows;
  }
  Rows eansOf(qlonglong code) {
    return data()
        ->query("SELECT eanare, aggi, prezzo, pezzix, prezzox, flagean, sta_eti FROM codean WHERE codare = ? "
                "ORDER BY rowid",
                {code})
        .rows();
  }
  // Presses `path` and checks it ends as `ends` says. Stored: article `code`'s
  // row whole (the old price kept, today's date, stock and expiry as they
  // were), every EAN of it marked, those with their own price repriced for
  // their pieces, and no other row touched. Refused: both tables whole, and,
  // unless the refusal emptied what it refused, so after every path that
  // refuses it is tried again.
  void expectEnd(velto08b* s, int path, const std::array<End, 3>& ends, qlonglong code, bool again = true) {
    const End& e = ends[path];
    const Rows before = everything(), othersBefore = others(code), eansBefore = eansOf(code);
    const Article was = stored(code);
    drive.msg.clear();
    press(s, path);
    if (e.przpub != 0) {
      EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
      const Article a = stored(code);
      EXPECT_EQ(a.przpupre, was.przpub);
      EXPECT_EQ(a.przpub.toDouble(), e.przpub);
      EXPECT_EQ(a.dultora.toString(), today());
      EXPECT_EQ(a.marg.toDouble(), e.marg);
      EXPECT_EQ(a.ricart.toDouble(), e.ricart);
      EXPECT_EQ(a.datasca, was.datasca);
      EXPECT_EQ(a.qgia, was.qgia);
      const Rows eans = eansOf(code);
      ASSERT_EQ(eans.size(), eansBefore.size());
      for (size_t i = 0; i < eans.size(); ++i) {
        const auto& r = eans[i];
        SCOPED_TRACE(r[0].toString().toStdString());
        EXPECT_EQ(r[5].toString(), "S");
        EXPECT_EQ(r[6].toString(), "S");
        if (r[1].toString() == "A") {
          const double pieces = eansBefore[i][3].isNull() ? 1 : eansBefore[i][3].toDouble();
          EXPECT_EQ(r[2].toDouble(), e.przpub);
          EXPECT_EQ(r[3].toDouble(), pieces);
          EXPECT_DOUBLE_EQ(r[4].toDouble(), num::roundEven(e.przpub * pieces, 2));
        } else {
          EXPECT_EQ(r[2], eansBefore[i][2]);
        }
      }
      EXPECT_EQ(others(code), othersBefore);
      return;
    }
    if (e.message.isEmpty()) EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
    else EXPECT_EQ(drive.msg.lastText(), e.message);
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget()->objectName(), e.box);
    EXPECT_EQ(everything(), before);
    if (!again) return;
    for (int next : {Invio, Conferma, Enter}) {
      if (ends[next].przpub != 0) continue;
      SCOPED_TRACE("then " + pathName(next));
      press(s, next);
      EXPECT_EQ(everything(), before);
    }
  }
};

// ---- opening --------------------------------------------------------------------

TEST_F(PriceChange, TheLabelMenuOpensItEmpty) {
  pasta();
  auto* menu = testing_support::openScreen<velto07>();
  ASSERT_TRUE(menu);
  click(menu->Command2);
  velto08b* s = forms::loaded<velto08b>();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->windowTitle(), "Modifica Prezzo Vendta");
  for (auto* b : {s->eanw, s->descrw, s->nuovopvw, s->Prezzow, s->codcasaw}) EXPECT_EQ(b->text(), "");
  EXPECT_FALSE(s->tastiera->isVisible());
  EXPECT_FALSE(s->Command13[1]->isVisible());
  EXPECT_EQ(Modulo1.listino.str(), "01");
  EXPECT_EQ(drive.msg.count(), 0u);
}

TEST_F(PriceChange, WithoutTheOrderDatabaseItSaysSoAndStaysEmpty) {
  pasta();
  Modulo1.dbord.clear();
  Modulo1.eansel = kA1;
  velto08b* s = forms::show<velto08b>();
  ASSERT_TRUE(s);
  EXPECT_EQ(drive.msg.lastText(), "ATTENZIONE !!!. Non è stato selezionato l'archivio dati");
  EXPECT_EQ(drive.msg.lastStyle(), forms::vbInformation);
  EXPECT_EQ(s->descrw->text(), "");
}

TEST_F(PriceChange, ADoubleClickOnTheMarkingScreensPriceOpensItOnThatArticle) {
  pasta();
  Modulo1.eansel = kA1;
  velto08* marking = testing_support::openScreen<velto08>();
  ASSERT_EQ(marking->Prezzow->text(), "2,00");
  QTest::mouseDClick(marking->Prezzow, Qt::LeftButton);
  velto08b* s = forms::loaded<velto08b>();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->eanw->text(), kA1);
  EXPECT_EQ(s->descrw->text(), "PASTA");
  EXPECT_EQ(s->Prezzow->text(), "2,00");
  EXPECT_EQ(s->nuovopvw->text(), "2,00");
}

// ---- lookups ----------------------------------------------------------------------

TEST_F(PriceChange, AScanShowsTheArticleWithItsStoredPrice) {
  pasta();
  velto08b* s = open();
  scan(s, kA1);
  EXPECT_EQ(s->descrw->text(), "PASTA");
  EXPECT_EQ(s->codicedpiuw->text(), "1");
  EXPECT_EQ(s->codcasaw->text(), "1");
  EXPECT_EQ(s->costow->text(), "1,80");
  EXPECT_EQ(s->Prezzow->text(), "2,00");
  EXPECT_EQ(s->nuovopvw->text(), "2,00");
  EXPECT_EQ(s->offew->text(), "0");
  EXPECT_EQ(s->margw->text(), "10,00");
  EXPECT_EQ(s->ricaw->text(), "20,00");
  EXPECT_EQ(s->giacew->text(), "7,00");
  EXPECT_EQ(s->datascaw->text(), "30/06/2026");
  EXPECT_EQ(QApplication::focusWidget(), s->ricaw);
  EXPECT_EQ(drive.msg.count(), 0u);
}

TEST_F(PriceChange, ARunningPromotionShowsItsPriceAndItsCostWithVat) {
  article(3, "BISCOTTI", {kB1}, 1.00, "10", 1.49);
  drive.order()->insert("codean", {{"eanare", kB1}, {"codare", 3}});
  const QDate d = QDate::currentDate();
  data()->execute("UPDATE listi01 SET ricart = 30, przsal = 0.99, cosoff = 0.60, data1 = ?, data2 = ? WHERE codart = 3",
                  {d.addDays(-1).toString(Qt::ISODate), d.addDays(1).toString(Qt::ISODate)});
  velto08b* s = open();
  scan(s, kB1);
  EXPECT_EQ(s->offew->text(), "0,99");
  EXPECT_EQ(s->costow->text(), "0,66");
  EXPECT_EQ(s->Prezzow->text(), "1,49");
  // The margin of a promotion is taken on the promotion price.
  EXPECT_EQ(s->margw->text(), "83,84");
  // Where VAT adds nothing the promotion's own cost is not shown, and a price
  // is judged on the cost that is.
  article(5, "ZUCCHERO", {kA1}, 1.00, "60", 1.49);
  drive.order()->insert("codean", {{"eanare", kA1}, {"codare", 5}});
  data()->execute("UPDATE listi01 SET ricart = 49, przsal = 0.99, cosoff = 0.60, data1 = ?, data2 = ? WHERE codart = 5",
                  {d.addDays(-1).toString(Qt::ISODate), d.addDays(1).toString(Qt::ISODate)});
  scan(s, kA1);
  EXPECT_EQ(s->offew->text(), "0,99");
  EXPECT_EQ(s->costow->text(), "1,00");
  tapAndType(s->nuovopvw, "1,60");
  QTest::keyClick(s->nuovopvw, Qt::Key_Return);
  EXPECT_EQ(stored(5).marg.toDouble(), 37.5);
}

TEST_F(PriceChange, WithoutAStoredMarkupTheStoredPriceGivesIt) {
  article(7, "CAFFE", {kB1}, 1.00, "10", 1.49);
  data()->execute("UPDATE listi01 SET ricart = 0 WHERE codart = 7");
  drive.order()->insert("codean", {{"eanare", kB1}, {"codare", 7}});
  velto08b* s = open();
  scan(s, kB1);
  // The markup of 1,49 on the cost with VAT 1,10.
  EXPECT_EQ(s->ricaw->text(), "35,45");
  EXPECT_EQ(s->costow->text(), "1,10");
  EXPECT_EQ(s->nuovopvw->text(), "1,49");
  EXPECT_EQ(s->margw->text(), "26,17");
  ASSERT_GE(drive.msg.count(), 1u);
  EXPECT_EQ(drive.msg.calls()[0].text, "ATTENZIONE!!! La ricarica non può essere = 0 ...");
}

TEST_F(PriceChange, AStoreCodeUnknownToTheOrderDatabaseFindsTheArticleBySevenCharacters) {
  article(4, "MORTADELLA", {"2123456000000"}, 8.0, "60", 12.0);
  velto08b* s = open();
  scan(s, "2123456012345");
  EXPECT_EQ(s->eanw->text(), "2123456000000");
  EXPECT_EQ(s->codicedpiuw->text(), "4");
  EXPECT_EQ(s->descrw->text(), "MORTADELLA");
}

TEST_F(PriceChange, AnEanOnlyTheDataDatabaseKnowsIsShownAllTheSame) {
  article(5, "ACQUA", {kB1}, 0.2, "60", 0.4);
  velto08b* s = open();
  scan(s, kB1);
  EXPECT_EQ(s->codicedpiuw->text(), "0");
  EXPECT_EQ(s->descrw->text(), "ACQUA");
  scan(s, "8009999999999");
  EXPECT_EQ(s->descrw->text(), kMissing);
  EXPECT_EQ(s->Prezzow->text(), "");  // nothing of the article before stays on the panel
}

// ---- the arithmetic on the screen ---------------------------------------------------

TEST_F(PriceChange, AMarkupProposesThePriceRoundedAsTheUserAsks) {
  struct Case {
    const char* arropv;
    const char *price, *margin;
  } cases[] = {{"S", "2,50", "28,00"}, {"N", "2,49", "27,71"}, {"s", "2,49", "27,71"}};
  pasta();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arropv);
    data()->execute("DELETE FROM utenti");
    data()->insert("utenti", {{"codutente", 1}, {"arropv", c.arropv}});
    velto08b* s = open();
    scan(s, kA1);
    tapAndType(s->ricaw, "38,33");
    EXPECT_EQ(s->nuovopvw->text(), c.price);
    EXPECT_EQ(s->margw->text(), c.margin);
    EXPECT_TRUE(s->tastiera->isVisible());
    click(s->Command1);
  }
  EXPECT_EQ(drive.msg.count(), 0u);
}

TEST_F(PriceChange, WithoutAUserRowThereIsNoRounding) {
  pasta();
  velto08b* s = open();
  scan(s, kA1);
  tapAndType(s->ricaw, "33");  // 2,394
  EXPECT_EQ(s->nuovopvw->text(), "2,39");
}

TEST_F(PriceChange, MarkupsThatGiveNoPriceAreRefused) {
  pasta();
  roundToFive(true);
  struct Case {
    const char* markup;
    const char* message;
  } cases[] = {{"1001", "ATTENZIONE!!! La ricarica non può essere maggiore del 1000 % ..."},
               {"-100", "ATTENZIONE!!! La ricarica non dà un prezzo di vendita ..."},
               {"-150", "ATTENZIONE!!! La ricarica non dà un prezzo di vendita ..."}};
  velto08b* s = open();
  for (const Case& c : cases) {
    scan(s, kA1);
    click(s->ricaw);
    const QString before = s->nuovopvw->text();
    drive.msg.clear();
    s->ricaw->setText(c.markup);  // as the keypad or a paste would
    EXPECT_EQ(drive.msg.lastText(), c.message) << c.markup;
    EXPECT_EQ(s->nuovopvw->text(), before) << c.markup;
  }
  // 1000,9 is taken: its whole part is 1000.
  drive.msg.clear();
  s->ricaw->setText("1000,9");
  EXPECT_EQ(drive.msg.count(), 0u);
  EXPECT_EQ(s->nuovopvw->text(), "19,80");  // 19,8162 to the cent, then 2 down to 0
}

TEST_F(PriceChange, AMarginGivesThePriceWhenNoneIsTyped) {
  article(6, "OLIO", {kB1}, 1.20, "60", 2.0);
  drive.order()->insert("codean", {{"eanare", kB1}, {"codare", 6}});
  velto08b* s = open();
  scan(s, kB1);
  const QString markup = s->ricaw->text();
  // With a price in its box the margin does nothing.
  typeEnter(s->margw, "20");
  EXPECT_EQ(s->nuovopvw->text(), "2,00");
  click(s->nuovopvw);
  typeEnter(s->margw, "0,5");  // its leading number is 0
  EXPECT_EQ(s->nuovopvw->text(), "");
  typeEnter(s->margw, "20");
  EXPECT_EQ(s->nuovopvw->text(), "1,50");
  EXPECT_EQ(s->margw->text(), "20,00");
  EXPECT_EQ(s->ricaw->text(), markup);
  EXPECT_EQ(QApplication::focusWidget(), s->nuovopvw);
  // A margin of 100 or more gives no price.
  for (const char* m : {"100", "150"}) {
    click(s->nuovopvw);
    drive.msg.clear();
    typeEnter(s->margw, m);
    EXPECT_EQ(drive.msg.lastText(), "ATTENZIONE!!! Il margine deve essere minore del 100 % ...") << m;
    EXPECT_EQ(s->nuovopvw->text(), "") << m;
  }
}

// ---- the commit --------------------------------------------------------------------

TEST_F(PriceChange, ConfermaWritesThePriceKeepsTheOldOneAndMarksEveryEan) {
  pasta();
  riso();
  roundToFive(true);
  velto08b* s = open();
  scan(s, kA1);
  tapAndType(s->ricaw, "38,33");
  erase(s->giacew);
  tapAndType(s->giacew, "12");
  erase(s->datascaw);
  click(s->datascaw);
  keys(s, "31122025");
  EXPECT_EQ(s->datascaw->text(), "31/12/2025");
  click(s->Command5);
  EXPECT_EQ(drive.msg.count(), 0u);

  const Article a = stored(1);
  EXPECT_EQ(a.przpupre.toDouble(), 2.0);
  EXPECT_EQ(a.przpub.toDouble(), 2.5);
  EXPECT_EQ(a.dultora.toString(), today());
  EXPECT_EQ(a.marg.toDouble(), 28.0);
  EXPECT_EQ(a.ricart.toDouble(), 38.33);
  EXPECT_EQ(a.datasca.toString(), "2025-12-31");
  EXPECT_EQ(a.qgia.toDouble(), 12.0);

  // Every EAN of the article marked; the rows with their own price repriced.
  const EanPrice p1 = eanPrice(kA1), p2 = eanPrice(kA2), p3 = eanPrice(kA3);
  for (const EanPrice& p : {p1, p2, p3}) {
    EXPECT_EQ(p.flagean.toString(), "S");
    EXPECT_EQ(p.sta_eti.toString(), "S");
  }
  EXPECT_EQ(p1.prezzo.toDouble(), 1.95);
  EXPECT_TRUE(p1.pezzix.isNull());
  EXPECT_EQ(p2.prezzo.toDouble(), 2.5);
  EXPECT_EQ(p2.pezzix.toDouble(), 6.0);
  EXPECT_EQ(p2.prezzox.toDouble(), 15.0);
  EXPECT_EQ(p3.prezzo.toDouble(), 2.5);
  EXPECT_EQ(p3.pezzix.toDouble(), 1.0);
  EXPECT_EQ(p3.prezzox.toDouble(), 2.5);
  // Another article is not touched.
  EXPECT_TRUE(eanPrice(kB1).flagean.isNull());
  EXPECT_TRUE(stored(2).przpupre.isNull());

  for (auto* b : {s->eanw, s->descrw, s->costow, s->nuovopvw, s->Prezzow, s->offew, s->margw, s->ricaw, s->giacew,
                  s->datascaw, s->codcasaw})
    EXPECT_EQ(b->text(), "") << b->objectName().toStdString();
  EXPECT_EQ(QApplication::focusWidget(), s->eanw);
  // The digits type nowhere now: the last box tapped was the date's.
  keys(s, "1");
  EXPECT_EQ(s->datascaw->text(), "1");
  EXPECT_EQ(s->nuovopvw->text(), "");
}

// The expiry date the article brings gives way to the first digit tapped.
TEST_F(PriceChange, KeypadDigitsReplaceTheExpiryDateShown) {
  pasta();
  velto08b* s = open();
  scan(s, kA1);
  ASSERT_EQ(s->datascaw->text(), "30/06/2026");
  click(s->datascaw);
  keys(s, "31122025");
  EXPECT_EQ(s->datascaw->text(), "31/12/2025");
  click(s->Command5);
  EXPECT_EQ(stored(1).datasca.toString(), "2025-12-31");
}

// An emptied stock or expiry leaves its field; emptied margin and markup
// boxes take those of the price typed.
TEST_F(PriceChange, EmptyStockAndExpiryLeaveTheirFields) {
  pasta();
  velto08b* s = open();
  scan(s, kA1);
  erase(s->giacew);
  erase(s->datascaw);
  erase(s->margw);
  erase(s->ricaw);
  click(s->nuovopvw);
  QTest::keyClicks(s->nuovopvw, "150");
  QTest::keyClick(s->nuovopvw, Qt::Key_Return);
  EXPECT_EQ(drive.msg.count(), 0u);
  const Article a = stored(1);
  EXPECT_EQ(a.przpub.toDouble(), 1.5);
  EXPECT_EQ(a.przpupre.toDouble(), 2.0);
  EXPECT_EQ(a.qgia.toDouble(), 7.0);
  EXPECT_EQ(a.datasca.toString(), "2026-06-30");
  // 1,50 on the cost of 1,80.
  EXPECT_EQ(a.marg.toDouble(), -20.0);
  EXPECT_EQ(a.ricart.toDouble(), -16.67);
  EXPECT_EQ(eanPrice(kA3).prezzox.toDouble(), 1.5);
  EXPECT_EQ(markedRows(), 3);
}

// The price of the pieces is kept in cents, whatever the pieces' product gives.
TEST_F(PriceChange, TheOwnPriceOfThePiecesIsStoredInCents) {
  pasta();
  data()->execute("UPDATE codean SET pezzix = 0.333 WHERE eanare = ?", {kA2});
  velto08b* s = open();
  scan(s, kA1);
  click(s->nuovopvw);
  QTest::keyClicks(s->nuovopvw, "250");
  QTest::keyClick(s->nuovopvw, Qt::Key_Return);
  EXPECT_EQ(drive.msg.count(), 0u);
  const EanPrice p = eanPrice(kA2);
  EXPECT_EQ(p.prezzo.toDouble(), 2.5);
  EXPECT_EQ(p.pezzix.toDouble(), 0.333);
  // 2,50 x 0,333 = 0,8325
  EXPECT_DOUBLE_EQ(p.prezzox.toDouble(), 0.83);
}

TEST_F(PriceChange, TheCommitConcernsTheArticleShownAfterACodeLookup) {
  pasta();
  riso();
  velto08b* s = open();
  scan(s, kA1);
  typeEnter(s->codcasaw, "2");
  EXPECT_EQ(s->descrw->text(), "RISO");
  EXPECT_EQ(s->Prezzow->text(), "5,00");
  click(s->nuovopvw);
  QTest::keyClicks(s->nuovopvw, "5,20");
  QTest::keyClick(s->nuovopvw, Qt::Key_Return);
  EXPECT_EQ(stored(2).przpub.toDouble(), 5.2);
  EXPECT_EQ(stored(1).przpub.toDouble(), 2.0);
  EXPECT_EQ(eanPrice(kB1).flagean.toString(), "S");
  EXPECT_EQ(markedRows(), 1);
}

// An EAN typed without Enter: no article is shown, and the commit is the
// code's article, all of its EAN rows marked.
TEST_F(PriceChange, AnEanTypedWithoutALookupCommitsItsArticle) {
  pasta();
  riso();
  const Article riceBefore = stored(2);
  Modulo1.eansel.clear();  // as the menu leaves it
  velto08b* s = open();
  click(s->eanw);
  QTest::keyClicks(s->eanw, kA2);
  ASSERT_EQ(s->descrw->text(), "");
  tapAndType(s->nuovopvw, "2,30");
  QTest::keyClick(s->nuovopvw, Qt::Key_Return);
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  const Article a = stored(1);
  EXPECT_EQ(a.przpub.toDouble(), 2.3);
  EXPECT_EQ(a.przpupre.toDouble(), 2.0);
  EXPECT_EQ(a.dultora.toString(), today());
  for (const QString& e : {kA1, kA2, kA3}) EXPECT_EQ(eanPrice(e).flagean.toString(), "S") << e.toStdString();
  EXPECT_EQ(eanPrice(kA2).prezzo.toDouble(), 2.3);
  EXPECT_EQ(markedRows(), 3);
  EXPECT_EQ(stored(2).przpub, riceBefore.przpub);
}

TEST_F(PriceChange, InvioDerivesMarkupAndMarginFromTheTypedPrice) {
  pasta();
  roundToFive(true);
  velto08b* s = open();
  scan(s, kA1);
  click(s->nuovopvw);
  keys(s, "2,49");
  EXPECT_EQ(s->nuovopvw->text(), "2,49");
  click(s->Command16);  // INVIO
  EXPECT_EQ(drive.msg.count(), 0u);
  const Article a = stored(1);
  // The markup of 2,49 proposes 2,50 again; the margin stays that of 2,49.
  EXPECT_EQ(a.przpub.toDouble(), 2.5);
  EXPECT_EQ(a.ricart.toDouble(), 38.33);
  EXPECT_EQ(a.marg.toDouble(), 27.71);
  // The markup went with the article: the next one starts from none.
  EXPECT_EQ(s->ricaw->text(), "");
  EXPECT_EQ(s->nuovopvw->text(), "");
}

// The margin stored is the one the new price gives: a margin typed that no
// calculation turned into the price is refused, whichever way the commit
// comes, and a margin worked out with the price is taken; a price typed over
// the one a margin proposed is stored with its own. Cost 1,80, price 2,00 and
// margin 10,00 shown.
TEST_F(PriceChange, AMarginIsStoredOnlyWithThePriceItGives) {
  struct Case {
    const char* path;
    std::function<void(velto08b*)> steps;
    double przpub = 0, marg = 0, ricart = 0;  // przpub 0: refused
    bool roundFive = false;
    bool noCost = false;  // refused for the cost the price's margin needs
  } const cases[] = {
      {"-5 typed over the margin shown, Conferma",
       [](velto08b* s) {
         tapAndType(s->margw, "-5");
         click(s->Command5);
       }},
      {"12 typed, Enter on it with the price still there, Conferma",
       [](velto08b* s) {
         typeEnter(s->margw, "12");
         click(s->Command5);
       }},
      {"1,5 typed, a price typed with Enter",
       [](velto08b* s) {
         tapAndType(s->margw, "1,5");
         tapAndType(s->nuovopvw, "2,10");
         QTest::keyClick(s->nuovopvw, Qt::Key_Return);
       }},
      // INVIO works nothing out; its price, no longer the one shown, needs
      // the cost to give its margin.
      {"12 typed, INVIO with a cost that is no number",
       [&](velto08b* s) {
         tapAndType(s->margw, "12");
         erase(s->costow);
         invio(s, "2,00");
       },
       0, 0, 0, false, true},
      {"the margin shown typed again, Conferma",
       [](velto08b* s) {
         tapAndType(s->margw, "10");
         click(s->Command5);
       },
       2.0, 10.0, 20.0},
      {"12 typed, INVIO: the margin of the typed price",
       [&](velto08b* s) {
         tapAndType(s->margw, "12");
         invio(s, "2,00");
       },
       2.0, 10.0, 11.11},
      {"2,49 typed, INVIO with rounding: 2,50 with the margin of 2,49", [&](velto08b* s) { invio(s, "2,49"); }, 2.5,
       27.71, 38.33, true},
      // The markup box's text is not that price's: the price's own is stored.
      {"20 typed with the price box emptied, Enter proposes the price, Conferma",
       [](velto08b* s) {
         click(s->nuovopvw);
         tapAndType(s->margw, "20");
         QTest::keyClick(s->margw, Qt::Key_Return);
         ASSERT_EQ(s->nuovopvw->text(), "2,25");
         click(s->Command5);
       },
       2.25, 20.0, 25.0},
      // A margin the screen turned into a price does not go with a price
      // typed over that one: the typed price's own does.
      {"20 typed with the price box emptied, Enter proposes 2,25, 3,00 typed over it, Conferma",
       [](velto08b* s) {
         click(s->nuovopvw);
         typeEnter(s->margw, "20");
         ASSERT_EQ(s->nuovopvw->text(), "2,25");
         tapAndType(s->nuovopvw, "3,00");
         click(s->Command5);
       },
       3.0, 40.0, 66.67},
      {"20 typed with the price box emptied, Enter proposes 2,25, 2,30 typed with Enter",
       [](velto08b* s) {
         click(s->nuovopvw);
         typeEnter(s->margw, "20");
         tapAndType(s->nuovopvw, "2,30");
         QTest::keyClick(s->nuovopvw, Qt::Key_Return);
       },
       2.3, 21.74, 27.78},
      {"20 typed with the price box emptied, Enter proposes 2,25, 3 typed, INVIO: the margin of 3",
       [&](velto08b* s) {
         click(s->nuovopvw);
         typeEnter(s->margw, "20");
         invio(s, "3,00");
       },
       3.0, 40.0, 66.67},
      {"12 typed, then a markup that proposes price and margin, Conferma",
       [](velto08b* s) {
         tapAndType(s->margw, "12");
         tapAndType(s->ricaw, "30");
         click(s->Command5);
       },
       2.34, 23.08, 30.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    emptyTables();
    pasta();
    roundToFive(c.roundFive);
    const auto before = everything();
    velto08b* s = open();
    scan(s, kA1);
    ASSERT_EQ(s->margw->text(), "10,00");
    drive.msg.clear();
    c.steps(s);
    if (c.przpub == 0) {
      EXPECT_EQ(drive.msg.lastText(), c.noCost ? "Il costo base non contiene dati validi !!!" : kMarginNotPrice);
      EXPECT_EQ(QApplication::focusWidget(), c.noCost ? s->costow : s->margw);
      EXPECT_EQ(everything(), before);
      EXPECT_EQ(markedRows(), 0);
    } else {
      EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
      const Article a = stored(1);
      EXPECT_EQ(a.przpub.toDouble(), c.przpub);
      EXPECT_EQ(a.marg.toDouble(), c.marg);
      EXPECT_EQ(a.ricart.toDouble(), c.ricart);
      EXPECT_EQ(markedRows(), 3);
    }
    s->unload();
  }
}

// A price typed after the last calculation is stored with the margin and the
// markup it gives on the cost shown, worked out as INVIO does but without
// INVIO's rounding, whichever way it is confirmed; a price a markup or a
// margin proposed keeps that markup or margin, and INVIO its rounding.
TEST_F(PriceChange, APriceIsStoredWithTheMarginAndMarkupItGives) {
  auto enter = [](velto08b* s, const char* price) {
    tapAndType(s->nuovopvw, price);
    QTest::keyClick(s->nuovopvw, Qt::Key_Return);
  };
  auto conferma = [](velto08b* s, const char* price) {
    tapAndType(s->nuovopvw, price);
    click(s->Command5);
  };
  auto marginGives = [](velto08b* s, const char* margin) {
    click(s->nuovopvw);
    typeEnter(s->margw, margin);
  };
  struct Case {
    const char* path;
    std::function<void(velto08b*)> steps;
    double przpub = 0, marg = 0, ricart = 0;  // przpub 0: refused with `refusal`
    bool roundFive = false;
    QString refusal = {};
  } const cases[] = {
      {"1,50 typed, Conferma", [&](velto08b* s) { conferma(s, "1,50"); }, 1.5, 28.0, 38.89},
      {"1,50 typed, Enter", [&](velto08b* s) { enter(s, "1,50"); }, 1.5, 28.0, 38.89},
      {"1,50 on the keypad, INVIO", [&](velto08b* s) { invio(s, "1,50"); }, 1.5, 28.0, 38.89},
      {"1,52 typed with rounding, Conferma: not rounded", [&](velto08b* s) { conferma(s, "1,52"); }, 1.52, 28.95,
       40.74, true},
      {"1,52 typed with rounding, Enter: not rounded", [&](velto08b* s) { enter(s, "1,52"); }, 1.52, 28.95, 40.74,
       true},
      {"1,52 with rounding, INVIO: rounded, the margin of 1,52", [&](velto08b* s) { invio(s, "1,52"); }, 1.5, 28.95,
       40.74, true},
      {"markup 40 with rounding proposes 1,50, Conferma",
       [](velto08b* s) {
         tapAndType(s->ricaw, "40");
         ASSERT_EQ(s->nuovopvw->text(), "1,50");
         click(s->Command5);
       },
       1.5, 28.0, 40.0, true},
      {"markup 40 on the keypad with rounding proposes 1,50, Conferma",
       [](velto08b* s) {
         click(s->ricaw);
         keys(s, "40");
         ASSERT_EQ(s->nuovopvw->text(), "1,50");
         click(s->Command5);
       },
       1.5, 28.0, 40.0, true},
      {"markup 40 proposes 1,50, 1,55 typed over it, Conferma",
       [&](velto08b* s) {
         tapAndType(s->ricaw, "40");
         conferma(s, "1,55");
       },
       1.55, 30.32, 43.52, true},
      {"margin 25 proposes 1,44, Conferma: the markup of 1,44",
       [&](velto08b* s) {
         marginGives(s, "25");
         ASSERT_EQ(s->nuovopvw->text(), "1,44");
         click(s->Command5);
       },
       1.44, 25.0, 33.33},
      {"margin 25 proposes 1,44, 1,60 typed over it, Enter",
       [&](velto08b* s) {
         marginGives(s, "25");
         enter(s, "1,60");
       },
       1.6, 32.5, 48.15},
      {"the price's own margin typed, then the price, Enter",
       [&](velto08b* s) {
         tapAndType(s->margw, "28");
         enter(s, "1,50");
       },
       1.5, 28.0, 38.89},
      {"another margin typed, then the price, Enter",
       [&](velto08b* s) {
         tapAndType(s->margw, "30");
         enter(s, "1,50");
       },
       0, 0, 0, false, kMarginNotPrice},
      {"a cost typed, then the price, Enter",
       [&](velto08b* s) {
         erase(s->costow);
         QTest::keyClicks(s->costow, "1,20");
         enter(s, "1,50");
       },
       1.5, 20.0, 25.0},
      {"margin and markup emptied, 1,50 typed, Enter",
       [&](velto08b* s) {
         erase(s->margw);
         erase(s->ricaw);
         enter(s, "1,50");
       },
       1.5, 28.0, 38.89},
      {"margin and markup emptied, the price left, Enter: their fields stay",
       [](velto08b* s) {
         erase(s->margw);
         erase(s->ricaw);
         click(s->nuovopvw);
         QTest::keyClicks(s->nuovopvw, "1,39");
         QTest::keyClick(s->nuovopvw, Qt::Key_Return);
       },
       1.39, 22.3, 28.51},
      {"margin emptied, 1,50 typed, Conferma",
       [&](velto08b* s) {
         erase(s->margw);
         conferma(s, "1,50");
       },
       0, 0, 0, false, "ATTENZIONE ! Margine = 0 "},
      {"the cost emptied, 1,50 typed, Enter",
       [&](velto08b* s) {
         erase(s->costow);
         enter(s, "1,50");
       },
       0, 0, 0, false, "Il costo base non contiene dati validi !!!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    velto08b* s = penne(c.roundFive);
    const auto before = everything();
    ASSERT_EQ(s->nuovopvw->text(), "1,39");
    ASSERT_EQ(s->margw->text(), "22,30");
    ASSERT_EQ(s->ricaw->text(), "28,51");
    drive.msg.clear();
    c.steps(s);
    if (c.przpub == 0) {
      EXPECT_EQ(drive.msg.lastText(), c.refusal);
      EXPECT_EQ(everything(), before);
    } else {
      EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
      const Article a = stored(2);
      EXPECT_EQ(a.przpub.toDouble(), c.przpub);
      EXPECT_EQ(a.marg.toDouble(), c.marg);
      EXPECT_EQ(a.ricart.toDouble(), c.ricart);
      EXPECT_EQ(a.przpupre.toDouble(), 1.39);
    }
    s->unload();
  }
}

// Every way a typed price is committed stores that price, read one way (digits
// alone are cents), with the margin and the markup it gives on the cost shown;
// or it is refused on the box at fault and nothing is written, however often
// and by whichever path the clerk tries again.
TEST_F(PriceChange, EveryCommitPathStoresTheTypedPriceOrNothing) {
  const QString kPriceMarkup = "ATTENZIONE!!! Il nuovo prezzo di vendita dà una ricarica maggiore del 1000 % ...";
  const QString kPriceMargin = "ATTENZIONE!!! Il nuovo prezzo di vendita dà un margine non maggiore del -1000 % ...";
  const QString kNullCost = "ATTENZIONE!!! Il costo finito non deve risultare nullo ...";
  struct Case {
    const char* what;
    QString price;
    bool keypad = false;
    bool roundFive = false;
    QString cost = {};  // typed over the cost shown; "-" empties the box
    std::array<End, 3> end;  // INVIO, Conferma, Enter
  };
  auto all = [](const End& e) { return std::array<End, 3>{e, e, e}; };
  const auto twoEuros = all(stores(2.0, 46.0, 85.19));
  const Case cases[] = {
      {"2,00", "2,00", false, false, {}, twoEuros},
      {"200: cents", "200", false, false, {}, twoEuros},
      {"2,00 on the keypad", "2,00", true, false, {}, twoEuros},
      {"200 on the keypad: cents", "200", true, false, {}, twoEuros},
      {"1000: cents", "1000", false, false, {}, all(stores(10.0, 89.2, 825.93))},
      // A number the box would not show back is no price, as it is no cost.
      {"1e3", "1e3", false, false, {}, all(refused(kBadPrice, "nuovopvw"))},
      {"1e2: an exponent below the cost", "1e2", false, false, {}, all(refused(kBadPrice, "nuovopvw"))},
      {"2,5E2", "2,5E2", false, false, {}, all(refused(kBadPrice, "nuovopvw"))},
      {"1,52 with rounding: INVIO alone rounds", "1,52", true, true, {},
       {{stores(1.5, 28.95, 40.74), stores(1.52, 28.95, 40.74), stores(1.52, 28.95, 40.74)}}},
      {"20,00: a markup over 1000 %", "20,00", false, false, {}, all(refused(kPriceMarkup, "nuovopvw"))},
      {"20,00 on the keypad", "20,00", true, false, {}, all(refused(kPriceMarkup, "nuovopvw"))},
      {"99.999,99", "99.999,99", false, false, {}, all(refused(kPriceMarkup, "nuovopvw"))},
      {"0,01: a margin below -1000 %", "0,01", false, false, {}, all(refused(kPriceMargin, "nuovopvw"))},
      // Enter alone goes without the margin and markup checks.
      {"1,08: the cost itself", "1,08", false, false, {},
       {{refused(kMarginZero, "margw"), refused(kMarginZero, "margw"), stores(1.08, 0, 0)}}},
      {"0", "0", false, false, {}, {{refused(kNoPrice, "nuovopvw"), refused(kNoPrice, "nuovopvw"), emptied()}}},
      {"-1,99", "-1,99", false, false, {},
       {{refused(kPriceRange, "nuovopvw"), refused(kPriceRange, "nuovopvw"), emptied()}}},
      {"100.000,00: the ceiling", "100.000,00", false, false, {}, all(refused(kPriceRange, "nuovopvw"))},
      {"the cost emptied", "2,00", false, false, "-", all(refused(kBadCost, "costow"))},
      {"cost 0", "2,00", false, false, "0", all(refused(kNullCost, "costow"))},
      {"cost -1", "2,00", false, false, "-1", all(refused(kBadCost, "costow"))},
      {"cost 1e308", "2,00", false, false, "1e308", all(refused(kBadCost, "costow"))},
      {"cost 999.999,00", "2,00", false, false, "999.999,00", all(refused(kBadCost, "costow"))},
      {"cost 1,20 typed", "2,00", false, false, "1,20", all(stores(2.0, 40.0, 66.67))},
      // Whole part 1000: taken, as a markup typed would be.
      {"22,01 on a cost of 2,00: a markup of 1000,50", "22,01", false, false, "2,00",
       all(stores(22.01, 90.91, 1000.5))},
      {"0,10 on a cost of 1,10: a margin of -1000 %", "0,10", false, false, "1,10",
       all(refused(kPriceMargin, "nuovopvw"))},
      // INVIO's 0,10 keeps the margin of the 0,11 typed, inside the bound.
      {"0,11 on a cost of 1,10 with rounding: a margin of -900 %", "0,11", true, true, "1,10",
       {{stores(0.1, -900, -90), stores(0.11, -900, -90), stores(0.11, -900, -90)}}},
      // The price typed, not the one its markup to the hundredth gives back.
      {"1.999,99 on a cost of 999,00", "1.999,99", false, false, "999,00", all(stores(1999.99, 50.05, 100.2))},
  };
  for (const Case& c : cases)
    for (int path : {Invio, Conferma, Enter}) {
      SCOPED_TRACE(std::string(c.what) + ", " + pathName(path));
      velto08b* s = penne(c.roundFive);
      ASSERT_EQ(s->nuovopvw->text(), "1,39");
      if (c.cost == "-") erase(s->costow);
      else if (!c.cost.isEmpty()) {
        erase(s->costow);
        QTest::keyClicks(s->costow, c.cost);
      }
      click(s->nuovopvw);
      if (c.keypad) keys(s, c.price);
      else QTest::keyClicks(s->nuovopvw, c.price);
      expectEnd(s, path, c.end, 2);
      s->unload();
    }
}

// A price a markup or a margin proposed goes with it when the screen refuses
// that markup or margin, on a key, a keypad key or Enter; and a price for an
// article the panel does not show goes with the margin and the markup it
// gives on that article's own cost, as its lookup would show it. Whichever
// way the clerk commits, and however often a refused commit is tried again.
// PASTA PENNE is scanned first (cost 1,08, price 1,39, markup 28,51); CECI,
// never looked up, costs 1,60 and 15 % VAT, 1,84 on its panel, and sells at
// 2,49 with a margin of 26,07 and a markup of 35,27.
TEST_F(PriceChange, EveryCommitPathStoresOnlyAPriceThatStands) {
  const QString kMarkupNoPrice = "ATTENZIONE!!! La ricarica non dà un prezzo di vendita ...";
  const QString kMarginAbove100 = "ATTENZIONE!!! Il margine deve essere minore del 100 % ...";
  // A markup refused leaves no price and no margin: Conferma and INVIO ask for
  // the margin first, Enter empties the price box.
  const std::array<End, 3> nothing{{refused(kMarginZero, "margw"), refused(kMarginZero, "margw"), emptied()}};
  const std::array<End, 3> noPrice{{refused(kNoPrice, "nuovopvw"), refused(kNoPrice, "nuovopvw"), emptied()}};
  const End notRead = refused(kBadPrice, "nuovopvw");
  const std::array<End, 3> badPrice{{notRead, notRead, notRead}};
  // 2,00 on CECI's cost of 1,84; Conferma has no margin to check.
  const std::array<End, 3> ceciAtTwo{{stores(2.0, 8.0, 8.7), refused(kMarginZero, "margw"), stores(2.0, 8.0, 8.7)}};
  auto ceciTyped = [](velto08b* s, const QString& price) {
    click(s->eanw);
    QTest::keyClicks(s->eanw, kA2);
    tapAndType(s->nuovopvw, price);
  };
  struct Case {
    const char* what;
    std::function<void(velto08b*)> steps;  // from PASTA PENNE scanned to the commit
    QString said;                          // the refusal the steps end with, if any
    QString shows;                         // the price box after the steps
    std::array<End, 3> end;                // INVIO, Conferma, Enter
    qlonglong code = 2;                    // the article stored
    bool roundFive = false;
  };
  const Case cases[] = {
      {"markup 1001 on the keypad, with rounding",
       [](velto08b* s) {
         click(s->ricaw);
         keys(s, "1001");
       },
       kMarkupAbove1000, "", nothing, 2, true},
      {"markup 1001 typed", [](velto08b* s) { tapAndType(s->ricaw, "1001"); }, kMarkupAbove1000, "", nothing},
      {"markup 2000 on the keypad",
       [](velto08b* s) {
         click(s->ricaw);
         keys(s, "2000");
       },
       kMarkupAbove1000, "", nothing},
      {"markup -150 typed, with rounding", [](velto08b* s) { tapAndType(s->ricaw, "-150"); }, kMarkupNoPrice, "",
       nothing, 2, true},
      {"markup 100 on the keypad, then CANC", [](velto08b* s) {
         click(s->ricaw);
         keys(s, "100");
         click(s->Command3);
       },
       {}, "", nothing},
      // A markup after the refusal proposes its price again, stored beside
      // the margin it gives; INVIO works the markup out of it too.
      {"markup 1001 on the keypad, CANC, 30",
       [](velto08b* s) {
         click(s->ricaw);
         keys(s, "1001");
         click(s->Command3);
         keys(s, "30");
       },
       kMarkupAbove1000, "1,40", {{stores(1.4, 22.86, 29.63), stores(1.4, 22.86, 30.0), stores(1.4, 22.86, 30.0)}}},
      // The price box's number is read one way for a proposal as for a commit.
      {"1e3 typed in the price box, then markup 40",
       [](velto08b* s) {
         tapAndType(s->nuovopvw, "1e3");
         tapAndType(s->ricaw, "40");
       },
       kBadPrice, "1e3", badPrice},
      {"margin 150 with the price box emptied, Enter in its box",
       [](velto08b* s) {
         click(s->nuovopvw);
         typeEnter(s->margw, "150");
       },
       kMarginAbove100, "", noPrice},
      {"margin 25 proposes 1,44, 150 typed over it, Enter in its box",
       [](velto08b* s) {
         click(s->nuovopvw);
         typeEnter(s->margw, "25");
         ASSERT_EQ(s->nuovopvw->text(), "1,44");
         typeEnter(s->margw, "150");
       },
       kMarginAbove100, "", noPrice},
      {"CECI's EAN typed after Annulla",
       [&](velto08b* s) {
         click(s->Command13[0]);
         ASSERT_EQ(s->ricaw->text(), "28,51");
         ceciTyped(s, "2,00");
       },
       {}, "2,00", ceciAtTwo, 3},
      // Eight digits typed are an EAN-8, filled with zeros.
      {"CECI's EAN-8 typed after Annulla",
       [&](velto08b* s) {
         click(s->Command13[0]);
         click(s->eanw);
         QTest::keyClicks(s->eanw, kC8);
         tapAndType(s->nuovopvw, "2,00");
       },
       {}, "2,00", ceciAtTwo, 3},
      // The margin typed is the price's on CECI's own cost, not on a cost
      // typed on the blank panel.
      {"CECI's EAN typed after Annulla, a cost typed, 2,00 and its margin typed",
       [&](velto08b* s) {
         click(s->Command13[0]);
         tapAndType(s->costow, "1,00");
         ceciTyped(s, "2,00");
         tapAndType(s->margw, "8");
       },
       {}, "2,00", {{stores(2.0, 8.0, 8.7), stores(2.0, 8.0, 8.7), stores(2.0, 8.0, 8.7)}}, 3},
      {"CECI's EAN typed after an unknown EAN",
       [&](velto08b* s) {
         scan(s, "8009999999999");
         ASSERT_EQ(s->descrw->text(), kMissing);
         erase(s->eanw);
         ceciTyped(s, "2,00");
       },
       {}, "2,00", ceciAtTwo, 3},
      {"CECI's EAN typed after PASTA PENNE's commit",
       [&](velto08b* s) {
         tapAndType(s->nuovopvw, "1,50");
         QTest::keyClick(s->nuovopvw, Qt::Key_Return);
         ASSERT_EQ(stored(2).przpub.toDouble(), 1.5);
         ceciTyped(s, "2,00");
       },
       {}, "2,00", ceciAtTwo, 3},
      {"CECI's EAN typed after Annulla, 1,97 with rounding: INVIO alone rounds",
       [&](velto08b* s) {
         click(s->Command13[0]);
         ceciTyped(s, "1,97");
       },
       {}, "1,97", {{stores(1.95, 6.6, 7.07), refused(kMarginZero, "margw"), stores(1.97, 6.6, 7.07)}}, 3, true},
      // INVIO's refusal takes its proposal (CECI's markup of 0) with it; the
      // price goes to PASTA PENNE with what it gives on PASTA PENNE's cost.
      {"CECI's EAN typed after Annulla, 1,84 refused by INVIO, PASTA PENNE's EAN typed over it",
       [&](velto08b* s) {
         click(s->Command13[0]);
         ceciTyped(s, "1,84");
         click(s->Command16);
         ASSERT_EQ(s->ricaw->text(), "28,51");
         ASSERT_EQ(s->nuovopvw->text(), "1,84");
         ASSERT_EQ(s->margw->text(), "");
         erase(s->eanw);
         QTest::keyClicks(s->eanw, kB1);
       },
       kMarginZero, "1,84", {{stores(1.84, 41.3, 70.37), refused(kMarginZero, "margw"), stores(1.84, 41.3, 70.37)}}},
      // The cost of the article before is gone with it: a markup typed
      // proposes no price on it for the EAN typed next.
      {"a markup typed after an unknown EAN, then CECI's EAN",
       [&](velto08b* s) {
         scan(s, "8009999999999");
         erase(s->eanw);
         QTest::keyClicks(s->eanw, kA2);
         tapAndType(s->ricaw, "50");
       },
       kBadCost, "", nothing, 3},
  };
  for (const Case& c : cases)
    for (int path : {Invio, Conferma, Enter}) {
      SCOPED_TRACE(std::string(c.what) + ", " + pathName(path));
      velto08b* s = penne(c.roundFive);
      article(3, "CECI", {kA2, kA3}, 1.60, "15", 2.49);
      data()->execute("UPDATE listi01 SET ricart = 35.27, marg = 26.07, qgia = 4, datasca = '2026-03-31', "
                      "przpupre = 2.29 WHERE codart = 3");
      data()->execute("UPDATE codean SET aggi = 'A', prezzo = 2.49, pezzix = 6, prezzox = 14.94 WHERE eanare = ?",
                      {kA3});
      ean("00000" + kC8, 3, "CECI");
      ASSERT_EQ(s->nuovopvw->text(), "1,39");
      drive.msg.clear();
      c.steps(s);
      if (c.said.isEmpty()) EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
      else EXPECT_EQ(drive.msg.lastText(), c.said);
      EXPECT_EQ(s->nuovopvw->text(), c.shows);
      expectEnd(s, path, c.end, c.code);
      s->unload();
    }
}

// One judgement of the price, whichever way it is committed: its markup and
// margin on the cost it was priced on, within the store's bounds, and stored
// beside it; a proposal goes with the cost it was worked out on. PASTA PENNE
// scanned: cost 1,08, price 1,39, margin 22,30, markup 28,51.
TEST_F(PriceChange, EveryCommitPathJudgesThePriceAlike) {
  const QString kPriceMarkup = "ATTENZIONE!!! Il nuovo prezzo di vendita dà una ricarica maggiore del 1000 % ...";
  const QString kMarkupIsZero = "ATTENZIONE!!! La ricarica non può essere = 0 ...";
  const QString kMarkupZero = "ATTENZIONE ! Ricarica = 0 ";
  auto all = [](const End& e) { return std::array<End, 3>{e, e, e}; };
  auto marginGives = [](const char* margin) {
    return [margin](velto08b* s) {
      click(s->nuovopvw);
      typeEnter(s->margw, margin);
    };
  };
  auto costTyped = [](velto08b* s, const char* cost) {
    erase(s->costow);
    QTest::keyClicks(s->costow, cost);
  };
  struct Case {
    const char* what;
    std::function<void(velto08b*)> steps;  // from PASTA PENNE scanned to the commit
    QString said;                          // the last message of the steps, if any
    QString shows;                         // the price box after the steps
    std::array<End, 3> end;                // INVIO, Conferma, Enter
    bool roundFive = false;
    bool again = true;  // refused again by each refusing path
  };
  const Case cases[] = {
      // A mistyped margin proposes a price whose markup passes 1000 %.
      {"margin 99,99", marginGives("99,99"), {}, "10800,00", all(refused(kPriceMarkup, "nuovopvw"))},
      {"margin 99", marginGives("99"), {}, "108,00", all(refused(kPriceMarkup, "nuovopvw"))},
      {"margin 95", marginGives("95"), {}, "21,60", all(refused(kPriceMarkup, "nuovopvw"))},
      {"margin 91", marginGives("91"), {}, "12,00", all(refused(kPriceMarkup, "nuovopvw"))},
      {"margin 90: a markup of 900 %", marginGives("90"), {}, "10,80", all(stores(10.8, 90.0, 900.0))},
      // A margin's price goes with the markup it gives, not the box's old text.
      {"margin 30", marginGives("30"), {}, "1,54", all(stores(1.54, 29.87, 42.59))},
      // The first key typed over the margin is the margin's first digit.
      {"margin 25 proposes 1,44, 30 typed over it, Enter in its box",
       [&](velto08b* s) {
         marginGives("25")(s);
         tapAndType(s->margw, "30");
         QTest::keyClick(s->margw, Qt::Key_Return);
       },
       {}, "1,54", all(stores(1.54, 29.87, 42.59))},
      // The refused markup is stored by no path; INVIO works one out of the price.
      {"markup 0 typed",
       [](velto08b* s) { tapAndType(s->ricaw, "0"); }, kMarkupIsZero, "1,39",
       {{stores(1.39, 22.3, 28.7), refused(kMarkupZero, "ricaw"), refused(kMarkupIsZero, "ricaw")}}, false, false},
      // A cost typed over the one a proposal was worked out on takes the
      // proposal away; the markup typed again proposes on the new cost.
      {"markup 30 proposes 1,40, cost 2 typed, with rounding",
       [&](velto08b* s) {
         tapAndType(s->ricaw, "30");
         ASSERT_EQ(s->nuovopvw->text(), "1,40");
         costTyped(s, "2");
       },
       {}, "", {{refused(kMarginZero, "margw"), refused(kMarginZero, "margw"), emptied()}}, true},
      {"markup 30 proposes 1,40, cost 2 typed, 30 typed again, with rounding",
       [&](velto08b* s) {
         tapAndType(s->ricaw, "30");
         costTyped(s, "2");
         tapAndType(s->ricaw, "30");
       },
       {}, "2,60", all(stores(2.6, 23.08, 30.0)), true},
      {"margin 30 proposes 1,54, cost 2 typed",
       [&](velto08b* s) {
         marginGives("30")(s);
         costTyped(s, "2");
       },
       {}, "", {{refused(kNoPrice, "nuovopvw"), refused(kNoPrice, "nuovopvw"), emptied()}}},
      {"the stored price, cost 1,20 typed", [&](velto08b* s) { costTyped(s, "1,20"); }, {}, "1,39",
       all(stores(1.39, 13.67, 15.83))},
      // A tap in the markup box leaves the price typed after its proposal.
      {"markup 40 proposes 1,51, 1,55 typed over it, a tap in the markup box",
       [](velto08b* s) {
         tapAndType(s->ricaw, "40");
         ASSERT_EQ(s->nuovopvw->text(), "1,51");
         tapAndType(s->nuovopvw, "1,55");
         click(s->ricaw);
       },
       {}, "1,55", {{stores(1.55, 30.32, 43.52), refused(kMarkupZero, "ricaw"), stores(1.55, 30.32, 43.52)}}},
  };
  for (const Case& c : cases)
    for (int path : {Invio, Conferma, Enter}) {
      SCOPED_TRACE(std::string(c.what) + ", " + pathName(path));
      velto08b* s = penne(c.roundFive);
      ASSERT_EQ(s->nuovopvw->text(), "1,39");
      drive.msg.clear();
      c.steps(s);
      if (c.said.isEmpty()) EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
      else EXPECT_EQ(drive.msg.lastText(), c.said);
      EXPECT_EQ(s->nuovopvw->text(), c.shows);
      expectEnd(s, path, c.end, 2, c.again);
      s->unload();
    }
}

// An untouched commit during a promotion keeps the article's markup and
// stores the margin its price gives on the promotion's cost shown, not the
// one the margin box takes on the promotion price.
TEST_F(PriceChange, AnUntouchedCommitDuringAPromotionStoresTheMarginOfTheCostShown) {
  const QDate d = QDate::currentDate();
  for (int path : {Invio, Conferma, Enter}) {
    SCOPED_TRACE(pathName(path));
    emptyTables();
    // 0,72 and 10 % VAT: 0,79 shown.
    article(4, "TONNO", {kB1}, 0.85, "10", 1.19);
    data()->execute("UPDATE listi01 SET ricart = 30, marg = 22.22, przsal = 0.95, cosoff = 0.72, data1 = ?, "
                    "data2 = ? WHERE codart = 4",
                    {d.addDays(-1).toString(Qt::ISODate), d.addDays(1).toString(Qt::ISODate)});
    drive.order()->insert("codean", {{"eanare", kB1}, {"codare", 4}});
    velto08b* s = open();
    scan(s, kB1);
    ASSERT_EQ(s->costow->text(), "0,79");
    ASSERT_EQ(s->margw->text(), "42,11");
    // INVIO works the markup out of the price.
    expectEnd(s, path, {{stores(1.19, 33.61, 50.63), stores(1.19, 33.61, 30.0), stores(1.19, 33.61, 30.0)}}, 4);
    s->unload();
  }
}

// The article's own price, committed untouched, is judged as any other: a
// markup over 1000 % on the cost shown is refused, whatever markup it keeps;
// and the markup it keeps is one the screen takes on that cost, or else the
// price's own. Cost 1,08.
TEST_F(PriceChange, AnUntouchedPriceIsJudgedOnTheCostShown) {
  const QString kPriceMarkup = "ATTENZIONE!!! Il nuovo prezzo di vendita dà una ricarica maggiore del 1000 % ...";
  const QString kMarkupZero = "ATTENZIONE ! Ricarica = 0 ";
  const End refusal = refused(kPriceMarkup, "nuovopvw");
  const End ownMarkup = stores(1.39, 22.3, 28.7);
  const struct {
    const char* what;
    double przpub, ricart;
    bool markupEmptied;
    std::array<End, 3> end;  // INVIO, Conferma, Enter
  } cases[] = {
      {"20,00 with a markup of 30", 20.0, 30, false, {{refusal, refusal, refusal}}},
      // INVIO works the markup out of the price; the others take the box's.
      {"1,39 with a markup of 1500 shown", 1.39, 1500, false,
       {{ownMarkup, refused(kMarkupAbove1000, "ricaw"), refused(kMarkupAbove1000, "ricaw")}}},
      {"1,39 with a markup of 1500, its box emptied", 1.39, 1500, true,
       {{ownMarkup, refused(kMarkupZero, "ricaw"), ownMarkup}}},
      {"1,39 with a markup of 30, its box emptied", 1.39, 30, true,
       {{ownMarkup, refused(kMarkupZero, "ricaw"), stores(1.39, 22.3, 30)}}},
  };
  for (const auto& c : cases)
    for (int path : {Invio, Conferma, Enter}) {
      SCOPED_TRACE(std::string(c.what) + ", " + pathName(path));
      emptyTables();
      article(5, "ZAFFERANO", {kB1}, 1.08, "60", c.przpub);
      data()->execute("UPDATE listi01 SET ricart = ? WHERE codart = 5", {c.ricart});
      drive.order()->insert("codean", {{"eanare", kB1}, {"codare", 5}});
      velto08b* s = open();
      scan(s, kB1);
      ASSERT_EQ(s->nuovopvw->text(), num::format(c.przpub, "##,##0.00"));
      ASSERT_EQ(s->ricaw->text(), num::format(c.ricart, "##0.00"));
      if (c.markupEmptied) erase(s->ricaw);
      expectEnd(s, path, c.end, 5);
      s->unload();
    }
}

// A lookup starts from an empty margin box: an article without a price shows
// no margin, not the one of the article before, and none of that one goes
// with a price typed for it.
TEST_F(PriceChange, AnArticleWithoutAPriceShowsNoMarginOfTheOneBefore) {
  pasta();
  // Priced with the same markup as the pasta, so the lookup proposes nothing.
  article(8, "SALE GROSSO", {kB1}, 1.00, "60", 0.0);
  data()->execute("UPDATE listi01 SET ricart = 20 WHERE codart = 8");
  drive.order()->insert("codean", {{"eanare", kB1}, {"codare", 8}});
  const auto before = everything();
  velto08b* s = open();
  scan(s, kA1);
  ASSERT_EQ(s->margw->text(), "10,00");
  scan(s, kB1);
  ASSERT_EQ(s->descrw->text(), "SALE GROSSO");
  EXPECT_EQ(s->nuovopvw->text(), "0,00");
  EXPECT_EQ(s->margw->text(), "");
  drive.msg.clear();
  tapAndType(s->nuovopvw, "1,30");
  click(s->Command5);
  EXPECT_EQ(drive.msg.lastText(), "ATTENZIONE ! Margine = 0 ");
  EXPECT_EQ(everything(), before);
  // INVIO works the margin out of the price first.
  click(s->Command16);
  EXPECT_EQ(drive.msg.count(), 1u) << drive.msg.lastText().toStdString();
  const Article a = stored(8);
  EXPECT_EQ(a.przpub.toDouble(), 1.3);
  EXPECT_EQ(a.marg.toDouble(), 23.08);
  EXPECT_EQ(a.ricart.toDouble(), 30.0);
}

// A code whose article is gone from the master shows no price of the article
// before it: Enter on the price box then has nothing to write onto that
// code's rows, and marks none of their labels.
TEST_F(PriceChange, ACodeWithoutItsArticleRowTakesNoPriceOfTheArticleBefore) {
  pasta();
  // An EAN of article 9, which the master does not hold.
  data()->insert("codean", {{"eanare", kB1}, {"codare", 9}, {"aggi", "A"}, {"prezzo", 0.7}});
  drive.order()->insert("codean", {{"eanare", kB1}, {"codare", 9}});
  const auto before = everything();
  velto08b* s = open();
  scan(s, kA1);
  ASSERT_EQ(s->nuovopvw->text(), "2,00");
  drive.msg.clear();
  scan(s, kB1);
  EXPECT_EQ(drive.msg.lastText(), kNoArticle);
  EXPECT_EQ(s->nuovopvw->text(), "");
  QTest::keyClick(s->nuovopvw, Qt::Key_Return);
  click(s->Command5);
  EXPECT_EQ(everything(), before);
  EXPECT_EQ(markedRows(), 0);
}

// Each refusal comes before anything is written: no price and no label. So
// are a code other than the article shown, and every value no field can mean.
TEST_F(PriceChange, RefusedConfirmationsWriteNothing) {
  pasta();
  riso();
  auto type = [](forms::TextBox* box, const QString& text) {
    erase(box);
    QTest::keyClicks(box, text);
  };
  struct Case {
    const char* what;
    std::function<void(velto08b*)> prepare;
    QString message;
    const char* focusBox;
  } cases[] = {
      {"price 0", [](velto08b* s) { tapAndType(s->nuovopvw, "0"); }, "ATTENZIONE ! Inserire il prezzo di vendita",
       "nuovopvw"},
      {"no price", [](velto08b* s) { tapAndType(s->nuovopvw, "abc"); }, "ATTENZIONE ! Inserire il prezzo di vendita",
       "nuovopvw"},
      {"no margin", [](velto08b* s) { erase(s->margw); }, "ATTENZIONE ! Margine = 0 ", "margw"},
      {"margin 0", [](velto08b* s) { erase(s->margw); tapAndType(s->margw, "0"); }, "ATTENZIONE ! Margine = 0 ",
       "margw"},
      {"no markup", [](velto08b* s) { click(s->ricaw); }, "ATTENZIONE ! Ricarica = 0 ", "ricaw"},
      {"stock no number", [](velto08b* s) { erase(s->giacew); tapAndType(s->giacew, "tre"); },
       "La giacenza non contiene dati validi !!!", "giacew"},
      {"an unknown code typed after a lookup", [&](velto08b* s) { type(s->eanw, "8009999999999"); }, kNoArticle,
       "eanw"},
      {"a code of another article typed after a lookup", [&](velto08b* s) { type(s->eanw, kB1); },
       "ATTENZIONE !!!! Il codice non è quello dell'articolo mostrato: il prezzo non è stato cambiato. "
       "Premere Invio sul codice per vedere il suo articolo.",
       "eanw"},
      {"price -1,99", [](velto08b* s) { tapAndType(s->nuovopvw, "-1,99"); }, kPriceRange, "nuovopvw"},
      {"price -0,05", [](velto08b* s) { tapAndType(s->nuovopvw, "-0,05"); }, kPriceRange, "nuovopvw"},
      {"price 1e306", [](velto08b* s) { tapAndType(s->nuovopvw, "1e306"); }, kBadPrice, "nuovopvw"},
      {"price 100.000,00", [](velto08b* s) { tapAndType(s->nuovopvw, "100.000,00"); }, kPriceRange, "nuovopvw"},
      // 0,00 once formatted: no price.
      {"price 0,004", [](velto08b* s) { tapAndType(s->nuovopvw, "0,004"); },
       "ATTENZIONE ! Inserire il prezzo di vendita", "nuovopvw"},
      {"margin 100 without Enter", [&](velto08b* s) { type(s->margw, "100"); },
       "ATTENZIONE!!! Il margine deve essere minore del 100 % ...", "margw"},
      {"margin 150", [&](velto08b* s) { type(s->margw, "150"); },
       "ATTENZIONE!!! Il margine deve essere minore del 100 % ...", "margw"},
      {"margin 1e3", [&](velto08b* s) { type(s->margw, "1e3"); }, "Il margine non contiene dati validi !!!", "margw"},
      {"margin -1000", [&](velto08b* s) { type(s->margw, "-1000"); }, kMarginBelow, "margw"},
      {"margin -99999", [&](velto08b* s) { type(s->margw, "-99999"); }, kMarginBelow, "margw"},
      {"margin of eighteen nines below 0", [&](velto08b* s) { type(s->margw, "-" + QString(18, '9')); }, kMarginBelow,
       "margw"},
      // The price and the margin that "200" proposed went with the refusal.
      {"markup 2000 after its refusal",
       [this](velto08b* s) {
         tapAndType(s->ricaw, "2000");
         EXPECT_EQ(drive.msg.lastText(), kMarkupAbove1000);
         EXPECT_EQ(s->nuovopvw->text(), "");
       },
       "ATTENZIONE ! Margine = 0 ", "margw"},
      {"markup -150 after its refusal", [](velto08b* s) { s->ricaw->setText("-150"); },
       "ATTENZIONE!!! La ricarica non dà un prezzo di vendita ...", "ricaw"},
      {"stock 1e308", [&](velto08b* s) { type(s->giacew, "1e308"); }, "La giacenza non contiene dati validi !!!",
       "giacew"},
      {"stock 2.000.000.000", [&](velto08b* s) { type(s->giacew, "2.000.000.000"); },
       "ATTENZIONE!!! La giacenza deve essere compresa fra -999.999.999 e 999.999.999 ...", "giacew"},
      {"stock -2.000.000.000", [&](velto08b* s) { type(s->giacew, "-2.000.000.000"); },
       "ATTENZIONE!!! La giacenza deve essere compresa fra -999.999.999 e 999.999.999 ...", "giacew"},
      {"expiry 31/02/2025", [&](velto08b* s) { type(s->datascaw, "31022025"); }, kBadExpiry, "datascaw"},
      {"expiry half typed", [&](velto08b* s) { type(s->datascaw, "3112"); }, kBadExpiry, "datascaw"},
  };
  const auto before = everything();
  velto08b* s = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scan(s, kA1);
    ASSERT_EQ(s->descrw->text(), "PASTA");
    c.prepare(s);
    drive.msg.clear();
    click(s->Command5);
    EXPECT_EQ(drive.msg.lastText(), c.message);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), c.focusBox);
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(markedRows(), 0);
    click(s->Command13[0]);
  }
}

TEST_F(PriceChange, AWriteTheArchiveRefusesLeavesNothingAndSaysWhatWasNotSaved) {
  pasta();
  struct Case {
    const char* name;
    std::function<void()> spoil, mend;
    const char* said;
  } cases[] = {
      // The article master refuses the change half-way, after the EAN rows.
      {"a row refused",
       [&] { data()->execute("CREATE TRIGGER refuse BEFORE UPDATE ON listi01 BEGIN SELECT RAISE(ABORT, 'x'); END"); },
       [&] { data()->execute("DROP TRIGGER refuse"); },
       "Il prezzo non è stato cambiato: L'archivio ha rifiutato i dati."},
      // Another terminal is writing.
      {"a lock", [&] { holdData("BEGIN IMMEDIATE"); }, [&] { releaseData(); },
       "Il prezzo non è stato cambiato: Un altro terminale sta usando l'archivio: riprova tra poco."},
  };
  const auto before = everything();
  // No box while this terminal holds the archive.
  watchTransactionsAtMessages();
  velto08b* s = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scan(s, kA1);
    tapAndType(s->nuovopvw, "2,10");
    drive.msg.clear();
    c.spoil();
    QTest::keyClick(s->nuovopvw, Qt::Key_Return);
    c.mend();
    ASSERT_EQ(drive.msg.count(), 1u);
    EXPECT_EQ(drive.msg.lastText(), c.said);
    EXPECT_EQ(drive.msg.lastStyle(), forms::vbCritical);
    EXPECT_FALSE(transactionOpenAtAMessage);
    EXPECT_EQ(everything(), before);
    // The article stays on the screen for another try, which goes through.
    EXPECT_EQ(s->descrw->text(), "PASTA");
    QTest::keyClick(s->nuovopvw, Qt::Key_Return);
    EXPECT_EQ(drive.msg.count(), 1u);
    EXPECT_EQ(stored(1).przpub.toDouble(), 2.1);
    EXPECT_EQ(markedRows(), 3);
    // Back as it was for the next case.
    emptyTables();
    pasta();
    ASSERT_EQ(everything(), before);
  }
}

// Another terminal removes the article from the master after the scan: the
// commit still updates and marks every EAN row of it, and writes no article.
TEST_F(PriceChange, AnArticleGoneFromTheMasterMeanwhileHasItsEanRowsWrittenAllTheSame) {
  pasta();
  riso();
  const Article riceBefore = stored(2);
  velto08b* s = open();
  scan(s, kA1);
  ASSERT_EQ(s->descrw->text(), "PASTA");
  db::Database::openSeparate(TestDrive::dataPath)->execute("DELETE FROM listi01 WHERE codart = 1");
  tapAndType(s->nuovopvw, "2,10");
  QTest::keyClick(s->nuovopvw, Qt::Key_Return);
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  for (const QString& e : {kA1, kA2, kA3}) EXPECT_EQ(eanPrice(e).flagean.toString(), "S") << e.toStdString();
  EXPECT_EQ(eanPrice(kA2).prezzo.toDouble(), 2.1);
  EXPECT_DOUBLE_EQ(eanPrice(kA2).prezzox.toDouble(), 12.6);
  EXPECT_EQ(TestDrive::count(data(), "listi01", "codart = 1"), 0);
  EXPECT_EQ(stored(2).przpub, riceBefore.przpub);
  EXPECT_TRUE(eanPrice(kB1).flagean.isNull());
  EXPECT_EQ(s->descrw->text(), "");
}

TEST_F(PriceChange, AnUnknownCodeClearsTheArticleOffTheScreen) {
  pasta();
  velto08b* s = open();
  scan(s, kA1);
  erase(s->eanw);
  QTest::keyClicks(s->eanw, "8009999999999");
  click(s->Command5);
  EXPECT_EQ(drive.msg.lastText(), kNoArticle);
  EXPECT_EQ(drive.msg.lastStyle(), forms::vbCritical);
  for (auto* b : {s->descrw, s->costow, s->nuovopvw, s->Prezzow, s->margw, s->ricaw, s->giacew, s->codcasaw})
    EXPECT_EQ(b->text(), "") << b->objectName().toStdString();
  // What was nothing now commits nothing either.
  tapAndType(s->nuovopvw, "2,10");
  QTest::keyClick(s->nuovopvw, Qt::Key_Return);
  EXPECT_EQ(stored(1).przpub.toDouble(), 2.0);
  EXPECT_EQ(markedRows(), 0);
}

TEST_F(PriceChange, ValuesAtTheirLimitsAreTaken) {
  pasta();
  // Margins near the limits, each turned into the price it gives: the
  // markup of 19,78 on 1,80 is 998,89 %.
  const struct {
    const char* margin;
    double marg, przpub, ricart;
  } cases[] = {{"-50", -50, 1.2, -33.33}, {"-900", -900, 0.18, -90}, {"90,9", 90.9, 19.78, 998.89}};
  velto08b* s = open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.margin);
    drive.msg.clear();
    scan(s, kA1);
    click(s->nuovopvw);
    tapAndType(s->margw, c.margin);
    QTest::keyClick(s->margw, Qt::Key_Return);
    erase(s->giacew);
    QTest::keyClicks(s->giacew, "-3");
    click(s->Command5);
    EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
    const Article a = stored(1);
    EXPECT_EQ(a.przpub.toDouble(), c.przpub);
    EXPECT_EQ(a.marg.toDouble(), c.marg);
    EXPECT_EQ(a.ricart.toDouble(), c.ricart);
    EXPECT_EQ(a.qgia.toDouble(), -3.0);
    EXPECT_EQ(markedRows(), 3);
  }
  // The highest markup, with the price it proposes.
  drive.msg.clear();
  scan(s, kA1);
  s->ricaw->setText("1000,9");
  ASSERT_EQ(s->nuovopvw->text(), "19,82");
  click(s->Command5);
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  EXPECT_EQ(stored(1).przpub.toDouble(), 19.82);
  EXPECT_EQ(stored(1).ricart.toDouble(), 1000.9);
  // The highest price, typed on a cost that keeps its markup below 1000 %.
  scan(s, kA1);
  erase(s->costow);
  QTest::keyClicks(s->costow, "9.999,99");
  tapAndType(s->nuovopvw, "99.999,99");
  QTest::keyClick(s->nuovopvw, Qt::Key_Return);
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  EXPECT_EQ(stored(1).przpub.toDouble(), 99999.99);
  EXPECT_EQ(stored(1).ricart.toDouble(), 900.0);
  EXPECT_EQ(stored(1).marg.toDouble(), 90.0);
}

// Hostile and mistyped values in every box a commit reads: each is refused
// with a message and nothing written, or stored as the value typed.
TEST_F(PriceChange, EveryBoxRefusesOrStoresWhatIsTyped) {
  pasta();
  const QString values[] = {"-5", "-1,99", "0", QString(18, '9'), "1e308", "abc", QString(5000, '9')};
  const char* const boxes[] = {"eanw", "nuovopvw", "margw", "ricaw", "giacew", "datascaw"};
  // What is taken; anything else is refused.
  const struct {
    const char* box;
    QString value;
    const char* field;
    double stored;
  // A margin is no box of its own: one pasted over the price's is refused.
  } taken[] = {{"ricaw", "-5", "ricart", -5},   {"ricaw", "-1,99", "ricart", -1.99}, {"giacew", "-5", "qgia", -5},
               {"giacew", "-1,99", "qgia", -1.99}, {"giacew", "0", "qgia", 0}};
  velto08b* s = open();
  for (const char* name : boxes)
    for (const QString& value : values) {
      SCOPED_TRACE(std::string(name) + " " + value.left(20).toStdString());
      emptyTables();
      pasta();
      const auto before = everything();
      click(s->Command13[0]);
      scan(s, kA1);
      ASSERT_EQ(s->descrw->text(), "PASTA");
      drive.msg.clear();
      s->findChild<forms::TextBox*>(name)->setText(value);  // as a paste would
      click(s->Command5);
      const auto take = std::find_if(std::begin(taken), std::end(taken),
                                     [&](const auto& t) { return t.box == std::string(name) && t.value == value; });
      if (take == std::end(taken)) {
        EXPECT_GE(drive.msg.count(), 1u);
        EXPECT_EQ(everything(), before);
      } else {
        EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
        EXPECT_EQ(data()->scalar(QString("SELECT %1 FROM listi01 WHERE codart = 1").arg(take->field)).toDouble(),
                  take->stored);
        EXPECT_EQ(markedRows(), 3);
      }
    }
}

TEST_F(PriceChange, AnnullaClearsTheScreenButKeepsTheMarkup) {
  pasta();
  velto08b* s = open();
  scan(s, kA1);
  click(s->Command13[0]);
  for (auto* b : {s->eanw, s->descrw, s->nuovopvw, s->Prezzow, s->margw, s->giacew, s->datascaw, s->codcasaw})
    EXPECT_EQ(b->text(), "") << b->objectName().toStdString();
  EXPECT_EQ(s->ricaw->text(), "20,00");
  EXPECT_EQ(Modulo1.eansel.str(), QString(13, ' '));
  // Nothing shown, nothing to commit.
  tapAndType(s->nuovopvw, "3");
  QTest::keyClick(s->nuovopvw, Qt::Key_Return);
  EXPECT_EQ(drive.msg.lastText(), kNoArticle);
  EXPECT_EQ(markedRows(), 0);
}


// ---- clerks at random ------------------------------------------------------------

// A number as the cost, markup and margin boxes read it: one plain number,
// never an exponent form.
std::optional<double> plainNumber(const QString& t) {
  if (t.contains(u'e', Qt::CaseInsensitive)) return std::nullopt;
  const std::optional<double> v = num::regional(t.trimmed());
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}
// The price box's reading: the amount as the box shows it back, digits alone
// being cents.
std::optional<double> priceOf(const QString& t) {
  if (!plainNumber(t)) return std::nullopt;
  return plainNumber(formatta_importo(db::Value(t), true));
}
// Markup and margin of a price on a cost as INVIO works them out, to the
// hundredth its boxes show.
std::pair<double, double> givenBy(double price, double cost) {
  const pricing::FromPrice g = pricing::fromPrice(float(price), float(cost));
  auto shown = [](const std::optional<float>& v) {
    return v ? num::regional(num::format(*v, "###,##0.00")).value_or(0) : 0;
  };
  return {shown(g.markup), shown(g.margin)};
}

// What stands behind the boxes as the clerk's steps leave it: whether the
// price is a markup's proposal and the cost it was worked out on, the
// article's own price, cost and markup as its lookup showed them, the margin
// the screen last worked out, and the markup and margin INVIO worked out.
struct Kept {
  bool byMarkup = false;
  double pricedOn = 0;
  struct Looked {
    double price, cost;
    QString markup;
  };
  std::optional<Looked> looked;
  std::optional<double> marginWorked, invioMargin;
  QString markupWorked;
};

// What a commit must do by the rules: store a price with its margin and
// markup, or refuse with a message (none for Enter's emptied price box).
struct Outcome {
  bool written = false;
  QString refusal;
  double price = 0, margin = 0, markup = 0;
};

// Random sequences of what a clerk does on the screen, each ending in a
// commit. Every outcome is judged against the rules: a markup or a margin
// proposes the price the rules give; a commit stores exactly what the rules
// take (the kept cases, a markup's own proposal, INVIO's rounded price and the
// article's own price, with their own markup and margin), or is refused with
// the message the rules call for and writes nothing; only the article
// committed is touched; nothing is written before the commit. Prices are typed
// at the bounds and odd texts in every box. A few hundred fixed seeds run
// every time; SHOPFLOOR_RANDOM_SEEDS=n runs n, SHOPFLOOR_RANDOM_SEED=n seed n
// alone. A failure names its seed and its steps.
TEST_F(PriceChange, RandomClerksStoreOnlyWhatTheRulesAllow) {
  const QString kPriceMarkup = "ATTENZIONE!!! Il nuovo prezzo di vendita dà una ricarica maggiore del 1000 % ...";
  const QString kPriceMargin = "ATTENZIONE!!! Il nuovo prezzo di vendita dà un margine non maggiore del -1000 % ...";
  bool set = false, one = false;
  const int seeds = qEnvironmentVariableIntValue("SHOPFLOOR_RANDOM_SEEDS", &set);
  const int only = qEnvironmentVariableIntValue("SHOPFLOOR_RANDOM_SEED", &one);
  const QString kD1 = "8000000000059", kE1 = "8000000000066", kF1 = "8000000000073";
  // PASTA PENNE, CECI, TONNO on promotion, FARINA stored with a markup the
  // screen refuses, and LATTE, whose cost of 1,10 puts a cent on each bound;
  // laid afresh for each seed, so that a seed runs alike alone.
  const std::pair<QString, int> orderEans[] = {{kB1, 2}, {kA1, 2}, {kA2, 3}, {kA3, 3}, {kD1, 4}, {kE1, 5}, {kF1, 6}};
  for (const auto& [e, code] : orderEans) drive.order()->insert("codean", {{"eanare", e}, {"codare", code}});
  auto shelf = [&](bool roundFive) {
    db::Transaction tx(data());
    for (const char* t : {"listi01", "codean", "utenti"}) data()->execute(QString("DELETE FROM %1").arg(t));
    roundToFive(roundFive);
    article(2, "PASTA PENNE", {kB1, kA1}, 1.08, "60", 1.39);
    data()->execute("UPDATE listi01 SET ricart = 28.51, marg = 22.3 WHERE codart = 2");
    article(3, "CECI", {kA2, kA3, "00000" + kC8}, 1.60, "15", 2.49);
    data()->execute("UPDATE listi01 SET ricart = 35.27, marg = 26.07 WHERE codart = 3");
    article(4, "TONNO", {kD1}, 0.85, "10", 1.19);
    const QDate d = QDate::currentDate();
    data()->execute("UPDATE listi01 SET ricart = 30, marg = 22.22, przsal = 0.95, cosoff = 0.72, data1 = ?, "
                    "data2 = ? WHERE codart = 4",
                    {d.addDays(-1).toString(Qt::ISODate), d.addDays(1).toString(Qt::ISODate)});
    article(5, "FARINA", {kE1}, 1.08, "60", 1.39);
    data()->execute("UPDATE listi01 SET ricart = 1500, marg = 22.3 WHERE codart = 5");
    article(6, "LATTE", {kF1}, 1.00, "10", 1.49);
    data()->execute("UPDATE listi01 SET ricart = 35.45, marg = 26.17 WHERE codart = 6");
    // Two EANs carry their own price for six pieces.
    data()->execute("UPDATE codean SET aggi = 'A', prezzo = 1.39, pezzix = 6 WHERE eanare = ?", {kA1});
    data()->execute("UPDATE codean SET aggi = 'A', prezzo = 2.49, pezzix = 6 WHERE eanare = ?", {kA3});
    tx.commit();
  };
  // The cost each article's panel shows.
  const std::map<qlonglong, QString> ownCost{{2, "1,08"}, {3, "1,84"}, {4, "0,79"}, {5, "1,08"}, {6, "1,10"}};
  const QString codes[] = {kB1, kA1, kA2, kA3, kC8, kD1, kE1, kF1, "8009999999999"};
  // Mostly what clerks mean in each box, and one time in four a slip, a value
  // at a bound or an odd text.
  const char* const boxes[] = {"costow", "margw", "ricaw", "nuovopvw"};
  const std::vector<QString> meant[] = {{"1,20", "2", "1,08", "0,95", "1,10"},
                                        {"25", "30", "12", "90", "26,07", "-900"},
                                        {"30", "25", "40", "12", "35,27"},
                                        {"1,50", "2,00", "200", "1,95", "12,00", "2,49", "1000", "0,11"}};
  const QString slips[] = {"0",   "-5",  "abc", "99,99",   "1000,9", "1001",   "150", "0,5", "-999,99",
                           "1,84", "0,01", "1e3", "1e2",   "1.000,5", "12,345", "-0",  "  ",  "-1000"};
  const char* const endings[] = {"INVIO", "Conferma", "Enter in the price box", "Enter in the margin box"};
  enum Kind { Plain, Lookup, Cleared };
  // The box the clerk is typing in: a change of any other is the screen's.
  QString typing;
  auto typeOver = [&typing](forms::TextBox* box, const QString& v) {
    typing = box->objectName();
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, v);
    typing.clear();
  };
  // The keypad lies over the buttons: a clerk hides it to reach them.
  auto uncovered = [](velto08b* s, QWidget* button) {
    if (s->tastiera->isVisible()) click(s->Command15);
    click(button);
  };

  for (int seed = one ? only : 1; seed <= (one ? only : set && seeds > 0 ? seeds : 300); ++seed) {
    std::mt19937 rng(seed);
    auto pick = [&rng](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    const bool roundFive = pick(2) == 0;
    // Now and then the screen opens on an EAN, as from the marking screen.
    const QString openedOn = pick(4) == 0 ? codes[pick(std::size(codes))] : QString();
    // The steps, drawn before any runs: what a failure prints.
    struct Step {
      std::string what;
      Kind kind;
      std::function<void(velto08b*)> act;
    };
    std::vector<Step> steps;
    auto step = [&steps](const QString& what, std::function<void(velto08b*)> act, Kind kind = Plain) {
      steps.push_back({what.toStdString(), kind, std::move(act)});
    };
    // A clerk checking a price scans and commits it as it is, perhaps with
    // the markup box emptied; the others mostly start with a scan too, and
    // reprice in a step or two or in a few more.
    const bool checking = pick(3) == 0;
    if (checking || pick(4) != 0) {
      const QString code = codes[pick(std::size(codes) - 1)];
      step("scan " + code, [code](velto08b* s) { scan(s, code); }, Lookup);
    }
    const int count = checking || pick(4) == 0 ? 1 + pick(2) : 1 + pick(10);
    for (int i = 0; i < count; ++i) {
      const int b = pick(std::size(boxes));
      const char* box = boxes[b];
      const QString code = codes[pick(std::size(codes))];
      const QString v = pick(4) ? meant[b][pick(meant[b].size())] : slips[pick(std::size(slips))];
      auto boxOf = [box](velto08b* s) { return s->findChild<forms::TextBox*>(box); };
      switch (checking ? (pick(2) ? 17 : 10) : pick(21)) {
        case 0:
          step("scan " + code, [code](velto08b* s) { scan(s, code); }, Lookup);
          break;
        case 1:
          step("type " + code + " in the EAN box", [code](velto08b* s) {
            erase(s->eanw);
            click(s->eanw);
            QTest::keyClicks(s->eanw, code);
          });
          break;
        case 2:
          step("Annulla", [uncovered](velto08b* s) { uncovered(s, s->Command13[0]); }, Cleared);
          break;
        case 3: {
          const char* tapped = pick(2) ? "ricaw" : pick(2) ? "nuovopvw" : "datascaw";
          step(QString("tap ") + tapped, [tapped](velto08b* s) { click(s->findChild<forms::TextBox*>(tapped)); });
          break;
        }
        case 4: {
          QString k;
          for (int n = 1 + pick(4); n > 0; --n) k += QString("0123456789,")[pick(11)];
          step("keypad " + k, [k](velto08b* s) { keys(s, k); });
          break;
        }
        case 5:
          step("CANC", [](velto08b* s) { click(s->Command3); });
          break;
        case 6:
        case 13:
        case 14:
          step(QString("type %1 over %2").arg(v, box), [=](velto08b* s) { typeOver(boxOf(s), v); });
          break;
        case 7:
          step(QString("type %1 after %2").arg(v, box), [=, &typing](velto08b* s) {
            typing = box;
            boxOf(s)->setFocus();
            boxOf(s)->end(false);
            QTest::keyClicks(boxOf(s), v);
            typing.clear();
          });
          break;
        case 8:
          step(QString("clear %1").arg(box), [=, &typing](velto08b* s) {
            typing = box;
            erase(boxOf(s));
            typing.clear();
          });
          break;
        case 9:
          step(QString("paste %1 in %2").arg(v, box), [=, &typing](velto08b* s) {
            typing = box;
            boxOf(s)->setText(v);
            typing.clear();
          });
          break;
        case 10:
          step("Tab", [](velto08b*) {
            if (QWidget* w = QApplication::focusWidget()) QTest::keyClick(w, Qt::Key_Tab);
          });
          break;
        case 11:
          step("Enter in the margin box", [](velto08b* s) { QTest::keyClick(s->margw, Qt::Key_Return); });
          break;
        case 15: {
          // Pricing by margin: the price box emptied, a margin, Enter on it.
          const QString m = pick(4) ? meant[1][pick(meant[1].size())] : slips[pick(std::size(slips))];
          step("tap nuovopvw", [](velto08b* s) { click(s->nuovopvw); });
          step("type " + m + " over margw", [=](velto08b* s) { typeOver(s->margw, m); });
          step("Enter in the margin box", [](velto08b* s) { QTest::keyClick(s->margw, Qt::Key_Return); });
          break;
        }
        case 16:
        case 18:
        case 19: {
          // Prices on a cost of 11 times 5 cents, where each bound falls on a
          // cent: the first cent whose markup passes 1000 % and the cent
          // before it; the cent whose margin is -1000 % and the two after it,
          // which INVIO's rounding brings back down to it.
          const int q = 5 * (1 + pick(6)), side = pick(5);
          const double bound = side < 2 ? std::ceil(11.01 * 11 * q - 1e-6) - side : q + side - 2;
          const QString cost = num::format(11 * q / 100.0, "##0.00"), price = num::format(bound / 100, "##0.00");
          step("type " + cost + " over costow", [=](velto08b* s) { typeOver(s->costow, cost); });
          step("type " + price + " over nuovopvw", [=](velto08b* s) { typeOver(s->nuovopvw, price); });
          break;
        }
        case 20:
        case 17:
          step("clear ricaw", [&typing](velto08b* s) {
            typing = "ricaw";
            erase(s->ricaw);
            typing.clear();
          });
          break;
        case 12: {
          const QString article = QString::number(2 + pick(6));
          step("article code " + article, [article](velto08b* s) { typeEnter(s->codcasaw, article); }, Lookup);
          break;
        }
      }
    }
    // Enter in the margin box commits nothing: the rarest ending.
    const int ending = std::min(pick(7) / 2, 3);
    std::string trace = "seed " + std::to_string(seed) + (roundFive ? ", rounding" : "") +
                        (openedOn.isEmpty() ? std::string(":") : ", opened on " + openedOn.toStdString() + ":");
    for (const auto& st : steps) trace += "\n  " + st.what;
    trace += "\n  " + std::string(endings[ending]);
    SCOPED_TRACE(trace);

    shelf(roundFive);
    Modulo1.eansel = openedOn;
    Modulo1.artsel = 0;
    velto08b* s = open();
    Kept k;
    // What a lookup leaves: the article's own price, cost and markup, and
    // the margin its panel worked out.
    auto looked = [&] {
      k = Kept{};
      k.marginWorked = num::regional(s->margw->text());
      const std::optional<double> p = priceOf(s->nuovopvw->text()), c = plainNumber(s->costow->text());
      if (!s->codcasaw->text().isEmpty() && p && c) k.looked = Kept::Looked{*p, *c, s->ricaw->text()};
    };
    looked();
    int priceChanges = 0, markupChanges = 0, costChanges = 0, marginWorkedChanges = 0;
    QObject::connect(s->nuovopvw, &QLineEdit::textChanged, [&] { ++priceChanges; });
    QObject::connect(s->ricaw, &QLineEdit::textChanged, [&] { ++markupChanges; });
    QObject::connect(s->costow, &QLineEdit::textChanged, [&] { ++costChanges; });
    QObject::connect(s->margw, &QLineEdit::textChanged, [&] {
      if (typing != "margw") ++marginWorkedChanges;
    });
    const Rows start = everything();
    for (const Step& st : steps) {
      SCOPED_TRACE(st.what);
      const QString priceBefore = s->nuovopvw->text(), marginBefore = s->margw->text();
      priceChanges = markupChanges = costChanges = marginWorkedChanges = 0;
      st.act(s);
      if (st.kind == Lookup) {
        looked();
        continue;
      }
      if (st.kind == Cleared) {
        k = Kept{};
        continue;
      }
      // A markup's proposal goes with a change of the markup or of the cost
      // it was worked out on, and with its margin; a price typed over it is
      // the clerk's own.
      const bool withdrawn = k.byMarkup && (markupChanges > 0 || costChanges > 0);
      if (withdrawn || priceChanges > 0) k.byMarkup = false;
      const std::optional<double> cost = num::regional(s->costow->text());
      if (markupChanges > 0 && num::isNumeric(s->ricaw->text()) && cost &&
          (priceBefore.isEmpty() || priceOf(priceBefore) || withdrawn)) {
        // A markup the screen takes on the cost proposes its price.
        const double m = *num::regional(s->ricaw->text()), c = num::roundEven(*cost, 4);
        if (pricing::checkMarkup(c, m) == pricing::MarkupCheck::Ok) {
          EXPECT_EQ(s->nuovopvw->text(), num::format(pricing::priceFromMarkup(c, m, roundFive), "#,###,##0.00"));
          k.byMarkup = true;
          k.pricedOn = *cost;
        }
      }
      if (st.what == "Enter in the margin box" && priceBefore.isEmpty() && !marginBefore.isEmpty() &&
          num::val(marginBefore) != 0 && plainNumber(marginBefore) && *plainNumber(marginBefore) < 100 && cost) {
        // A margin proposes the price that gives it on the cost.
        EXPECT_EQ(s->nuovopvw->text(), num::format(*cost / (1 - *num::regional(marginBefore) / 100), "##0.00"));
        k.marginWorked = num::regional(s->margw->text());
      }
      if (withdrawn || marginWorkedChanges > 0) k.marginWorked = num::regional(s->margw->text());
    }
    ASSERT_EQ(everything(), start) << "written before the commit";

    // Which article the commit concerns, and on which cost it is judged.
    const qlonglong shown = s->codcasaw->text().toLongLong();
    qlonglong named = shown;
    const QString ean = s->eanw->text();
    if (!ean.trimmed().isEmpty()) {
      const QString padded = ean.size() < 13 && num::allDigits(ean) ? ean.rightJustified(13, '0') : ean;
      named = data()->scalar("SELECT codare FROM codean WHERE eanare = ?", {padded}).toLongLong();
    }
    const QString costText = shown ? s->costow->text() : ownCost.count(named) ? ownCost.at(named) : QString();
    const bool noArticle = shown == 0 && named == 0;

    // The outcome the rules give, worked out from the boxes before the commit.
    auto rules = [&]() -> Outcome {
      auto refuse = [](const QString& m) { return Outcome{false, m}; };
      QString price = s->nuovopvw->text(), margin = s->margw->text(), markup = s->ricaw->text();
      std::optional<double> p = priceOf(price);
      const std::optional<double> cost = plainNumber(costText);
      auto costRefusal = [&]() -> QString {
        if (!cost || *cost < 0 || *cost >= 100000) return kBadCost;
        if (float(*cost) == 0) return "ATTENZIONE!!! Il costo finito non deve risultare nullo ...";
        return {};
      };
      if (ending == Invio && p && *p != 0) {
        // INVIO: the typed price's markup proposes it again, brought to 0 or
        // 5 cents, beside the typed price's own margin.
        if (*p < 0 || *p >= 100000) return refuse(kPriceRange);
        if (!noArticle) {
          if (const QString r = costRefusal(); !r.isEmpty()) return refuse(r);
          const auto [gm, gg] = givenBy(*p, *cost);
          if (std::floor(gm) > 1000) return refuse(kPriceMarkup);
          if (gg <= -1000) return refuse(kPriceMargin);
          price = num::format(roundFive ? pricing::roundToFive(*p) : *p, "#,###,##0.00");
          p = priceOf(price);
          markup = k.markupWorked = num::format(gm, "###,##0.00");
          margin = num::format(gg, "###,##0.00");
          k.marginWorked = k.invioMargin = gg;
          k.byMarkup = true;
          k.pricedOn = *cost;
        }
      }
      if (num::isNumeric(price) && !p) return refuse(kBadPrice);
      if (ending == Enter) {
        if (!p || *p <= 0) return refuse({});
      } else {
        if (!num::isNumeric(margin)) return refuse(kMarginZero);
        if (!p || *p == 0) return refuse(kNoPrice);
        if (num::regional(margin) == 0) return refuse(kMarginZero);
        if (num::regional(markup).value_or(0) == 0) return refuse("ATTENZIONE ! Ricarica = 0 ");
      }
      if (named != 0 && shown != 0 && named != shown)
        return refuse("ATTENZIONE !!!! Il codice non è quello dell'articolo mostrato: il prezzo non è stato "
                      "cambiato. Premere Invio sul codice per vedere il suo articolo.");
      if (named == 0) return refuse(kNoArticle);
      if (*p <= 0 || *p >= 100000) return refuse(kPriceRange);
      if (const QString r = costRefusal(); !r.isEmpty()) return refuse(r);
      // A markup typed is one the screen takes on the cost.
      if (!markup.trimmed().isEmpty() && markup != k.markupWorked) {
        const std::optional<double> m = plainNumber(markup);
        if (!m) return refuse("La ricarica non contiene dati validi !!!");
        switch (pricing::checkMarkup(num::roundEven(*cost, 4), *m)) {
          case pricing::MarkupCheck::Above1000: return refuse(kMarkupAbove1000);
          case pricing::MarkupCheck::Zero: return refuse("ATTENZIONE!!! La ricarica non può essere = 0 ...");
          case pricing::MarkupCheck::NoPrice:
            return refuse("ATTENZIONE!!! La ricarica non dà un prezzo di vendita ...");
          case pricing::MarkupCheck::Ok: break;
        }
      }
      // The kept cases: a markup beside its own proposal (INVIO's among
      // them, with the typed price's margin), and the article's own price
      // with the markup its lookup showed, where the screen takes that one.
      const auto [ownMarkup, ownMargin] = givenBy(*p, *cost);
      const bool byMarkup = k.byMarkup && k.pricedOn == *cost;
      const bool asLooked =
          k.looked && k.looked->price == *p && k.looked->cost == *cost &&
          pricing::checkMarkup(num::roundEven(*cost, 4), num::regional(k.looked->markup).value_or(0)) ==
              pricing::MarkupCheck::Ok;
      Outcome o{true, {}, *p, ownMargin, ownMarkup};
      if (byMarkup) o.markup = num::regional(markup).value_or(0);
      else if (asLooked) o.markup = num::regional(k.looked->markup).value_or(0);
      if (byMarkup && k.invioMargin) o.margin = *k.invioMargin;
      // The store's bounds, on the markup and the margin stored.
      if (std::floor(byMarkup ? o.markup : ownMarkup) > 1000) return refuse(kPriceMarkup);
      if (o.margin <= -1000) return refuse(kPriceMargin);
      // A margin typed is the one stored, or the one the screen worked out.
      if (!margin.trimmed().isEmpty()) {
        const std::optional<double> t = plainNumber(margin);
        if (!t) return refuse("Il margine non contiene dati validi !!!");
        if (*t >= 100) return refuse("ATTENZIONE!!! Il margine deve essere minore del 100 % ...");
        if (*t <= -1000) return refuse(kMarginBelow);
        if (t != k.marginWorked && *t != o.margin) return refuse(kMarginNotPrice);
      }
      if (ending != Enter && o.margin == 0) return refuse(kMarginZero);
      if (!s->giacew->text().trimmed().isEmpty() && !plainNumber(s->giacew->text()))
        return refuse("La giacenza non contiene dati validi !!!");
      if (!s->datascaw->text().trimmed().isEmpty() && !num::parseDate(s->datascaw->text())) return refuse(kBadExpiry);
      return o;
    };
    const Outcome want = ending == 3 ? Outcome{} : rules();
    const Article was = named ? stored(named) : Article{};
    const Rows othersBefore = others(named);
    drive.msg.clear();
    switch (ending) {
      case 0: {
        // The keypad shows on a tap in the margin box.
        if (!s->tastiera->isVisible()) click(s->margw);
        const QStringList before = {s->nuovopvw->text(), s->ricaw->text(), s->margw->text()};
        click(s->Command16);
        // Refused, INVIO leaves nothing it proposed on the way: each box as
        // the clerk left it (the price perhaps in the shape the confirmation
        // gives it), or emptied by the refusal.
        if (everything() == start && drive.msg.count() > 0) {
          const QStringList after = {s->nuovopvw->text(), s->ricaw->text(), s->margw->text()};
          for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(after[i] == before[i] || after[i].isEmpty() ||
                        (i == 0 && after[i] == formatta_importo(db::Value(before[i]), true)))
                << "INVIO refused left " << after[i].toStdString() << " for " << before[i].toStdString();
        }
        break;
      }
      case 1: uncovered(s, s->Command5); break;
      case 2: QTest::keyClick(s->nuovopvw, Qt::Key_Return); break;
      default: QTest::keyClick(s->margw, Qt::Key_Return); break;
    }
    const bool written = everything() != start;
    s->unload();
    if (!want.written) {
      EXPECT_FALSE(written) << "written, though the rules refuse it with \"" << want.refusal.toStdString() << '"';
      if (ending != 3) {
        if (want.refusal.isEmpty()) EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
        else EXPECT_EQ(drive.msg.lastText(), want.refusal);
      }
      if (HasFailure()) return;
      continue;
    }
    ASSERT_TRUE(written) << "nothing written, though the rules take it: " << drive.msg.lastText().toStdString();
    EXPECT_EQ(drive.msg.count(), 0u) << "written after " << drive.msg.lastText().toStdString();
    EXPECT_EQ(others(named), othersBefore);
    const Article a = stored(named);
    EXPECT_EQ(a.przpupre, was.przpub);
    EXPECT_EQ(a.dultora.toString(), today());
    EXPECT_DOUBLE_EQ(a.przpub.toDouble(), want.price);
    EXPECT_DOUBLE_EQ(a.marg.toDouble(), want.margin);
    EXPECT_DOUBLE_EQ(a.ricart.toDouble(), want.markup);
    for (const auto& r : eansOf(named)) {
      EXPECT_EQ(r[5].toString(), "S");
      if (r[1].toString() == "A") {
        EXPECT_EQ(r[2].toDouble(), want.price);
      }
    }
    if (HasFailure()) return;
  }
}

}  // namespace


// INVIO proposes its price on the way (brought to 0 or 5 cents, with the
// markup and margin of the price typed). A refusal after that takes the
// proposal with it: the boxes are as the clerk left them, and the next
// commit, by any path, stores the price typed, never INVIO's.
TEST_F(PriceChange, ARefusedInvioLeavesNothingItProposed) {
  for (int next : {Invio, Conferma, Enter}) {
    SCOPED_TRACE("then " + pathName(next));
    velto08b* s = penne(true);
    erase(s->nuovopvw);
    QTest::keyClicks(s->nuovopvw, "2,49");
    erase(s->giacew);
    QTest::keyClicks(s->giacew, "molti");
    const QString markup = s->ricaw->text(), margin = s->margw->text();
    drive.msg.clear();
    click(s->Command16);
    EXPECT_EQ(drive.msg.lastText(), "La giacenza non contiene dati validi !!!");
    EXPECT_EQ(stored(2).przpub.toDouble(), 1.39);
    EXPECT_EQ(s->nuovopvw->text(), "2,49");
    EXPECT_EQ(s->ricaw->text(), markup);
    EXPECT_EQ(s->margw->text(), margin);

    erase(s->giacew);
    QTest::keyClicks(s->giacew, "4");
    drive.msg.clear();
    press(s, next);
    EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
    // INVIO pressed again rounds afresh; the others take the price typed.
    EXPECT_EQ(stored(2).przpub.toDouble(), next == Invio ? 2.5 : 2.49);
    testing_support::unloadAllForms();
  }
}

// INVIO's rounding may bring the price typed down to 0,00, which no path
// stores: the refusal empties the price box and leaves the markup and the
// margin as the clerk left them, not those INVIO worked out on the way.
TEST_F(PriceChange, AnInvioPriceRoundedToNothingLeavesTheOtherBoxesAsTheClerkLeftThem) {
  velto08b* s = penne(true);
  erase(s->costow);
  QTest::keyClicks(s->costow, "0,01");
  tapAndType(s->nuovopvw, "0,02");
  const QString markup = s->ricaw->text(), margin = s->margw->text();
  const auto before = everything();
  drive.msg.clear();
  click(s->Command16);
  EXPECT_EQ(drive.msg.lastText(), kNoPrice);
  EXPECT_EQ(s->nuovopvw->text(), "");
  EXPECT_EQ(s->ricaw->text(), markup);
  EXPECT_EQ(s->margw->text(), margin);
  EXPECT_EQ(everything(), before);
}
