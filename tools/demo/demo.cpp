#include "demo/demo.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

#include "data/schema.h"
#include "db/database.h"

namespace demo {
namespace {

// ---------------------------------------------------------------- sqlite ---
// The demo writes hundreds of thousands of rows: straight through SQLite with
// prepared statements in one transaction per database.

struct V {
  enum T { Null, Int, Real, Text } t = Null;
  qint64 i = 0;
  double r = 0;
  QByteArray s;
  V() = default;
  V(std::nullptr_t) {}
  V(int v) : t(Int), i(v) {}
  V(qint64 v) : t(Int), i(v) {}
  V(double v) : t(Real), r(v) {}
  V(const QString& v) : t(Text), s(v.toUtf8()) {}
  V(const char* v) : t(Text), s(v) {}
};

class File {
 public:
  explicit File(const QString& path) : path_(path) {
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
      fail("impossibile creare il database");
    exec("PRAGMA synchronous = OFF");
    exec("PRAGMA journal_mode = MEMORY");
  }
  ~File() { sqlite3_close(db_); }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  void exec(const QString& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
      QString msg = QString::fromUtf8(err ? err : "?");
      sqlite3_free(err);
      throw db::Error(QStringLiteral("%1: %2 (%3)").arg(path_, msg, sql));
    }
  }
  [[noreturn]] void fail(const char* what) const {
    throw db::Error(QStringLiteral("%1: %2: %3")
                        .arg(path_, QString::fromUtf8(what),
                             QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : "memoria esaurita")));
  }
  sqlite3* handle() const { return db_; }

 private:
  QString path_;
  sqlite3* db_ = nullptr;
};

class Insert {
 public:
  Insert(File& f, const char* table, std::initializer_list<const char*> cols) : f_(f) {
    QStringList names, marks;
    for (const char* c : cols) {
      names << QStringLiteral("\"%1\"").arg(QString::fromUtf8(c));
      marks << QStringLiteral("?");
    }
    n_ = int(cols.size());
    const QByteArray sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                               .arg(QString::fromUtf8(table), names.join(','), marks.join(','))
                               .toUtf8();
    if (sqlite3_prepare_v2(f.handle(), sql.constData(), -1, &st_, nullptr) != SQLITE_OK)
      f.fail("impossibile preparare l'inserimento");
  }
  ~Insert() { sqlite3_finalize(st_); }
  Insert(const Insert&) = delete;
  Insert& operator=(const Insert&) = delete;

  void row(std::initializer_list<V> values) {
    if (int(values.size()) != n_) throw db::Error(QStringLiteral("demo: numero di valori errato"));
    int k = 1;
    for (const V& v : values) {
      switch (v.t) {
        case V::Null:
          sqlite3_bind_null(st_, k);
          break;
        case V::Int:
          sqlite3_bind_int64(st_, k, v.i);
          break;
        case V::Real:
          sqlite3_bind_double(st_, k, v.r);
          break;
        case V::Text:
          sqlite3_bind_text(st_, k, v.s.constData(), int(v.s.size()), SQLITE_TRANSIENT);
          break;
      }
      ++k;
    }
    if (sqlite3_step(st_) != SQLITE_DONE) f_.fail("inserimento non riuscito");
    sqlite3_reset(st_);
  }

 private:
  File& f_;
  sqlite3_stmt* st_ = nullptr;
  int n_ = 0;
};

// Creates the tables, lets `fill` add the rows, then builds the indexes: an
// index built once over the rows is much faster than one kept up row by row.
template <class Fill>
void makeDatabase(const QString& path, schema::Db which, Fill fill) {
  File f(path);
  f.exec(QStringLiteral("BEGIN"));
  const QStringList all = schema::statements(which);
  for (const QString& s : all)
    if (!s.startsWith(QLatin1String("CREATE INDEX"))) f.exec(s);
  fill(f);
  for (const QString& s : all)
    if (s.startsWith(QLatin1String("CREATE INDEX"))) f.exec(s);
  f.exec(QStringLiteral("COMMIT"));
}

// ---------------------------------------------------------------- data -----

struct Group {
  int rep;             // department
  int gru;             // group
  const char* desgru;  // at most 20 characters
  const char* more;    // what the long description adds
  const char* iva;
  const char* um;
  int pack;  // units per package
  double priceMin, priceMax;
  std::vector<const char*> items;
  std::vector<const char*> sizes;
};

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
       {"CAFFE MACINATO MOKA", "CAFFE IN GRANI", "CAFFE DECAFFEINATO", "CAFFE IN CIALDE"},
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

const char* const kQualifiers[] = {"", "BIO", "CLASSICO", "LIGHT", "CONF. RISPARMIO", "TRIS"};

struct Kind {
  const Group* g;
  QString name;
  double price;  // selling price with VAT of the plain kind
};

// Every kind of article the catalogue knows, plain sizes first so that a small
// demo covers every group.
std::vector<Kind> kinds() {
  std::vector<Kind> out;
  std::mt19937 rng(7);
  for (const char* q : kQualifiers) {
    size_t sizes = 0;
    for (const Group& g : groups()) sizes = std::max(sizes, g.sizes.size());
    for (size_t s = 0; s < sizes; ++s)
      for (const Group& g : groups()) {
        if (s >= g.sizes.size() || (*q && g.rep == 9)) continue;
        std::uniform_real_distribution<double> price(g.priceMin, g.priceMax);
        for (const char* item : g.items) {
          QString n = QString::fromUtf8(item);
          if (*g.sizes[s]) n += ' ' + QString::fromUtf8(g.sizes[s]);
          if (*q) n += ' ' + QString::fromUtf8(q);
          // Prices end in 9 cents, as shelves show them.
          out.push_back({&g, n, std::floor(price(rng) * 10) / 10 + 0.09});
        }
      }
  }
  return out;
}

double round2(double v) { return std::round(v * 100) / 100; }

QString eanWithCheck(const QString& first12) {
  int sum = 0;
  for (int k = 0; k < 12; ++k) sum += (first12.at(k).unicode() - '0') * (k % 2 ? 3 : 1);
  return first12 + QChar('0' + (10 - sum % 10) % 10);
}

QString iso(const QDate& d) { return d.toString(Qt::ISODate); }

struct Article {
  qint64 code;
  QString desart, desa50;
  const Group* g;
  double imb, przart, przpub, cosmp;
  double qinv, qacq, qres, qven;
  bool hasOrder;
  double colliuo;
  QString datauo, orauo;
};

struct Catalogue {
  std::vector<Article> articles;
  std::vector<std::pair<QString, int>> eans;  // EAN, index of its article
};

Catalogue makeCatalogue(int articles, int eans) {
  Catalogue c;
  const std::vector<Kind> ks = kinds();
  const QDate today = QDate::currentDate();
  std::mt19937 rng(1234);
  auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  c.articles.reserve(size_t(articles));
  for (int i = 0; i < articles; ++i) {
    const Kind& k = ks[size_t(i) % ks.size()];
    const int round = i / int(ks.size());
    Article a;
    a.code = 100001 + i;
    a.g = k.g;
    // Later rounds of the catalogue get a number, kept within the 35 characters.
    const QString suffix = round > 0 ? ' ' + QString::number(round + 1) : QString();
    a.desart = k.name.left(35 - suffix.size()).trimmed() + suffix;
    if (i % 4 == 1) a.desa50 = (a.desart + ' ' + QString::fromUtf8(k.g->more)).left(50);
    a.imb = k.g->pack;
    const double vat = QString::fromUtf8(k.g->iva).toDouble();
    const double net = k.price / (1 + (vat < 50 ? vat : 0) / 100);
    a.przpub = k.price;
    a.przart = round2(net / (1.25 + uni(0, 20) / 100.0));
    a.cosmp = round2(a.przart * (0.97 + uni(0, 6) / 100.0));
    a.qinv = uni(0, 40);
    a.qacq = uni(0, 120);
    a.qres = uni(0, 3);
    a.qven = uni(0, std::max(0, int(a.qinv + a.qacq - a.qres)));
    a.hasOrder = i % 3 == 0;
    a.colliuo = uni(1, 10);
    a.datauo = iso(today.addDays(-uni(1, 14)));
    a.orauo = QTime(uni(6, 20), uni(0, 59), uni(0, 59)).toString(QStringLiteral("HH:mm:ss"));
    c.articles.push_back(a);
  }

  if (eans <= 0) eans = articles + articles / 3;
  c.eans.reserve(size_t(eans));
  for (int j = 0; j < eans && articles > 0; ++j) {
    // The first EAN of each article, then the extra ones spread over the list.
    const int a = j < articles ? j : int((qint64(j - articles) * 7) % articles);
    QString body;
    if (j < articles && QByteArray(c.articles[size_t(a)].g->um) == "KG")
      // Weighed goods carry an in-store code: "2", the scale's article number,
      // then room for the weight or the amount.
      body = QStringLiteral("2%1").arg(100000 + a, 6, 10, QChar('0')) + QStringLiteral("00000");
    else
      // Italian makers' codes; the multiplier is coprime with 10^10, so every
      // j gives its own code.
      body = QStringLiteral("80%1").arg(
          (quint64(j) * 2654435761ULL + 5217390846ULL) % 10000000000ULL, 10, 10, QChar('0'));
    c.eans.emplace_back(eanWithCheck(body), a);
  }
  return c;
}

// ------------------------------------------------------------- databases ---

void fillConfig(File& f) {
  Insert s(f, "società", {"codute", "database"});
  s.row({1, "C:\\vimbo\\dati.mdb"});
  s.row({5, "C:\\vimbo\\ordini.mdb"});
}

const char* const kStore = "SUPERMERCATO DEMO VIA ROMA";

void storeRow(Insert& c) { c.row({1, kStore, nullptr, 100}); }

void fillData(File& f, const Catalogue& cat) {
  const QDate today = QDate::currentDate();
  {
    Insert c(f, "clienti", {"codcliente", "dsccliente", "cogru", "codfat"});
    storeRow(c);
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
    int code = 2;
    for (const char* n : names) {
      c.row({code, n, nullptr, 1000 + code});
      ++code;
    }
  }
  {
    Insert s(f, "fornitori", {"codfornitore", "dscfornitore"});
    const char* names[] = {
        "ALIMENTARI ROSSI SRL", "CASEIFICIO VALLE VERDE",     "SALUMIFICIO COLLINA SPA",
        "ORTOFRUTTA DEL SOLE",  "DISTRIBUZIONE BEVANDE NORD", "PASTIFICIO ARTIGIANO BIANCHI",
        "OLEIFICIO SAN MARCO",  "CARNI SCELTE FERRARI",       "SURGELATI ITALIA SRL",
        "DETERGENZA CASA SRL",  "TORREFAZIONE MORETTI",       "CANTINA SOCIALE DEI COLLI",
        "MOLINO SANTA LUCIA",   "CONSERVE DEL SUD",           "EDITORIALE LOCALE SRL"};
    int code = 1;
    for (const char* n : names) s.row({code++, n});
  }
  {
    Insert t(f, "tipodoc", {"coddoc", "numeratore"});
    t.row({"DDTVEN      ", "DV"});
    t.row({"INVENTARIO  ", "IN"});
    t.row({"DDTRESFOR   ", "RF"});
    Insert n(f, "numeri", {"codutente", "tipo", "anno", "ultnum"});
    const int year = today.year();
    n.row({1, "DV", year, 12});
    n.row({1, "IN", year, 3});
    n.row({1, "RF", year, 2});
    // Goods receipts and supplier orders keep their series up to date too.
    n.row({1, "CF", year, 8});
    n.row({1, "OF", year, 5});
  }

  Insert l(f, "listi01",
           {"codart", "desart", "imbart", "przart",   "cofart",  "ivart",   "umart",   "desgru",
            "codgru", "codrep", "przpub", "przpupre", "dultora", "marg",    "ricart",  "datasca",
            "przsal", "cosoff", "data1",  "data2",    "codafo",  "qgia",    "qinv",    "qacq",
            "qres",   "qven",   "cosmp",  "valgia",   "qultcar", "dultcar", "colliuo", "datauo"});
  int i = 0;
  for (const Article& a : cat.articles) {
    const double vat = QString::fromUtf8(a.g->iva).toDouble();
    const double net = a.przpub / (1 + (vat < 50 ? vat : 0) / 100);
    // Offers: some running today, some over, some still to come.
    V przsal = 0.0, cosoff = 0.0, data1, data2;
    switch (i % 7) {
      case 0:
        data1 = iso(today.addDays(-3));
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
    if (data1.t != V::Null) {
      przsal = round2(a.przpub * 0.8);
      cosoff = round2(a.przart * 0.85);
    }
    const bool fresh = a.g->rep == 3;
    const double qgia = a.qinv + a.qacq - a.qres - a.qven;
    l.row({a.code,
           a.desart,
           a.imb,
           a.przart,
           a.przart,
           a.g->iva,
           a.g->um,
           a.g->desgru,
           a.g->gru,
           a.g->rep,
           a.przpub,
           i % 10 == 2 ? V(round2(a.przpub * 0.95)) : V(),
           iso(today.addDays(-30 - i % 60)),
           round2((net - a.przart) / net * 100),
           round2((net - a.przart) / a.przart * 100),
           fresh ? V(iso(today.addDays(3 + i % 20))) : V(),
           przsal,
           cosoff,
           data1,
           data2,
           i % 10 == 4 ? V(QString::number(500000000 + i)) : V(),
           qgia,
           a.qinv,
           a.qacq,
           a.qres,
           a.qven,
           a.cosmp,
           round2(qgia * a.cosmp),
           a.imb > 1 ? V(2 * a.imb) : V(5.0),
           iso(today.addDays(-(i % 30))),
           a.hasOrder ? V(a.colliuo) : V(),
           a.hasOrder ? V(a.datauo) : V()});
    ++i;
  }
}

void fillCodean(File& f, const Catalogue& cat) {
  Insert e(f, "codean",
           {"eanare", "codare", "flagean", "sta_eti", "neti", "taglia", "aggi", "prezzo", "pezzix",
            "prezzox", "codbil", "desart", "einv", "eacq", "eres", "even", "egia"});
  const int articles = int(cat.articles.size());
  int j = 0;
  for (const auto& [ean, ai] : cat.eans) {
    const Article& a = cat.articles[size_t(ai)];
    const bool first = j < articles;
    // Some shelf labels wait for the back office, numbered in the order marked.
    const bool marked = j % 13 == 0;
    const int label = j / 13;
    const bool weighed = ean.startsWith('2');
    // The article's counters sit on its first EAN.
    const double inv = first ? a.qinv : 0, acq = first ? a.qacq : 0, res = first ? a.qres : 0,
                 ven = first ? a.qven : 0;
    e.row({ean, a.code, marked ? "S" : "", marked ? "S" : "", marked ? 1.0 + label % 3 : 0.0, marked ? label + 1 : 0,
           first ? "A" : "", a.przpub, 1.0, a.przpub, weighed ? V(ean.mid(1, 6)) : V(""), a.desart,
           inv, acq, res, ven, inv + acq - res - ven});
    ++j;
  }
}

void fillOrder(File& f, const Catalogue& cat) {
  {
    Insert c(f, "clienti", {"codcliente", "dsccliente", "cogru", "codfat"});
    storeRow(c);
  }
  Insert a(f, "articolo",
           {"codart", "desart", "desa50", "imbart", "przart", "ivart", "umart", "przpub", "desgru",
            "quantiuo", "colliuo", "datauo", "orauo"});
  for (const Article& r : cat.articles)
    a.row({r.code, r.desart, r.desa50.isEmpty() ? V() : V(r.desa50), r.imb, r.przart, r.g->iva,
           r.g->um, r.przpub, r.g->desgru, r.hasOrder ? V(r.colliuo * r.imb) : V(),
           r.hasOrder ? V(r.colliuo) : V(), r.hasOrder ? V(r.datauo) : V(),
           r.hasOrder ? V(r.orauo) : V()});
}

}  // namespace

void build(const QString& folder, int articles, int eans, bool force) {
  const QDir root(folder);
  const QString config = root.filePath(QStringLiteral("dorn/vimbo.mdb"));
  const QString data = root.filePath(QStringLiteral("vimbo/dati.mdb"));
  const QString order = root.filePath(QStringLiteral("vimbo/ordini.mdb"));
  for (const QString& p : {config, data, order}) {
    if (!QFileInfo::exists(p)) continue;
    if (!force) throw db::Error(QStringLiteral("%1 esiste già (--force lo sostituisce)").arg(p));
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
      const QString f = p + QString::fromLatin1(suffix);
      if (QFileInfo::exists(f) && !QFile::remove(f))
        throw db::Error(QStringLiteral("impossibile rimuovere %1").arg(f));
    }
  }
  for (const char* dir : {"dorn", "vimbo"})
    if (!root.mkpath(QString::fromLatin1(dir)))
      throw db::Error(QStringLiteral("impossibile creare la cartella %1")
                          .arg(root.filePath(QString::fromLatin1(dir))));

  const Catalogue cat = makeCatalogue(std::max(articles, 0), eans);
  try {
    makeDatabase(config, schema::Db::Config, fillConfig);
    makeDatabase(data, schema::Db::Data, [&](File& f) {
      fillData(f, cat);
      fillCodean(f, cat);
    });
    makeDatabase(order, schema::Db::Order, [&](File& f) {
      fillOrder(f, cat);
      fillCodean(f, cat);
    });
  } catch (...) {
    // Half a demo drive would only be refused by the next run.
    for (const QString& p : {config, data, order}) QFile::remove(p);
    throw;
  }
}

}  // namespace demo
