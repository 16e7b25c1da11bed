#include "data/schema.h"

#include <utility>
#include <vector>

#include "db/database.h"

namespace schema {
namespace {

// Column kinds: Jet's Long/Integer, its numbers and currency, its texts and
// dates (dates are ISO texts). Text compares ignoring case, as Jet did.
enum Kind { Key, Int, Real, Text };

using Columns = std::vector<std::pair<const char*, Kind>>;

QString table(const char* name, const Columns& cols) {
  QStringList defs;
  for (const auto& [col, kind] : cols) {
    QString d = QStringLiteral("\"%1\" ").arg(QString::fromUtf8(col));
    switch (kind) {
      case Key:
        d += QStringLiteral("INTEGER PRIMARY KEY");
        break;
      case Int:
        d += QStringLiteral("INTEGER");
        break;
      case Real:
        d += QStringLiteral("REAL");
        break;
      case Text:
        d += QStringLiteral("TEXT COLLATE NOCASE");
        break;
    }
    defs << d;
  }
  return QStringLiteral("CREATE TABLE \"%1\" (%2)")
      .arg(QString::fromUtf8(name), defs.join(QStringLiteral(", ")));
}

QString index(const char* name, const char* tableName, const char* cols) {
  return QStringLiteral("CREATE INDEX \"%1\" ON \"%2\" (%3)")
      .arg(QString::fromUtf8(name), QString::fromUtf8(tableName), QString::fromUtf8(cols));
}

// Customers. The customer grid shows the table column by column and takes its
// first two columns as code and name, so they stay first.
QString clienti() {
  return table("clienti",
               {{"codcliente", Key}, {"dsccliente", Text}, {"cogru", Int}, {"codfat", Int}});
}

// One row per EAN, pointing at its article, with the shelf-label marks and the
// per-EAN stock counters. Both databases hold one.
QStringList codean() {
  return {table("codean", {{"eanare", Text},
                           {"codare", Int},
                           {"flagean", Text},
                           {"sta_eti", Text},
                           {"neti", Real},
                           {"taglia", Int},
                           {"aggi", Text},
                           {"prezzo", Real},
                           {"pezzix", Real},
                           {"prezzox", Real},
                           {"codbil", Text},
                           {"desart", Text},
                           {"einv", Real},
                           {"eacq", Real},
                           {"eres", Real},
                           {"even", Real},
                           {"egia", Real}}),
          // Not unique: the lookups take the first row an EAN gives.
          index("keyean", "codean", "eanare"), index("codare", "codean", "codare")};
}

// The working list row shared by the order lists and the supplier lists.
Columns workingRow() {
  return {{"codcasa", Int}, {"eanrig", Text}, {"descrizione", Text}, {"unitam", Text},
          {"prezzo", Real}, {"colli", Real},  {"imballo", Real},     {"quantita", Real},
          {"iva", Text},    {"desfor", Text}, {"desgru", Text},      {"tipord", Text},
          {"codrep", Int},  {"codgru", Int},  {"codfor", Int}};
}

// Working list of an order: the store's department lists (tagged by tipord)
// in the order database, the customer order in the data database. The writers
// keep one row per EAN themselves, so `ean` is not unique.
QStringList ordine() { return {table("ordine", workingRow()), index("ean", "ordine", "eanrig")}; }

QString società() {
  // Which file each database is: codute 1 = data, 5 = orders.
  return table("società", {{"codute", Int}, {"database", Text}});
}

QStringList dataDb() {
  QStringList s;
  s << clienti();
  // Article master and price list of the back office.
  s << table("listi01",
             {{"codart", Key},   {"desart", Text},  {"imbart", Real},  {"przart", Real},
              {"cofart", Real},  {"ivart", Text},   {"umart", Text},   {"desgru", Text},
              {"codgru", Int},   {"codrep", Int},   {"przpub", Real},  {"przpupre", Real},
              {"dultora", Text}, {"marg", Real},    {"ricart", Real},  {"datasca", Text},
              {"przsal", Real},  {"cosoff", Real},  {"data1", Text},   {"data2", Text},
              {"codafo", Text},  {"qgia", Real},    {"qinv", Real},    {"qacq", Real},
              {"qres", Real},    {"qven", Real},    {"cosmp", Real},   {"valgia", Real},
              {"qultcar", Real}, {"dultcar", Text}, {"colliuo", Real}, {"datauo", Text},
              {"desfor", Text}});
  // The article lists are read in description order.
  s << index("listi01_desart", "listi01", "desart");
  s << codean();
  s << ordine();
  // Document types and their numbering series; coddoc is kept padded to 12.
  s << table("tipodoc", {{"coddoc", Text}, {"numeratore", Text}});
  // Last number used per user, series and year.
  s << table("numeri", {{"codutente", Int}, {"tipo", Text}, {"anno", Int}, {"ultnum", Int}});
  // Each user's settings: arropv "S" rounds the prices proposed from a markup to 0 or 5 cents.
  s << table("utenti", {{"codutente", Int}, {"arropv", Text}});
  s << index("codutente", "utenti", "codutente");
  // Sales delivery note header, fields in the order the posting writes them.
  s << table("bolte",
             {{"codutente", Int},    {"anno", Int},     {"numero", Int},    {"dataor", Text},
              {"dsccliente", Text},  {"cliente", Int},  {"codlis", Text},   {"fl1ts", Text},
              {"annobo", Int},       {"databo", Text},  {"numbo", Int},     {"dataus", Text},
              {"oraus", Text},       {"codsede", Int},  {"dscsede", Text},  {"regis", Text},
              {"commesso", Int},     {"tipodoc", Text}, {"agente", Int},    {"codtra", Int},
              {"codpagamento", Int}, {"aspetto", Text}, {"porto", Text},    {"peso", Real},
              {"colli", Int},        {"causa", Text},   {"spese", Real},    {"acura", Text},
              {"flagfa", Text},      {"note", Text},    {"codtipdoc", Text}});
  // Sales delivery note lines.
  s << table("bolmo", {{"codute", Int},
                       {"bannoc", Int},
                       {"bnumer", Int},
                       {"bns", Int},
                       {"bdator", Text},
                       {"articoli", Int},
                       {"unitam", Text},
                       {"imballo", Real},
                       {"prezzo", Real},
                       {"colli", Real},
                       {"quantita", Real},
                       {"descrizione", Text},
                       {"iva", Int},
                       {"desgru", Text},
                       {"eanrig", Text},
                       {"codtipdoc", Text},
                       {"totrig", Real}});
  // Suppliers.
  s << table("fornitori", {{"codfornitore", Int}, {"dscfornitore", Text}});
  // Pre-receipts: per number one header row (codope 13) and one item row
  // (codope 2) per code; trx "P" while open, "T" once a till has it.
  s << table("scontrini", {{"oper", Int},
                           {"eanrig", Text},
                           {"codope", Int},
                           {"trx", Text},
                           {"descrizione", Text},
                           {"desfor", Text},
                           {"data", Text},
                           {"quantita", Real},
                           {"prezzo", Real},
                           {"colli", Real},
                           {"codcasa", Int},
                           {"unitam", Text},
                           {"imballo", Real},
                           {"iva", Text},
                           {"desgru", Text}});
  s << index("scontrini_oper", "scontrini", "oper, eanrig");
  // Stock counts, one row per article and operator; the counts add up.
  s << table("inventario", {{"codcasa", Int},
                            {"eanrig", Text},
                            {"descrizione", Text},
                            {"unitam", Text},
                            {"prezzo", Real},
                            {"colli", Real},
                            {"quantita", Real},
                            {"imballo", Real},
                            {"iva", Text},
                            {"desfor", Text},
                            {"desgru", Text},
                            {"oper", Int}});
  // A row is found by article and operator to be written, by code and
  // operator to be shown and deleted; counts run to many thousand rows.
  s << index("inventario_art", "inventario", "codcasa, oper")
    << index("inventario_ean", "inventario", "eanrig, oper");
  // Goods received, one row per EAN and operator, with the supplier.
  Columns carico = workingRow();
  carico.push_back({"oper", Int});
  s << table("carico", carico);
  // Goods receipt header, fields in the order the posting writes them.
  s << table("testaof", {{"codutente", Int},
                         {"anno", Int},
                         {"numero", Int},
                         {"dataor", Text},
                         {"dscfornitore", Text},
                         {"codfor", Int},
                         {"fl1ts", Text},
                         {"fl3ts", Text},
                         {"fl2ts", Text},
                         {"dataco", Text},
                         {"tipodoc", Text}});
  // The posting screen proposes the year's next number.
  s << index("testaof_anno", "testaof", "anno, numero");
  // Goods receipt lines, linked to their header by year and number.
  s << table("ordinif", {{"codutente", Int},
                         {"bannoc", Int},
                         {"bnumer", Int},
                         {"bns", Int},
                         {"bdator", Text},
                         {"articoli", Int},
                         {"unitam", Text},
                         {"imballo", Real},
                         {"costob", Real},
                         {"costof", Real},
                         {"quantita", Real},
                         {"quanci", Real},
                         {"collic", Real},
                         {"Colli", Real},
                         {"descrizione", Text},
                         {"iva", Int},
                         {"desgru", Text},
                         {"eanrig", Text},
                         {"tipmov", Text},
                         {"totrig", Real}});
  s << index("ordinif_doc", "ordinif", "bannoc, bnumer, bns");
  // Supplier order header. `fl1ts` is its state: blank open, "A" set by the
  // back office, "E" closed; `commesso` is written only by the back office.
  s << table("testao", {{"codutente", Int},
                        {"anno", Int},
                        {"numero", Int},
                        {"dataor", Text},
                        {"dscfornitore", Text},
                        {"codfor", Int},
                        {"codlis", Text},
                        {"fl1ts", Text},
                        {"fl2ts", Text},
                        {"fl3ts", Text},
                        {"dataco", Text},
                        {"tipodoc", Text},
                        {"commesso", Int}});
  s << index("testao_anno", "testao", "anno, numero") << index("testao_for", "testao", "codfor");
  // Supplier order lines; the receiving check writes the delivered values,
  // the line's state `bflag1`, its lot and the EAN found on the goods.
  s << table("ordini", {{"codutente", Int},
                        {"bannoc", Int},
                        {"bnumer", Int},
                        {"bns", Int},
                        {"bdator", Text},
                        {"articoli", Int},
                        {"unitam", Text},
                        {"imballo", Real},
                        {"costob", Real},
                        {"costof", Real},
                        {"quantita", Real},
                        {"Colli", Real},
                        {"quanci", Real},
                        {"collic", Real},
                        {"descrizione", Text},
                        {"iva", Int},
                        {"desgru", Text},
                        {"eanrig", Text},
                        {"tipmov", Text},
                        {"totrig", Real},
                        {"bflag1", Text},
                        {"lotto", Text}});
  s << index("ordini_doc", "ordini", "bannoc, bnumer, bns");
  // Inventory document header, fields in the order the posting writes them.
  s << table("invte", {{"anno", Int},
                       {"numero", Int},
                       {"codutente", Int},
                       {"dataor", Text},
                       {"dsccliente", Text},
                       {"cliente", Int},
                       {"codsede", Int},
                       {"dscsede", Text},
                       {"regis", Text},
                       {"commesso", Int},
                       {"codlis", Text},
                       {"tipodoc", Text},
                       {"agente", Int},
                       {"causa", Text},
                       {"bolli", Int}});
  // Inventory document lines, linked to their header by year and number.
  s << table("invmo", {{"bns", Int},
                       {"bannoc", Int},
                       {"bnumer", Int},
                       {"articoli", Int},
                       {"quantita", Real},
                       {"unitam", Text},
                       {"Colli", Real},
                       {"tipmov", Text},
                       {"totrig", Real},
                       {"descrizione", Text},
                       {"iva", Text},
                       {"codute", Int},
                       {"eanrig", Text},
                       {"costof", Real},
                       {"prezzo", Real},
                       {"cosmp", Real},
                       {"bflag1", Text},
                       {"dsccolore", Text},
                       {"taglia", Text},
                       {"desfor", Text},
                       {"desgru", Text},
                       {"commesso", Int},
                       {"tipodoc", Text}});
  // Goods to return to the supplier. Its screens seek it on `ean`, which this
  // database already names for `ordine`; a seek takes the columns from the
  // name, and this index serves it.
  s << table("resi", workingRow()) << index("resi_ean", "resi", "eanrig");
  // Supplier return header, fields in the order the posting writes them.
  // `regis` "P" keeps the return open for additions; the back office closes
  // it with "R".
  s << table("reste", {{"codutente", Int},
                       {"anno", Int},
                       {"numero", Int},
                       {"dataor", Text},
                       {"dsccliente", Text},
                       {"cliente", Int},
                       {"codlis", Text},
                       {"fl1ts", Text},
                       {"regis", Text},
                       {"datafa", Text},
                       {"tipodoc", Text},
                       {"codtipdoc", Text}});
  s << index("reste_anno", "reste", "anno, numero") << index("reste_cliente", "reste", "cliente, anno");
  // Supplier return lines; an addition finds a line by its EAN.
  s << table("resmo", {{"codutente", Int},
                       {"bannoc", Int},
                       {"bnumer", Int},
                       {"bns", Int},
                       {"codtipdoc", Text},
                       {"bdator", Text},
                       {"articoli", Int},
                       {"unitam", Text},
                       {"imballo", Real},
                       {"costof", Real},
                       {"prezzo", Real},
                       {"colli", Real},
                       {"quantita", Real},
                       {"descrizione", Text},
                       {"iva", Int},
                       {"desgru", Text},
                       {"eanrig", Text},
                       {"tipmov", Text},
                       {"bflag1", Text},
                       {"totrig", Real}});
  s << index("resmo_doc", "resmo", "bannoc, bnumer, bns") << index("resmo_ean", "resmo", "bannoc, bnumer, eanrig");
  // The articles as the supplier order labels read them, by their code.
  s << table("articoli", {{"codart", Key}, {"desart", Text}});
  // The store's tills, each with the path of its own database.
  s << table("casse", {{"numero", Int}, {"percorsoint", Text}});
  return s;
}

// A till's database: the records it takes from the terminals, fields in the
// order a transfer writes them.
QStringList tillDb() {
  QStringList s;
  s << table("movimentiT", {{"codutente", Int},   {"tiporecord", Int},  {"numcassa", Int},   {"bannoc", Int},
                            {"bnumer", Int},      {"bns", Int},         {"bdator", Text},    {"bora", Text},
                            {"prezzo", Real},     {"quantita", Real},   {"bflag1", Text},    {"bflag2", Text},
                            {"bflag3", Text},     {"operatore", Int},   {"descrizione", Text}, {"totrig", Real},
                            {"eanrig", Text},     {"sconto", Real},     {"codrep", Int},     {"desrep", Text},
                            {"codofferta", Int},  {"desoff", Text},     {"tessera", Text},   {"progressivo", Int},
                            {"iva", Text},        {"valorenom", Real},  {"numscoalt", Int},  {"nrriferimento", Int},
                            {"tipobattuta", Text}});
  return s;
}

QStringList orderDb() {
  QStringList s;
  s << clienti();
  // The store's own article file with the statistics of its last order.
  s << table("articolo", {{"codart", Key},
                          {"desart", Text},
                          {"desa50", Text},
                          {"imbart", Real},
                          {"przart", Real},
                          {"ivart", Text},
                          {"umart", Text},
                          {"przpub", Real},
                          {"desgru", Text},
                          {"quantiuo", Real},
                          {"colliuo", Real},
                          {"datauo", Text},
                          {"orauo", Text}});
  s << index("articolo_desart", "articolo", "desart");
  s << codean();
  s << ordine();
  // Free code readings waiting for their export.
  s << table("variatil", {{"ea1art", Text}, {"colli", Real}});
  // Store order header.
  s << table("testa", {{"anno", Int},
                       {"numero", Int},
                       {"dataor", Text},
                       {"dsccliente", Text},
                       {"cliente", Int},
                       {"codlis", Text},
                       {"fl3ts", Text}});
  // The posting looks up the year's last number.
  s << index("testa_anno", "testa", "anno, numero");
  // Store order lines.
  s << table("movimenti", {{"bannoc", Int},
                           {"bnumer", Int},
                           {"bns", Int},
                           {"bdator", Text},
                           {"articoli", Int},
                           {"unitam", Text},
                           {"imballo", Real},
                           {"prezzo", Real},
                           {"quantita", Real},
                           {"Colli", Real},
                           {"descrizione", Text},
                           {"iva", Int},
                           {"desgru", Text},
                           {"eanrig", Text},
                           {"totrig", Real}});
  // The append reads a document's lines.
  s << index("movimenti_doc", "movimenti", "bannoc, bnumer, bns");
  return s;
}

}  // namespace

QStringList statements(Db which) {
  QStringList all;
  switch (which) {
    case Db::Config:
      all << società();
      break;
    case Db::Data:
      all = dataDb();
      break;
    case Db::Order:
      all = orderDb();
      break;
    case Db::Till:
      all = tillDb();
      break;
  }
  // Tables before indexes, so that a bulk load can put its rows in between.
  QStringList tables, indexes;
  for (const QString& s : all)
    (s.startsWith(QLatin1String("CREATE INDEX")) ? indexes : tables) << s;
  return tables + indexes;
}

void create(db::Database& d, Db which) {
  // One commit instead of one per statement: every test drive is made this way.
  db::Transaction tx(d.shared_from_this());
  for (const QString& s : statements(which)) d.execute(s);
  tx.commit();
}

}  // namespace schema
