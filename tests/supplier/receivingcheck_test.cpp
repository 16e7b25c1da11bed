#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <map>
#include <optional>

#include "orders_fixture.h"
#include "screens/look.h"
#include "support/posting_rows.h"
#include "labels/velto08.h"
#include "supplier/norb09.h"
#include "supplier/openorders.h"

using namespace orders_testing;

namespace {

const QString kExclude = "ATTENZIONE !!! Sei sicuro di voler eliminare questo prodotto ...";
const QString kBadEan =
    "ATTENZIONE !!!. Codice EAN non valido: servono 8, 12 o 13 cifre con la cifra di controllo giusta, "
    "o il prefisso del lettore e 13 cifre";
using testing_support::snapshot;

// Line 2 of order 12: 3 packs of 12, article 101 with 40 on hand, already
// known under its EAN; the order detail below it.
class ReceivingCheck : public OrdersTest {
 protected:
  void SetUp() override {
    OrdersTest::SetUp();
    order12();
    article(101, "PASTA DI SEMOLA", 40);
    ean("8001000000011", 101);
    detail = openScreen<norb10>();
  }
  void order12() {
    currentOrder(12);
    line(12, kYear, {.bns = 1, .ean = "8001000000028", .desc = "BISCOTTI", .article = 102});
    line(12, kYear, {.bns = 2, .ean = "8001000000011", .desc = "PASTA DI SEMOLA", .article = 101, .colli = 3,
                     .imballo = 12});
  }
  // What staff typed: an unknown EAN that a confirmation would register.
  struct Typed {
    QString ean = "8001000000993", lot = "L24-118", packs = "2", units = "24";
  };
  void type(norb09* s, const Typed& t) {
    s->eanw->setText(t.ean);
    s->lottofw->setText(t.lot);
    s->collicw->setText(t.packs);
    s->quanciw->setText(t.units);
  }
  void expectStillTyped(norb09* s, const Typed& t) {
    EXPECT_EQ(forms::loaded<norb09>(), s);
    EXPECT_EQ(s->eanw->text(), t.ean);
    EXPECT_EQ(s->lottofw->text(), t.lot);
    EXPECT_EQ(s->collicw->text(), t.packs);
    EXPECT_EQ(s->quanciw->text(), t.units);
  }
  norb09* open(qlonglong bns = 2) {
    Modulo1.numrig = bns;
    norb09* s = openScreen<norb09>();
    EXPECT_NE(s, nullptr);
    return s;
  }
  // The order detail was listed anew: another instance, with the new states.
  bool detailReloaded() {
    norb10* now = forms::loaded<norb10>();
    return now && now != detail && forms::loaded<norb09>() == nullptr;
  }
  int eanRows(const QString& e) { return rows("codean", "eanare = ?", {e}); }
  norb10* detail = nullptr;
};

TEST_F(ReceivingCheck, OpensOnTheOrderedLine) {
  norb09* s = open();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->descrw->text(), "PASTA DI SEMOLA");
  EXPECT_EQ(s->codicew->text(), "101");
  EXPECT_EQ(s->giacew->text(), "40");
  EXPECT_EQ(s->imbw->text(), "12");
  EXPECT_EQ(s->colliw->text(), "3");
  EXPECT_EQ(s->quanw->text(), "36");
  EXPECT_EQ(s->eanw->text(), "8001000000011");
  EXPECT_EQ(s->lottofw->text(), "");
  EXPECT_EQ(s->collicw->text(), "");
  EXPECT_EQ(s->quanciw->text(), "");
  EXPECT_TRUE(s->collicw->hasFocus());
  EXPECT_EQ(s->collicw->backColor(), screens::kYellow);
  EXPECT_EQ(Modulo1.artsel, 101);
  EXPECT_TRUE(s->quanw->isReadOnly());
}

TEST_F(ReceivingCheck, PacksGiveTheQuantityByThePack) {
  struct Case {
    double imballo;
    const char* packs;
    const char* quantity;
  } cases[] = {{12, "3", "36"}, {2.5, "3", "7,5"}, {12, "", "0"}, {12, "1,5", "18"}, {12, "1.5", "18"}};
  for (const Case& c : cases) {
    data()->execute("UPDATE ordini SET imballo = ? WHERE bns = 2", {c.imballo});
    norb09* s = open();
    ASSERT_NE(s, nullptr);
    typeEnter(s->collicw, c.packs);
    EXPECT_EQ(s->quanciw->text(), c.quantity) << c.packs;
    EXPECT_TRUE(s->quanciw->hasFocus());
    s->unload();
  }
}

// The units proposed from the packs give way to the first key typed, after a
// tap on the box too; Enter alone confirms them. A second tap places the
// caret to edit them.
TEST_F(ReceivingCheck, TypingAfterTheProposedUnitsReplacesThem) {
  const struct {
    const char* typed;
    double quanci;
    int taps = 0;       // on the units before typing (in the middle of the box, after its text)
    bool left = false;  // then the left arrow
  } cases[] = {{"", 24}, {"20", 20}, {"20", 20, 1}, {"", 24, 1}, {"5", 245, 2}, {"5", 254, 2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("'%1', taps %2%3").arg(c.typed).arg(c.taps).arg(c.left ? ", left" : "").toStdString());
    norb09* s = open();
    ASSERT_NE(s, nullptr);
    typeEnter(s->collicw, "2");
    ASSERT_TRUE(s->quanciw->hasFocus());
    for (int i = 0; i < c.taps; ++i) click(s->quanciw);
    if (c.left) QTest::keyClick(s->quanciw, Qt::Key_Left);
    testing_support::typeAtFocus(c.typed);
    EXPECT_EQ(lineRow(12, kYear, 2)["quanci"].toDouble(), c.quanci);
    testing_support::unloadAllForms();
  }
}

TEST_F(ReceivingCheck, UntouchedLineIsDeliveredAsOrdered) {
  norb09* s = open();
  ASSERT_NE(s, nullptr);
  click(s->Command5);
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  db::Recordset l = lineRow(12, kYear, 2);
  EXPECT_EQ(l["bflag1"].toString(), "C");
  EXPECT_EQ(l["collic"].toDouble(), 3);
  EXPECT_EQ(l["quanci"].toDouble(), 36);
  EXPECT_EQ(l["eanrig"].toString(), "8001000000011");
  EXPECT_TRUE(l["lotto"].isNull());
  EXPECT_TRUE(lineRow(12, kYear, 1)["bflag1"].isNull());
  EXPECT_EQ(eanRows("8001000000011"), 1);
  EXPECT_EQ(rows("codean"), 1);
  EXPECT_EQ(Modulo1.eansel.str(), pad("", 13));
  EXPECT_EQ(Modulo1.artsel, 0);
  ASSERT_TRUE(detailReloaded());
  EXPECT_EQ(gridColumn(forms::loaded<norb10>()->ord, 5), QStringList({"", "C"}));
}

TEST_F(ReceivingCheck, DeliveredQuantityIsCheckedAgainstTheLimitOfTheWayConfirmed) {
  struct Case {
    const char* typed;
    bool byButton;
    bool written;
  } cases[] = {
      {"10", true, true},        {"99998", true, true},      {"99999", true, false},
      {"99999", false, true},    {"999998,5", false, true},  {"999999", false, false},
      {"abc", false, false},     {"-4", true, false},        {"1.5", false, true},
      {"0", true, true},         {"0", false, true},  // nothing of the line came
  };
  // A large ordered quantity is no reason to refuse a delivery.
  data()->execute("UPDATE ordini SET quantita = 5000000 WHERE bns = 2");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.byButton ? " button" : " enter"));
    data()->execute("UPDATE ordini SET bflag1 = NULL, quanci = 0 WHERE bns = 2");
    drive.msg.clear();
    norb09* s = open();
    ASSERT_NE(s, nullptr);
    s->quanciw->setText(c.typed);
    if (c.byButton) click(s->Command5);
    else typeEnter(s->quanciw, c.typed);
    db::Recordset l = lineRow(12, kYear, 2);
    if (c.written) {
      EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
      EXPECT_EQ(l["bflag1"].toString(), "C");
      EXPECT_EQ(l["quanci"].toDouble(), QString(c.typed).replace(',', '.').toDouble());
      EXPECT_TRUE(detailReloaded());
    } else {
      EXPECT_EQ(drive.msg.lastText(), screens::kBadQuantity);
      EXPECT_EQ(drive.msg.lastStyle(), 0);
      EXPECT_TRUE(l["bflag1"].isNull());
      // Kept for another try, ready to be typed over.
      EXPECT_EQ(s->quanciw->text(), c.typed);
      EXPECT_EQ(s->quanciw->selectedText(), c.typed);
      EXPECT_TRUE(s->quanciw->hasFocus());
      EXPECT_EQ(forms::loaded<norb09>(), s);
    }
    if (norb09* left = forms::loaded<norb09>()) left->unload();
    detail = forms::loaded<norb10>();
  }
}

TEST_F(ReceivingCheck, EanFoundOnTheGoodsJoinsTheArticlesCodes) {
  struct Case {
    const char* typed;   // nullptr: the line's own EAN left in the box
    const char* eanrig;  // as stored on the line
    const char* added;   // the codean row added; nullptr for none
    const char* line = "8001000000011";
  } cases[] = {
      {"8001000000993", "8001000000993", "8001000000993"},
      // The line's own code, already known: taken as the line has it.
      {"8001000000011", "8001000000011", nullptr},
      {"2123450012343", "2123450012343", "2123450000000"},
      {"X8001000000986", "8001000000986", "8001000000986"},  // a scanner's prefix
      {"]C18001000000979", "8001000000979", "8001000000979"},  // a three-character prefix
      {"18001000000962", "8001000000962", "8001000000962"},  // fourteen digits
      // Short codes as the scans look them up; the line keeps them as typed.
      {"12345670", "12345670     ", "0000012345670"},
      {"012345678905", "012345678905 ", "0012345678905"},
      // The line's own short EAN needs no check digit, blanks and all.
      {nullptr, "12345675     ", "0000012345675", "12345675     "},
      {nullptr, "012345678900 ", "0012345678900", "012345678900 "},
      {" 8001000000955 ", "8001000000955", "8001000000955"},
      {"", "             ", nullptr},  // an emptied box registers nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed ? c.typed : c.line);
    data()->execute("UPDATE ordini SET eanrig = ? WHERE bns = 2", {QString(c.line)});
    const int before = rows("codean");
    norb09* s = open();
    ASSERT_NE(s, nullptr);
    if (c.typed) s->eanw->setText(c.typed);
    s->lottofw->setText("L24-118");
    typeEnter(s->collicw, "2");
    typeEnter(s->quanciw, "24");
    db::Recordset l = lineRow(12, kYear, 2);
    EXPECT_EQ(l["eanrig"].toString(), c.eanrig);
    EXPECT_EQ(l["collic"].toDouble(), 2);
    EXPECT_EQ(l["quanci"].toDouble(), 24);
    EXPECT_EQ(l["lotto"].toString(), "L24-118");
    EXPECT_EQ(rows("codean"), before + (c.added ? 1 : 0));
    if (c.added) {
      EXPECT_EQ(rows("codean", "eanare = ? AND codare = 101", {QString(c.added)}), 1);
      // Confirming the line again adds nothing more.
      norb09* again = open();
      ASSERT_NE(again, nullptr);
      if (c.typed) again->eanw->setText(c.typed);
      click(again->Command5);
      EXPECT_EQ(rows("codean"), before + 1);
    }
  }
  EXPECT_EQ(rows("codean", "trim(eanare) = ''"), 0);
}

// The scans read a weighed-goods code ("2..." of 13) by its first seven
// characters; it would join `codean` by its first six and seven zeros. A code
// they read as another article, or as nobody's while its registered form
// would be read as another's, stays that article's: the line is confirmed
// with it, `codean` is left whole and staff are told whose it is. A code
// read as this article is confirmed silently and adds nothing; neighbours by
// six alone don't stop a code from joining. A wrong check digit is refused
// first, whoever holds the first digits. Only a code of 13 is a weighed code.
TEST_F(ReceivingCheck, AWeighedCodeOfAnotherArticleStaysThatArticles) {
  auto codes = [this] {
    QStringList all;
    for (const auto& r : data()->query("SELECT eanare, codare FROM codean ORDER BY rowid").rows())
      all << r[0].toString() + " " + r[1].toString();
    return all;
  };
  auto theirs = [](const char* code, const char* article) {
    return QString::fromUtf8("ATTENZIONE !!!. Il codice %1 è già dell'articolo %2: la riga è stata confermata, ma il "
                             "codice non è stato aggiunto ai codici di questo articolo")
        .arg(code, article);
  };
  article(172, "PROSCIUTTO COTTO");
  article(175, "MORTADELLA");
  article(103, "CAFFE");
  ean("2100072000002", 172);  // the scale code 2100072
  ean("2100075000009", 175);  // the scale code 2100075, the same first six
  ean("2400010000000", 172);  // a weighed code as registered here
  ean("2200051000006", 101);  // this article's own scale code
  ean("2300010000000", 101);  // this article's own, as registered here
  ean("8052173908463", 103);
  // This article's own scale code among its neighbours' by six; the
  // pancetta's is the one its registered form would be read as.
  article(176, "SALAME");
  article(170, "PANCETTA");
  ean("2500015000005", 176);
  ean("2500011000009", 101);
  ean("2500010000000", 170);
  struct Case {
    const char* typed;
    const char* added;  // the codean row added for 101; nullptr: none
    QString message;    // empty: none
    bool refused = false;
  } const cases[] = {
      {"2100072012340", nullptr, theirs("2100072012340", "172 (PROSCIUTTO COTTO)")},
      {"2100075012347", nullptr, theirs("2100075012347", "175 (MORTADELLA)")},
      // Neighbours by six alone: the scans read it, and its registered form, as nobody's.
      {"2100079012343", "2100070000000", {}},
      // This article's own scale code is a neighbour by six: the scans still read it as nobody's.
      {"2200053012342", "2200050000000", {}},
      {"2400013000000", nullptr, theirs("2400013000000", "172 (PROSCIUTTO COTTO)")},
      {"2500013012345", nullptr, theirs("2500013012345", "170 (PANCETTA)")},
      // The scans' seven characters name the article before the registered form's.
      {"2500015012343", nullptr, theirs("2500015012343", "176 (SALAME)")},
      // Read as this article's: its neighbours by six, even the one its
      // registered form would be read as, make it no other's.
      {"2500011012347", nullptr, {}},
      {"2200051012344", nullptr, {}},
      {"2300017123456", nullptr, {}},  // its registered form already this article's
      {"2123450012343", "2123450000000", {}},
      {"8052173908463", nullptr, {}},
      // A wrong check digit: behind neighbours by six, by seven, and this article's own seven.
      {"2100079012344", nullptr, kBadEan, true},
      {"2100072012341", nullptr, kBadEan, true},
      {"2500011012348", nullptr, kBadEan, true},
      // Short codes beginning with "2", whose first seven are the prosciutto's
      // scale code, are barcodes of their own.
      {"21000720", "0000021000720", {}},
      {"210007201236", "0210007201236", {}},
  };
  const QStringList start = codes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    data()->execute("DELETE FROM codean WHERE rowid > ?", {qlonglong(start.size())});
    data()->execute("UPDATE ordini SET bflag1 = NULL, collic = 0, lotto = NULL, eanrig = '8001000000011' WHERE bns = 2");
    testing_support::unloadAllForms();
    detail = openScreen<norb10>();
    drive.msg.clear();
    norb09* s = open();
    ASSERT_NE(s, nullptr);
    Typed t;
    t.ean = c.typed;
    type(s, t);
    click(s->Command5);
    QStringList after = start;
    if (c.added) after << QString(c.added) + " 101";
    EXPECT_EQ(codes(), after);
    db::Recordset l = lineRow(12, kYear, 2);
    if (c.refused) {
      EXPECT_TRUE(l["bflag1"].isNull());
      EXPECT_EQ(l["eanrig"].toString(), "8001000000011");
      EXPECT_EQ(l["collic"].toDouble(), 0);
      EXPECT_TRUE(l["lotto"].isNull());
      expectStillTyped(s, t);
    } else {
      EXPECT_EQ(l["bflag1"].toString(), "C");
      EXPECT_EQ(l["eanrig"].toString(), QString(c.typed).leftJustified(13));
      EXPECT_EQ(l["collic"].toDouble(), 2);
      EXPECT_EQ(l["lotto"].toString(), "L24-118");
      EXPECT_TRUE(detailReloaded());
    }
    if (c.message.isEmpty()) {
      EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
    } else {
      EXPECT_EQ(drive.msg.count(), 1u);
      EXPECT_EQ(drive.msg.lastText(), c.message);
      EXPECT_EQ(drive.msg.lastStyle(), c.refused ? forms::vbOKOnly : forms::vbInformation);
    }
  }
}

// A code registered here is found by the scans that follow, on the label
// screen and on the order's detail; a code the store holds in either form
// (the scans' 13 digits, or blank-padded as short codes once were), put
// there meanwhile by another terminal, adds no row, and is taken whatever
// its check digit.
TEST_F(ReceivingCheck, ACodeRegisteredHereIsFoundByTheNextScan) {
  struct Case {
    const char* typed;
    const char* meanwhile;  // registered for the article by another terminal; nullptr: none
    const char* eanrig;
    const char* row;        // the code's row in codean afterwards
    bool labelScan = true;  // the label screen finds it (it looks up the 13 digits only)
  } const cases[] = {
      {"96385074", nullptr, "96385074     ", "0000096385074"},                 // EAN-8
      {"036000291452", nullptr, "036000291452 ", "0036000291452"},             // UPC-A
      {"4006381333931", nullptr, "4006381333931", "4006381333931"},            // EAN-13
      {"96385074", "0000096385074", "96385074     ", "0000096385074"},
      {"0000096385074", "96385074     ", "0000096385074", "96385074     ", false},
      {"96385074", "96385074     ", "96385074     ", "96385074     ", false},
      {"036000291452", "036000291452 ", "036000291452 ", "036000291452 ", false},
      {"0036000291452", "036000291452 ", "0036000291452", "036000291452 ", false},
      {"12345675", "0000012345675", "12345675     ", "0000012345675"},      // no right check digit
      {"8001000000999", "8001000000999", "8001000000999", "8001000000999"},  // no right check digit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " / " + (c.meanwhile ? c.meanwhile : "-"));
    data()->execute("DELETE FROM codean WHERE codare = 101");
    data()->execute("UPDATE ordini SET bflag1 = NULL, eanrig = '8001000000011' WHERE bns = 2");
    drive.msg.clear();
    testing_support::unloadAllForms();
    detail = openScreen<norb10>();
    norb09* s = open();
    ASSERT_NE(s, nullptr);
    s->eanw->setText(c.typed);
    if (c.meanwhile)
      db::Database::openSeparate(TestDrive::dataPath)->insert("codean", {{"eanare", c.meanwhile}, {"codare", 101}});
    click(s->Command5);
    EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
    EXPECT_EQ(lineRow(12, kYear, 2)["eanrig"].toString(), c.eanrig);
    EXPECT_EQ(rows("codean", "codare = 101"), 1);
    EXPECT_EQ(rows("codean", "eanare = ? AND codare = 101", {QString(c.row)}), 1);

    // The order's detail, listed anew, opens the line on a scan of the code.
    ASSERT_TRUE(detailReloaded());
    typeEnter(forms::loaded<norb10>()->eanw, c.typed);
    norb09* again = forms::loaded<norb09>();
    ASSERT_NE(again, nullptr) << drive.msg.lastText().toStdString();
    EXPECT_EQ(again->codicew->text(), "101");
    again->unload();

    if (!c.labelScan) continue;
    Modulo1.artsel = 0;
    auto* labels = openScreen<velto08>();
    ASSERT_NE(labels, nullptr);
    typeEnter(labels->eanw, c.typed);
    EXPECT_EQ(Modulo1.artsel, 101);
    EXPECT_EQ(rows("codean", "eanare = ? AND flagean = 'S'", {QString(c.row)}), 1);
    labels->unload();
  }
}

// A code whose last digit is not the check digit of the others is a key
// slipped or a made-up number, not a barcode on the goods: it is refused,
// on either way of confirming, whatever its length; and so is a code of
// zeros alone.
TEST_F(ReceivingCheck, ACodeWithoutItsRightCheckDigitIsRefused) {
  ean("8052173908463", 103);  // a real code of another article
  const char* const codes[] = {
      "8052173908464",     // one digit off that code
      "8001000000012",     // one digit off the line's own
      "9999999999999",  "12345678",       "012345678906", "2123450012345",
      "0000000000000",  "00000000",       "000000000000", "0",
      "X8001000000987",    // a scanner's prefix on a wrong code
      "]C18001000000978", "18001000000963", "10000000000000",
  };
  const auto before = snapshot(*data());
  for (const char* code : codes)
    for (bool byButton : {true, false}) {
      SCOPED_TRACE(std::string(code) + (byButton ? " button" : " enter"));
      drive.msg.clear();
      norb09* s = open();
      ASSERT_NE(s, nullptr);
      Typed t;
      t.ean = code;
      type(s, t);
      if (byButton) click(s->Command5);
      else QTest::keyClick(s->quanciw, Qt::Key_Return);
      EXPECT_EQ(drive.msg.count(), 1u);
      EXPECT_EQ(drive.msg.lastText(), kBadEan);
      EXPECT_EQ(snapshot(*data()), before);
      expectStillTyped(s, t);
      EXPECT_TRUE(s->eanw->hasFocus());
      s->unload();
    }
  // The line's own code needs no check digit, being one of the article's
  // codes already, but zeros alone are refused there too.
  data()->execute("UPDATE ordini SET eanrig = '0000000000000' WHERE bns = 2");
  const auto zeros = snapshot(*data());
  drive.msg.clear();
  norb09* s = open();
  ASSERT_NE(s, nullptr);
  click(s->Command5);
  EXPECT_EQ(drive.msg.lastText(), kBadEan);
  EXPECT_EQ(snapshot(*data()), zeros);
  EXPECT_EQ(s->eanw->text(), "0000000000000");
}

// The line and the EAN it brings are written as one: a line left "C" with its
// EAN never registered would not be offered for registering again.
TEST_F(ReceivingCheck, AnEanThatCannotBeRegisteredLeavesTheLineAsItWas) {
  data()->execute("CREATE TRIGGER guasto BEFORE INSERT ON codean BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
  const auto before = data()->query("SELECT * FROM ordini ORDER BY rowid").rows();
  norb09* s = open();
  ASSERT_NE(s, nullptr);
  s->eanw->setText("8001000000993");
  s->lottofw->setText("L24-118");
  typeEnter(s->collicw, "2");
  typeEnter(s->quanciw, "24");
  EXPECT_EQ(drive.msg.lastStyle(), forms::vbCritical);
  EXPECT_EQ(data()->query("SELECT * FROM ordini ORDER BY rowid").rows(), before);
  EXPECT_TRUE(lineRow(12, kYear, 2)["bflag1"].isNull());
  EXPECT_EQ(rows("codean"), 1);

  // Once the EAN can be stored, the same confirmation writes both.
  data()->execute("DROP TRIGGER guasto");
  s = forms::loaded<norb09>() ? forms::loaded<norb09>() : open();
  ASSERT_NE(s, nullptr);
  s->eanw->setText("8001000000993");
  click(s->Command5);
  EXPECT_EQ(lineRow(12, kYear, 2)["bflag1"].toString(), "C");
  EXPECT_EQ(rows("codean", "eanare = '8001000000993' AND codare = 101"), 1);
}

TEST_F(ReceivingCheck, LotIsKeptAndShownAgain) {
  norb09* s = open();
  ASSERT_NE(s, nullptr);
  s->lottofw->setText("LOTTO-A7");
  click(s->Command5);
  s = open();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->lottofw->text(), "LOTTO-A7");
  // Delivered boxes start empty again, whatever was stored.
  EXPECT_EQ(s->collicw->text(), "");
}

TEST_F(ReceivingCheck, ExcludedLineChangesOnlyItsState) {
  data()->execute("UPDATE ordini SET bflag1 = 'C', collic = 2, quanci = 24, lotto = 'L1' WHERE bns = 2");
  norb09* s = open();
  ASSERT_NE(s, nullptr);
  s->eanw->setText("8001000000993");
  click(s->Command2);
  EXPECT_EQ(drive.msg.lastText(), kExclude);
  EXPECT_EQ(drive.msg.lastStyle(), 4);
  EXPECT_EQ(lineRow(12, kYear, 2)["bflag1"].toString(), "C");
  EXPECT_EQ(forms::loaded<norb09>(), s);

  drive.msg.answer(forms::vbYes);
  click(s->Command2);
  db::Recordset l = lineRow(12, kYear, 2);
  EXPECT_EQ(l["bflag1"].toString(), "E");
  EXPECT_EQ(l["collic"].toDouble(), 2);
  EXPECT_EQ(l["quanci"].toDouble(), 24);
  EXPECT_EQ(l["lotto"].toString(), "L1");
  EXPECT_EQ(l["eanrig"].toString(), "8001000000011");
  EXPECT_EQ(rows("codean"), 1);
  ASSERT_TRUE(detailReloaded());
  EXPECT_EQ(gridColumn(forms::loaded<norb10>()->ord, 3), QStringList({"BISCOTTI", "PASTA DI SEMOLA"}));
}

TEST_F(ReceivingCheck, ExitWritesNothing) {
  norb09* s = open();
  ASSERT_NE(s, nullptr);
  s->eanw->setText("8001000000993");
  typeEnter(s->collicw, "2");
  click(s->Command1);
  EXPECT_EQ(forms::loaded<norb09>(), nullptr);
  EXPECT_EQ(forms::loaded<norb10>(), detail);
  EXPECT_TRUE(lineRow(12, kYear, 2)["bflag1"].isNull());
  EXPECT_EQ(rows("codean"), 1);
}

TEST_F(ReceivingCheck, ALineGoneWritesNothingAndSaysSo) {
  norb09* s = open(9);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->descrw->text(), "");
  s->eanw->setText("8001000000993");
  click(s->Command5);
  EXPECT_EQ(drive.msg.lastText(), "ATTENZIONE !!!. Riga non presente nell'ordine");
  EXPECT_EQ(rows("codean"), 1);
  EXPECT_EQ(rows("ordini", "bflag1 IS NOT NULL"), 0);
  EXPECT_TRUE(detailReloaded());
}

// Another terminal removes the line while the exclusion's question is open,
// the order staying open: the exclusion says the line is gone, writes
// nothing and goes back to the order, listed anew.
TEST_F(ReceivingCheck, ExcludingALineRemovedDuringTheQuestionSaysItIsGone) {
  norb09* s = open();
  ASSERT_NE(s, nullptr);
  std::map<QString, QStringList> byTheOther;
  forms::setMsgBoxResponder([&](const forms::MsgBoxCall& call) {
    if (call.text != kExclude) return int(forms::vbOK);
    auto other = db::Database::openSeparate(TestDrive::dataPath);
    other->execute("DELETE FROM ordini WHERE bnumer = 12 AND bns = 2");
    byTheOther = snapshot(*other);
    return int(forms::vbYes);
  });
  click(s->Command2);
  forms::setMsgBoxResponder([](const forms::MsgBoxCall&) { return int(forms::vbOK); });
  ASSERT_FALSE(forms::msgBoxLog().empty());
  EXPECT_EQ(forms::msgBoxLog().back().text, "ATTENZIONE !!!. Riga non presente nell'ordine");
  EXPECT_EQ(snapshot(*data()), byTheOther);
  ASSERT_TRUE(detailReloaded());
  EXPECT_EQ(gridColumn(forms::loaded<norb10>()->ord, 3), QStringList({"BISCOTTI"}));
}

// A lot is a text, whatever it looks like; the box takes 15 characters.
TEST_F(ReceivingCheck, LotIsStoredExactlyAsTyped) {
  const QString lots[] = {"'\"", "caffè€", "R 1=1; DROP T", "-5", "-1,99", "0", QString(15, '9'), "1e308", "abc"};
  for (const QString& lot : lots) {
    SCOPED_TRACE(lot.toStdString());
    norb09* s = open();
    ASSERT_NE(s, nullptr);
    s->lottofw->setText(lot);
    click(s->Command5);
    EXPECT_EQ(lineRow(12, kYear, 2)["lotto"].toString(), lot);
    EXPECT_EQ(rows("ordini"), 2);
  }
  norb09* s = open();
  ASSERT_NE(s, nullptr);
  s->lottofw->clear();
  QTest::keyClicks(s->lottofw, QString(5000, '7'));
  click(s->Command5);
  EXPECT_EQ(lineRow(12, kYear, 2)["lotto"].toString(), QString(15, '7'));
}

TEST_F(ReceivingCheck, HostileInputWritesNothingAndKeepsWhatWasTyped) {
  const QString hostile[] = {"1e308",          "99999999999999999999999", "-5",        "-1,99",
                             QString(18, '9'), QString(5000, '9'),        "abc",       "'\"",
                             "caffè€",         "R 1=1; DROP T",           "1234567",   "123456789",
                             "123456789012345"};
  struct Box {
    const char* name;
    QString Typed::*field;
    forms::TextBox* norb09::*box;
    QString message;
  } const boxes[] = {{"collicw", &Typed::packs, &norb09::collicw, screens::kBadQuantity},
                     {"quanciw", &Typed::units, &norb09::quanciw, screens::kBadQuantity},
                     {"eanw", &Typed::ean, &norb09::eanw, kBadEan}};
  const auto before = snapshot(*data());
  for (const Box& b : boxes)
    for (const QString& value : hostile)
      for (bool byButton : {true, false}) {
        SCOPED_TRACE(std::string(b.name) + " " + value.left(30).toStdString() + (byButton ? " button" : " enter"));
        drive.msg.clear();
        norb09* s = open();
        ASSERT_NE(s, nullptr);
        Typed t;
        t.*b.field = value;
        type(s, t);
        if (byButton) click(s->Command5);
        else QTest::keyClick(s->quanciw, Qt::Key_Return);
        EXPECT_EQ(drive.msg.count(), 1u);
        EXPECT_EQ(drive.msg.lastText(), b.message);
        EXPECT_EQ(snapshot(*data()), before);
        expectStillTyped(s, t);
        EXPECT_TRUE((s->*b.box)->hasFocus());
        s->unload();
      }
  // Enter on the packs refuses them before any quantity is worked out.
  for (const QString& value : hostile) {
    SCOPED_TRACE(value.left(30).toStdString());
    drive.msg.clear();
    norb09* s = open();
    ASSERT_NE(s, nullptr);
    s->collicw->setText(value);
    QTest::keyClick(s->collicw, Qt::Key_Return);
    EXPECT_EQ(drive.msg.lastText(), screens::kBadQuantity);
    EXPECT_EQ(s->collicw->text(), value);
    EXPECT_EQ(s->quanciw->text(), "");
    s->unload();
  }
  EXPECT_EQ(snapshot(*data()), before);
}

// Delivered packs are read and limited as the units are: what passes is
// what is stored.
TEST_F(ReceivingCheck, PacksAreStoredAsChecked) {
  struct Case {
    const char* packs;
    bool byButton;
    db::Value stored;  // Null: refused
  } cases[] = {
      {"2,5", true, 2.5},   {"1.5", false, 1.5},   {"99998", true, 99998.0}, {"99999", true, db::Value()},
      {"99999", false, 99999.0}, {"999999", false, db::Value()}, {"1e3", false, db::Value()},
      {"0", true, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.packs) + (c.byButton ? " button" : " enter"));
    data()->execute("UPDATE ordini SET bflag1 = NULL, collic = 0 WHERE bns = 2");
    drive.msg.clear();
    norb09* s = open();
    ASSERT_NE(s, nullptr);
    s->collicw->setText(c.packs);
    s->quanciw->setText("24");
    if (c.byButton) click(s->Command5);
    else QTest::keyClick(s->quanciw, Qt::Key_Return);
    db::Recordset l = lineRow(12, kYear, 2);
    if (c.stored.isNull()) {
      EXPECT_EQ(drive.msg.lastText(), screens::kBadQuantity);
      EXPECT_TRUE(l["bflag1"].isNull());
      EXPECT_EQ(l["collic"].toDouble(), 0);
      if (norb09* left = forms::loaded<norb09>()) left->unload();
    } else {
      EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
      EXPECT_EQ(l["collic"].toDouble(), c.stored.toDouble());
    }
  }
}

// Another terminal closed or deleted the order while the line was open: the
// confirmation and the exclusion say so, naming the order, write nothing and
// keep what was typed.
TEST_F(ReceivingCheck, AnOrderClosedOrDeletedMeanwhileIsRefusedNamingIt) {
  enum Way { Button, Enter, Exclude };
  for (const ChangeMeanwhile& c : order12ChangedMeanwhile())
    for (Way way : {Button, Enter, Exclude}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(way));
      data()->execute("DELETE FROM ordini");
      data()->execute("DELETE FROM testao");
      order12();
      norb09* s = open();
      ASSERT_NE(s, nullptr);
      const Typed t;
      type(s, t);
      {
        auto other = db::Database::openSeparate(TestDrive::dataPath);
        for (const char* sql : c.sql) other->execute(sql);
      }
      const auto before = snapshot(*data());
      drive.msg.clear();
      if (way == Button) click(s->Command5);
      if (way == Enter) QTest::keyClick(s->quanciw, Qt::Key_Return);
      if (way == Exclude) {
        drive.msg.answer(forms::vbYes);
        click(s->Command2);
      }
      const QString notDone = way == Exclude ? "La riga non è stata esclusa" : "La riga non è stata confermata";
      EXPECT_EQ(drive.msg.lastText(), "ATTENZIONE !!!. " + notDone + ": " + c.reason);
      EXPECT_EQ(snapshot(*data()), before);
      expectStillTyped(s, t);
      EXPECT_EQ(forms::loaded<norb10>(), detail);
      s->unload();
    }
}

// A write the archive refuses (another terminal holds it, a row it won't
// take) leaves the line and the EAN table as they were, says what was not
// saved and why, and keeps what was typed.
TEST_F(ReceivingCheck, ARefusedWriteSaysWhatWasNotSavedAndKeepsWhatWasTyped) {
  std::optional<HeldByAnother> held;
  struct Case {
    const char* name;
    bool exclude;
    std::function<void()> spoil, mend;
    QString said;
  } const cases[] = {
      {"another terminal writes", false, [&] { held.emplace(); }, [&] { held.reset(); },
       "La riga non è stata confermata: " + kHeldByAnother},
      {"another terminal writes, exclusion", true, [&] { held.emplace(); }, [&] { held.reset(); },
       "La riga non è stata esclusa: " + kHeldByAnother},
      // The line is updated before the new EAN is added: both or neither.
      {"the new EAN refused", false,
       [&] {
         data()->execute("CREATE TRIGGER refuse BEFORE INSERT ON codean BEGIN SELECT RAISE(ABORT, 'no'); END");
       },
       [&] { data()->execute("DROP TRIGGER refuse"); }, "La riga non è stata confermata: L'archivio ha rifiutato i dati."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    norb09* s = open();
    ASSERT_NE(s, nullptr);
    const Typed t;
    type(s, t);
    const auto before = snapshot(*data());
    drive.msg.clear();
    c.spoil();
    if (c.exclude) {
      drive.msg.answer(forms::vbYes);
      click(s->Command2);
    } else {
      click(s->Command5);
    }
    c.mend();
    EXPECT_EQ(drive.msg.lastText(), c.said);
    EXPECT_EQ(drive.msg.lastStyle(), 16);
    EXPECT_EQ(snapshot(*data()), before);
    expectStillTyped(s, t);
    // Tried again once the archive takes it.
    drive.msg.clear();
    if (c.exclude) {
      drive.msg.answer(forms::vbYes);
      click(s->Command2);
    } else {
      click(s->Command5);
    }
    EXPECT_EQ(drive.msg.count(), c.exclude ? 1u : 0u) << drive.msg.lastText().toStdString();
    EXPECT_EQ(lineRow(12, kYear, 2)["bflag1"].toString(), c.exclude ? "E" : "C");
    EXPECT_TRUE(detailReloaded());
    detail = forms::loaded<norb10>();
    data()->execute("UPDATE ordini SET bflag1 = NULL, collic = 0, quanci = 0, lotto = NULL, eanrig = '8001000000011'");
    data()->execute("DELETE FROM codean WHERE eanare <> '8001000000011'");
  }
}

}  // namespace
