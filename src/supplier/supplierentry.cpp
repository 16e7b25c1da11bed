/*
 * One entry screen for a supplier's working list, configured by `SupplierEntrySetup`. `velto02f`
 * uses it for the order list `ordine` with confirm and delete buttons, and `velto02r` for the
 * returns list `resi` without them. A scan or typed code goes through `anagr`, which looks up the
 * article, fills the panel and records it in `shown_`. `carica` then writes or updates the working
 * row keyed by the EAN and owned by the chosen supplier, and `caltot` totals the packs again. The
 * selection travels between methods through `Modulo1` (`eansel`, `artsel`, `forsel`), so each
 * method sets it before calling the next.
 */
#include "supplier/supplierentry.h"

#include <QDate>

#include "base/numfmt.h"
#include "data/article.h"
#include "data/modulo1.h"
#include "data/rowowner.h"
#include "platform/msgbox.h"
#include "platform/pictures.h"
#include "screens/look.h"
#include "screens/quantity.h"

namespace {

using forms::msgBox;

const QString kNoArticle = QStringLiteral("ATTENZIONE !!!! Articolo inesistente ...");

// Five leading blanks mean no EAN was given; every lookup, write and delete keyed by EAN is
// skipped then.
bool noCode(const QString& ean) { return ean.left(5) == QStringLiteral("     "); }

QString amount(const db::Value& v) { return v.isNull() ? QString() : screens::amount(v.toDouble()); }

QString plain(const db::Value& v) { return v.isNull() ? QString() : num::plain(v.toDouble()); }

// The scanned text as the working list keys it: the blanks dropped, zeros in
// front for what was typed short of 13 characters.
QString keyOf(const QString& typed) {
  QString code = typed.left(26);
  code.remove(u' ');
  const qsizetype n = typed.size();
  return n < 13 ? QString(13 - n, u'0') + code : code;
}

}  // namespace

SupplierEntry::SupplierEntry(const SupplierEntrySetup& setup)
    : forms::Form(setup.name, setup.caption, 9000, 11490), setup_(setup), list_{setup.table, {"eanrig"}} {
  QFont f = font();
  f.setPointSize(11);
  setFont(f);
  auto big = [](QWidget* w, int points) {
    QFont bf = w->font();
    bf.setPointSize(points);
    bf.setBold(true);
    w->setFont(bf);
  };
  auto box = [this](const QString& n, int l, int t, int w, int h, bool readOnly) {
    auto* b = new forms::TextBox(this, n, l, t, w, h);
    b->setLocked(readOnly);
    return b;
  };
  auto label = [this](const QString& n, const QString& caption, int l, int t, int w) {
    return new forms::Label(this, n, caption, l, t, w, 285);
  };

  Label1 = label("Label1", "Codice Ean", 120, 240, 5000);
  Label2 = label("Label2", "Cod.Interno", 5280, 240, 3600);
  eanw = box("eanw", 120, 600, 5000, 900, false);
  codcasaw = box("codcasaw", 5280, 600, 3600, 900, false);
  descrw = box("descrw", 120, 1680, 8760, 855, true);
  big(eanw, 18);
  big(codcasaw, 16);
  big(descrw, 13);

  const int cols[] = {120, 3060, 6000};
  Label3 = label("Label3", "Imb.", cols[0], 2700, 2800);
  imballow = box("imballow", cols[0], 3000, 2800, 600, true);
  Label4 = label("Label4", "Costo + Iva", cols[0], 3720, 2800);
  Label5 = label("Label5", "Prezzo Ven.", cols[1], 3720, 2800);
  Label6 = label("Label6", "Marg.", cols[2], 3720, 2800);
  costow = box("costow", cols[0], 4020, 2800, 600, true);
  Prezzow = box("Prezzow", cols[1], 4020, 2800, 600, true);
  margw = box("margw", cols[2], 4020, 2800, 600, true);
  Label7 = label("Label7", setup.totalCaption, cols[0], 4740, 2800);
  Label8 = label("Label8", setup.listedCaption, cols[1], 4740, 2800);
  Label9 = label("Label9", QStringLiteral("Quantità"), cols[2], 4740, 2800);
  totqw = box("totqw", cols[0], 5040, 2800, 600, true);
  qinvw = box("qinvw", cols[1], 5040, 2800, 600, true);
  quanw = box("quanw", cols[2], 5040, 2800, 600, false);
  big(quanw, 16);

  const int b = 6000;
  // Without `confirmAndDelete`, `Command5` and `Command12` are never created and stay null; every
  // later use checks them.
  if (setup.confirmAndDelete) {
    Command5 = new forms::CommandButton(this, "Command5", QString(), 120, b, 4320, 1200);
    Command5->setPicture(pictures::tick(48));
    Command5->setToolTipText("Conferma");
    Command12 = new forms::CommandButton(this, "Command12", "Elimina", 4560, b, 4320, 1200);
  }
  // The cancel and exit row moves down only when the confirm and delete row sits above it.
  const int low = setup.confirmAndDelete ? b + 1320 : b;
  Command13 = new forms::CommandButton(this, "Command13", "Annulla", 120, low, 4320, 1200);
  Command1 = new forms::CommandButton(this, "Command1", QString(), 4560, low, 4320, 1200);
  Command1->setPicture(pictures::exitDoor(48));
  Command1->setToolTipText("Uscita programma");
  for (auto* c : {Command5, Command12, Command13, Command1})
    if (c) c->setFontSize(14, true);

  articolo = new forms::DataControl(this, "articolo");
  ordine = new forms::DataControl(this, "ordine");

  setTabOrder(eanw, codcasaw);
  setTabOrder(codcasaw, quanw);

  // The whole code is selected on focus, so the next scan replaces it instead of being appended.
  eanw->onGotFocus = [this] {
    eanw->setSelStart(0);
    eanw->setSelLength(int(eanw->text().size()));
    chiaro();
    eanw->setBackColor(screens::kYellow);
  };
  for (auto* x : {codcasaw, quanw}) screens::paintOnFocus(x, [this] { chiaro(); });
  if (Command5) screens::paintOnFocus(Command5, [this] { chiaro(); });

  // Enter is swallowed (key set to 0) and starts a scan only when a code was typed.
  eanw->onKeyPress = [this](int& k) {
    if (k != 13) return;
    k = 0;
    if (!eanw->text().isEmpty()) scan();
  };
  eanw->onKeyDown = [this](int keyCode) {
    // The down arrow (key code 40) steps to the next listed code.
    if (keyCode == 40) browse();
  };
  screens::takesCodeOnClick(eanw);
  screens::onEnter(codcasaw, [this] { codeLookup(); });
  screens::onEnter(quanw, [this] { confirmOnEnter(); });
  quanw->onClick = [this] { quanw->clear(); };
  if (Command5) Command5->onClick = [this] { conferma(); };
  if (Command12) Command12->onClick = [this] { elimina(); };
  Command13->onClick = [this] { annulla(); };
  screens::exitsWithoutCode(Command1, this);
}

// The owner value of the chosen supplier; every read, write and delete of the shared list is
// filtered by it.
db::Value SupplierEntry::mine() const { return rowowner::supplier(Modulo1.forsel); }

void SupplierEntry::bindList() {
  // The chosen supplier's rows: the list is shared with the customer's order
  // and with other suppliers.
  ordine->set(Modulo1.dbord, "SELECT * FROM " + setup_.table + " WHERE " + rowowner::kMine, {mine()});
}

db::Database& SupplierEntry::database() {
  return connections_(Modulo1.dbord);
}

void SupplierEntry::load() {
  screens::resetOnOpening();
  eanw->clear();
  // If the database cannot be opened, the data controls stay unbound, and every later method
  // checks `bound()` before touching them.
  if (!screens::openOn(Modulo1.dbord)) return;
  articolo->set(Modulo1.dbord, "SELECT * FROM listi01");
  bindList();
  caltot();
  anagr();
  eanw->setFocus();
}

void SupplierEntry::chiaro() {
  for (auto* b : {quanw, eanw, codcasaw}) b->setBackColor(screens::kWindow);
  if (Command5) Command5->setBackColor(screens::kButtonFace);
}

// The query is bound again before refreshing because `browse` leaves a filtered one, which would
// total only the rows after the shown code. A list without a `colli` column totals 0.
void SupplierEntry::caltot() {
  totqw->setText("0");
  if (!bound()) return;
  bindList();
  ordine->refresh();
  double total = 0;
  for (const auto& row : ordine->recordset().rows()) {
    const int colli = ordine->recordset().fieldIndex("colli");
    if (colli >= 0) total += row[size_t(colli)].toDouble();
  }
  totqw->setText(num::plain(total));
}

void SupplierEntry::clearPanel() {
  for (auto* b : {descrw, codcasaw, imballow, costow, Prezzow, margw, qinvw}) b->clear();
  shown_.reset();
}

// The quantity is read before `anagr`, because `anagr` writes "1" into the box when it finds the
// article with no usable quantity.
void SupplierEntry::scan() {
  Modulo1.eansel = keyOf(eanw->text());
  // The lookup proposes a pack in place of a text without a leading number.
  const QString typed = quanw->text();
  anagr();
  // Only an article the lookup found is written.
  if (!noCode(Modulo1.eansel.str()) && shown_) {
    // A quantity typed before the scan is read as a confirmed one; refused,
    // the article stays shown for a quantity to confirm.
    if (screens::refusedQuantity(typed)) return refuseQuantity();
    if (num::val(quanw->text()) != 0) carica();
  }
  eanw->clear();
  eanw->setFocus();
}

void SupplierEntry::refuseQuantity() {
  screens::refuseQuantity(quanw);
}

// Shows the article for `Modulo1.eansel`: it first clears the panel, keeping a typed internal code
// when there is no EAN, then shows this supplier's listed packs in `qinvw`. The article code comes
// from the EAN table or, failing that, from characters 4 to 12 of the EAN.
void SupplierEntry::anagr() {
  eanw->setText(Modulo1.eansel.str());
  if (!bound()) return;
  db::Database& d = database();
  const QString code = Modulo1.eansel.str();
  // Nothing of the article shown before stays when this one is not found.
  const QString codeBox = codcasaw->text();
  clearPanel();
  if (noCode(code)) codcasaw->setText(codeBox);

  bindList();
  ordine->refresh();
  db::Recordset listed = screens::findWorkingRow(d, list_, {db::Value(code)});
  if (!listed.eof() && !listed["colli"].isNull() && rowowner::same(listed[rowowner::kField], mine()))
    qinvw->setText(plain(listed["colli"]));

  if (!noCode(code)) {
    if (const std::optional<qlonglong> c = article::codeOfEan(d, code)) {
      Modulo1.artsel = qint32(*c);
    } else {
      // Digits spelt in exponent form are no article code inside the EAN.
      Modulo1.artsel = screens::exponentForm(code) ? 0 : article::typedCode(code.mid(3, 9));
      if (article::articleRow(d, "listi01", Modulo1.artsel).eof()) {
        // A missing article leaves `shown_` empty, so neither `scan` nor `carica` writes it.
        descrw->setText(screens::kMissing);
        return;
      }
    }
  }
  if (Modulo1.artsel != 0) {
    const db::Recordset a = article::articleRow(d, "listi01", Modulo1.artsel);
    if (a.eof()) {
      msgBox(kNoArticle, forms::vbCritical);
      eanw->setFocus();
      return;
    }
    if (num::val(quanw->text()) == 0) quanw->setText("1");
    descrw->setText(a["desart"].toString());
    codcasaw->setText(QString::number(Modulo1.artsel));
    imballow->setText(plain(a["imbart"]));
    costow->setText(amount(a["przart"]));
    // `shown_` is set only once the article row was read, and it is the condition `scan` and
    // `carica` check before writing.
    shown_ = Modulo1.artsel;
  }
  l_prezzo();
}

// The margin is price minus cost over the public price, in percent: a price of 10 and a cost of
// 7.5 give 25.00. Both values are read back from the formatted boxes, and with a public price of 0
// the margin box stays as `anagr` cleared it.
void SupplierEntry::l_prezzo() {
  Modulo1.eansel = eanw->text();
  const QString code = Modulo1.eansel.str();
  if (noCode(code) || !bound()) return;
  db::Database& d = database();
  const qlonglong c = article::codeOfEan(d, code).value_or(0);
  if (c == 0) return;
  const db::Recordset a = article::articleRow(d, "listi01", c);
  if (a.eof()) return;
  const db::Value przpub = a["przpub"];
  Prezzow->setText(amount(przpub));
  if (!przpub.isNull() && przpub.toDouble() != 0) {
    const double price = num::regional(Prezzow->text()).value_or(0);
    const double cost = num::regional(costow->text()).value_or(0);
    margw->setText(num::format((price - cost) / przpub.toDouble() * 100, "##0.00"));
  }
}

// The EAN is cleared first, so an article without an EAN is not shown under the previous one's
// code.
void SupplierEntry::codeLookup() {
  Modulo1.eansel.clear();
  Modulo1.artsel = article::typedCode(codcasaw->text());
  // The row is keyed by the article's own EAN, never by a blank one.
  if (Modulo1.artsel != 0 && bound())
    if (const std::optional<QString> e = article::firstEan(database(), Modulo1.artsel)) Modulo1.eansel = *e;
  anagr();
  quanw->setFocus();
}

// The write needs a shown description, a shown article that still exists, and an EAN. `added` is
// true only for a new row, so the internal code is set once. The quantity is packs times pack size
// (3 × 6 = 18), or null when the pack size is null. Either way the quantity goes back to 1, the
// panel is cleared and the total is recalculated.
void SupplierEntry::carica() {
  const QString code = Modulo1.eansel.str();
  db::Database& d = database();
  if (!noCode(code))
    if (const std::optional<qlonglong> c = article::codeOfEan(d, code)) Modulo1.artsel = qint32(*c);
  const db::Recordset a = shown_ ? article::articleRow(d, "listi01", *shown_) : db::Recordset();
  if (descrw->text().isEmpty() || !shown_ || a.eof() || noCode(code)) {
    msgBox(kNoArticle, forms::vbCritical);
  } else {
    const double packs = screens::enteredQuantity(quanw->text()).value_or(0);
    const db::Value pack = a["imbart"];
    screens::writeOwnedRow(d, list_, {db::Value(code)}, mine(), [&](db::Recordset& row, bool added) {
      if (added) row.set("codcasa", db::Value(qlonglong(Modulo1.artsel)));
      row.set("descrizione", db::Value(descrw->text()));
      row.set("unitam", a["umart"]);
      row.set("prezzo", a["przart"]);
      row.set("colli", db::Value(packs));
      row.set("quantita", pack.isNull() ? db::Value() : db::Value(packs * pack.toDouble()));
      row.set("imballo", pack);
      row.set("iva", a["ivart"]);
      row.set("desfor", db::Value(Modulo1.nomfor.str().left(35)));
      row.set("codfor", db::Value(qlonglong(Modulo1.forsel)));
      const db::Value g = a["desgru"];
      row.set("desgru", g.isNull() ? g : db::Value(g.toString().left(20)));
    });
    eanw->clear();
  }
  quanw->setText("1");
  clearPanel();
  eanw->setFocus();
  caltot();
}

// An empty box counts as 0 and is refused; only a nonzero value below 999999 is written, so
// 1000000 is refused.
void SupplierEntry::confirmOnEnter() {
  if (quanw->text().isEmpty()) quanw->setText("0");
  const std::optional<double> q = screens::enteredQuantity(quanw->text());
  if (q && *q != 0 && *q < 999999) carica();
  else refuseQuantity();
}

void SupplierEntry::conferma() {
  // What is stored is the whole text's number: one that is not wholly a
  // number is refused like a quantity of 0.
  if (num::val(quanw->text()) != 0 && screens::enteredQuantity(quanw->text())) carica();
  else refuseQuantity();
}

// Only this supplier's row for the EAN is removed; the fields are cleared even when nothing was
// removed.
void SupplierEntry::elimina() {
  Modulo1.eansel = eanw->text();
  if (!noCode(Modulo1.eansel.str()) && bound()) {
    screens::removeOwnedRow(database(), list_, {db::Value(Modulo1.eansel.str())}, mine());
  }
  for (auto* b : {eanw, quanw, descrw, codcasaw, imballow}) b->clear();
  shown_.reset();
  eanw->setFocus();
}

void SupplierEntry::annulla() {
  Modulo1.eansel.clear();
  for (auto* b : {eanw, quanw}) b->clear();
  clearPanel();
  eanw->setFocus();
}

// For example, with EANs A, B and C listed and B shown, C is shown next; with C shown, the query
// is empty and C is shown again. The list query is left filtered until the next `bindList`.
void SupplierEntry::browse() {
  Modulo1.eansel = eanw->text();
  if (!bound()) return;
  // The next code of the list in EAN order; at its end the code stays.
  ordine->set(Modulo1.dbord,
              "SELECT * FROM " + setup_.table + " where " + rowowner::kMine + " AND eanrig > ? ORDER BY eanrig",
              {mine(), db::Value(Modulo1.eansel.str())});
  ordine->refresh();
  db::Recordset& rs = ordine->recordset();
  if (!rs.eof()) Modulo1.eansel = rs["eanrig"].toString();
  Modulo1.artsel = 0;
  if (!noCode(Modulo1.eansel.str())) {
    anagr();
    quanw->setFocus();
  }
}

// The order list: confirm and delete buttons shown.
velto02f::velto02f()
    : SupplierEntry({QStringLiteral("velto02f"), QStringLiteral("Immissione Ordine"), QStringLiteral("ordine"),
                     QStringLiteral("Totale Ordine"), QStringLiteral("Q.Ordinata"), true}) {}

// The returns list: no confirm or delete buttons, so a quantity is written only on Enter or with a
// scan.
velto02r::velto02r()
    : SupplierEntry({QStringLiteral("velto02r"), QStringLiteral("Immissione Resi"), QStringLiteral("resi"),
                     QStringLiteral("Totale Resi"), QStringLiteral("Q.Inserita"), false}) {}
