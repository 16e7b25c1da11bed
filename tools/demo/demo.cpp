/*
 * Builds a complete demo installation under one folder: a configuration database, a data database,
 * an order database, three till databases and two scale ticket files. A catalogue is generated
 * first with fixed random seeds, so the same counts always give the same articles, prices and
 * EANs; only dates and times follow the current day. Each fill function then writes its rows into
 * the database that makeDatabase has open, and all of them share that one Catalogue by index:
 * eans[i] is article i's first EAN. build sets the order: config, data, order, tills, then the
 * tickets, and last a check that reopens the data database with drive C pointed at the demo
 * folder. Any failure removes the database files so that the next run does not find them.
 */
#include "demo/demo.h"

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "base/drives.h"
#include "data/schema.h"
#include "db/database.h"
#include "tills/transfer.h"

namespace demo {
namespace {

// ------------------------------------------------------------- databases ---

// Creates the tables, lets `fill` add the rows, then builds the indexes: an
// index built once over the rows is much faster than one kept up row by row.
// One transaction per database: the demo writes hundreds of thousands of rows.
template <class Fill>
void makeDatabase(const QString& path, schema::Db which, Fill fill) {
  // Each call creates a new file at path; build has already removed or refused any file that was
  // there.
  const std::shared_ptr<db::Database> d = db::Database::create(path);
  // Keeps SQLite's rollback journal in memory instead of in a file beside the database, which
  // saves disk writes during the one large transaction that follows.
  d->execute(QStringLiteral("PRAGMA journal_mode = MEMORY"));
  db::Transaction tx(d);
  // Table and index statements come mixed and are split by their leading text in the two passes
  // below. An index statement that does not begin exactly with CREATE INDEX would therefore run
  // before the rows are filled.
  const QStringList all = schema::statements(which);
  for (const QString& s : all)
    if (!s.startsWith(QLatin1String("CREATE INDEX"))) d->execute(s);
  // fill gets the open database inside the transaction; an exception from it propagates out before
  // the commit.
  fill(*d);
  for (const QString& s : all)
    if (s.startsWith(QLatin1String("CREATE INDEX"))) d->execute(s);
  tx.commit();
}

// ---------------------------------------------------------------- data -----

struct Group {
  int rep;             // department
  int gru;             // group
  const char* desgru;  // at most 20 characters
  const char* more;    // what the long description adds
  // VAT code as text. Below 50 it is a rate in percent; from 50 up, no VAT is taken off the price
  // when the net is computed in makeCatalogue and fillData.
  const char* iva;
  // "KG" marks weighed goods, whose first EAN becomes an in-store scale code; in the table every
  // KG group has a pack of 1.
  const char* um;
  int pack;  // units per package
  // Range the plain kind's shelf price is drawn from, VAT included.
  double priceMin, priceMax;
  // Base names; kinds() combines each one with every size and qualifier.
  std::vector<const char*> items;
  // Suffixes added to the name. An empty string adds nothing, and the number of entries decides
  // how many size passes the group takes part in.
  std::vector<const char*> sizes;
};

// Built on the first call and shared after that; Kind and Article keep pointers into this vector,
// which is const and lives until the program ends.
const std::vector<Group>& groups() {
  static const std::vector<Group> g = {
      {1,
       101,
       "PASTA",
       "DI SEMOLA DI GRANO DURO",
       "4",
       "PZ",
       24,
       0.79,
       2.49,
       {"PASTA SPAGHETTI", "PASTA PENNE RIGATE", "PASTA FUSILLI", "PASTA RIGATONI",
        "PASTA LINGUINE", "PASTA FARFALLE", "PASTA ORECCHIETTE", "PASTA TAGLIATELLE UOVO",
        "PASTA MEZZE MANICHE", "PASTA DITALINI"},
       {"500G", "1KG"}},
      {1,
       102,
       "CONSERVE",
       "IN LATTA",
       "4",
       "PZ",
       12,
       0.69,
       3.99,
       {"PASSATA DI POMODORO", "POMODORI PELATI", "POLPA DI POMODORO", "TONNO ALL'OLIO",
        "PISELLI FINI", "FAGIOLI BORLOTTI", "CECI LESSATI", "MAIS DOLCE"},
       {"400G", "700G"}},
      {1,
       103,
       "OLIO E ACETO",
       "BOTTIGLIA VETRO",
       "4",
       "PZ",
       6,
       1.49,
       9.99,
       {"OLIO EXTRAVERGINE OLIVA", "OLIO DI SEMI GIRASOLE", "ACETO DI VINO BIANCO",
        "ACETO BALSAMICO"},
       {"1L", "500ML"}},
      {1,
       104,
       "COLAZIONE",
       "PER LA PRIMA COLAZIONE",
       "10",
       "PZ",
       12,
       1.19,
       4.49,
       {"BISCOTTI FROLLINI", "FETTE BISCOTTATE", "CORNFLAKES", "TE NERO FILTRI", "CAMOMILLA FILTRI",
        "MARMELLATA ALBICOCCHE", "CREMA SPALMABILE NOCCIOLE", "MIELE MILLEFIORI"},
       {"350G", "500G"}},
      {1,
       105,
       "CAFFE",
       "TOSTATURA MEDIA",
       "22",
       "PZ",
       10,
       2.49,
       7.99,
       // Accented letters in both cases, for the folded description search.
       {"CAFFÈ MACINATO MOKA", "CAFFÈ IN GRANI", "Caffè solubile", "Caffè in cialde"},
       {"250G", "1KG"}},
      {1,
       106,
       "FARINE E RISO",
       "CONFEZIONE CARTA",
       "4",
       "PZ",
       10,
       0.59,
       3.49,
       {"FARINA 00", "FARINA MANITOBA", "ZUCCHERO SEMOLATO", "SALE FINO", "SALE GROSSO",
        "RISO ARBORIO", "RISO CARNAROLI", "PANGRATTATO"},
       {"1KG", "500G"}},
      {2,
       201,
       "ACQUE MINERALI",
       "BOTTIGLIA PET",
       "22",
       "PZ",
       6,
       0.19,
       0.69,
       {"ACQUA MINERALE NATURALE", "ACQUA MINERALE FRIZZANTE", "ACQUA LEGGERMENTE FRIZZANTE"},
       {"1,5L", "0,5L"}},
      {2,
       202,
       "BIBITE",
       "BOTTIGLIA PET",
       "22",
       "PZ",
       6,
       0.59,
       1.99,
       {"ARANCIATA", "GASSOSA", "CHINOTTO", "TE FREDDO LIMONE", "SUCCO DI FRUTTA PESCA",
        "BIBITA COLA", "SUCCO ACE"},
       {"1,5L", "33CL"}},
      {2,
       203,
       "VINI E BIRRE",
       "BOTTIGLIA VETRO",
       "22",
       "PZ",
       6,
       0.89,
       8.99,
       {"VINO ROSSO DA TAVOLA", "VINO BIANCO FRIZZANTE", "BIRRA CHIARA", "BIRRA DOPPIO MALTO",
        "SPUMANTE DOLCE", "LAMBRUSCO AMABILE"},
       {"75CL", "1L"}},
      {3,
       301,
       "LATTE E PANNA",
       "BRICK",
       "4",
       "PZ",
       12,
       0.89,
       1.89,
       {"LATTE INTERO", "LATTE PARZ. SCREMATO", "LATTE SCREMATO", "LATTE SENZA LATTOSIO",
        "PANNA DA CUCINA"},
       {"1L", "500ML"}},
      {3,
       302,
       "YOGURT E FRESCHI",
       "BANCO FRIGO",
       "4",
       "PZ",
       8,
       0.49,
       2.99,
       {"YOGURT BIANCO INTERO", "YOGURT ALLA FRAGOLA", "MOZZARELLA FIOR DI LATTE",
        "RICOTTA VACCINA", "STRACCHINO", "BURRO", "MASCARPONE"},
       {"125G", "250G"}},
      {4,
       401,
       "SALUMI",
       "AL TAGLIO",
       "10",
       "KG",
       1,
       9.90,
       39.90,
       {"PROSCIUTTO COTTO", "PROSCIUTTO CRUDO", "SALAME MILANO", "MORTADELLA", "BRESAOLA", "SPECK",
        "COPPA"},
       {"KG"}},
      {4,
       402,
       "FORMAGGI",
       "AL TAGLIO",
       "4",
       "KG",
       1,
       7.90,
       24.90,
       {"PARMIGIANO REGGIANO", "GRANA PADANO", "PECORINO ROMANO", "GORGONZOLA DOLCE", "FONTINA",
        "PROVOLONE DOLCE", "ASIAGO"},
       {"KG"}},
      {5,
       501,
       "FRUTTA",
       "SFUSA",
       "4",
       "KG",
       1,
       0.99,
       4.99,
       {"MELE GOLDEN", "ARANCE TAROCCO", "BANANE", "PERE ABATE", "LIMONI", "KIWI", "UVA ITALIA"},
       {"KG"}},
      {5,
       502,
       "VERDURA",
       "SFUSA",
       "4",
       "KG",
       1,
       0.79,
       3.99,
       {"PATATE", "CIPOLLE DORATE", "CAROTE", "ZUCCHINE", "POMODORI CILIEGINO", "INSALATA ICEBERG",
        "FINOCCHI"},
       {"KG"}},
      {6,
       601,
       "CARNI",
       "BANCO MACELLERIA",
       "10",
       "KG",
       1,
       6.90,
       24.90,
       {"PETTO DI POLLO", "FESA DI TACCHINO", "MACINATO DI BOVINO", "FETTINE DI VITELLO",
        "SALSICCIA DI SUINO", "BRACIOLE DI MAIALE"},
       {"KG"}},
      {7,
       701,
       "SURGELATI",
       "BANCO SURGELATI",
       "10",
       "PZ",
       10,
       1.49,
       5.99,
       {"PISELLI SURGELATI", "SPINACI SURGELATI", "BASTONCINI DI PESCE", "MINESTRONE SURGELATO",
        "PIZZA MARGHERITA SURG.", "GELATO ALLA VANIGLIA"},
       {"450G", "1KG"}},
      {8,
       801,
       "DETERSIVI",
       "FLACONE",
       "22",
       "PZ",
       6,
       0.99,
       7.99,
       {"DETERSIVO LAVATRICE", "DETERSIVO PIATTI", "AMMORBIDENTE", "CANDEGGINA",
        "SGRASSATORE SPRAY"},
       {"1L", "2L"}},
      {8,
       802,
       "IGIENE PERSONALE",
       "CURA DELLA PERSONA",
       "22",
       "PZ",
       12,
       0.89,
       4.99,
       {"CARTA IGIENICA 4 ROTOLI", "ROTOLONE CARTA", "SAPONE LIQUIDO MANI", "SHAMPOO",
        "DENTIFRICIO", "BAGNOSCHIUMA"},
       {"", "MAXI"}},
      // Newspapers: their VAT is paid upstream, so a code of 50 or more.
      {9,
       901,
       "EDICOLA",
       "EDIZIONE DEL GIORNO",
       "74",
       "PZ",
       1,
       1.20,
       4.50,
       {"QUOTIDIANO LOCALE", "SETTIMANALE TV", "RIVISTA DI CUCINA", "CRUCIVERBA"},
       {""}},
  };
  return g;
}

// Qualifier added after the size. The empty first entry gives the plain kinds, which kinds() emits
// first.
const char* const kQualifiers[] = {"", "BIO", "CLASSICO", "LIGHT", "CONF. RISPARMIO", "TRIS"};

struct Kind {
  // Points into groups(); not owned.
  const Group* g;
  QString name;
  double price;  // selling price with VAT of the plain kind
};

// Every kind of article the catalogue knows, plain sizes first so that a small
// demo covers every group.
std::vector<Kind> kinds() {
  std::vector<Kind> out;
  // Fixed seed, so every run gets the same kinds and prices.
  std::mt19937 rng(7);
  // The loops run on qualifiers, then sizes, then groups. The 125 plain first-size kinds (one per
  // item) come first, then the 87 plain second sizes from the groups that have two sizes, then 208
  // kinds for each of the five qualifiers, for 1252 kinds in all.
  for (const char* q : kQualifiers) {
    size_t sizes = 0;
    // Largest number of sizes in any group, which is 2 in the table.
    for (const Group& g : groups()) sizes = std::max(sizes, g.sizes.size());
    for (size_t s = 0; s < sizes; ++s)
      for (const Group& g : groups()) {
        // Groups without this size are skipped, and newspapers (department 9) exist only in the
        // plain kind.
        if (s >= g.sizes.size() || (*q && g.rep == 9)) continue;
        // The distribution is rebuilt for each group but draws from the one shared generator, so
        // the loop order fixes every price. A draw of 1.73 is cut to 1.7 and becomes 1.79.
        std::uniform_real_distribution<double> price(g.priceMin, g.priceMax);
        for (const char* item : g.items) {
          QString n = QString::fromUtf8(item);
          // For example "PASTA PENNE RIGATE" with size "1KG" and qualifier "BIO" becomes "PASTA
          // PENNE RIGATE 1KG BIO".
          if (*g.sizes[s]) n += ' ' + QString::fromUtf8(g.sizes[s]);
          if (*q) n += ' ' + QString::fromUtf8(q);
          // Prices end in 9 cents, as shelves show them.
          out.push_back({&g, n, std::floor(price(rng) * 10) / 10 + 0.09});
        }
      }
  }
  return out;
}

// Rounds to cents for stored prices, costs and percentages; 1.467 becomes 1.47.
double round2(double v) { return std::round(v * 100) / 100; }

// EAN-13 check digit over the first 12 characters, which must be digits. Weights alternate 1 and 3
// from the left, and the check brings the total up to a multiple of 10. For "990000000000" the sum
// is 9·1 + 9·3 = 36, so the check is (10 − 6) % 10 = 4, which gives kScaleEan.
QString eanWithCheck(const QString& first12) {
  int sum = 0;
  for (int k = 0; k < 12; ++k) sum += (first12.at(k).unicode() - '0') * (k % 2 ? 3 : 1);
  // The outer % 10 turns a check of 10 into 0 when the sum already ends in 0.
  return first12 + QChar('0' + (10 - sum % 10) % 10);
}

// Dates are stored as ISO text, yyyy-MM-dd.
QString iso(const QDate& d) { return d.toString(Qt::ISODate); }

// One generated article. fillData, fillReturns and fillCodean combine its four q counters as qinv
// + qacq − qres − qven into the stock on hand.
struct Article {
  qint64 code;
  QString desart, desa50;
  const Group* g;
  double imb, przart, przpub, cosmp;
  double qinv, qacq, qres, qven;
  // When set, colliuo, datauo and orauo are written as the last order; otherwise those columns are
  // null.
  bool hasOrder;
  double colliuo;
  QString datauo, orauo;
};

// The one EAN that begins 990000000000, with check digit 4 (see eanWithCheck).
const QString kScaleEan = QStringLiteral("9900000000004");

// The first articles.size() entries of eans are the articles' first EANs in order, so eans[i]
// belongs to article i; the entries after them are extra EANs.
struct Catalogue {
  std::vector<Article> articles;
  std::vector<std::pair<QString, int>> eans;  // EAN, index of its article
};

// Produces the same result for given counts, apart from dates and times, which follow the current
// day.
Catalogue makeCatalogue(int articles, int eans) {
  Catalogue c;
  const std::vector<Kind> ks = kinds();
  const QDate today = QDate::currentDate();
  // Fixed seed, separate from the one in kinds().
  std::mt19937 rng(1234);
  auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  c.articles.reserve(size_t(articles));
  for (int i = 0; i < articles; ++i) {
    // Articles cycle through the kinds. With 1252 kinds, article 1252 uses the first kind again,
    // in round 1.
    const Kind& k = ks[size_t(i) % ks.size()];
    const int round = i / int(ks.size());
    Article a;
    a.code = 100001 + i;
    a.g = k.g;
    // Later rounds of the catalogue get a number, kept within the 35 characters.
    const QString suffix = round > 0 ? ' ' + QString::number(round + 1) : QString();
    // Room for the suffix is taken off the name before the suffix is added. Round 1 adds " 2" and
    // keeps at most 33 characters of the name; trimmed() drops a space the cut may leave at the
    // end.
    a.desart = k.name.left(35 - suffix.size()).trimmed() + suffix;
    // Only every fourth article, starting from the second, gets a long description, cut to 50
    // characters.
    if (i % 4 == 1) a.desa50 = (a.desart + ' ' + QString::fromUtf8(k.g->more)).left(50);
    a.imb = k.g->pack;
    const double vat = QString::fromUtf8(k.g->iva).toDouble();
    // Takes VAT off the shelf price; a code of 50 or more counts as no VAT, so the net equals the
    // price. For example 1.79 at 22 gives 1.79 / 1.22 ≈ 1.467.
    const double net = k.price / (1 + (vat < 50 ? vat : 0) / 100);
    a.przpub = k.price;
    // The cost is the net divided by a factor from 1.25 to 1.45 in steps of 0.01, so the markup is
    // 25 to 45 percent: 1.467 / 1.30 ≈ 1.13.
    a.przart = round2(net / (1.25 + uni(0, 20) / 100.0));
    // The average cost stays within 3 percent of the list cost.
    a.cosmp = round2(a.przart * (0.97 + uni(0, 6) / 100.0));
    a.qinv = uni(0, 40);
    a.qacq = uni(0, 120);
    a.qres = uni(0, 3);
    // Sales never exceed what was available. max(0, …) keeps the range valid when returns outweigh
    // the rest: 0 + 0 − 3 gives uni(0, 0).
    a.qven = uni(0, std::max(0, int(a.qinv + a.qacq - a.qres)));
    // Every third article, starting from the first, has a last order.
    a.hasOrder = i % 3 == 0;
    a.colliuo = uni(1, 10);
    // A last order 1 to 14 days ago, at a time from 06:00:00 to 20:59:59.
    a.datauo = iso(today.addDays(-uni(1, 14)));
    a.orauo = QTime(uni(6, 20), uni(0, 59), uni(0, 59)).toString(QStringLiteral("HH:mm:ss"));
    c.articles.push_back(a);
  }

  // A count of zero or less asks for the default of one third more EANs than articles; 300
  // articles get 400 EANs.
  if (eans <= 0) eans = articles + articles / 3;
  // The last article's first EAN is made the scale article's below.
  c.eans.reserve(size_t(eans));
  // With no articles there is nothing for an EAN to point at, so none are made.
  for (int j = 0; j < eans && articles > 0; ++j) {
    // The first EAN of each article, then the extra ones spread over the list.
    const int a = j < articles ? j : int((qint64(j - articles) * 7) % articles);
    QString body;
    // Only an article's first EAN can be an in-store code; extra EANs of weighed articles still
    // get makers' codes. Article index 5 gives "2" + "100005" + "00000", which is 12 digits before
    // the check.
    if (j < articles && QByteArray(c.articles[size_t(a)].g->um) == "KG")
      // Weighed goods carry an in-store code: "2", the scale's article number,
      // then room for the weight or the amount.
      body = QStringLiteral("2%1").arg(100000 + a, 6, 10, QChar('0')) + QStringLiteral("00000");
    else
      // Italian makers' codes; the multiplier is coprime with 10^10, so every
      // j gives its own code.
      body = QStringLiteral("80%1").arg(
          (quint64(j) * 2654435761ULL + 5217390846ULL) % 10000000000ULL, 10, 10, QChar('0'));
    // Both bodies have 12 digits, so eanWithCheck always has 12 characters to read.
    c.eans.emplace_back(eanWithCheck(body), a);
  }
  // The last article is the scale article, which every scale code on a
  // pre-receipt stands for: its one EAN begins "990000000000".
  if (articles >= 2 && c.eans.size() >= size_t(articles)) {
    const int last = articles - 1;
    c.articles.back().desart = QStringLiteral("ARTICOLO BILANCIA");
    c.articles.back().desa50.clear();
    // Replaces whatever first EAN was made, even an in-store code.
    c.eans[size_t(last)].first = kScaleEan;
    // Extra EANs that pointed at the last article move to article 0, so the scale article keeps
    // exactly one EAN.
    for (size_t j = size_t(articles); j < c.eans.size(); ++j)
      if (c.eans[j].second == last) c.eans[j].second = 0;
  }
  return c;
}

// ------------------------------------------------------------- databases ---

void fillConfig(db::Database& d) {
  // Maps user codes to the databases they use, written as drive C paths.
  d.insert("società", {{"codute", 1}, {"database", "C:\\vimbo\\dati.mdb"}});
  d.insert("società", {{"codute", 5}, {"database", "C:\\vimbo\\ordini.mdb"}});
}

const char* const kStore = "SUPERMERCATO DEMO VIA ROMA";

// Order matters. fornitori codes follow array position from 1, so kSuppliers[0] is supplier 1 in
// returns and orders. supplierOf picks by group number modulo 15: group 101 gets index 11.
const char* const kSuppliers[] = {
    "ALIMENTARI ROSSI SRL", "CASEIFICIO VALLE VERDE",     "SALUMIFICIO COLLINA SPA",
    "ORTOFRUTTA DEL SOLE",  "DISTRIBUZIONE BEVANDE NORD", "PASTIFICIO ARTIGIANO BIANCHI",
    "OLEIFICIO SAN MARCO",  "CARNI SCELTE FERRARI",       "SURGELATI ITALIA SRL",
    "DETERGENZA CASA SRL",  "TORREFAZIONE MORETTI",       "CANTINA SOCIALE DEI COLLI",
    "MOLINO SANTA LUCIA",   "CONSERVE DEL SUD",           "EDITORIALE LOCALE SRL"};

// The supplier an article's group is bought from.
const char* supplierOf(const Group& g) { return kSuppliers[size_t(g.gru) % std::size(kSuppliers)]; }

// Customer row; cogru is always null here.
void customer(db::Database& d, int code, const char* name, const db::Value& codfat) {
  d.insert("clienti", {{"codcliente", code}, {"dsccliente", name}, {"cogru", nullptr}, {"codfat", codfat}});
}

// The store itself is customer 1, in both the data database and the order database.
void storeRow(db::Database& d) { customer(d, 1, kStore, 100); }

void fillData(db::Database& d, const Catalogue& cat) {
  const QDate today = QDate::currentDate();
  {
    storeRow(d);
    const char* names[] = {"BAR SPORT",         "TRATTORIA DA GINO",
                           "PIZZERIA NAPOLI",   "RISTORANTE IL PORTICO",
                           "HOTEL BELVEDERE",   "MENSA SCOLASTICA COMUNALE",
                           "CIRCOLO ANZIANI",   "PARROCCHIA SAN GIUSEPPE",
                           "ROSSI MARIO",       "BIANCHI ANNA",
                           "ESPOSITO GIUSEPPE", "ROMANO FRANCESCA",
                           "COLOMBO PAOLO",     "RICCI GIULIA",
                           "MARINO LUIGI",      "GRECO ELENA",
                           "BRUNO ANDREA",      "GALLO CHIARA",
                           "CONTI MARCO",       "DE LUCA SARA"};
    // The other customers take codes 2 to 21 and invoice codes 1002 to 1021.
    int code = 2;
    for (const char* n : names) {
      customer(d, code, n, 1000 + code);
      ++code;
    }
  }
  {
    int code = 1;
    // Codes follow array order, starting at 1.
    for (const char* n : kSuppliers) d.insert("fornitori", {{"codfornitore", code++}, {"dscfornitore", n}});
  }
  {
    // Document type codes are padded with spaces to 12 characters; each one maps to the numbering
    // series used below.
    for (auto [coddoc, numeratore] : {std::pair{"DDTVEN      ", "DV"}, {"INVENTARIO  ", "IN"}, {"DDTRESFOR   ", "RF"},
                                             {"FATTACQIMM  ", "CF"}})
      d.insert("tipodoc", {{"coddoc", coddoc}, {"numeratore", numeratore}});
    // The series' last numbers are set for the current year only.
    const int year = today.year();
    // Goods receipts and supplier orders keep their series up to date too.
    for (auto [tipo, ultnum] : {std::pair{"DV", 12}, {"IN", 3}, {"RF", 2}, {"CF", 8}, {"OF", 5}})
      d.insert("numeri", {{"codutente", 1}, {"tipo", tipo}, {"anno", year}, {"ultnum", ultnum}});
    // The store's user rounds proposed selling prices to 0 or 5 cents.
    d.insert("utenti", {{"codutente", 1}, {"arropv", "S"}});
  }

  int i = 0;
  for (const Article& a : cat.articles) {
    // Same net as in makeCatalogue, so a code of 50 or more gives a net equal to the shelf price.
    const double vat = QString::fromUtf8(a.g->iva).toDouble();
    const double net = a.przpub / (1 + (vat < 50 ? vat : 0) / 100);
    // Offers: some running today, some over, some still to come.
    db::Value przsal = 0.0, cosoff = 0.0, data1, data2;
    // Article i gets a running offer when i % 7 is 0, an ended one when it is 3, and a future one
    // when it is 5. For any other remainder the dates stay null and both offer values stay 0.
    switch (i % 7) {
      case 0:
        data1 = iso(today.addDays(-3));
        // The running offer ends 4 to 8 days ahead.
        data2 = iso(today.addDays(4 + i % 5));
        break;
      case 3:
        data1 = iso(today.addDays(-40));
        data2 = iso(today.addDays(-20));
        break;
      case 5:
        data1 = iso(today.addDays(5));
        data2 = iso(today.addDays(19));
        break;
    }
    if (!data1.isNull()) {
      // The offer price is 80 percent of the shelf price and the offer cost 85 percent of the
      // cost; 1.79 gives 1.43.
      przsal = round2(a.przpub * 0.8);
      cosoff = round2(a.przart * 0.85);
    }
    // Department 3 gets an expiry date 3 to 22 days ahead; the other departments get none.
    const bool fresh = a.g->rep == 3;
    // Stock on hand; fillReturns and fillCodean compute it the same way.
    const double qgia = a.qinv + a.qacq - a.qres - a.qven;
    // marg is the margin on the net and ricart the markup on cost: net 1.467 and cost 1.13 give
    // 22.97 and 29.82. Every tenth article from index 2 gets a previous price, every tenth from
    // index 4 a supplier's code, and qultcar is two packs, or 5 for single-unit articles.
    d.insert("listi01", {{"codart", a.code},
                         {"desart", a.desart},
                         {"imbart", a.imb},
                         {"przart", a.przart},
                         {"cofart", a.przart},
                         {"ivart", a.g->iva},
                         {"umart", a.g->um},
                         {"desgru", a.g->desgru},
                         {"codgru", a.g->gru},
                         {"codrep", a.g->rep},
                         {"przpub", a.przpub},
                         {"przpupre", i % 10 == 2 ? db::Value(round2(a.przpub * 0.95)) : db::Value()},
                         {"dultora", iso(today.addDays(-30 - i % 60))},
                         {"marg", round2((net - a.przart) / net * 100)},
                         {"ricart", round2((net - a.przart) / a.przart * 100)},
                         {"datasca", fresh ? db::Value(iso(today.addDays(3 + i % 20))) : db::Value()},
                         {"przsal", przsal},
                         {"cosoff", cosoff},
                         {"data1", data1},
                         {"data2", data2},
                         {"codafo", i % 10 == 4 ? db::Value(QString::number(500000000 + i)) : db::Value()},
                         {"qgia", qgia},
                         {"qinv", a.qinv},
                         {"qacq", a.qacq},
                         {"qres", a.qres},
                         {"qven", a.qven},
                         {"cosmp", a.cosmp},
                         {"valgia", round2(qgia * a.cosmp)},
                         {"qultcar", a.imb > 1 ? 2 * a.imb : 5.0},
                         {"dultcar", iso(today.addDays(-(i % 30)))},
                         {"colliuo", a.hasOrder ? db::Value(a.colliuo) : db::Value()},
                         {"datauo", a.hasOrder ? db::Value(a.datauo) : db::Value()},
                         {"desfor", supplierOf(*a.g)}});
    // i counts the articles and drives every modulo choice above.
    ++i;
  }
}

// A few counts already made by operators 1 and 2: an article counted in two
// places, a weighed one, and an article both operators counted.
void fillInventory(db::Database& d, const Catalogue& cat) {
  const int articles = int(cat.articles.size());
  // Writes one counted line with the article's first EAN, eans[a]. Indices past the catalogue are
  // ignored so that small demos still build.
  auto count = [&](int a, double q, int oper) {
    if (a >= articles) return;
    const Article& art = cat.articles[size_t(a)];
    d.insert("inventario", {{"codcasa", art.code},
                            {"eanrig", cat.eans[size_t(a)].first},
                            {"descrizione", art.desart.left(35)},
                            {"unitam", art.g->um},
                            {"prezzo", art.przart},
                            {"colli", q},
                            {"quantita", q},
                            {"imballo", art.imb},
                            {"iva", art.g->iva},
                            {"desfor", QString::fromUtf8(supplierOf(*art.g)).left(35)},
                            {"desgru", QString::fromUtf8(art.g->desgru).left(20)},
                            {"oper", oper}});
  };
  // The first weighed article of the catalogue.
  int weighed = -1;
  // Stops at the first article whose unit is KG. With none, weighed stays −1 and that count is
  // left out.
  for (int a = 0; a < articles && weighed < 0; ++a)
    if (QByteArray(cat.articles[size_t(a)].g->um) == "KG") weighed = a;
  count(0, 24, 1);
  count(1, 12.5, 1);
  count(2, 6, 1);
  // 1.250 kg of the weighed article.
  if (weighed >= 0) count(weighed, 1.250, 1);
  // Operator 2 counts article 2 too, 18 against operator 1's 6.
  count(2, 18, 2);
  count(3, 3, 2);
  count(4, 48, 2);
}

// A return in progress for the first supplier: two articles with stock on
// hand, so that "ALTRI" resumes it and its posting has stock to move.
void fillReturns(db::Database& d, const Catalogue& cat) {
  // Supplier 1 by position, cut to 35 characters.
  const QString supplier = QString::fromUtf8(kSuppliers[0]).left(35);
  int written = 0;
  for (size_t a = 0; a < cat.articles.size() && written < 2; ++a) {
    const Article& art = cat.articles[a];
    const double qgia = art.qinv + art.qacq - art.qres - art.qven;
    // Skips articles with fewer than 2 on hand and those whose first EAN is an in-store scale
    // code.
    if (qgia < 2 || cat.eans[a].first.startsWith('2')) continue;
    // The first return line has 1 pack and the second 2; the quantity is packs times pack size.
    const double packs = written + 1;
    d.insert("resi", {{"codcasa", art.code},
                      {"eanrig", cat.eans[a].first},
                      {"descrizione", art.desart},
                      {"unitam", art.g->um},
                      {"prezzo", art.przart},
                      {"colli", packs},
                      {"quantita", packs * art.imb},
                      {"imballo", art.imb},
                      {"iva", art.g->iva},
                      {"desfor", supplier},
                      {"codfor", 1},
                      {"desgru", QString::fromUtf8(art.g->desgru).left(20)}});
    ++written;
  }
}

// One codean row per EAN, in catalogue order; build runs this for both the data database and the
// order database.
void fillCodean(db::Database& d, const Catalogue& cat) {
  const int articles = int(cat.articles.size());
  int j = 0;
  for (const auto& [ean, ai] : cat.eans) {
    const Article& a = cat.articles[size_t(ai)];
    // First EANs are exactly those with j below the article count.
    const bool first = j < articles;
    // Some shelf labels wait for the back office, numbered in the order marked.
    const bool marked = j % 13 == 0;
    // Every 13th EAN is marked, and label is its place among the marked ones: j = 26 gives label
    // 2, neti 3 and taglia 3.
    const int label = j / 13;
    // In-store codes start with 2, and codbil takes their six scale digits; the code of article
    // index 5 gives "100005".
    const bool weighed = ean.startsWith('2');
    // The article's counters sit on its first EAN.
    const double inv = first ? a.qinv : 0, acq = first ? a.qacq : 0, res = first ? a.qres : 0,
                 ven = first ? a.qven : 0;
    d.insert("codean", {{"eanare", ean},
                        {"codare", a.code},
                        {"flagean", marked ? "S" : ""},
                        {"sta_eti", marked ? "S" : ""},
                        {"neti", marked ? 1.0 + label % 3 : 0.0},
                        {"taglia", marked ? label + 1 : 0},
                        {"aggi", first ? "A" : ""},
                        {"prezzo", a.przpub},
                        {"pezzix", 1.0},
                        {"prezzox", a.przpub},
                        {"codbil", weighed ? ean.mid(1, 6) : QString("")},
                        {"desart", a.desart},
                        {"einv", inv},
                        {"eacq", acq},
                        {"eres", res},
                        {"even", ven},
                        {"egia", inv + acq - res - ven}});
    ++j;
  }
}

// Two open pre-receipts: one with an EAN line, a price-code line of a weighed
// article and a scale-code line; one with a single EAN line.
void fillPreReceipts(db::Database& d, const Catalogue& cat) {
  // Every row carries today's date as ISO text.
  const QString today = iso(QDate::currentDate());
  // Header row of a pre-receipt: eanrig is its number as text, quantity and price are zero, trx is
  // "P".
  auto header = [&](int number, const QString& description) {
    d.insert("scontrini", {{"eanrig", QString::number(number)}, {"oper", number},
                           {"desfor", description.leftJustified(35, ' ')},
                           {"descrizione", description.leftJustified(35, ' ')}, {"codope", 13}, {"data", today},
                           {"quantita", 0.0}, {"prezzo", 0.0}, {"trx", "P"}});
  };
  // Item row: code padded to 13 characters, description cut to 35, and the quantity written to
  // both quantita and colli.
  auto line = [&](int number, const QString& description, const QString& code, const Article& a, double q,
                  double price) {
    d.insert("scontrini", {{"oper", number}, {"eanrig", code.leftJustified(13, ' ')}, {"codope", 2}, {"trx", "P"},
                           {"descrizione", a.desart.left(35)}, {"desfor", description.leftJustified(35, ' ')},
                           {"data", today}, {"quantita", q}, {"prezzo", price}, {"colli", q}, {"codcasa", a.code},
                           {"unitam", a.g->um}, {"imballo", a.imb}, {"iva", a.g->iva},
                           {"desgru", QString::fromUtf8(a.g->desgru).left(20)}});
  };
  const int articles = int(cat.articles.size());
  // Needs articles 0 and 1, whose first EANs are eans[0] and eans[1].
  if (articles < 2) return;
  header(1, QStringLiteral("SIG.RA ROSSI"));
  line(1, QStringLiteral("SIG.RA ROSSI"), cat.eans[0].first, cat.articles[0], 2, cat.articles[0].przpub);
  // Finds the first article with an in-store code. Its first 7 characters, "2" and the scale
  // number, are kept and the last six carry the price, so the code stays at 13 characters with no
  // check digit computed.
  for (int a = 0; a < articles; ++a)
    if (cat.eans[size_t(a)].first.startsWith('2')) {
      // 3,45 in the code's price digits.
      const QString code = cat.eans[size_t(a)].first.left(7) + QStringLiteral("003450");
      line(1, QStringLiteral("SIG.RA ROSSI"), code, cat.articles[size_t(a)], 1, 3.45);
      break;
    }
  // Added only when makeCatalogue set up the scale article. The line has price 0, and tieScaleLine
  // checks it later.
  if (cat.eans[size_t(articles - 1)].first == kScaleEan)
    line(1, QStringLiteral("SIG.RA ROSSI"), QStringLiteral("9900120000000"), cat.articles.back(), 1, 0);
  header(2, QStringLiteral("BANCO GASTRONOMIA"));
  // Pre-receipt 2 holds one line of article 1 at its shelf price.
  line(2, QStringLiteral("BANCO GASTRONOMIA"), cat.eans[1].first, cat.articles[1], 1, cat.articles[1].przpub);
}

// The store's three tills, each with its own database beside the data one.
const int kTills = 3;
// Paths as the tills table stores them, on drive C. tieScaleLine maps C to the demo folder, and
// build creates the same files under vimbo there.
QString tillPath(int n) { return QStringLiteral("C:\\vimbo\\cassa%1.mdb").arg(n); }

void fillTills(db::Database& d) {
  // One row per till, numbered from 1.
  for (int n = 1; n <= kTills; ++n) d.insert("casse", {{"numero", n}, {"percorsoint", tillPath(n)}});
}

// A scale ticket's line: the scale's article code in columns 19-24, the
// amount in cents in 25-32, the quantity in 33-37; a zero quantity or a
// minus in column 54 moves the amount to columns 56-63.
QByteArray ticketLine(const QString& scaleCode, int cents, int quantity, bool minus = false) {
  // Amount in cents as 8 zero-padded digits; 990 becomes "00000990".
  const QString amount = QStringLiteral("%1").arg(cents, 8, 10, QChar('0'));
  // Chooses which of the two amount fields gets the amount; the other gets eight zeros.
  const bool second = quantity == 0 || minus;
  // Columns 1-18 hold "0001 ", the day as ddMMyy and a space, padded to 18; the true argument cuts
  // anything longer.
  QString l = QStringLiteral("0001 %1 ").arg(QDate::currentDate().toString(QStringLiteral("ddMMyy"))).leftJustified(18, ' ', true);
  // A code shorter than 6 characters is padded with zeros on the right.
  l += scaleCode.left(6).leftJustified(6, '0');
  l += second ? QString(8, '0') : amount;
  // Quantity as five digits; 2 becomes "00002".
  l += QStringLiteral("%1").arg(quantity, 5, 10, QChar('0'));
  // Columns 38-53.
  l += QStringLiteral("BANCO 1").leftJustified(16, ' ');
  l += minus ? QChar('-') : QChar(' ');
  l += ' ';
  l += second ? amount : QString(8, '0');
  // Latin-1 bytes with a CR LF line end.
  return l.toLatin1() + "\r\n";
}

// Two tickets the scales have left: those of the scale codes 9900120000000
// (on pre-receipt 1) and 9900420000008.
void writeTickets(const QDir& root, const Catalogue& cat) {
  std::vector<QString> weighed;
  for (const auto& [ean, a] : cat.eans)
    if (ean.startsWith('2') && weighed.size() < 3) weighed.push_back(ean.mid(1, 6));
  // Without three weighed articles, no tickets are written.
  if (weighed.size() < 3) return;
  // Under the demo root, which tieScaleLine maps to drive C.
  const QString folder = root.filePath(QStringLiteral("program files/vimbo/bilance"));
  if (!QDir().mkpath(folder)) throw db::Error(QStringLiteral("impossibile creare la cartella %1").arg(folder));
  auto write = [&](const char* name, const QByteArray& content) {
    QFile f(QDir(folder).filePath(QString::fromLatin1(name)));
    // A short write also counts as a failure.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
      throw db::Error(QStringLiteral("impossibile scrivere %1").arg(f.fileName()));
  };
  // First ticket: 12.50 for quantity 1 of the first weighed article, then 9.90 with quantity 0 of
  // the second, so that amount lands in columns 56-63.
  write("sco10120.dat", ticketLine(weighed[0], 1250, 1) + ticketLine(weighed[1], 990, 0));
  // Second ticket: 3.80 of the second weighed article, then 5.25 for 2 of the third with the minus
  // sign.
  write("sco10420.dat", ticketLine(weighed[1], 380, 1) + ticketLine(weighed[2], 525, 2, true));
}

// The scale line of pre-receipt 1 stands on its ticket's weighing, as the
// entry ties it when the line is written.
void tieScaleLine(const QDir& root, const QString& data) {
  // Saves drive C's current folder so it can be put back on every way out.
  const QString drive = drives::driveFolder('C');
  // Paths such as C:\vimbo\... now resolve inside the demo folder.
  drives::setDriveFolder('C', root.absolutePath());
  try {
    // Reopens the data database that build has just committed.
    const std::shared_ptr<db::Database> d = db::Database::openSeparate(data);
    db::Transaction tx(d);
    // Runs only when pre-receipt 1 holds the scale line; if lineWritten then returns true, the
    // build stops with an error.
    if (!d->scalar(QStringLiteral("SELECT 1 FROM scontrini WHERE oper = 1 AND eanrig = '9900120000000'")).isNull() &&
        tilltransfer::lineWritten(*d, 1, QStringLiteral("9900120000000")))
      throw db::Error(QStringLiteral("la riga bilancia dello scontrino 1 non è legata al suo scontrino bilancia"));
    tx.commit();
  } catch (...) {
    drives::setDriveFolder('C', drive);
    throw;
  }
  drives::setDriveFolder('C', drive);
}

// Order database rows: the store customer and one articolo per article.
void fillOrder(db::Database& d, const Catalogue& cat) {
  storeRow(d);
  // The last-order columns are null unless the article has an order; quantiuo is packs times pack
  // size, so 3 packs of 12 give 36.
  for (const Article& r : cat.articles)
    d.insert("articolo", {{"codart", r.code},
                          {"desart", r.desart},
                          {"desa50", r.desa50.isEmpty() ? db::Value() : db::Value(r.desa50)},
                          {"imbart", r.imb},
                          {"przart", r.przart},
                          {"ivart", r.g->iva},
                          {"umart", r.g->um},
                          {"przpub", r.przpub},
                          {"desgru", r.g->desgru},
                          {"quantiuo", r.hasOrder ? db::Value(r.colliuo * r.imb) : db::Value()},
                          {"colliuo", r.hasOrder ? db::Value(r.colliuo) : db::Value()},
                          {"datauo", r.hasOrder ? db::Value(r.datauo) : db::Value()},
                          {"orauo", r.hasOrder ? db::Value(r.orauo) : db::Value()}});
}

// Supplier orders being delivered: for the first supplier one with lines
// not yet checked, checked and excluded, one the back office marked "A", one
// of last year and one already closed; one open order of the second supplier.
// `articoli` gives the labels their descriptions.
void fillSupplierOrders(db::Database& d, const Catalogue& cat) {
  // These rows only give the order labels their descriptions.
  for (const Article& a : cat.articles) d.insert("articoli", {{"codart", a.code}, {"desart", a.desart}});
  std::vector<size_t> picks;  // articles sold under a maker's EAN
  // The first 12 articles whose first EAN is a maker's code.
  for (size_t a = 0; a < cat.articles.size() && picks.size() < 12; ++a)
    if (!cat.eans[a].first.startsWith('2') && cat.eans[a].first != kScaleEan) picks.push_back(a);
  // With fewer than 12, no orders are written, because the lines below use picks 0 to 11.
  if (picks.size() < 12) return;
  const QDate today = QDate::currentDate();
  // Order header. commesso is a number or null, and both dates go back daysAgo days.
  auto header = [&](int year, int number, int supplier, const char* state, db::Value commesso, int daysAgo) {
    const QDate day = today.addDays(-daysAgo);
    d.insert("testao", {{"codutente", 1},
                        {"anno", year},
                        {"numero", number},
                        {"dataor", iso(day)},
                        {"dscfornitore", QString::fromUtf8(kSuppliers[supplier - 1]).leftJustified(35, ' ', true)},
                        {"codfor", supplier},
                        {"codlis", "01"},
                        {"fl1ts", state},
                        {"fl2ts", "O"},
                        {"fl3ts", "N"},
                        {"dataco", iso(day)},
                        {"tipodoc", "ORDFOR"},
                        {"commesso", commesso}});
  };
  // Order line. Only state "C" fills the delivered packs and quantity and adds a lot, and an empty
  // state writes a null bflag1. totrig is packs × pack size × cost: 4 packs of 24 at 0.80 give
  // 76.80.
  auto line = [&](int year, int number, int bns, size_t pick, double packs, const char* state, double delivered) {
    const Article& a = cat.articles[picks[pick]];
    const bool checked = QByteArray(state) == "C";
    d.insert("ordini", {{"codutente", 1},
                        {"bannoc", year},
                        {"bnumer", number},
                        {"bns", bns},
                        {"bdator", iso(today.addDays(-7))},
                        {"articoli", a.code},
                        {"unitam", QString::fromUtf8(a.g->um).leftJustified(2, ' ', true)},
                        {"imballo", a.imb},
                        {"costob", a.przart},
                        {"costof", a.przart},
                        {"quantita", packs * a.imb},
                        {"Colli", packs},
                        {"quanci", checked ? delivered * a.imb : 0.0},
                        {"collic", checked ? delivered : 0.0},
                        {"descrizione", a.desart.leftJustified(35, ' ', true)},
                        {"iva", QString::fromUtf8(a.g->iva).toInt()},
                        {"desgru", QString::fromUtf8(a.g->desgru).leftJustified(20, ' ', true)},
                        {"eanrig", cat.eans[picks[pick]].first},
                        {"tipmov", "AR"},
                        {"totrig", round2(packs * a.imb * a.przart)},
                        {"bflag1", *state ? db::Value(state) : db::Value()},
                        {"lotto", checked ? db::Value("L2024-118") : db::Value()}});
  };
  // Each pick from 0 to 11 is used once, so every line has its own article.
  const int year = today.year();
  // Order 3 of supplier 1: two unchecked lines, one checked with 2 of its 3 packs delivered, one
  // excluded, and one more unchecked.
  header(year, 3, 1, " ", 0, 6);
  line(year, 3, 1, 0, 4, "", 0);
  line(year, 3, 2, 1, 2, "", 0);
  line(year, 3, 3, 2, 3, "C", 2);
  line(year, 3, 4, 3, 1, "E", 0);
  line(year, 3, 5, 4, 6, "", 0);
  // Order 4, in state "A", with a null commesso.
  header(year, 4, 1, "A", nullptr, 3);
  line(year, 4, 1, 5, 2, "", 0);
  line(year, 4, 2, 6, 5, "", 0);
  // Order 27 of last year, placed 20 days ago.
  header(year - 1, 27, 1, " ", 2, 20);
  line(year - 1, 27, 1, 7, 3, "", 0);
  line(year - 1, 27, 2, 8, 1, "C", 1);
  // Order 2, in state "E", with one checked line fully delivered.
  header(year, 2, 1, "E", 0, 12);
  line(year, 2, 1, 9, 2, "C", 2);
  // Order 5 of supplier 2, placed yesterday.
  header(year, 5, 2, " ", 0, 1);
  line(year, 5, 1, 10, 8, "", 0);
  line(year, 5, 2, 11, 2, "", 0);
}

}  // namespace

// force lets existing demo files be replaced. An article count below 0 counts as 0, and an EAN
// count of 0 or less picks the default.
void build(const QString& folder, int articles, int eans, bool force) {
  const QDir root(folder);
  const QString config = root.filePath(QStringLiteral("dorn/vimbo.mdb"));
  const QString data = root.filePath(QStringLiteral("vimbo/dati.mdb"));
  const QString order = root.filePath(QStringLiteral("vimbo/ordini.mdb"));
  QStringList all = {config, data, order};
  // Till files; their paths must match tillPath once drive C is mapped to root.
  for (int n = 1; n <= kTills; ++n) all << root.filePath(QStringLiteral("vimbo/cassa%1.mdb").arg(n));
  for (const QString& p : all) {
    if (!QFileInfo::exists(p)) continue;
    if (!force) throw db::Error(QStringLiteral("%1 esiste già (--force lo sostituisce)").arg(p));
    // Removes the database together with SQLite's side files, so a leftover journal or WAL is not
    // applied to the new file.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
      const QString f = p + QString::fromLatin1(suffix);
      if (QFileInfo::exists(f) && !QFile::remove(f))
        throw db::Error(QStringLiteral("impossibile rimuovere %1").arg(f));
    }
  }
  // dorn holds the configuration and vimbo everything else.
  for (const char* dir : {"dorn", "vimbo"})
    if (!root.mkpath(QString::fromLatin1(dir)))
      throw db::Error(QStringLiteral("impossibile creare la cartella %1")
                          .arg(root.filePath(QString::fromLatin1(dir))));

  // The catalogue is made once and shared by every fill, so EAN indexes agree across the
  // databases.
  const Catalogue cat = makeCatalogue(std::max(articles, 0), eans);
  try {
    makeDatabase(config, schema::Db::Config, fillConfig);
    // Data fill order: list rows and EAN rows first, then the tables that read article indexes and
    // EANs.
    makeDatabase(data, schema::Db::Data, [&](db::Database& d) {
      fillData(d, cat);
      fillCodean(d, cat);
      fillInventory(d, cat);
      fillPreReceipts(d, cat);
      fillReturns(d, cat);
      fillSupplierOrders(d, cat);
      fillTills(d);
    });
    // The order database gets its own copy of the EAN rows.
    makeDatabase(order, schema::Db::Order, [&](db::Database& d) {
      fillOrder(d, cat);
      fillCodean(d, cat);
    });
    // Till databases get their schema and no rows.
    for (int n = 1; n <= kTills; ++n)
      makeDatabase(root.filePath(QStringLiteral("vimbo/cassa%1.mdb").arg(n)), schema::Db::Till, [](db::Database&) {});
    // Tickets come after the databases, then the check that needs both.
    writeTickets(root, cat);
    tieScaleLine(root, data);
  } catch (...) {
    // Half a demo drive would only be refused by the next run.
    for (const QString& p : all) QFile::remove(p);
    throw;
  }
}

}  // namespace demo
