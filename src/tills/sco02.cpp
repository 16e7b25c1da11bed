/*
 * Implements the pre-receipt entry screen on top of OperatorEntry, adding price and scale codes,
 * the till-transfer guard and the missing-article round trip. A code reaches carica() through
 * confirmEnter(), conferma() or retry(). carica() resolves the article, then writes the single
 * line for that code inside tilltransfer::writeLine, which may refuse it because the pre-receipt
 * is held or the scale ticket is not this line's. Lines are found by code and pre-receipt number
 * through byCode(), while Modulo1's numope, nomcli, eansel and artsel carry state between steps
 * and screens. codeArticle() passes a special code's price to afterFill() through specialCode_ and
 * specialPrice_.
 */
#include "tills/sco02.h"

#include <QDate>
#include <cmath>

#include "base/numfmt.h"
#include "data/article.h"
#include "platform/msgbox.h"
#include "screens/look.h"
#include "screens/quantity.h"
#include "stock/velto05er.h"
#include "tills/prereceipt.h"
#include "tills/sco04.h"
#include "tills/transfer.h"
#include "tills/sco01.h"

namespace {

using screens::kMissing;

constexpr uint32_t kLightBlue = 0xFF8080;
const QString kNoCode = QStringLiteral("ATTENZIONE ! Inserire un codice");

// Truncates text to a column's width but keeps null as null, so a missing value is not written as
// an empty string.
db::Value cut(const db::Value& v, int width) {
  return v.isNull() ? db::Value() : db::Value(v.toString().left(width));
}

QString price(double v) { return num::format(v, QStringLiteral("###,##0.00")); }

// For a weighing that belongs to another pre-receipt, the advice depends on where that other line
// sits: in a till, in a sending, or still editable. Otherwise the ticket is gone or has changed,
// and only weighing again is offered.
QString notWritten(qint16 number, const tilltransfer::LineRefusal& r) {
  using Why = tilltransfer::LineRefusal::Why;
  using Holds = tilltransfer::LineRefusal::Holds;
  const QString head = QStringLiteral("Attenzione.... Scontrino %1: lo scontrino bilancia %2 ").arg(number).arg(r.ticket);
  const QString weighAgain = QStringLiteral("Riga non inserita: pesare di nuovo la merce.");
  if (r.why == Why::OtherPreReceipt) {
    // Deleting the other's line is offered only where that line holds it.
    if (r.holds == Holds::Till)
      return head + QStringLiteral("è la pesata dello scontrino %1, già in cassa: il file non si è potuto cancellare "
                                   "e va cancellato a mano. ")
                        .arg(r.other) +
             weighAgain;
    if (r.holds == Holds::Sending)
      return head + QStringLiteral("è la pesata letta da un invio dello scontrino %1. ").arg(r.other) + weighAgain;
    return head + QStringLiteral("è la pesata dello scontrino %1. Riga non inserita: pesare di nuovo la merce, "
                                 "oppure eliminare la riga della bilancia dallo scontrino %1.")
                      .arg(r.other);
  }
  // Whose goods stand there now nobody can tell; deleting the line would let
  // them go unpaid.
  const QString what = r.why == Why::Gone
                           ? QStringLiteral("non c'è più")
                           : QStringLiteral("è cambiato dopo che la riga della bilancia è stata scritta");
  return head + what + QStringLiteral(". ") + weighAgain;
}

// What staff held on the screen when the question came, for "SI" to try again.
struct Held {
  QString code, quantity, price;
  qint32 article = 0;
};
// Kept outside the form so that it outlives the unload() in askMissing() and reaches whichever
// sco02 show() returns when the answer comes.
Held held;

}  // namespace

sco02::sco02()
    : OperatorEntry({QStringLiteral("sco02"), QStringLiteral("Inserimento Articoli"), QStringLiteral("scontrini"),
                     QStringLiteral("Totale Q.tà"), QStringLiteral("Tot.Scontrino")}) {
  // Pack, cost and margin are not shown; the price may be typed over.
  for (QWidget* w : {static_cast<QWidget*>(Label3), static_cast<QWidget*>(imballow), static_cast<QWidget*>(Label4),
                     static_cast<QWidget*>(costow), static_cast<QWidget*>(Label6), static_cast<QWidget*>(Text1)})
    w->hide();
  ivaw = new forms::TextBox(this, "ivaw", 120, 2400, 2000, 600);
  ivaw->hide();
  Prezzow->setLocked(false);
  operw->setBackColor(0xC0FFFF);
  codcasaw->setForeColor(0x0000FF);
  Command5->setBackColor(kLightBlue);
  Command12->setBackColor(0x8080FF);
  Command13->setBackColor(0xC0FFC0);

  Frame1 = new forms::Frame(this, "Frame1", QString(), 120, 5340, 6000, 4560);
  QPalette p = Frame1->palette();
  p.setColor(QPalette::Window, forms::vbColor(0xFFFFC0));
  Frame1->setAutoFillBackground(true);
  Frame1->setPalette(p);
  buildKeypad(quanw);
  Command15->setBackColor(0xC0C0FF);
}

db::Database& sco02::orders() {
  // Staff logged in with "ALTRI" or without an order database read the data one.
  const QString path = Modulo1.dbord.isEmpty() ? Modulo1.dbdati : Modulo1.dbord;
  return connections_(path);
}

bool sco02::special(const QString& code) const {
  return article::tillCodeKind(code) != article::TillCode::Ordinary;
}

// ---- load -------------------------------------------------------------------

void sco02::bindRows() { tills::openHeader(data(), Modulo1.numope, Modulo1.nomcli.str()); }

void sco02::lookUpHandedCode() {
  // A line's code handed over: a price or scale code shows its article and
  // the price it carries; any other code is not shown.
  if (special(Modulo1.eansel.str())) {
    anagr();
  } else {
    Modulo1.eansel.clear();
  }
}

// ---- the code lookup ----------------------------------------------------------

std::optional<qlonglong> sco02::codeArticle(const QString& code) {
  // These are cleared first so that a price left by an earlier lookup never reaches afterFill(). A
  // code the base class finds returns before any special lookup.
  specialCode_.clear();
  specialPrice_ = 0;
  if (const std::optional<qlonglong> c = OperatorEntry::codeArticle(code)) return c;
  if (!special(code)) return std::nullopt;
  const auto [art, p] = article::specialCodeArticle(data(), code);
  if (art == 0) return std::nullopt;
  specialCode_ = code;
  specialPrice_ = p;
  return art;
}

db::Recordset sco02::articleLine(qint32 code) {
  // A price or scale code keeps a line of its own, and an article's other
  // codes never fold into one of those lines.
  const db::Recordset none = data().query(QStringLiteral("SELECT * FROM scontrini WHERE 0"));
  if (special(Modulo1.eansel.str())) return none;
  db::Recordset rows =
      data().query(QStringLiteral("SELECT eanrig FROM scontrini WHERE codcasa = ? AND oper = ? ORDER BY rowid"),
                   {db::Value(qlonglong(code)), db::Value(qlonglong(Modulo1.numope))});
  // An article may have several lines, one per code. The first in insertion order whose code is
  // null or ordinary is found again by that code. For example, article 12 with a scale line and
  // then an EAN line returns the EAN line.
  for (; !rows.eof(); rows.moveNext()) {
    const db::Value e = rows["eanrig"];
    if (e.isNull() || !special(e.toString()))
      return screens::findWorkingRow(data(), byCode(), {e, db::Value(qlonglong(Modulo1.numope))});
  }
  return none;
}

void sco02::afterFill(const db::Recordset& a) {
  ivaw->setText(a["ivart"].toString());
  // The looked-up price replaces the shown one only when its code, passed through the same
  // FixedText<13> as eansel, is the code now selected.
  if (!specialCode_.isEmpty() && FixedText<13>(specialCode_).str() == Modulo1.eansel.str())
    Prezzow->setText(price(specialPrice_));
  if (quanw->text().isEmpty()) quanw->setText(QStringLiteral("0"));
  // With no quantity typed, the box shows the quantity already on this code's line, if there is
  // one.
  if (num::regional(quanw->text()).value_or(0) == 0) {
    const db::Recordset row = screens::findWorkingRow(
        data(), byCode(), {db::Value(Modulo1.eansel.str()), db::Value(qlonglong(Modulo1.numope))});
    if (!row.eof()) quanw->setText(num::plain(row["quantita"].toDouble()));
  }
}

void sco02::forgetArticle(bool keepArticleCode) {
  // The pre-receipt's amount stays in view while a new code is typed.
  const QString amount = qinvw->text();
  OperatorEntry::forgetArticle(keepArticleCode);
  ivaw->clear();
  qinvw->setText(amount);
}

// A price or scale code fills the boxes straight from the article and the code's own price. Any
// other code goes through anagr(), which may unload the screen, hence the early return.
void sco02::scan() {
  Modulo1.eansel.clear();
  const article::TillCode c = article::tillCode(data(), orders(), eanw->text());
  if (c.kind != article::TillCode::Ordinary) {
    Modulo1.artsel = c.code;
    const db::Recordset a = article(c.code);
    if (a.eof()) {
      eanw->setFocus();
    } else {
      quanw->setText(QStringLiteral("1"));
      codcasaw->setText(QString::number(c.code));
      descrw->setText(a["desart"].toString());
      ivaw->setText(a["ivart"].toString());
      imballow->setText(a["imbart"].toString());
      costow->setText(a["cofart"].isNull() ? QString() : price(a["cofart"].toDouble()));
      Prezzow->setText(price(c.price));
    }
  } else {
    Modulo1.artsel = c.code;
    if (c.boxChanged) eanw->setText(c.box);
    Modulo1.eansel = c.ean;
    anagr();
    if (isUnloading()) return;
    if (descrw->text().startsWith(QStringLiteral("????"))) chiaro();
  }
  const QString d = descrw->text();
  if (!d.startsWith(QStringLiteral("????")) && !d.trimmed().isEmpty()) quanw->setFocus();
  else eanw->setFocus();
}

// ---- confirming a line ------------------------------------------------------------

void sco02::takeCode() {
  const QString t = eanw->text().trimmed();
  // A non-empty code shorter than 13 characters, such as "123", goes through zeroFilled; a code of
  // 13 characters or more is kept as trimmed.
  Modulo1.eansel = t.size() < 13 && !t.isEmpty() ? zeroFilled(t) : t;
}

void sco02::confirmEnter() {
  // A quantity whose integer part is above 1000 is refused before anything is looked up: 1000.5
  // passes, 1001 does not.
  if (const std::optional<double> q = num::regional(quanw->text());
      (q && std::trunc(*q) > 1000) || screens::refusedQuantity(quanw->text())) {
    refuseQuantity();
    return;
  }
  Modulo1.eansel.clear();
  takeCode();
  anagr();
  if (isUnloading()) return;
  if (quanw->text().isEmpty()) quanw->setText(QStringLiteral("0"));
  const double q = num::regional(quanw->text()).value_or(0);
  // An empty or zero quantity becomes one piece; q keeps the value read before this line.
  if (q == 0) quanw->setText(QStringLiteral("1"));
  if (q >= 999999) {
    refuseQuantity();
    return;
  }
  carica();
}

void sco02::conferma() {
  Modulo1.eansel.clear();
  if (eanw->text().trimmed().isEmpty()) {
    forms::msgBox(kNoCode, forms::vbOKOnly);
    return;
  }
  if (screens::refusedQuantity(quanw->text())) return refuseQuantity();
  takeCode();
  anagr();
  if (isUnloading()) return;
  if (num::regional(quanw->text()).value_or(0) == 0) quanw->setText(QStringLiteral("1"));
  carica();
}

void sco02::carica() {
  Modulo1.eansel = eanw->text();
  if (noCode()) {
    // Only a line entered by article code has no code.
    if (Modulo1.artsel == 0) return askMissing();
  } else {
    // The code's own article, never one a lookup left behind.
    const std::optional<qlonglong> code = codeArticle(Modulo1.eansel.str());
    // A code that resolves to nothing, or to article 0, cannot be written and brings up the
    // missing-article question.
    if (!code || *code == 0) return askMissing();
    Modulo1.artsel = qint32(*code);
  }
  const db::Recordset a = article(Modulo1.artsel);
  if (a.eof()) return askMissing();

  if (quanw->text().isEmpty()) quanw->setText(QStringLiteral("0"));
  if (Prezzow->text().isEmpty()) Prezzow->setText(QStringLiteral("0"));
  const double q = screens::enteredQuantity(quanw->text()).value_or(0);
  const double p = num::regional(Prezzow->text()).value_or(0);
  // Sent, or on its way, while this screen was open, the rows are the
  // till's; a scale line goes with its weighing or not at all. Both asked
  // inside the write, so that no sending or other line slips in between.
  const tilltransfer::LineWrite w = tilltransfer::writeLine(
      data().shared_from_this(), Modulo1.numope, Modulo1.eansel.str(), [&] {
        screens::writeWorkingRow(data(), byCode(),
                                 {db::Value(Modulo1.eansel.str()), db::Value(qlonglong(Modulo1.numope))},
                                 [&](db::Recordset& row, bool isNew) {
                                   // codcasa is set only on a new row, so a line found again by
                                   // its code keeps its article. Every other column is rewritten,
                                   // so the quantity replaces the old one rather than adding to
                                   // it.
                                   if (isNew) row.set("codcasa", db::Value(qlonglong(Modulo1.artsel)));
                                   row.set("descrizione", cut(a["desart"], 35));
                                   row.set("unitam", a["umart"]);
                                   row.set("prezzo", db::Value(p));
                                   row.set("colli", db::Value(q));
                                   row.set("quantita", db::Value(q));
                                   row.set("imballo", a["imbart"]);
                                   row.set("iva", a["ivart"]);
                                   row.set("desfor", db::Value(Modulo1.nomcli.str()));
                                   row.set("desgru", cut(a["desgru"], 20));
                                   // The day is stored in ISO form, which the pre-receipt list's
                                   // select() turns back into day/month/year with strftime.
                                   row.set("data", db::Value(QDate::currentDate().toString(Qt::ISODate)));
                                   row.set("codope", db::Value(qlonglong(tills::kLine)));
                                   row.set("trx", db::Value(QStringLiteral("P")));
                                 });
      });
  // A held pre-receipt is reported through refusedLines, which checks again and explains. The
  // boxes keep what was typed.
  if (w.held) {
    tills::refusedLines(Modulo1.numope);
    eanw->setFocus();
    return;
  }
  if (w.refused) {
    forms::msgBox(notWritten(Modulo1.numope, w.refused), forms::vbCritical);
    eanw->setFocus();
    return;
  }
  eanw->setFocus();
  // The boxes are cleared only after a successful write; the totals are then recomputed from the
  // table.
  for (auto* b : {eanw, quanw, descrw, codcasaw, imballow, Prezzow, ivaw}) b->clear();
  Modulo1.eansel.clear();
  Command5->setBackColor(kLightBlue);
  caltot();
}

bool sco02::rowsHeld() { return tilltransfer::held(data(), Modulo1.numope); }

// Tells tilltransfer which code's line went, using the code still held in eansel.
void sco02::rowRemoved() { tilltransfer::lineDeleted(data(), Modulo1.numope, Modulo1.eansel.str()); }

// Only "Elimina" asks: the line is not deleted.
void sco02::tellRowsHeld() { tills::refusedLines(Modulo1.numope, tills::LineChange::Delete); }

void sco02::caltot() {
  OperatorEntry::caltot();
  // Summed as the till screens always have, in single precision.
  float amount = 0;
  // Only rows with colli set are counted, and carica() sets colli on every line it writes. For
  // example, 2 × 1.10 plus 1 × 3.00 sums to about 5.20 in float, shown through price().
  db::Recordset rows = data().query(QStringLiteral("SELECT quantita, prezzo FROM scontrini WHERE oper = ? AND colli "
                                                   "IS NOT NULL ORDER BY rowid"),
                                    {db::Value(qlonglong(Modulo1.numope))});
  for (; !rows.eof(); rows.moveNext()) amount += float(rows["quantita"].toDouble() * rows["prezzo"].toDouble());
  qinvw->setText(price(amount));
}

void sco02::chiaro() {
  for (auto* b : {quanw, eanw, codcasaw}) b->setBackColor(screens::kWindow);
}

// ---- the missing-article question ----------------------------------------------------

void sco02::articleMissing() { askMissing(); }

void sco02::askMissing() {
  // Everything a retry needs is saved before unload(), since the answer callbacks run after this
  // form has been unloaded.
  held = {eanw->text(), quanw->text(), Prezzow->text(), Modulo1.artsel};
  Modulo1.eansel.clear();
  unload();
  velto05er::askFor([] { if (sco02* s = forms::show<sco02>()) s->retry(); },
                    [] {
                      // On the other answer, the saved entry is dropped and the reopened screen
                      // waits for a new code.
                      held = {};
                      if (sco02* s = forms::show<sco02>()) s->eanw->setFocus();
                    });
}

void sco02::retry() {
  // std::exchange empties held as it reads it, so a second retry finds nothing to redo.
  const Held h = std::exchange(held, {});
  eanw->setText(h.code);
  quanw->setText(h.quantity);
  Prezzow->setText(h.price);
  Modulo1.artsel = h.article;
  carica();
}

void sco02::showList() { forms::show<sco04>(); }
