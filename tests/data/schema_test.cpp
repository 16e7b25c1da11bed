/*
 * Tests the tables the schema module creates in the four databases (configuration, data, order and
 * till), then the demo drive built by demo::build. The first part opens each database through a
 * TestDrive and checks field lists, the named indexes used by seek, case-insensitive text
 * comparison and sorting. The second part maps drive C to a temporary folder and builds the demo
 * there. It then reopens the data and order databases through the paths stored in the
 * configuration table società, checking contents, sizes, and that an existing drive is kept unless
 * the build is forced.
 */
#include "data/schema.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>

#include "demo/demo.h"
#include "db/database.h"
#include "base/drives.h"
#include "support/fixture.h"

using testing_support::TestDrive;

namespace {

using Db = schema::Db;

QStringList columns(db::Database& d, const QString& table) {
  QStringList out;
  auto rs = d.query("SELECT name FROM pragma_table_info(?)", {table});
  for (const auto& r : rs.rows()) out << r[0].toString();
  return out;
}

// Names of all tables in the database, read from sqlite_master.
QStringList tables(db::Database& d) {
  QStringList out;
  auto rs = d.query("SELECT name FROM sqlite_master WHERE type = 'table'");
  for (const auto& r : rs.rows()) out << r[0].toString();
  return out;
}

// Returns the database of the requested kind. Order breaks out of the switch and reaches the final
// return.
std::shared_ptr<db::Database> open(TestDrive& drive, Db which) {
  switch (which) {
    case Db::Config:
      return drive.config();
    case Db::Data:
      return drive.data();
    case Db::Order:
      break;
    // The till database is opened if its file already exists at the local path of the mapped
    // drive; otherwise it is created and given the till schema. The first call in a test therefore
    // builds it, and later calls reuse it.
    case Db::Till: {
      // A till's database sits wherever `casse` says; here beside the others.
      const QString path = "C:\\casse\\cassa1.mdb";
      if (QFileInfo::exists(drives::localPath(path))) return db::Database::open(path);
      auto d = db::Database::create(path);
      schema::create(*d, Db::Till);
      return d;
    }
  }
  return drive.order();
}

// --------------------------------------------------------------- schema ---

struct TableCase {
  // One expected table: the database holding it, its name and the fields the program needs from
  // it.
  Db db;
  const char* table;
  bool ordered;  // the fields must come first and in this order
  QStringList fields;
};

// Leading fields shared by the working-row tables ordine, resi and carico; carico adds oper after
// them.
const QStringList kWorkingRow = {"codcasa", "eanrig",  "descrizione", "unitam", "prezzo",
                                 "colli",   "imballo", "quantita",    "iva",    "desfor",
                                 "desgru",  "tipord",  "codrep",      "codgru", "codfor"};
const QStringList kCodean = {"eanare", "codare", "flagean", "sta_eti", "neti",   "taglia",
                             "aggi",   "prezzo", "pezzix",  "prezzox", "codbil", "desart",
                             "einv",   "eacq",   "eres",    "even",    "egia"};
const QStringList kClienti = {"codcliente", "dsccliente", "cogru", "codfat"};

// With ordered true, the table's first columns must equal the list exactly. Otherwise each listed
// field only has to be present, in any position.
const TableCase kTables[] = {
    {Db::Config, "società", false, {"codute", "database"}},
    {Db::Data, "clienti", true, kClienti},
    {Db::Order, "clienti", true, kClienti},
    {Db::Data, "codean", false, kCodean},
    {Db::Order, "codean", false, kCodean},
    {Db::Data, "ordine", true, kWorkingRow},
    {Db::Order, "ordine", true, kWorkingRow},
    {Db::Data, "resi", false, kWorkingRow},
    {Db::Data, "carico", false, kWorkingRow + QStringList{"oper"}},
    // The list's down arrow shows the table's fields in their own order.
    {Db::Data,
     "inventario",
     true,
     {"codcasa", "eanrig", "descrizione", "unitam", "prezzo", "colli", "quantita", "imballo", "iva", "desfor",
      "desgru", "oper"}},
    {Db::Data, "listi01", false, {"codart",  "desart", "imbart", "przart",  "cofart",  "ivart",
                                  "umart",   "desgru", "codgru", "codrep",  "przpub",  "przpupre",
                                  "dultora", "marg",   "ricart", "datasca", "przsal",  "cosoff",
                                  "data1",   "data2",  "codafo", "qgia",    "qinv",    "qacq",
                                  "qres",    "qven",   "cosmp",  "valgia",  "qultcar", "dultcar",
                                  "colliuo", "datauo", "desfor"}},
    {Db::Order,
     "articolo",
     false,
     {"codart", "desart", "desa50", "imbart", "przart", "ivart", "umart", "przpub", "desgru",
      "quantiuo", "colliuo", "datauo", "orauo"}},
    {Db::Data, "fornitori", false, {"codfornitore", "dscfornitore"}},
    {Db::Data, "tipodoc", false, {"coddoc", "numeratore"}},
    {Db::Data, "numeri", false, {"codutente", "tipo", "anno", "ultnum"}},
    {Db::Data, "utenti", false, {"codutente", "arropv"}},
    {Db::Data,
     "bolte",
     true,
     {"codutente", "anno",    "numero", "dataor", "dsccliente",   "cliente", "codlis",   "fl1ts",
      "annobo",    "databo",  "numbo",  "dataus", "oraus",        "codsede", "dscsede",  "regis",
      "commesso",  "tipodoc", "agente", "codtra", "codpagamento", "aspetto", "porto",    "peso",
      "colli",     "causa",   "spese",  "acura",  "flagfa",       "note",    "codtipdoc"}},
    {Db::Data,
     "bolmo",
     true,
     {"codute", "bannoc", "bnumer", "bns", "bdator", "articoli", "unitam", "imballo", "prezzo",
      "colli", "quantita", "descrizione", "iva", "desgru", "eanrig", "codtipdoc", "totrig"}},
    {Db::Data,
     "inventario",
     true,
     {"codcasa", "eanrig", "descrizione", "unitam", "prezzo", "colli", "quantita", "imballo", "iva",
      "desfor", "desgru", "oper"}},
    {Db::Data,
     "testao",
     true,
     {"codutente", "anno", "numero", "dataor", "dscfornitore", "codfor", "codlis", "fl1ts", "fl2ts",
      "fl3ts", "dataco", "tipodoc", "commesso"}},
    {Db::Data,
     "ordini",
     true,
     {"codutente", "bannoc", "bnumer", "bns", "bdator", "articoli", "unitam", "imballo", "costob",
      "costof", "quantita", "Colli", "quanci", "collic", "descrizione", "iva", "desgru", "eanrig",
      "tipmov", "totrig", "bflag1", "lotto"}},
    {Db::Data,
     "invte",
     true,
     {"anno", "numero", "codutente", "dataor", "dsccliente", "cliente", "codsede", "dscsede", "regis",
      "commesso", "codlis", "tipodoc", "agente", "causa", "bolli"}},
    {Db::Data,
     "invmo",
     true,
     {"bns", "bannoc", "bnumer", "articoli", "quantita", "unitam", "Colli", "tipmov", "totrig",
      "descrizione", "iva", "codute", "eanrig", "costof", "prezzo", "cosmp", "bflag1", "dsccolore",
      "taglia", "desfor", "desgru", "commesso", "tipodoc"}},
    {Db::Data,
     "reste",
     true,
     {"codutente", "anno", "numero", "dataor", "dsccliente", "cliente", "codlis", "fl1ts", "regis", "datafa",
      "tipodoc", "codtipdoc"}},
    {Db::Data,
     "resmo",
     true,
     {"codutente", "bannoc", "bnumer", "bns", "codtipdoc", "bdator", "articoli", "unitam", "imballo", "costof",
      "prezzo", "colli", "quantita", "descrizione", "iva", "desgru", "eanrig", "tipmov", "bflag1", "totrig"}},
    {Db::Data, "casse", false, {"numero", "percorsoint"}},
    {Db::Till,
     "movimentiT",
     true,
     {"codutente", "tiporecord", "numcassa", "bannoc", "bnumer", "bns", "bdator", "bora", "prezzo", "quantita",
      "bflag1", "bflag2", "bflag3", "operatore", "descrizione", "totrig", "eanrig", "sconto", "codrep", "desrep",
      "codofferta", "desoff", "tessera", "progressivo", "iva", "valorenom", "numscoalt", "nrriferimento",
      "tipobattuta"}},
    {Db::Order, "variatil", false, {"ea1art", "colli"}},
    {Db::Order,
     "testa",
     true,
     {"anno", "numero", "dataor", "dsccliente", "cliente", "codlis", "fl3ts"}},
    {Db::Order,
     "movimenti",
     true,
     {"bannoc", "bnumer", "bns", "bdator", "articoli", "unitam", "imballo", "prezzo", "quantita",
      "Colli", "descrizione", "iva", "desgru", "eanrig", "totrig"}},
    {Db::Data, "articoli", true, {"codart", "desart"}},
};

TEST(Schema, TablesHaveTheFieldsTheProgramReadsAndWrites) {
  TestDrive drive;
  for (const TableCase& c : kTables) {
    SCOPED_TRACE(c.table);
    auto d = open(drive, c.db);
    const QStringList have = columns(*d, QString::fromUtf8(c.table));
    ASSERT_FALSE(have.isEmpty()) << "missing table";
    if (c.ordered) {
      // mid(0, n) compares only the first n columns, so extra trailing columns are allowed.
      EXPECT_EQ(have.mid(0, c.fields.size()), c.fields);
    } else {
      for (const QString& f : c.fields) EXPECT_TRUE(have.contains(f)) << f.toStdString();
    }
  }
  // The key comes first: the grids and the lookups count on it.
  EXPECT_EQ(columns(*drive.data(), "listi01").value(0), "codart");
  EXPECT_EQ(columns(*drive.order(), "articolo").value(0), "codart");
  // The order database has no article master of the back office, and so on:
  // each database holds its own tables only.
  EXPECT_FALSE(drive.order()->hasTable("listi01"));
  EXPECT_FALSE(drive.data()->hasTable("articolo"));
  // The configuration database holds società and no other table.
  EXPECT_EQ(tables(*drive.config()), QStringList{"società"});
}

// One seek case. Two rows are inserted with different keys and different values in field, and
// seeking key on the named index must land on the row holding value.
struct SeekCase {
  Db db;
  const char* table;
  const char* index;
  const char* keyField;
  db::Value otherKey, key;
  const char* field;  // tells the rows apart
  db::Value otherValue, value;
};

// Two distinct EAN texts used as text keys for the seek cases.
const db::Value kEanA = "8001234500006", kEanB = "8001234567895";

const SeekCase kSeeks[] = {
    {Db::Data, "codean", "keyean", "eanare", kEanA, kEanB, "codare", 7, 42},
    {Db::Order, "codean", "keyean", "eanare", kEanA, kEanB, "codare", 7, 42},
    {Db::Data, "codean", "codare", "codare", 7, 42, "eanare", kEanA, kEanB},
    {Db::Order, "codean", "codare", "codare", 7, 42, "eanare", kEanA, kEanB},
    {Db::Data, "listi01", "primary", "codart", 7, 42, "desart", "BURRO", "LATTE"},
    {Db::Order, "articolo", "primary", "codart", 7, 42, "desart", "BURRO", "LATTE"},
    {Db::Data, "clienti", "primary", "codcliente", 7, 1, "dsccliente", "BAR", "NEGOZIO"},
    {Db::Order, "clienti", "primary", "codcliente", 7, 1, "dsccliente", "BAR", "NEGOZIO"},
    {Db::Data, "ordine", "ean", "eanrig", kEanA, kEanB, "descrizione", "BURRO", "LATTE"},
    {Db::Order, "ordine", "ean", "eanrig", kEanA, kEanB, "descrizione", "BURRO", "LATTE"},
    {Db::Data, "resi", "ean", "eanrig", kEanA, kEanB, "descrizione", "BURRO", "LATTE"},
    {Db::Data, "articoli", "primary", "codart", 7, 42, "desart", "BURRO", "LATTE"},
};

TEST(Schema, SeeksOnTheIndexesTheScreensName) {
  TestDrive drive;
  for (const SeekCase& c : kSeeks) {
    SCOPED_TRACE(std::string(c.table) + " on " + c.index);
    auto d = open(drive, c.db);
    // The row sought goes in second, so finding the first row is no answer.
    d->insert(c.table, {{c.keyField, c.otherKey}, {c.field, c.otherValue}});
    d->insert(c.table, {{c.keyField, c.key}, {c.field, c.value}});
    auto rs = d->table(c.table);
    rs.setIndex(c.index);
    ASSERT_TRUE(rs.seek({c.key}));
    EXPECT_EQ(rs[c.field].toString(), c.value.toString());
    // Seeking a key that neither inserted row holds must fail. The probe is text for text keys
    // such as EANs and a number otherwise.
    EXPECT_FALSE(rs.seek({c.key.isText() ? db::Value("8000000000000") : db::Value(99)}));
  }
}

// Probes each TEXT column of each table in all four databases. With the table emptied, one row
// holding Pasta Corta must be counted once when compared with PASTA CORTA. Columns of other
// declared types are skipped.
TEST(Schema, EveryTextFieldComparesIgnoringCase) {
  TestDrive drive;
  int probed = 0;
  for (Db which : {Db::Config, Db::Data, Db::Order, Db::Till}) {
    auto d = open(drive, which);
    db::Transaction scratch(d);  // rolled back: the rows are only probes
    for (const QString& t : tables(*d)) {
      auto info = d->query("SELECT name, type FROM pragma_table_info(?)", {t});
      for (const auto& col : info.rows()) {
        if (col[1].toString() != "TEXT") continue;
        ++probed;
        const QString c = col[0].toString();
        SCOPED_TRACE((t + "." + c).toStdString());
        // Emptying the table first makes a count of exactly 1 prove that the inserted row matched,
        // not some older row.
        d->execute(QString("DELETE FROM \"%1\"").arg(t));
        d->execute(QString("INSERT INTO \"%1\" (\"%2\") VALUES (?)").arg(t, c), {"Pasta Corta"});
        EXPECT_EQ(TestDrive::count(d, t, QString("\"%1\" = ?").arg(c), {"PASTA CORTA"}), 1);
      }
    }
  }
  // Guards against a run that found no TEXT column and so checked nothing.
  EXPECT_GT(probed, 0);
}

// A plain ORDER BY must give burro, Latte intero, PASTA PENNE. A case-sensitive order would put
// both capitalised descriptions before burro.
TEST(Schema, DescriptionsSortIgnoringCase) {
  TestDrive drive;
  auto d = drive.order();
  d->insert("articolo", {{"codart", 1}, {"desart", "PASTA PENNE"}});
  d->insert("articolo", {{"codart", 2}, {"desart", "burro"}});
  d->insert("articolo", {{"codart", 3}, {"desart", "Latte intero"}});
  auto rs = d->query("SELECT desart FROM articolo order by desart");
  QStringList got;
  for (const auto& r : rs.rows()) got << r[0].toString();
  EXPECT_EQ(got, (QStringList{"burro", "Latte intero", "PASTA PENNE"}));
  // The padded type code finds the row whatever case it was typed in.
  auto data = drive.data();
  data->insert("tipodoc", {{"coddoc", "DDTVEN      "}, {"numeratore", "DV"}});
  EXPECT_EQ(
      data->scalar("SELECT numeratore FROM tipodoc WHERE coddoc = ?", {"ddtven      "}).toString(),
      "DV");
}

// ----------------------------------------------------------------- demo ---

bool validEan13(const QString& e) {
  // Checks the EAN-13 check digit. Digits at even positions weigh 1 and those at odd positions
  // weigh 3, and the total must end in 0. For 4006381333931 the weighted sum is 90, so it passes.
  // A non-digit or a length other than 13 fails.
  if (e.size() != 13) return false;
  int sum = 0;
  for (int i = 0; i < 13; ++i) {
    if (!e[i].isDigit()) return false;
    sum += e[i].digitValue() * (i % 2 ? 3 : 1);
  }
  return sum % 10 == 0;
}

class DemoDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    drives::resetOverrides();
    drives::setDriveFolder('C', dir_.path());
    drives::setCurrentDrive("c:");
  }
  void TearDown() override { drives::resetOverrides(); }

  // The paths the configuration gives, opened the way start-up opens them.
  std::shared_ptr<db::Database> configured(int codute) {
    // The configuration sits at a fixed path. Its società row for codute names the database to
    // open: codute 1 gives the data database and 5 the order one.
    auto cfg = db::Database::open("C:\\dorn\\vimbo.mdb");
    return db::Database::open(
        cfg->scalar("SELECT \"database\" FROM società WHERE codute = ?", {codute}).toString());
  }
  static QStringList texts(db::Database& d, const QString& sql) {
    QStringList out;
    auto rs = d.query(sql);
    for (const auto& r : rs.rows()) out << r[0].toString();
    return out;
  }

  QTemporaryDir dir_;
};

TEST_F(DemoDrive, ConfigurationNamesTheTwoDatabasesOnDriveC) {
  demo::build(dir_.path());
  auto cfg = db::Database::open("C:\\dorn\\vimbo.mdb");
  // The demo's configuration points codute 1 at dati.mdb and 5 at ordini.mdb, and each database
  // must hold the tables the program uses on it.
  EXPECT_EQ(cfg->scalar("SELECT \"database\" FROM società WHERE codute = 1").toString(),
            "C:\\vimbo\\dati.mdb");
  EXPECT_EQ(cfg->scalar("SELECT \"database\" FROM società WHERE codute = 5").toString(),
            "C:\\vimbo\\ordini.mdb");
  auto data = configured(1);
  auto order = configured(5);
  for (const char* t : {"clienti", "listi01", "codean", "ordine", "tipodoc", "numeri", "utenti", "bolte",
                        "bolmo", "fornitori", "carico", "resi"})
    EXPECT_TRUE(data->hasTable(t)) << t;
  for (const char* t :
       {"clienti", "articolo", "codean", "ordine", "variatil", "testa", "movimenti"})
    EXPECT_TRUE(order->hasTable(t)) << t;
}

TEST_F(DemoDrive, ArticlesAndEansAreConsistent) {
  demo::build(dir_.path());
  auto data = configured(1);
  auto order = configured(5);
  const int articles = int(data->scalar("SELECT count(*) FROM listi01").toLongLong());
  // The default demo has at least 200 articles, and the order database's articolo holds as many
  // rows as listi01.
  EXPECT_GE(articles, 200);
  EXPECT_EQ(order->scalar("SELECT count(*) FROM articolo").toLongLong(), articles);

  // In both databases each EAN passes the check digit and none repeats, since the set size equals
  // the list size.
  for (auto* d : {data.get(), order.get()}) {
    const QStringList eans = texts(*d, "SELECT eanare FROM codean");
    EXPECT_GT(eans.size(), articles);  // some articles have several
    for (const QString& e : eans) EXPECT_TRUE(validEan13(e)) << e.toStdString();
    EXPECT_EQ(QSet<QString>(eans.begin(), eans.end()).size(), eans.size());
  }
  // Every EAN points at an article, and every article has an EAN.
  EXPECT_EQ(data->scalar("SELECT count(*) FROM codean WHERE codare NOT IN "
                         "(SELECT codart FROM listi01)")
                .toLongLong(),
            0);
  EXPECT_EQ(order
                ->scalar("SELECT count(*) FROM articolo WHERE codart NOT IN "
                         "(SELECT codare FROM codean)")
                .toLongLong(),
            0);
  // Stock on hand must equal counted plus bought minus returned minus sold, for every article.
  EXPECT_EQ(data->scalar("SELECT count(*) FROM listi01 WHERE qgia <> qinv + qacq - qres - qven")
                .toLongLong(),
            0);
  // Descriptions fit in 35 characters and group names in 20.
  EXPECT_EQ(data->scalar("SELECT count(*) FROM listi01 WHERE length(desart) > 35").toLongLong(), 0);
  EXPECT_EQ(data->scalar("SELECT count(*) FROM listi01 WHERE length(desgru) > 20").toLongLong(), 0);

  const QStringList vat = texts(*data, "SELECT DISTINCT ivart FROM listi01");
  // The demo must use the VAT codes 4, 10 and 22, plus at least one code of 50 or more.
  for (const char* v : {"4", "10", "22"}) EXPECT_TRUE(vat.contains(v)) << v;
  EXPECT_TRUE(
      std::any_of(vat.begin(), vat.end(), [](const QString& v) { return v.toInt() >= 50; }));

  // Offers around today: running, over and still to come.
  const QString today = QDate::currentDate().toString(Qt::ISODate);
  // The ?1 parameter binds today's date in each place. Offers with a positive price must exist
  // that run today, that ended before today and that start after today.
  for (const char* when : {"data1 <= ?1 AND data2 >= ?1", "data2 < ?1", "data1 > ?1"})
    EXPECT_GT(TestDrive::count(data, "listi01", QString("przsal > 0 AND ") + when, {today}), 0)
        << when;
}

TEST_F(DemoDrive, StoreCustomersSuppliersAndNumbering) {
  demo::build(dir_.path());
  auto data = configured(1);
  auto order = configured(5);
  // Customer 1 exists in both databases with a non-blank name.
  for (auto* d : {data.get(), order.get()}) {
    auto rs = d->table("clienti");
    rs.setIndex("primary");
    ASSERT_TRUE(rs.seek({1}));
    EXPECT_FALSE(rs["dsccliente"].toString().trimmed().isEmpty());
  }
  EXPECT_GE(data->scalar("SELECT count(*) FROM clienti").toLongLong(), 20);
  EXPECT_GE(data->scalar("SELECT count(*) FROM fornitori").toLongLong(), 15);

  const int year = QDate::currentDate().year();
  // Each document type code, padded to twelve characters, maps to a two-letter series with exactly
  // one numeri row for user 1 in the current year.
  for (const char* type : {"DDTVEN      ", "INVENTARIO  ", "DDTRESFOR   "}) {
    SCOPED_TRACE(type);
    const QString serie =
        data->scalar("SELECT numeratore FROM tipodoc WHERE coddoc = ?", {type}).toString();
    ASSERT_EQ(serie.size(), 2);
    EXPECT_EQ(
        TestDrive::count(data, "numeri", "codutente = 1 AND tipo = ? AND anno = ?", {serie, year}),
        1);
  }
  // One return under way, for supplier 1, of articles with stock to return:
  // the supplier login resumes it. Nothing else is pending. (The demo has
  // counts under way, but no inventory posted.)
  EXPECT_EQ(TestDrive::count(data, "resi"), 2);
  // Both return rows belong to supplier 1, carry its name in desfor and have positive packs and
  // quantity.
  EXPECT_EQ(data->scalar("SELECT count(*) FROM resi r JOIN fornitori f ON f.codfornitore = r.codfor "
                         "WHERE r.desfor = f.dscfornitore AND r.codfor = 1 AND r.colli > 0 AND r.quantita > 0")
                .toLongLong(),
            2);
  // Each returned article has stock of at least the packs returned.
  EXPECT_EQ(data->scalar("SELECT count(*) FROM resi r JOIN listi01 l ON l.codart = r.codcasa "
                         "WHERE l.qgia >= r.colli")
                .toLongLong(),
            2);
  // All other working tables start empty in both databases.
  for (const char* t : {"ordine", "carico", "bolte", "invte", "invmo"})
    EXPECT_EQ(TestDrive::count(data, t), 0) << t;
  for (const char* t : {"ordine", "variatil", "testa", "movimenti"})
    EXPECT_EQ(TestDrive::count(order, t), 0) << t;
}

TEST_F(DemoDrive, TwoOperatorsHaveCountedArticlesOfTheList) {
  demo::build(dir_.path());
  auto data = configured(1);
  // inventario holds rows of operators 1 and 2 only, with more than one row each.
  EXPECT_GT(TestDrive::count(data, "inventario", "oper = 1"), 1);
  EXPECT_GT(TestDrive::count(data, "inventario", "oper = 2"), 1);
  EXPECT_EQ(TestDrive::count(data, "inventario"), TestDrive::count(data, "inventario", "oper IN (1, 2)"));
  // Each row is an article of the list under one of its EANs, counted once
  // per operator, with the same count in both fields.
  EXPECT_EQ(TestDrive::count(data, "inventario",
                             "eanrig NOT IN (SELECT eanare FROM codean WHERE codare = codcasa) "
                             "OR codcasa NOT IN (SELECT codart FROM listi01) OR colli <> quantita"),
            0);
  // No operator counts the same article twice.
  EXPECT_EQ(data->scalar("SELECT count(*) FROM (SELECT codcasa, oper FROM inventario GROUP BY codcasa, oper "
                         "HAVING count(*) > 1)")
                .toLongLong(),
            0);
  // A weighed article among them, and an article both operators counted.
  EXPECT_GT(TestDrive::count(data, "inventario", "eanrig LIKE '2%'"), 0);
  // At least one article was counted by both operators.
  EXPECT_GT(data->scalar("SELECT count(*) FROM (SELECT codcasa FROM inventario GROUP BY codcasa "
                         "HAVING count(DISTINCT oper) = 2)")
                .toLongLong(),
            0);
}

TEST_F(DemoDrive, GivesTheSizeAskedFor) {
  // The extra arguments set the number of articles and of EANs. Both databases get 1500 articles
  // and 2500 EANs, all distinct.
  demo::build(dir_.path(), 1500, 2500);
  auto data = configured(1);
  auto order = configured(5);
  EXPECT_EQ(TestDrive::count(data, "listi01"), 1500);
  EXPECT_EQ(TestDrive::count(order, "articolo"), 1500);
  EXPECT_EQ(TestDrive::count(data, "codean"), 2500);
  EXPECT_EQ(TestDrive::count(order, "codean"), 2500);
  EXPECT_EQ(data->scalar("SELECT count(DISTINCT eanare) FROM codean").toLongLong(), 2500);
}

// Adds a row to the built configuration. The inner braces release each configuration handle before
// the next build.
TEST_F(DemoDrive, KeepsAnExistingDriveUnlessForced) {
  demo::build(dir_.path());
  {
    auto cfg = db::Database::open("C:\\dorn\\vimbo.mdb");
    cfg->insert("società", {{"codute", 9}, {"database", "C:\\altro.mdb"}});
  }
  // An unforced build on an existing drive throws db::Error and leaves the extra società row in
  // place.
  EXPECT_THROW(demo::build(dir_.path()), db::Error);
  {
    auto cfg = db::Database::open("C:\\dorn\\vimbo.mdb");
    EXPECT_EQ(TestDrive::count(cfg, "società", "codute = 9"), 1);
  }
  // A forced build recreates the configuration, so the extra row is gone and only two rows remain.
  demo::build(dir_.path(), 300, 0, true);
  auto cfg = db::Database::open("C:\\dorn\\vimbo.mdb");
  EXPECT_EQ(TestDrive::count(cfg, "società", "codute = 9"), 0);
  EXPECT_EQ(TestDrive::count(cfg, "società"), 2);
}

}  // namespace
