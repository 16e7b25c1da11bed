#include "stock/velto05.h"

#include <cmath>

#include "base/numfmt.h"
#include "data/article.h"
#include "data/ean.h"
#include "platform/msgbox.h"
#include "screens/look.h"
#include "screens/quantity.h"
#include "stock/velto05er.h"
#include "stock/velto06.h"

namespace {

using screens::kMissing;

bool blanks(const QString& s) { return s.trimmed().isEmpty(); }

// A text of the article master cut to the width of the working row's field;
// an empty field stays empty.
db::Value cut(const db::Value& v, int width) {
  return v.isNull() ? db::Value() : db::Value(v.toString().left(width));
}

// The stored count plus the quantity; an empty count takes the quantity.
db::Value added(const db::Value& stored, double q) {
  return db::Value(stored.isNull() ? q : stored.toDouble() + q);
}

}  // namespace

velto05::velto05()
    : OperatorEntry({QStringLiteral("velto05"), QStringLiteral("Immissione Inventario"), QStringLiteral("inventario"),
                     QStringLiteral("Totale Invent."), QStringLiteral("Q.Invent.")}) {
  Frame1 = new forms::Frame(this, "Frame1", QString(), 120, 5340, 6000, 4560);
  buildKeypad(quanw);
}

void velto05::showList() { forms::show<velto06>(); }

void velto05::forgetArticle(bool keepArticleCode) {
  OperatorEntry::forgetArticle(keepArticleCode);
  accepted_.clear();
  acceptedArticle_ = 0;
}

bool velto05::isAccepted(const QString& code) const {
  return !accepted_.isEmpty() && FixedText<13>(code).str() == FixedText<13>(accepted_).str();
}

// ---- the code rules -------------------------------------------------------------

void velto05::scan() {
  const QString text = eanw->text();
  const QString s = text.trimmed();
  if (!(s.size() == 13 && text.startsWith('2') && weighed(s))) generalRules();
  if (isUnloading()) return;
  const QString d = descrw->text();
  if (!d.startsWith(QStringLiteral("????")) && !blanks(d)) quanw->setFocus();
}

qlonglong velto05::weighedArticle(const QString& head) {
  db::Database& d = data();
  // EANs that begin with the digits, or are them zero-filled, are the weighed
  // article's own and come first; any other EAN holding them after.
  bool digits = !head.isEmpty();
  for (QChar c : head) digits = digits && c.isDigit() && c.unicode() < 128;
  if (digits) {
    QString next = head;
    next[next.size() - 1] = QChar(next.back().unicode() + 1);
    const db::Value v = d.scalar(
        QStringLiteral("SELECT codare FROM codean WHERE ((eanare >= ? AND eanare < ?) OR eanare = ?) "
                       "AND codare <> 0 ORDER BY rowid LIMIT 1"),
        {db::Value(head), db::Value(next), db::Value(head.rightJustified(13, '0'))});
    if (!v.isNull()) return v.toLongLong();
  }
  const db::Value v = d.scalar(
      QStringLiteral("SELECT codare FROM codean WHERE eanare LIKE ? ESCAPE '\\' AND codare <> 0 "
                     "ORDER BY rowid LIMIT 1"),
      {db::Value(article::containsPattern(head))});
  return v.isNull() ? 0 : v.toLongLong();
}

bool velto05::weighed(const QString& s) {
  const qlonglong code = weighedArticle(s.left(7));
  if (code == 0) return false;
  Modulo1.artsel = qint32(code);
  const db::Recordset a = article(code);
  if (a.eof()) {
    eanw->setFocus();
    return true;
  }
  const std::optional<double> cents = num::regional(s.mid(7, 5));
  const double amount = cents ? *cents / 100 : 0;
  if (quanw->text().isEmpty()) quanw->setText(QStringLiteral("1"));
  fill(a);
  if (const double przpub = a["przpub"].toDouble(); przpub != 0)
    quanw->setText(num::plain(num::roundEven(amount / przpub, 3)));
  // The code box keeps the scanned code with its price digits; confirming it
  // reaches the article through the article code box.
  return true;
}

void velto05::generalRules() {
  Modulo1.eansel.clear();
  Modulo1.artsel = 0;
  if (eanw->text().size() == 12) eanw->setText("0" + eanw->text());
  const QString s = eanw->text().trimmed();
  const std::optional<double> n = screens::codeNumber(s);
  bool found = false;
  if (n && *n < 999999999) {
    // An internal article code, or the code with its last one or two digits
    // left out.
    for (const double code : {num::roundEven(*n), std::trunc(*n / 10), std::trunc(*n / 100)}) {
      if (code < 1) continue;  // 0 is no article
      if (const std::optional<QString> e = article::firstEan(data(), qlonglong(code))) {
        Modulo1.artsel = qint32(code);
        Modulo1.eansel = *e;
        showCode(Modulo1.eansel.str());
        found = true;
        break;
      }
    }
  }
  if (!found) {
    // A code that is no number is sought as typed.
    Modulo1.eansel = n ? ean::zeroFill(s) : s;
    if (const std::optional<qlonglong> code = article::codeOfEan(data(), Modulo1.eansel.str()))
      Modulo1.artsel = qint32(*code);
  }
  anagr();
  if (isUnloading()) return;
  if (descrw->text().startsWith(QStringLiteral("????"))) {
    chiaro();
    eanw->setFocus();
  }
}

// ---- confirming a quantity ----------------------------------------------------------

void velto05::confirmLookup() {
  confirming_ = true;
  anagr();
  confirming_ = false;
}

void velto05::confirmEnter() {
  if (const std::optional<double> q = num::regional(quanw->text());
      (q && std::trunc(*q) > 1000) || screens::refusedQuantity(quanw->text()))
    refuseQuantity();
  Modulo1.eansel.clear();
  const QString t = eanw->text().trimmed();
  Modulo1.eansel = t.size() >= 1 && t.size() <= 12 ? zeroFilled(t) : t;
  confirmLookup();
  if (isUnloading()) return;
  if (quanw->text().isEmpty()) quanw->setText(QStringLiteral("0"));
  const std::optional<double> q = screens::enteredQuantity(quanw->text());
  if (!q || *q == 0 || *q >= 999999) {
    quanw->clear();
    quanw->setFocus();
    return;
  }
  carica();
}

void velto05::conferma() {
  Modulo1.eansel.clear();
  const QString t = eanw->text().trimmed();
  if (t.isEmpty()) return;
  // Refused before the lookup, so that no prompt carries it away.
  if (screens::refusedQuantity(quanw->text())) return refuseQuantity();
  Modulo1.eansel = t.size() >= 13 ? t : zeroFilled(t);
  confirmLookup();
  if (isUnloading()) return;
  if (quanw->text().isEmpty()) quanw->setText(QStringLiteral("0"));
  if (screens::enteredQuantity(quanw->text()).value_or(0) == 0) {
    quanw->clear();
    quanw->setFocus();
    return;
  }
  carica();
}

// ---- writing the row ------------------------------------------------------------------

void velto05::carica() {
  if (!blanks(Modulo1.eanins.shown()) && !forms::loaded<velto05er>()) {
    answerInsert();
    return;
  }
  Modulo1.eansel = eanw->text();
  db::Database& d = data();
  if (const std::optional<qlonglong> code = article::codeOfEan(d, Modulo1.eansel.str()))
    Modulo1.artsel = qint32(*code);

  if (isAccepted(Modulo1.eansel.str())) {
    fileUnknown(Modulo1.eansel.str(), acceptedArticle_, screens::enteredQuantity(quanw->text()).value_or(0));
    eanw->setFocus();
  } else {
    const db::Recordset a = Modulo1.artsel == 0 ? db::Recordset() : article(Modulo1.artsel);
    if (Modulo1.artsel == 0 || a.eof()) {
      // Nothing may be written from an article that isn't there.
      askToInsert(quanw->text());
      return;
    }
    if (!noCode(6)) {
      if (quanw->text().isEmpty()) quanw->setText(QStringLiteral("0"));
      const double q = screens::enteredQuantity(quanw->text()).value_or(0);
      screens::writeWorkingRow(d, byArticle(),
                               {db::Value(qlonglong(Modulo1.artsel)), db::Value(qlonglong(Modulo1.numope))},
                               [&](db::Recordset& row, bool isNew) {
                                 if (isNew) row.set("eanrig", db::Value(Modulo1.eansel.str()));
                                 row.set("descrizione", cut(a["desart"], 35));
                                 row.set("unitam", a["umart"]);
                                 row.set("prezzo", a["przart"]);
                                 row.set("colli", added(row["colli"], q));
                                 row.set("quantita", added(row["quantita"], q));
                                 row.set("imballo", a["imbart"]);
                                 row.set("iva", a["ivart"]);
                                 row.set("desfor", cut(a["desfor"], 35));
                                 row.set("desgru", cut(a["desgru"], 20));
                                 row.set("oper", db::Value(qlonglong(Modulo1.numope)));
                               });
      eanw->setFocus();
    }
  }
  clearEntry();
  Modulo1.eansel.clear();
  caltot();
}

void velto05::fileUnknown(const QString& code, qint32 art, double q) {
  screens::writeWorkingRow(data(), byCode(), {db::Value(code), db::Value(qlonglong(Modulo1.numope))},
                           [&](db::Recordset& row, bool isNew) {
                             if (isNew) {
                               row.set("codcasa", db::Value(qlonglong(art)));
                               row.set("descrizione", db::Value(kMissing));
                             }
                             row.set("colli", added(row["colli"], q));
                             row.set("quantita", added(row["quantita"], q));
                           });
  accepted_.clear();
  acceptedArticle_ = 0;
}

// ---- the missing-article prompt ------------------------------------------------------------

void velto05::articleMissing() {
  // Reached by its article code alone there is no code to offer, and a code
  // already let in is not asked about again.
  if (noCode() || isAccepted(Modulo1.eansel.str()) || ean::voidCode(Modulo1.eansel.str())) {
    descrw->setText(kMissing);
    return;
  }
  // Only a confirmation has a quantity to file.
  askToInsert(confirming_ ? quanw->text() : QString());
}

void velto05::askToInsert(const QString& quantity) {
  if (noCode()) {
    // No code at all: there is nothing to offer for insertion.
    clearEntry();
    Modulo1.eansel.clear();
    caltot();
    eanw->setFocus();
    return;
  }
  // No count is filed under a code that names nothing.
  if (ean::voidCode(Modulo1.eansel.str())) {
    descrw->setText(kMissing);
    eanw->setFocus();
    return;
  }
  Modulo1.eanins = Modulo1.eansel.str();
  Modulo1.artins = Modulo1.artsel;
  Modulo1.quanins = quantity;
  // The code waits in the prompt: back here, nothing looks it up again.
  Modulo1.eansel.clear();
  clearEntry();
  unload();
  forms::show<velto05er>();
}

void velto05::answerInsert() {
  const QString code = Modulo1.eanins.str();
  const qint32 art = Modulo1.artins;
  const std::optional<double> q = screens::enteredQuantity(Modulo1.quanins);
  Modulo1.eanins.clear();
  Modulo1.artins = 0;
  Modulo1.quanins.clear();
  if (q && *q != 0) {
    fileUnknown(code, art, *q);
    clearEntry();
    Modulo1.eansel.clear();
    caltot();
    eanw->setFocus();
    return;
  }
  // No quantity yet: the code stays, let in, for the quantity to come.
  forgetArticle();
  showCode(code);
  accepted_ = code;
  acceptedArticle_ = art;
  descrw->setText(kMissing);
  const db::Recordset row =
      screens::findWorkingRow(data(), byCode(), {db::Value(code), db::Value(qlonglong(Modulo1.numope))});
  if (!row.eof()) qinvw->setText(row["quantita"].toString());
  quanw->setFocus();
}
