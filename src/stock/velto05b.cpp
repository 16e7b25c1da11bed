#include "stock/velto05b.h"

#include <optional>

#include "base/numfmt.h"
#include "data/article.h"
#include "data/rowowner.h"
#include "platform/msgbox.h"
#include "screens/look.h"
#include "screens/quantity.h"
#include "stock/velto06b.h"

namespace {

const QString kNoArticle = QStringLiteral("ATTENZIONE !!!! Articolo inesistente ...");

db::Value cut(const QString& s, int n) { return db::Value(s.left(n)); }
db::Value cut(const db::Value& v, int n) { return v.isNull() ? v : db::Value(v.toString().left(n)); }

// A stored quantity with a confirmation added; an empty one takes it alone.
db::Value added(const db::Value& stored, double q) {
  return db::Value(stored.isNull() ? q : stored.toDouble() + q);
}

}  // namespace

velto05b::velto05b()
    : OperatorEntry({QStringLiteral("velto05b"), QStringLiteral("Immissione Carico"), QStringLiteral("carico"),
                     QStringLiteral("Totale Carico"), QStringLiteral("T.Q.Articolo")}) {
  Label10 = new forms::Label(this, "Label10", QStringLiteral("Colli"), 120, 5400, 2800, 285);
  colliw = new forms::TextBox(this, "colliw", 120, 5700, 2800, 735);
  QFont f = colliw->font();
  f.setPointSize(18);
  f.setBold(true);
  colliw->setFont(f);
  colliw->setAlignment(Qt::AlignRight);
  setTabOrder(codcasaw, colliw);
  setTabOrder(colliw, quanw);
  colliw->onKeyPress = [this](int& k) {
    if (k != 13) return;
    k = 0;
    proposeUnits();
  };
}

bool velto05b::seeksCode() const { return !noCode(5); }

void velto05b::beforeFill() { quanw->clear(); }

std::optional<db::Value> velto05b::rowOwner() const { return rowowner::supplier(Modulo1.forsel); }

void velto05b::articleMissing() {
  forms::msgBox(kNoArticle, forms::vbCritical);
  eanw->setFocus();
}

void velto05b::showList() { forms::show<velto06b>(); }

// A short code is zero-filled on the left to 13 digits; a code typed in front
// of blanks ends at the first blank.
void velto05b::scan() {
  const QString text = eanw->text();
  int n = 13;
  if (text.size() < 13) {
    n = int(text.size());
  } else {
    const qsizetype blank = text.left(13).indexOf(QLatin1Char(' '));
    if (blank >= 0) n = int(blank);
  }
  Modulo1.eansel = n < 13 ? (QString(13 - n, QLatin1Char('0')) + text).left(13) : text.left(13);
  anagr();
  if (isUnloading()) return;
  colliw->setFocus();
}

// The packs and the pack size are read as the row stores them ("1,5" packs
// are one and a half), so that the units proposed agree with the packs.
void velto05b::proposeUnits() {
  quanw->setText(num::plain(screens::boxNumber(imballow) * screens::boxNumber(colliw)));
  quanw->setFocus();
}

void velto05b::confirmEnter() {
  if (quanw->text().isEmpty()) quanw->setText(QStringLiteral("0"));
  const std::optional<double> q = screens::enteredQuantity(quanw->text());
  if (!q || *q == 0 || *q >= 999999) {
    refuseQuantity();
    return;
  }
  carica();
}

void velto05b::conferma() {
  if (num::val(quanw->text()) == 0) {
    refuseQuantity();
    return;
  }
  carica();
}

qint32 velto05b::confirmedArticle() {
  qint32 code = 0;
  if (!noCode()) {
    if (const std::optional<qlonglong> c = article::codeOfEan(data(), Modulo1.eansel.str())) code = qint32(*c);
  } else if (Modulo1.artsel != 0 && articleCodeOf(codcasaw->text()) == Modulo1.artsel &&
             !descrw->text().isEmpty()) {
    // Reached by its article code, and the panel still shows it.
    code = Modulo1.artsel;
  }
  if (code == 0 || article(code).eof()) {
    forms::msgBox(kNoArticle, forms::vbCritical);
    return 0;
  }
  return code;
}

void velto05b::carica() {
  Modulo1.eansel = eanw->text();
  const qint32 code = confirmedArticle();
  if (code == 0) return;
  Modulo1.artsel = code;

  // Both boxes must hold a number as a whole, or nothing is added.
  const std::optional<double> packs =
      colliw->text().trimmed().isEmpty() ? std::optional<double>(0) : screens::enteredQuantity(colliw->text());
  const std::optional<double> units = screens::enteredQuantity(quanw->text());
  if (!packs || !units) {
    refuseQuantity();
    return;
  }

  const db::Recordset a = article(code);
  // What the panel shows is kept, unless it shows no article of this code.
  const QString shown = descrw->text();
  const db::Value descrizione =
      shown.isEmpty() || shown == screens::kMissing ? cut(a["desart"], 35) : cut(shown, 35);
  const db::Value oper(qlonglong(Modulo1.numope));
  const db::Value mine = *rowOwner();
  auto fields = [&](db::Recordset& row, bool isNew) {
    // Packs add up on this supplier's row; another's, taken over on Yes, is
    // replaced: its packs were never this delivery's.
    const bool ours = !isNew && rowowner::same(row[rowowner::kField], mine);
    if (isNew) {
      row.set("codcasa", db::Value(qlonglong(code)));
      row.set("eanrig", db::Value(Modulo1.eansel.str()));
    }
    row.set("descrizione", descrizione);
    row.set("unitam", a["umart"]);
    row.set("prezzo", a["przart"]);
    row.set("colli", ours ? added(row["colli"], *packs) : db::Value(*packs));
    row.set("quantita", ours ? added(row["quantita"], *units) : db::Value(*units));
    row.set("imballo", a["imbart"]);
    row.set("iva", a["ivart"]);
    row.set("desfor", cut(Modulo1.nomfor.str(), 35));
    row.set("codfor", db::Value(qlonglong(Modulo1.forsel)));
    row.set("desgru", cut(a["desgru"], 20));
    row.set("oper", oper);
  };
  // Another terminal may be receiving another supplier's goods under the
  // same operator: its row is not taken over unasked.
  if (noCode())
    screens::writeOwnedRow(data(), byArticle(), {db::Value(qlonglong(code)), oper}, mine, fields);
  else
    screens::writeOwnedRow(data(), byCode(), {db::Value(Modulo1.eansel.str()), oper}, mine, fields);

  clearEntry();
  eanw->setFocus();
  Modulo1.eansel.clear();
  caltot();
}
