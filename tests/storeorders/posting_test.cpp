/*
 * Tests cnford, the screen that posts the chosen department's ordine rows. When it loads, it
 * proposes the order number after this year's highest one in testa. Its check boxes choose between
 * Command1, which writes a testa header and movimenti lines for a new order, and Command2, which
 * adds lines to the existing order and merges EANs already on it. Either button removes the posted
 * rows from ordine and stamps colliuo and datauo on each article posted. Fixture helpers store
 * clients, articles, rows, headers and lines, and snapshot() captures every table a posting can
 * touch. Further tests cover the progress bar steps, rolling back everything when a line fails,
 * rounding costs to currency, and a full run on the demo drive.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QTest>

#include <iomanip>
#include <map>
#include <vector>

#include "data/modulo1.h"
#include "storeorders/cnford.h"
#include "storeorders/velto02.h"
#include "storeorders/velto03.h"
#include "support/fixture.h"

using testing_support::TestDrive;
using testing_support::click;

namespace {

// The date check raises this message for both buttons before anything is written.
const QString kNoDate = " Attenzione !!     Devi Inserire la data dell' Ordine ";
const QString kNoNumber = " Attenzione !!     Devi Inserire il numero dell' Ordine ";
// Raised with style 0 when the chosen department has no row to post.
const QString kNoRows = " Attenzione !! Non esisteno articoli inseriti ";

// Dates are stored as ISO text, as in dataor and bdator.
QString today() { return QDate::currentDate().toString(Qt::ISODate); }
int year() { return QDate::currentDate().year(); }
using testing_support::pad;

using Rec = std::map<QString, db::Value>;

// The rows of a query, fields by lower-case name.
std::vector<Rec> fetch(const std::shared_ptr<db::Database>& d, const QString& sql) {
  // Field names are lowercased so that "Colli", as written by line(), reads back as "colli".
  auto rs = d->query(sql);
  std::vector<Rec> out;
  for (const auto& row : rs.rows()) {
    Rec r;
    for (size_t i = 0; i < row.size(); ++i) r[rs.fieldNames()[i].toLower()] = row[i];
    out.push_back(r);
  }
  return out;
}

// A line as the store expects to find it.
struct Expected {
  // bns is the line number within the order.
  int bns;
  qlonglong articoli;
  QString unitam;
  double imballo, prezzo, quantita, colli;
  QString descrizione;  // before padding to 35
  int iva;
  QString desgru;
  QString eanrig;
  double totrig;
};

// Besides the expected fields, every line must carry the order's year and number and today's date.
void expectLine(const Rec& r, const Expected& e, int anno, int numero) {
  SCOPED_TRACE(QString("line %1").arg(e.bns).toStdString());
  EXPECT_EQ(r.at("bannoc").toLongLong(), anno);
  EXPECT_EQ(r.at("bnumer").toLongLong(), numero);
  EXPECT_EQ(r.at("bns").toLongLong(), e.bns);
  EXPECT_EQ(r.at("bdator").toString(), today());
  EXPECT_EQ(r.at("articoli").toLongLong(), e.articoli);
  EXPECT_EQ(r.at("unitam").toString(), e.unitam);
  EXPECT_DOUBLE_EQ(r.at("imballo").toDouble(), e.imballo);
  EXPECT_DOUBLE_EQ(r.at("prezzo").toDouble(), e.prezzo);
  EXPECT_DOUBLE_EQ(r.at("quantita").toDouble(), e.quantita);
  EXPECT_DOUBLE_EQ(r.at("colli").toDouble(), e.colli);
  // The stored description is padded to 35 characters with pad.
  EXPECT_EQ(r.at("descrizione").toString(), pad(e.descrizione, 35));
  EXPECT_EQ(r.at("iva").toLongLong(), e.iva);
  EXPECT_EQ(r.at("desgru").toString(), e.desgru);
  EXPECT_EQ(r.at("eanrig").toString(), e.eanrig);
  EXPECT_DOUBLE_EQ(r.at("totrig").toDouble(), e.totrig);
}

class PostingTest : public ::testing::Test {
 protected:
  // Store 1, "MARKET VERDI", is the client the posting puts on the header. The Modulo1 values set
  // below are ones the posting must ignore: the header keeps client 1, not 7.
  void SetUp() override {
    ord->insert("clienti", {{"codcliente", 1}, {"dsccliente", "MARKET VERDI"}, {"cogru", 0}, {"codfat", 0}});
    // What other screens may have left in the shared state.
    Modulo1.repsel = "M";
    Modulo1.clisel = 7;
    Modulo1.listino = "05";
    Modulo1.nomcli = "CLIENTE QUALUNQUE";
  }

  // When the EAN is empty, the article is stored without a codean link, so no row can find it.
  void article(int code, const QString& ean, const QString& desart, double imbart, double przart,
               const QString& umart, const db::Value& desgru, const QString& ivart = "10") {
    ord->insert("articolo", {{"codart", code}, {"desart", desart}, {"imbart", imbart}, {"przart", przart},
                                  {"ivart", ivart}, {"umart", umart}, {"desgru", desgru}});
    if (!ean.isEmpty()) ord->insert("codean", {{"eanare", ean}, {"codare", code}});
  }

  // A working row as the order entry writes it.
  void row(const QString& ean, const QString& descr, const QString& um, const db::Value& prezzo,
           const db::Value& colli, double imballo, const db::Value& tipord = "M", int codcasa = 0,
           const db::Value& desgru = ".") {
    // Stores a row as the entry writes it: colli is the package count, and quantita is colli ×
    // imballo.
    ord->insert("ordine", {{"codcasa", codcasa}, {"eanrig", ean}, {"descrizione", descr},
                                {"unitam", um}, {"prezzo", prezzo}, {"colli", colli}, {"imballo", imballo},
                                {"quantita", colli.toDouble() * imballo}, {"iva", "10"}, {"desfor", "."},
                                {"desgru", desgru}, {"tipord", tipord}});
  }

  // The header date is fixed. Only anno and numero matter for numbering.
  void header(int anno, int numero) {
    ord->insert("testa", {{"anno", anno}, {"numero", numero}, {"dataor", "2024-01-01"},
                               {"dsccliente", "MARKET VERDI"}, {"cliente", 1}, {"codlis", "01"}, {"fl3ts", "I"}});
  }

  // In movimenti, quantita counts packages and Colli counts units (quantita × imballo), the
  // reverse of ordine. For example, 3 packages of 6 at 4.0 give Colli 18 and totrig 72.
  void line(int anno, int numero, int bns, const QString& ean, double quantita, double imballo, double prezzo,
            const QString& um = "CT") {
    ord->insert("movimenti", {{"bannoc", anno}, {"bnumer", numero}, {"bns", bns}, {"bdator", "2024-01-01"},
                                   {"articoli", 0}, {"unitam", um}, {"imballo", imballo}, {"prezzo", prezzo},
                                   {"quantita", quantita}, {"Colli", quantita * imballo},
                                   {"descrizione", pad("RIGA", 35)}, {"iva", 10}, {"desgru", pad("GRUPPO", 20)},
                                   {"eanrig", ean}, {"totrig", quantita * imballo * prezzo}});
  }

  // This uses EXPECT because an ASSERT cannot return a value. Callers use the pointer straight
  // away.
  cnford* open() {
    cnford* s = forms::show<cnford>();
    EXPECT_NE(s, nullptr);
    return s;
  }

  // Everything a posting may touch, to compare before and after.
  std::vector<std::vector<Rec>> snapshot() {
    // Each table is read in a fixed order, so two snapshots compare equal only when their contents
    // are the same.
    return {fetch(ord, "SELECT * FROM testa ORDER BY rowid"), fetch(ord, "SELECT * FROM movimenti ORDER BY rowid"),
            fetch(ord, "SELECT * FROM articolo ORDER BY codart"), fetch(ord, "SELECT * FROM ordine ORDER BY rowid")};
  }

  TestDrive drive;
  // Members are initialised in the order they are declared, so drive already exists when its order
  // database is taken here.
  std::shared_ptr<db::Database> ord = drive.order();
};

// ---- load and the two boxes -----------------------------------------------------

TEST_F(PostingTest, LoadProposesTheNumberAfterTheYearsHighest) {
  // The proposal is the year's highest number plus one (7 + 1 = 8), not the last one inserted.
  // Last year's 40 is ignored.
  header(year(), 3);
  header(year(), 7);
  header(year(), 5);
  header(year() - 1, 40);
  cnford* s = open();
  EXPECT_EQ(s->datorw->text(), QDate::currentDate().toString("dd/MM/yyyy"));
  EXPECT_EQ(s->annow->text(), QString::number(year()));
  EXPECT_EQ(s->numerow->text(), "8");
  EXPECT_EQ(s->numulw->text(), "7");
  EXPECT_EQ(Modulo1.annodoc, year());
  EXPECT_EQ(Modulo1.numdoc, 8);
  // Loading copies the store's name, padded to 35, into the shared nomcli.
  EXPECT_EQ(Modulo1.nomcli.str(), pad("MARKET VERDI", 35));
  // The load ticks only "Nuovo Ordine", arms only Command1, and keeps the bar hidden.
  EXPECT_EQ(s->Check2->value(), 1);
  EXPECT_EQ(s->Check1->value(), 0);
  EXPECT_TRUE(s->Command1->isEnabled());
  EXPECT_FALSE(s->Command2->isEnabled());
  EXPECT_FALSE(s->ProgressBar1->isVisible());
}

// A year with no header gives a proposal of 1 and a last number of 0.
TEST_F(PostingTest, AYearWithoutOrdersProposesOneAndLastZero) {
  header(year() - 1, 12);
  cnford* s = open();
  EXPECT_EQ(s->numerow->text(), "1");
  EXPECT_EQ(s->numulw->text(), "0");
}

// Without the store's row, the load fills only the date, ticks neither box and enables both
// buttons. Posting is then refused for lack of a number, and the row stays in ordine.
TEST_F(PostingTest, WithoutTheStoresRowOnlyTheDateIsShownAndPostingIsRefused) {
  ord->execute("DELETE FROM clienti");
  row("8000000000017", "LATTE", "CT", 1.0, 2, 6);
  cnford* s = open();
  EXPECT_FALSE(s->datorw->text().isEmpty());
  EXPECT_TRUE(s->numerow->text().isEmpty());
  EXPECT_TRUE(s->numulw->text().isEmpty());
  EXPECT_EQ(s->Check1->value() + s->Check2->value(), 0);
  EXPECT_TRUE(s->Command1->isEnabled());
  EXPECT_TRUE(s->Command2->isEnabled());
  s->Check1->click();  // an empty number box reads as 0
  EXPECT_EQ(Modulo1.numdoc, 0);
  s->Check2->click();
  click(s->Command1);
  EXPECT_EQ(drive.msg.lastText(), kNoNumber);
  EXPECT_EQ(TestDrive::count(ord, "testa"), 0);
  EXPECT_EQ(TestDrive::count(ord, "ordine"), 1);
}

struct BoxCase {
  const char* name;
  std::vector<int> clicks;  // 1 = "Aggiunta", 2 = "Nuovo Ordine", after the load
  int check1, check2;
  // The value Modulo1.numdoc must hold: 8 is the proposed number and 7 the last one.
  int numdoc;  // 8 next, 7 last
  bool nuovo, aggiunge;
};

class BoxCascade : public PostingTest, public ::testing::WithParamInterface<BoxCase> {};

// A single header numbered 7 makes 8 the next number and 7 the last.
TEST_P(BoxCascade, HandlersNestAsTheBoxesChange) {
  header(year(), 7);
  cnford* s = open();
  for (int c : GetParam().clicks) (c == 1 ? s->Check1 : s->Check2)->click();
  EXPECT_EQ(s->Check1->value(), GetParam().check1);
  EXPECT_EQ(s->Check2->value(), GetParam().check2);
  EXPECT_EQ(Modulo1.numdoc, GetParam().numdoc);
  EXPECT_EQ(s->Command1->isEnabled(), GetParam().nuovo);
  EXPECT_EQ(s->Command2->isEnabled(), GetParam().aggiunge);
}

// Whatever the ticks end up showing, the box clicked last decides the outcome. After Check1,
// numdoc is 7 and only Command2 is enabled. After Check2, numdoc is 8 and only Command1 is
// enabled. For example, clicking Check1 while "Nuovo" is ticked leaves both boxes unticked but
// still arms the append.
INSTANTIATE_TEST_SUITE_P(
    Cnford, BoxCascade,
    ::testing::Values(BoxCase{"load", {}, 0, 1, 8, true, false},
                      BoxCase{"aggiunta_while_nuovo", {1}, 0, 0, 7, false, true},
                      BoxCase{"aggiunta_while_none", {1, 1}, 1, 0, 7, false, true},
                      BoxCase{"untick_nuovo", {2}, 0, 0, 8, true, false},
                      BoxCase{"nuovo_while_none", {2, 2}, 0, 1, 8, true, false},
                      BoxCase{"nuovo_while_aggiunta", {1, 1, 2}, 0, 0, 8, true, false},
                      BoxCase{"untick_aggiunta", {1, 1, 1}, 0, 0, 7, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a new order ------------------------------------------------------------------

TEST_F(PostingTest, NewOrderWritesHeaderLinesLastOrdersAndEmptiesTheDepartment) {
  // The number after 4 is 5. colliuo and datauo are preset on every article, so the test can see
  // which ones the posting rewrites.
  header(year(), 4);
  article(101, "8000000000017", "LATTE INTERO", 12, 2.0, "CT", "LATTICINI");
  article(102, "8000000000024", "YOGURT BIANCO", 6, 1.5, "PZ", "LATTICINI", "4");
  article(103, "8000000000031", "MOZZARELLA", 8, 0.9, "CT", db::Value());  // no group on file
  article(104, "", "SENZA EAN", 1, 1, "PZ", "ALTRO");
  ord->execute("UPDATE articolo SET colliuo = 9, datauo = '2020-05-05'");

  row("8000000000017", "latte", "CT", 1.1, 3, 10);               // found, cartons
  row("8000000000024", "yogurt", "PZ", 1.1, 4, 10);              // found, pieces
  row("8000000000048", "PANNA FRESCA", "CT", "2,25", 2, 5, "M", 0, "FRIGO");  // not in codean
  row("8000000000055", "ZERO", "CT", 1.0, 0, 5);                 // no packages: no line
  row("8000000000062", "ALTRO REPARTO", "CT", 1.0, 5, 5, "T");   // another department
  row("12345678", "CORTO", "PZ", 0.5, 2, 1, "M", 0, db::Value());  // 8-character EAN, not found
  row("8000000000031", "mozzarella", "CT", 1.0, 1, 8, db::Value());  // no department: goes with this one

  cnford* s = open();
  // ASSERT, because the checks on the header and lines below look up order number 5.
  ASSERT_EQ(s->numerow->text(), "5");
  // Another screen choosing a customer meanwhile changes nothing of the header.
  Modulo1.clisel = 8;
  Modulo1.nomcli = "CLIENTE SCELTO DOPO";
  click(s->Command1);
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();

  auto testa = fetch(ord, "SELECT * FROM testa WHERE numero = 5");
  ASSERT_EQ(testa.size(), 1u);
  EXPECT_EQ(testa[0]["anno"].toLongLong(), year());
  EXPECT_EQ(testa[0]["dataor"].toString(), today());
  EXPECT_EQ(testa[0]["dsccliente"].toString(), pad("MARKET VERDI", 35));
  EXPECT_EQ(testa[0]["cliente"].toLongLong(), 1);  // the store, not customer 7
  // The price list on the header is "01", not the "05" left in Modulo1.
  EXPECT_EQ(testa[0]["codlis"].toString(), "01");
  EXPECT_EQ(testa[0]["fl3ts"].toString(), "I");

  auto lines = fetch(ord, "SELECT * FROM movimenti ORDER BY bns");
  // Seven rows give five lines. The row with no packages and the "T" row give no line.
  ASSERT_EQ(lines.size(), 5u);
  const int y = year();
  // Found articles supply the description, unit, pack, price and VAT. For example, 3 packages × 12
  // = 36 units, and 36 × 2.0 = 72.
  expectLine(lines[0], {1, 101, "CT", 12, 2.0, 3, 36, "LATTE INTERO", 10, pad("LATTICINI", 20), "8000000000017", 72.0}, y, 5);
  expectLine(lines[1], {2, 102, "PZ", 6, 1.5, 4, 4, "YOGURT BIANCO", 4, pad("LATTICINI", 20), "8000000000024", 6.0}, y, 5);
  // PANNA is not in codean, so it keeps its own values. Its price text "2,25" is read as 2.25, and
  // 2 × 5 = 10 units at 2.25 gives 22.5.
  expectLine(lines[2], {3, 0, "CT", 5, 2.25, 2, 10, "PANNA FRESCA", 10, pad("FRIGO", 20), "8000000000048", 22.5}, y, 5);
  // The 8-digit EAN is padded with zeros on the left to 13 digits. A null group is stored as 20
  // spaces.
  expectLine(lines[3], {4, 0, "PZ", 1, 0.5, 2, 2, "CORTO", 10, pad("", 20), "0000012345678", 1.0}, y, 5);
  expectLine(lines[4], {5, 103, "CT", 8, 0.9, 1, 8, "MOZZARELLA", 10, pad("", 20), "8000000000031", 7.2}, y, 5);

  // Each article posted gets its package count in colliuo and today's date in datauo.
  auto arts = fetch(ord, "SELECT codart, colliuo, datauo FROM articolo ORDER BY codart");
  ASSERT_EQ(arts.size(), 4u);
  EXPECT_DOUBLE_EQ(arts[0]["colliuo"].toDouble(), 3);
  EXPECT_EQ(arts[0]["datauo"].toString(), today());
  EXPECT_DOUBLE_EQ(arts[1]["colliuo"].toDouble(), 4);
  EXPECT_EQ(arts[1]["datauo"].toString(), today());
  EXPECT_DOUBLE_EQ(arts[2]["colliuo"].toDouble(), 1);
  EXPECT_EQ(arts[2]["datauo"].toString(), today());
  EXPECT_DOUBLE_EQ(arts[3]["colliuo"].toDouble(), 9);  // not ordered: untouched
  EXPECT_EQ(arts[3]["datauo"].toString(), "2020-05-05");

  // Only the "T" row is left for its own department.
  auto left = fetch(ord, "SELECT eanrig, tipord FROM ordine");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]["eanrig"].toString(), "8000000000062");

  // After a successful posting the button and the bar are hidden.
  EXPECT_FALSE(s->Command1->isVisible());
  EXPECT_FALSE(s->ProgressBar1->isVisible());

  // Opened again, the screen proposes the number after the one just written.
  s->Annulla->click();
  // Unloading makes open() load the screen again, so the proposal is read again from testa.
  testing_support::unloadAllForms();
  s = open();
  EXPECT_EQ(s->numerow->text(), "6");
  EXPECT_EQ(s->numulw->text(), "5");
}

TEST_F(PostingTest, HeaderIsWrittenEvenWithNuovoOrdineUnticked) {
  row("8000000000017", "LATTE", "PZ", 1.0, 2, 6);
  cnford* s = open();
  // After the click only Check2 is unticked, and Command1 is still armed, so the header below is
  // still written.
  s->Check2->click();  // unticked, "Confermi Nuovo Ordine" still armed
  ASSERT_EQ(s->Check2->value(), 0);
  ASSERT_TRUE(s->Command1->isEnabled());
  click(s->Command1);
  // With no header in testa, the number is 1 and its first line is 1.
  EXPECT_EQ(TestDrive::count(ord, "testa", "anno = ? AND numero = 1", {year()}), 1);
  EXPECT_EQ(TestDrive::count(ord, "movimenti", "bnumer = 1 AND bns = 1"), 1);
  EXPECT_EQ(TestDrive::count(ord, "ordine"), 0);
}

struct NothingCase {
  const char* name;
  std::vector<const char*> departments;  // of the rows in the list
};

class NothingToPost : public PostingTest, public ::testing::WithParamInterface<NothingCase> {};

// The EANs are "80000000001" followed by a two-digit index, which gives 13 characters.
TEST_P(NothingToPost, SaysSoAndWritesNoHeader) {
  int n = 0;
  for (const char* dep : GetParam().departments)
    row(QString("80000000001%1").arg(n++, 2, 10, QChar('0')), "ALTRO", "CT", 1.0, 2, 6, dep);
  auto before = snapshot();
  cnford* s = open();
  click(s->Command1);
  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(drive.msg.lastText(), kNoRows);
  EXPECT_EQ(drive.msg.lastStyle(), 0);
  // Nothing is written when there are no rows, and the button stays visible, so posting can be
  // tried again later.
  EXPECT_EQ(snapshot(), before);
  // Nothing happened: the screen can still post once rows are there.
  EXPECT_TRUE(s->Command1->isVisible());
  EXPECT_FALSE(s->ProgressBar1->isVisible());
}

// The first case has no rows at all; the second has rows, but only from other departments.
INSTANTIATE_TEST_SUITE_P(Cnford, NothingToPost,
                         ::testing::Values(NothingCase{"empty_list", {}},
                                           NothingCase{"other_departments_only", {"T", "S", "O"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PostingTest, DateIsCheckedBeforeAnythingIsWritten) {
  row("8000000000017", "LATTE", "PZ", 1.0, 2, 6);
  // An empty date, a date that does not exist, and a word are all refused.
  for (const char* text : {"", "31/02/2024", "domani"}) {
    SCOPED_TRACE(text);
    cnford* s = open();
    s->datorw->setText(text);
    // Clearing makes lastText come from this iteration, not from the previous one's identical
    // message.
    drive.msg.clear();
    click(s->Command1);
    EXPECT_EQ(drive.msg.lastText(), kNoDate);
    click(s->Command2);  // the append checks it too
    EXPECT_EQ(drive.msg.lastText(), kNoDate);
    EXPECT_EQ(TestDrive::count(ord, "testa") + TestDrive::count(ord, "movimenti"), 0);
    EXPECT_EQ(TestDrive::count(ord, "ordine"), 1);
    // Unloading makes the next open() load a fresh screen with today's date.
    testing_support::unloadAllForms();
  }
}

TEST_F(PostingTest, TheHeaderTakesTheDateTyped) {
  row("8000000000017", "LATTE", "PZ", 1.0, 2, 6);
  cnford* s = open();
  // The typed date is read as day/month/year without leading zeros and stored as 2025-07-03.
  s->datorw->setText("3/7/2025");
  click(s->Command1);
  auto testa = fetch(ord, "SELECT dataor FROM testa");
  ASSERT_EQ(testa.size(), 1u);
  EXPECT_EQ(testa[0]["dataor"].toString(), "2025-07-03");
}

// ---- the progress bar ---------------------------------------------------------------

struct ProgressCase {
  // The rows of other departments ("T") are stored first, followed by this department's ("M").
  int mine, others;
  std::vector<std::pair<int, int>> shown;  // (row of the department, 1-based; value)
  int last;
};

class ProgressSteps : public PostingTest, public ::testing::WithParamInterface<ProgressCase> {};

// The step is 1000 divided by the rows of every department, rounded. Only this department's rows
// move the bar. A value that would pass 1100 starts again from 0.
TEST_P(ProgressSteps, StepCountsEveryDepartmentAndWrapsAbove1100) {
  const ProgressCase& c = GetParam();
  // A single transaction makes the bulk insert of up to 285 rows quick.
  db::Transaction tx(ord);
  for (int i = 0; i < c.mine + c.others; ++i)
    row(QString("8%1").arg(i, 12, 10, QChar('0')), "RIGA", "PZ", 1.0, 1, 1, i < c.others ? "T" : "M");
  tx.commit();
  cnford* s = open();
  std::vector<int> values;
  QObject::connect(s->ProgressBar1, &QProgressBar::valueChanged, [&](int v) { values.push_back(v); });
  click(s->Command1);
  EXPECT_EQ(TestDrive::count(ord, "movimenti"), c.mine);
  EXPECT_EQ(s->ProgressBar1->value(), c.last);
  // valueChanged only reports changes; every shown value here differs from the one before.
  for (auto [n, v] : c.shown) {
    // This ASSERT makes sure the value about to be read exists.
    ASSERT_LE(size_t(n), values.size());
    EXPECT_EQ(values[size_t(n) - 1], v) << "row " << n;
  }
}

// 40 rows give a step of 25. 3 rows give 333, and 6 rows give 167 (1000/6 rounded up), reaching
// 1002. 285 rows give a step of 4: the 275th value is 1100, the 276th wraps to 0, and the 285th
// ends at 9 × 4 = 36.
INSTANTIATE_TEST_SUITE_P(
    Cnford, ProgressSteps,
    ::testing::Values(ProgressCase{10, 30, {{1, 25}, {10, 250}}, 250},
                      ProgressCase{2, 0, {{1, 500}, {2, 1000}}, 1000},
                      ProgressCase{3, 0, {{1, 333}, {2, 666}, {3, 999}}, 999},
                      ProgressCase{6, 0, {{1, 167}, {2, 334}, {3, 501}, {4, 668}, {5, 835}, {6, 1002}}, 1002},
                      ProgressCase{285, 0, {{1, 4}, {275, 1100}, {276, 0}, {277, 4}}, 36}));

TEST_F(PostingTest, AppendStepCountsEveryDepartmentToo) {
  header(year(), 1);
  db::Transaction tx(ord);
  for (int i = 0; i < 40; ++i)
    row(QString("8%1").arg(i, 12, 10, QChar('0')), "RIGA", "PZ", 1.0, 1, 1, i % 4 == 0 ? "M" : "T");
  tx.commit();
  cnford* s = open();
  s->Check1->click();
  std::vector<int> values;
  QObject::connect(s->ProgressBar1, &QProgressBar::valueChanged, [&](int v) { values.push_back(v); });
  click(s->Command2);
  EXPECT_EQ(TestDrive::count(ord, "movimenti"), 10);
  ASSERT_EQ(values.size(), 10u);
  // The step is 1000/40 = 25, counted over all 40 rows, so the ten values go from 25 to 250.
  EXPECT_EQ(values.front(), 25);
  EXPECT_EQ(values.back(), 250);
}

// ---- one transaction ------------------------------------------------------------

struct FailureCase {
  const char* name;
  bool append;
};

class FailureMidway : public PostingTest, public ::testing::WithParamInterface<FailureCase> {};

// Order 2 already has one line for "...017". The trigger makes the third row's line fail after
// earlier rows have been written, so any partial write would show up in the snapshot.
TEST_P(FailureMidway, LeavesEveryTableAsItWasAndSaysSo) {
  header(year(), 2);
  line(year(), 2, 1, "8000000000017", 1, 12, 2.0);
  article(101, "8000000000017", "LATTE INTERO", 12, 2.0, "CT", "LATTICINI");
  article(102, "8000000000024", "YOGURT BIANCO", 6, 1.5, "PZ", "LATTICINI");
  row("8000000000017", "latte", "CT", 1.0, 3, 12);
  row("8000000000024", "yogurt", "PZ", 1.0, 4, 6);
  row("8000000000031", "rifiutata", "PZ", 1.0, 1, 1);
  row("8000000000048", "dopo", "PZ", 1.0, 1, 1);
  // The third line can't be written.
  ord->execute("CREATE TRIGGER rifiuta BEFORE INSERT ON movimenti WHEN NEW.eanrig = '8000000000031' "
               "BEGIN SELECT RAISE(ABORT, 'riga rifiutata'); END");
  auto before = snapshot();

  cnford* s = open();
  if (GetParam().append) s->Check1->click();
  forms::CommandButton* run = GetParam().append ? s->Command2 : s->Command1;
  // The database's error text is expected on stderr, so stderr is captured to check it.
  testing::internal::CaptureStderr();
  click(run);
  const std::string detail = testing::internal::GetCapturedStderr();

  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(drive.msg.lastStyle(), forms::vbCritical);
  EXPECT_TRUE(drive.msg.lastText().contains("non è stato registrato")) << drive.msg.lastText().toStdString();
  // SQLite's own words go to whoever supports the store, not on the screen.
  EXPECT_FALSE(drive.msg.lastText().contains("riga rifiutata")) << drive.msg.lastText().toStdString();
  EXPECT_NE(detail.find("riga rifiutata"), std::string::npos) << detail;
  // Every table matches the snapshot: header, lines, articles and rows.
  EXPECT_EQ(snapshot(), before);
  EXPECT_TRUE(run->isVisible());
  EXPECT_FALSE(s->ProgressBar1->isVisible());

  // Once the cause is gone the same screen posts the whole list.
  ord->execute("DROP TRIGGER rifiuta");
  drive.msg.clear();
  click(run);
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  EXPECT_EQ(TestDrive::count(ord, "ordine"), 0);
  EXPECT_EQ(TestDrive::count(ord, "movimenti"), GetParam().append ? 4 : 5);
}

INSTANTIATE_TEST_SUITE_P(Cnford, FailureMidway,
                         ::testing::Values(FailureCase{"new_order", false}, FailureCase{"append", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- appending ----------------------------------------------------------------------

TEST_F(PostingTest, AppendNumbersNewLinesAfterTheLastAndMergesKnownEans) {
  header(year(), 4);
  header(year(), 5);
  for (int i = 1; i <= 5; ++i) line(year(), 5, i, QString("800000000010%1").arg(i), 1, 6, 1.0);
  line(year(), 4, 1, "8000000000017", 9, 1, 1.0);  // same EAN in another document: untouched
  ord->execute("UPDATE movimenti SET quantita = 3, imballo = 6, prezzo = 4.0 WHERE bnumer = 5 AND bns = 3");
  article(101, "8000000000017", "LATTE INTERO", 6, 1.5, "PZ", "LATTICINI");
  article(102, "8000000000103", "BISCOTTI", 12, 1.0, "CT", db::Value());

  row("8000000000017", "latte", "CT", 9.0, 4, 1);                  // A: new line
  row("8000000000103", "biscotti", "CT", 9.0, 2, 1);               // B: merged into line 3
  row("8000000000208", "sparito", "CT", 9.0, 3, 2, "M", 777);      // C: article not on file
  row("8000000000215", "altro", "CT", 9.0, 3, 2, "T");             // other department

  cnford* s = open();
  ASSERT_EQ(s->numulw->text(), "5");
  // Ticking "Aggiunta" makes the order 5 shown as last the target.
  s->Check1->click();
  ASSERT_TRUE(s->Command2->isEnabled());
  click(s->Command2);
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  // numrig holds the highest line number already in the order.
  EXPECT_EQ(Modulo1.numrig, 5);

  EXPECT_EQ(TestDrive::count(ord, "testa"), 2);  // no header written
  auto lines = fetch(ord, "SELECT * FROM movimenti WHERE bnumer = 5 ORDER BY bns");
  ASSERT_EQ(lines.size(), 7u);
  // B merged: quantita 3 + 2, units and total from the article on file.
  EXPECT_DOUBLE_EQ(lines[2]["quantita"].toDouble(), 5);
  // Colli is 5 packages × 12 from the article, which gives 60. The total is 60 × the article's
  // 1.0. The line keeps its own price 4.0 and pack 6.
  EXPECT_DOUBLE_EQ(lines[2]["colli"].toDouble(), 60);
  EXPECT_DOUBLE_EQ(lines[2]["totrig"].toDouble(), 60);
  EXPECT_DOUBLE_EQ(lines[2]["prezzo"].toDouble(), 4.0);
  EXPECT_DOUBLE_EQ(lines[2]["imballo"].toDouble(), 6);
  EXPECT_EQ(lines[2]["unitam"].toString(), "CT");

  const int y = year();
  // A: the article's unit, units = packs x pack size whatever the unit.
  Expected a{6, 101, "PZ", 6, 1.5, 4, 24, "LATTE INTERO", 10, "LATTICINI", "8000000000017", 36.0};
  expectLine(lines[5], a, y, 5);
  // When the article is not on file, its code comes from the row's codcasa 777. Unit, pack, price
  // and VAT are zero values, and the description is a fixed notice.
  Expected c{8, 777, "00", 0, 0, 3, 0, "Articolo non Trovato !!!!!!!", 0, pad("", 20), "8000000000208", 0};
  expectLine(lines[6], c, y, 5);

  // The merge only looks at the target order's lines. The same EAN in order 4 is not changed.
  auto other = fetch(ord, "SELECT quantita FROM movimenti WHERE bnumer = 4");
  ASSERT_EQ(other.size(), 1u);
  EXPECT_DOUBLE_EQ(other[0]["quantita"].toDouble(), 9);

  auto arts = fetch(ord, "SELECT codart, colliuo, datauo FROM articolo ORDER BY codart");
  EXPECT_DOUBLE_EQ(arts[0]["colliuo"].toDouble(), 4);
  EXPECT_EQ(arts[0]["datauo"].toString(), today());
  EXPECT_DOUBLE_EQ(arts[1]["colliuo"].toDouble(), 2);
  EXPECT_EQ(arts[1]["datauo"].toString(), today());

  auto left = fetch(ord, "SELECT eanrig FROM ordine");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]["eanrig"].toString(), "8000000000215");
  EXPECT_FALSE(s->Command1->isVisible());
  EXPECT_FALSE(s->Command2->isVisible());
  EXPECT_FALSE(s->ProgressBar1->isVisible());
}

// Line numbers 1, 5 and 2 are written in that order, so the last one written is not the highest.
// The next number still follows 5.
TEST_F(PostingTest, AppendContinuesAfterTheHighestLineWhateverOrderTheyWereWrittenIn) {
  header(year(), 2);
  line(year(), 2, 1, "8000000000101", 1, 1, 1.0);
  line(year(), 2, 5, "8000000000105", 1, 1, 1.0);
  line(year(), 2, 2, "8000000000102", 1, 1, 1.0);  // written last, not the highest
  // Higher numbers of other documents don't count.
  line(year(), 1, 9, "8000000000109", 1, 1, 1.0);
  line(year() - 1, 2, 8, "8000000000108", 1, 1, 1.0);
  row("8000000000017", "latte", "CT", 1.0, 2, 1);
  row("8000000000024", "panna", "CT", 1.0, 3, 1);

  cnford* s = open();
  ASSERT_EQ(s->numulw->text(), "2");
  s->Check1->click();
  QTest::mouseClick(s->Command2, Qt::LeftButton);
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  EXPECT_EQ(Modulo1.numrig, 5);
  auto added = fetch(
      ord, QString("SELECT bns, eanrig FROM movimenti WHERE bannoc = %1 AND bnumer = 2 AND bns > 5 ORDER BY bns")
               .arg(year()));
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(added[0]["bns"].toLongLong(), 6);
  EXPECT_EQ(added[0]["eanrig"].toString(), "8000000000017");
  EXPECT_EQ(added[1]["bns"].toLongLong(), 7);
  EXPECT_EQ(added[1]["eanrig"].toString(), "8000000000024");
  // Gaps are not filled: 3 and 4 stay unused.
  EXPECT_EQ(TestDrive::count(ord, "movimenti", "bnumer = 2 AND bns IN (3, 4)"), 0);
  EXPECT_EQ(TestDrive::count(ord, "movimenti"), 7);
}

// The line holds 3 packages of 6 at 2.5. The row adds 2 packages of a code that is not on file.
TEST_F(PostingTest, AppendMergingAMissingArticleKeepsTheLinesPackAndPrice) {
  header(year(), 1);
  line(year(), 1, 1, "8000000000208", 3, 6, 2.5, "PZ");
  row("8000000000208", "sparito", "CT", 9.0, 2, 10, "M", 555);  // no codean row, no article 555
  cnford* s = open();
  s->Check1->click();
  click(s->Command2);
  auto lines = fetch(ord, "SELECT * FROM movimenti");
  ASSERT_EQ(lines.size(), 1u);
  // 3 + 2 = 5 packages. 5 × the line's pack of 6 gives 30 units, and 30 × 2.5 gives 75. The row's
  // pack of 10 and price of 9 are ignored, and the description stays as it was.
  EXPECT_DOUBLE_EQ(lines[0]["quantita"].toDouble(), 5);
  EXPECT_DOUBLE_EQ(lines[0]["colli"].toDouble(), 30);
  EXPECT_DOUBLE_EQ(lines[0]["totrig"].toDouble(), 75);
  EXPECT_DOUBLE_EQ(lines[0]["imballo"].toDouble(), 6);
  EXPECT_DOUBLE_EQ(lines[0]["prezzo"].toDouble(), 2.5);
  EXPECT_EQ(lines[0]["descrizione"].toString(), pad("RIGA", 35));
  EXPECT_EQ(TestDrive::count(ord, "ordine"), 0);
}

// An order without lines gives numrig 0, so the first line added is number 1.
TEST_F(PostingTest, AppendToADocumentWithoutLinesStartsAtOne) {
  header(year(), 3);
  article(101, "8000000000017", "LATTE INTERO", 6, 1.5, "PZ", "LATTICINI");
  row("8000000000017", "latte", "CT", 9.0, 2, 1);
  row("8000000000024", "zero", "CT", 9.0, 0, 1);  // deleted, no line
  cnford* s = open();
  s->Check1->click();
  click(s->Command2);
  EXPECT_EQ(Modulo1.numrig, 0);
  auto lines = fetch(ord, "SELECT bnumer, bns FROM movimenti");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["bnumer"].toLongLong(), 3);
  EXPECT_EQ(lines[0]["bns"].toLongLong(), 1);
  // The row with zero packages writes no line, but it is still removed from ordine.
  EXPECT_EQ(TestDrive::count(ord, "ordine"), 0);
}

// No order exists for this year, so ticking "Aggiunta" sets numdoc to 0 and the append is refused
// with nothing written.
TEST_F(PostingTest, AppendIsRefusedWhenTheYearHasNoOrder) {
  header(year() - 1, 9);
  row("8000000000017", "latte", "CT", 9.0, 2, 1);
  auto before = snapshot();
  cnford* s = open();
  s->Check1->click();
  ASSERT_EQ(Modulo1.numdoc, 0);
  click(s->Command2);
  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_TRUE(drive.msg.lastText().contains("Non esiste l'Ordine")) << drive.msg.lastText().toStdString();
  EXPECT_EQ(snapshot(), before);
  EXPECT_TRUE(s->Command2->isVisible());
}

// The only row belongs to "T", so the append finds nothing to add and nothing changes.
TEST_F(PostingTest, AppendWithNothingOfTheDepartmentWritesNothing) {
  header(year(), 3);
  row("8000000000017", "latte", "CT", 9.0, 2, 1, "T");
  auto before = snapshot();
  cnford* s = open();
  s->Check1->click();
  click(s->Command2);
  EXPECT_EQ(drive.msg.lastText(), kNoRows);
  EXPECT_EQ(snapshot(), before);
}

// ---- amounts ---------------------------------------------------------------------

// A cost reaches its line as currency: four decimals, a half going to the even
// digit. The half is the one the decimal text shows: 0.01235 is stored a hair
// below it, 1.23465 a hair above, and 0.01275 x 10000 comes to 127.49999999999999.
struct CurrencyCase {
  // stored is the cost as a double on the article or row; prezzo is the value expected after
  // rounding.
  double stored;
  double prezzo;
};

// Printed with 17 significant digits, so a failing case shows the exact double.
void PrintTo(const CurrencyCase& c, std::ostream* os) {
  *os << std::setprecision(17) << c.stored << " -> " << c.prezzo;
}

// 1.23456 rounds up to 1.2346 because its digits go past the half. 0.01235 and 1.23465 fall
// exactly on the half as written and go to the even digit: 4 and 6.
const CurrencyCase kCurrencyCases[] = {
    {0.0125, 0.0125},  // 240 pieces come to 3.00, not 2.40
    {0.01235, 0.0124},
    {1.23456, 1.2346},
    {1.23465, 1.2346},
    {0.01275, 0.0128},
};

class CurrencyAmounts : public PostingTest, public ::testing::WithParamInterface<CurrencyCase> {};

// The first row takes its cost from the article, and the second has only its own cost. Both lines
// must get the rounded price and a total of 240 × that price.
TEST_P(CurrencyAmounts, NewOrderLineOfAnArticleOrOfTheRowAlone) {
  const CurrencyCase& c = GetParam();
  article(101, "8000000000017", "LATTE", 1, c.stored, "PZ", "LATTICINI");
  row("8000000000017", "latte", "PZ", 9.0, 240, 1);        // the article's cost
  row("8000000000024", "sfuso", "PZ", c.stored, 240, 1);   // not on file: the row's own
  cnford* s = open();
  QTest::mouseClick(s->Command1, Qt::LeftButton);
  auto lines = fetch(ord, "SELECT bns, prezzo, totrig FROM movimenti ORDER BY bns");
  ASSERT_EQ(lines.size(), 2u);
  for (const Rec& l : lines) {
    SCOPED_TRACE(l.at("bns").toLongLong());
    EXPECT_DOUBLE_EQ(l.at("prezzo").toDouble(), c.prezzo);
    EXPECT_DOUBLE_EQ(l.at("totrig").toDouble(), 240 * c.prezzo);
  }
}

TEST_P(CurrencyAmounts, AppendedLineAndMergedTotal) {
  const CurrencyCase& c = GetParam();
  header(year(), 1);
  line(year(), 1, 1, "8000000000024", 40, 1, 5.0, "PZ");
  article(101, "8000000000017", "LATTE", 1, c.stored, "PZ", "LATTICINI");
  article(102, "8000000000024", "PANNA", 1, c.stored, "PZ", "LATTICINI");
  row("8000000000017", "latte", "PZ", 9.0, 240, 1);  // a new line
  row("8000000000024", "panna", "PZ", 9.0, 200, 1);  // merged: 240 pieces at the cost on file
  cnford* s = open();
  s->Check1->click();
  QTest::mouseClick(s->Command2, Qt::LeftButton);
  auto lines = fetch(ord, "SELECT bns, prezzo, colli, totrig FROM movimenti ORDER BY bns");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_DOUBLE_EQ(lines[0]["colli"].toDouble(), 240);
  EXPECT_DOUBLE_EQ(lines[0]["prezzo"].toDouble(), 5.0);
  EXPECT_DOUBLE_EQ(lines[0]["totrig"].toDouble(), 240 * c.prezzo);
  EXPECT_DOUBLE_EQ(lines[1]["prezzo"].toDouble(), c.prezzo);
  EXPECT_DOUBLE_EQ(lines[1]["totrig"].toDouble(), 240 * c.prezzo);
}

// Each currency case runs through both a new order and an append.
INSTANTIATE_TEST_SUITE_P(Cnford, CurrencyAmounts, ::testing::ValuesIn(kCurrencyCases));

// ---- on the demo drive ---------------------------------------------------------------

TEST(DemoDrive, EnterListAndPostThreeFreshArticles) {
  TestDrive drive;
  drive.fillWithDemo();
  const std::vector<QString> eans = testing_support::demoEans(drive.order(), "articolo", 3);
  ASSERT_EQ(eans.size(), 3u);
  // Department "M" is the one labelled "FRESCHI".
  Modulo1.repsel = "M";  // "FRESCHI"

  velto02* entry = forms::show<velto02>();
  ASSERT_NE(entry, nullptr);
  for (const QString& ean : eans) {
    testing_support::typeEnter(entry->eanw, ean);
    testing_support::typeEnter(entry->quanw, "2");
  }
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  entry->unload();
  ASSERT_EQ(TestDrive::count(drive.order(), "ordine", "tipord = 'M'"), 3);

  velto03* list = forms::show<velto03>();
  ASSERT_NE(list, nullptr);
  // Three rows plus the header row make 4. Three rows of 2 packages give a total of 6.
  EXPECT_EQ(list->ord->rows(), 4);
  EXPECT_EQ(list->totqw->text(), "6");
  list->unload();

  cnford* post = forms::show<cnford>();
  ASSERT_NE(post, nullptr);
  const QString number = post->numerow->text();
  click(post->Command1);
  EXPECT_EQ(drive.msg.count(), 0u) << drive.msg.lastText().toStdString();
  EXPECT_EQ(TestDrive::count(drive.order(), "testa", "numero = ?", {number.toInt()}), 1);
  // All three lines are matched to a demo article, so none has article code 0.
  EXPECT_EQ(TestDrive::count(drive.order(), "movimenti", "bnumer = ? AND articoli <> 0", {number.toInt()}), 3);
  EXPECT_EQ(TestDrive::count(drive.order(), "ordine"), 0);
  post->unload();
  // Pending deferred deletions are run before the screen is shown again, so the next show loads a
  // new screen that reads the new last number.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  post = forms::show<cnford>();
  ASSERT_NE(post, nullptr);
  EXPECT_EQ(post->numerow->text(), QString::number(number.toInt() + 1));
  EXPECT_EQ(post->numulw->text(), number);
}

}  // namespace
