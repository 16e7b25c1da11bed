/*
 * Lays out the operator-keyed entry screen and runs the steps its subclasses share. The
 * constructor builds the boxes and binds keys and buttons to the step methods. Load binds the
 * operator's rows, shows the total and looks up any handed code, and anagr fills the panel from
 * the current code or article code. State passes through Modulo1: eansel is the current code,
 * artsel the current article (0 for none), numope the operator, dbdati the database. Every query
 * on the working list adds its conditions through operatorRows or ownRows, so on a shared list
 * only the owner's rows are read or summed.
 */
#include "screens/operatorentry.h"

#include <QDate>

#include <cmath>
#include <limits>

#include "base/numfmt.h"
#include "data/article.h"
#include "data/ean.h"
#include "data/rowowner.h"
#include "platform/msgbox.h"
#include "screens/look.h"
#include "screens/quantity.h"
#include "screens/workingrow.h"

namespace {

using screens::kMissing;

const QString kDeleteQuestion = QStringLiteral("Attenzione  !!  Sei sicuro di voler Eliminare questo articolo ?");
const QString kDeleteTitle = QStringLiteral("Elimina articolo");

// A price of the panel; an empty field shows nothing.
QString amount(const db::Value& v, const char* pattern) {
  // A null field gives an empty string, so a missing price shows nothing rather than a zero.
  return v.isNull() ? QString() : num::format(v.toDouble(), QString::fromLatin1(pattern));
}

// True for empty or all-blank text; Enter on such a code box starts no scan.
bool blanks(const QString& s) { return s.trimmed().isEmpty(); }

}  // namespace

// byArticle_ finds a row by codcasa and oper, byCode_ by eanrig and oper, both on the setup's
// table.
OperatorEntry::OperatorEntry(const OperatorSetup& setup)
    : forms::Form(setup.name, setup.caption, 9000, 11490),
      setup_(setup),
      byArticle_{setup.table, {QStringLiteral("codcasa"), QStringLiteral("oper")}},
      byCode_{setup.table, {QStringLiteral("eanrig"), QStringLiteral("oper")}} {
  const screens::Controls make(this);
  const auto big = screens::bigBold;

  // Code, article code and operator.
  Label1 = make.label("Label1", QStringLiteral("Codice Ean"), 120, 120, 4200);
  Label2 = make.label("Label2", QStringLiteral("Cod.Art."), 4440, 120, 2400);
  // The three boxes built with false (code, article code, quantity) are the ones the operator
  // types in and the tab chain runs through.
  eanw = make.box("eanw", 120, 420, 4200, 735, false);
  codcasaw = make.box("codcasaw", 4440, 420, 2400, 735, false);
  operw = make.box("operw", 6960, 420, 1920, 735, true);
  big(eanw, 18);
  big(codcasaw, 16);
  big(operw, 16);
  operw->setAlignment(Qt::AlignCenter);

  descrw = make.box("descrw", 120, 1260, 8760, 735, true);
  big(descrw, 13);

  Label3 = make.label("Label3", QStringLiteral("Imb."), 120, 2100, 2000);
  imballow = make.box("imballow", 120, 2400, 2000, 600, true);

  const int cols[] = {120, 3060, 6000};
  Label4 = make.label("Label4", QStringLiteral("Costo no Iva"), cols[0], 3120, 2800);
  Label5 = make.label("Label5", QStringLiteral("Prezzo Vendita"), cols[1], 3120, 2800);
  Label6 = make.label("Label6", QStringLiteral("Marg."), cols[2], 3120, 2880);
  costow = make.box("costow", cols[0], 3420, 2800, 600, true);
  Prezzow = make.box("Prezzow", cols[1], 3420, 2800, 600, true);
  Text1 = make.box("Text1", cols[2], 3420, 2880, 600, true);

  Label7 = make.label("Label7", setup.totalCaption, cols[0], 4140, 2800);
  Label8 = make.label("Label8", setup.countedCaption, cols[1], 4140, 2800);
  Label9 = make.label("Label9", QStringLiteral("Quantità"), cols[2], 4140, 2880);
  totqw = make.box("totqw", cols[0], 4440, 2800, 735, true);
  qinvw = make.box("qinvw", cols[1], 4440, 2800, 735, true);
  quanw = make.box("quanw", cols[2], 4440, 2880, 735, false);
  big(totqw, 14);
  big(qinvw, 14);
  big(quanw, 18);
  for (auto* b : {totqw, qinvw, quanw, costow, Prezzow, Text1, imballow}) b->setAlignment(Qt::AlignRight);

  Command5 = new forms::CommandButton(this, "Command5", QStringLiteral("Conferma"), 6240, 5400, 2640, 4500);
  Command5->setToolTipText(QStringLiteral("Conferma"));
  Command12 = new forms::CommandButton(this, "Command12", QStringLiteral("Elimina"), cols[0], 10080, 2800, 1200);
  Command13 = new forms::CommandButton(this, "Command13", QStringLiteral("Annulla"), cols[1], 10080, 2800, 1200);
  Command1 = new forms::CommandButton(this, "Command1", QStringLiteral("Uscita"), cols[2], 10080, 2880, 1200);
  for (auto* c : {Command5, Command12, Command13, Command1}) c->setFontSize(14, true);
  Command1->setToolTipText(QStringLiteral("Uscita programma"));

  inventario = new forms::DataControl(this, "inventario");

  // Tab runs code, article code, quantity, Conferma; the display boxes are outside this chain.
  setTabOrder(eanw, codcasaw);
  setTabOrder(codcasaw, quanw);
  setTabOrder(quanw, Command5);

  // ---- handlers ----
  for (auto* b : {eanw, codcasaw, quanw}) screens::paintOnFocus(b, [this] { chiaro(); });
  screens::paintOnFocus(Command5, [this] { chiaro(); });

  // Every key in the code box drops the current code and article first, so the panel never shows
  // an article for a half-typed code. Enter (13) is swallowed by setting k to 0 and starts scan
  // only when the box holds non-blank text.
  eanw->onKeyPress = [this](int& k) {
    Modulo1.eansel.clear();
    forgetArticle();
    if (k != 13) return;
    k = 0;
    if (!blanks(eanw->text())) scan();
  };
  eanw->onKeyDown = [this](int keyCode) {
    if (keyCode == 40) browse();
  };
  screens::takesCodeOnClick(eanw);
  screens::onEnter(codcasaw, [this] { codeLookup(); });
  screens::onEnter(quanw, [this] { confirmEnter(); });
  // Clicking empties the quantity box, so what is typed next replaces the old quantity.
  quanw->onClick = [this] { quanw->clear(); };
  Command5->onClick = [this] { conferma(); };
  Command12->onClick = [this] { elimina(); };
  Command13->onClick = [this] { annulla(); };
  Command1->onClick = [this] { uscita(); };

  eanw->setFocus();
}

// ---- shared pieces ----------------------------------------------------------

db::Database& OperatorEntry::data() { return connections_(Modulo1.dbdati); }

// An unknown article code yields an EOF recordset, which anagr hands to articleMissing.
db::Recordset OperatorEntry::article(qlonglong code) {
  return data().query(QStringLiteral("SELECT * FROM listi01 WHERE codart = ?"), {db::Value(code)});
}

void OperatorEntry::fill(const db::Recordset& a) {
  descrw->setText(a["desart"].toString());
  // The article code comes from artsel, not from the row, so artsel must be set before fill is
  // called.
  codcasaw->setText(QString::number(Modulo1.artsel));
  imballow->setText(a["imbart"].toString());
  costow->setText(amount(a["cofart"], "###,##0.00"));
  Prezzow->setText(amount(a["przpub"], "###,##0.00"));
  Text1->setText(amount(a["marg"], "#,##0.00"));
}

void OperatorEntry::showCode(const QString& code) {
  QString c = code;
  while (c.endsWith(' ')) c.chop(1);
  eanw->setText(c);
}

void OperatorEntry::clearPanel() {
  // Leaves the code, article code, quantity and total boxes alone.
  for (auto* b : {descrw, imballow, costow, Prezzow, Text1, qinvw}) b->clear();
}

void OperatorEntry::clearEntry() {
  // Unlike clearPanel, this leaves costow, Prezzow and Text1 as they were.
  for (auto* b : {eanw, quanw, descrw, codcasaw, imballow, qinvw}) b->clear();
}

void OperatorEntry::refuseQuantity() { screens::refuseQuantity(quanw); }

void OperatorEntry::forgetArticle(bool keepArticleCode) {
  if (!keepArticleCode) codcasaw->clear();
  clearPanel();
  // With artsel 0, anagr shows no article unless a code or article code sets one again.
  Modulo1.artsel = 0;
}

// Unreadable text, values below 1 and values beyond the qint32 range all give 0, which callers
// take as no article code; "0" and "-5" both give 0.
qint32 OperatorEntry::articleCodeOf(const QString& text) {
  const std::optional<double> v = num::regional(text);
  if (!v || *v < 1 || *v > std::numeric_limits<qint32>::max()) return 0;
  return num::toLong(*v);
}

QString OperatorEntry::zeroFilled(const QString& trimmed) {
  // An exponent form stays as typed, as letters do: no digits nobody typed.
  return num::isNumeric(trimmed) && !screens::exponentForm(trimmed) ? ean::zeroFill(trimmed) : trimmed;
}

bool OperatorEntry::noCode(int firstChars) {
  // NUL characters count as blanks; with firstChars 5, a code whose first five characters are
  // blank counts as no code whatever follows.
  return Modulo1.eansel.str().left(firstChars).replace(QChar(0), QChar(' ')).trimmed().isEmpty();
}

// By default the code is sought whenever its first 13 characters are not all blank.
bool OperatorEntry::seeksCode() const { return !noCode(); }

// The owner's value is appended after whatever the caller already pushed, so the placeholders keep
// their order in the SQL.
QString OperatorEntry::ownRows(std::vector<db::Value>& params) const {
  const std::optional<db::Value> mine = rowOwner();
  if (!mine) return QString();
  params.push_back(*mine);
  return " AND " + rowowner::kMine;
}

QString OperatorEntry::operatorRows(std::vector<db::Value>& params) const {
  // The operator's value is pushed before ownRows runs, matching the first placeholder of the
  // WHERE.
  params.push_back(db::Value(qlonglong(Modulo1.numope)));
  return " WHERE oper = ?" + ownRows(params);
}

bool OperatorEntry::own(const db::Recordset& row) const {
  const std::optional<db::Value> mine = rowOwner();
  // Without an owner every row counts as the screen's own.
  return !mine || rowowner::same(row[rowowner::kField], *mine);
}

// ---- load -------------------------------------------------------------------

void OperatorEntry::load() {
  // If the data database does not open, the rows, the total and the handed-code lookup are all
  // skipped.
  screens::resetOnOpening();
  eanw->clear();
  operw->setText(QString::number(Modulo1.numope));
  if (!screens::openOn(Modulo1.dbdati)) return;
  // Subclasses may replace both bindRows and lookUpHandedCode; caltot runs between them.
  bindRows();
  caltot();
  lookUpHandedCode();
}

void OperatorEntry::bindRows() {
  std::vector<db::Value> params;
  const QString rows = operatorRows(params);
  inventario->set(Modulo1.dbdati, "SELECT * FROM " + table() + rows, params);
}

void OperatorEntry::lookUpHandedCode() { anagr(); }

// ---- the recurring procedures ------------------------------------------------

void OperatorEntry::anagr() {
  // The code is shown as it stands first; the article-code branch below may replace it with the
  // code its row was counted under.
  showCode(Modulo1.eansel.str());
  db::Database& d = data();
  const db::Value oper(qlonglong(Modulo1.numope));

  // An article code standing in its box comes first: the code box switches to
  // the code the article was first counted under.
  if (const qint32 code = articleCodeOf(codcasaw->text())) {
    Modulo1.artsel = code;
    const db::Recordset row = articleLine(code);
    if (!row.eof() && own(row)) {
      showCounted(row["quantita"]);
      if (const db::Value e = row["eanrig"]; !e.isNull()) {
        Modulo1.eansel = e.toString();
        showCode(Modulo1.eansel.str());
      }
    }
  }
  {
    // The row of the current code for the operator, when found and owned, overwrites the counted
    // quantity taken above.
    const db::Recordset row = screens::findWorkingRow(d, byCode_, {db::Value(Modulo1.eansel.str()), oper});
    if (!row.eof() && own(row)) showCounted(row["quantita"]);
  }
  if (seeksCode()) {
    const std::optional<qlonglong> code = codeArticle(Modulo1.eansel.str());
    // A code not in the EAN table puts kMissing in the description and ends the lookup.
    if (!code) {
      descrw->setText(kMissing);
      return;
    }
    // The code's article replaces any article code read from the box.
    Modulo1.artsel = qint32(*code);
  }
  // Neither a code nor an article code: nothing more to show.
  if (Modulo1.artsel == 0) return;
  const db::Recordset a = article(Modulo1.artsel);
  if (a.eof()) {
    articleMissing();
    return;
  }
  beforeFill();
  fill(a);
  // Reached by its article code alone: the code box shows the article's EAN.
  if (noCode(5))
    if (const std::optional<QString> e = article::firstEan(d, Modulo1.artsel)) showCode(*e);
  afterFill(a);
}

std::optional<qlonglong> OperatorEntry::codeArticle(const QString& code) {
  return article::codeOfEan(data(), code);
}

db::Recordset OperatorEntry::articleLine(qint32 code) {
  // Keyed by article and operator, so each operator has at most one row per article to find.
  return screens::findWorkingRow(data(), byArticle_, {db::Value(qlonglong(code)), db::Value(qlonglong(Modulo1.numope))});
}

void OperatorEntry::showCounted(const db::Value& quantity) {
  // A null quantity leaves whatever qinvw already shows.
  if (!quantity.isNull()) qinvw->setText(quantity.toString());
}

void OperatorEntry::caltot() {
  // Zeroed before the query so the box is reset even before the sum is shown.
  totqw->setText(QStringLiteral("0"));
  std::vector<db::Value> params;
  const QString rows = operatorRows(params);
  // Sums colli over the operator's rows, restricted to the owner's rows on a shared list.
  const db::Value total = data().scalar("SELECT total(colli) FROM " + table() + rows, params);
  totqw->setText(num::plain(total.toDouble()));
  totqw->update();
}

void OperatorEntry::chiaro() {
  for (auto* b : {quanw, eanw, codcasaw}) b->setBackColor(screens::kWindow);
  Command5->setBackColor(screens::kButtonFace);
}

// ---- the other boxes and buttons --------------------------------------------------

void OperatorEntry::codeLookup() {
  // The current code is dropped first, so anagr starts from the article code alone unless that
  // article's row gives back a code.
  Modulo1.eansel.clear();
  const qint32 code = articleCodeOf(codcasaw->text());
  // For "abc" or "0" the box is emptied and nothing else changes.
  if (code == 0) {
    // Not an article code: nothing to look up.
    codcasaw->clear();
    return;
  }
  // Keeps the article-code box text, which anagr reads next.
  forgetArticle(true);
  Modulo1.artsel = code;
  anagr();
  // Focus moves to the quantity only if the lookup did not start closing the screen.
  if (!isUnloading()) quanw->setFocus();
}

void OperatorEntry::browse() {
  // The typed code becomes the browse's starting point.
  Modulo1.eansel = eanw->text();
  forgetArticle();
  // Every operator's rows (the owner's only, on a shared list), in the order
  // the database keeps them; the browse passes over the first greater code
  // and takes the second.
  std::vector<db::Value> params{db::Value(Modulo1.eansel.str())};
  const QString mine = ownRows(params);
  // This rebinds inventario from the operator's rows to the browse query. With rows B and C stored
  // after code A, C becomes current; with fewer than two rows, the typed code stays.
  inventario->set(Modulo1.dbdati, "SELECT * FROM " + table() + " where eanrig > ?" + mine + " LIMIT 2", params);
  inventario->refresh();
  const auto& rows = inventario->recordset().rows();
  const int ean = inventario->recordset().fieldIndex(QStringLiteral("eanrig"));
  if (rows.size() >= 2) Modulo1.eansel = rows[1][size_t(ean)].toString();
  // anagr must find the article from the code, not from a previous article.
  Modulo1.artsel = 0;
  // With the first five characters blank, nothing is looked up.
  if (noCode(5)) return;
  anagr();
  if (!isUnloading()) quanw->setFocus();
}

void OperatorEntry::elimina() {
  // The code to delete is read from the box, not from a previous eansel.
  Modulo1.eansel = eanw->text();
  if (forms::msgBox(kDeleteQuestion, forms::vbYesNo | forms::vbCritical | forms::vbDefaultButton2, kDeleteTitle) ==
      forms::vbYes) {
    const std::vector<db::Value> key{db::Value(Modulo1.eansel.str()), db::Value(qlonglong(Modulo1.numope))};
    bool held = false;
    // With an owner, removeOwnedRow finds and deletes the row itself; rowsHeld and rowRemoved are
    // not called.
    if (const std::optional<db::Value> mine = rowOwner()) {
      // Another supplier's row under the same operator is asked about first.
      screens::removeOwnedRow(data(), byCode_, key, *mine);
    } else {
      // Without an owner, the rowsHeld check, the deletion and rowRemoved all run inside one
      // transaction.
      db::Transaction tx(data().shared_from_this());
      held = rowsHeld();
      if (!held) {
        db::Recordset row = screens::findWorkingRow(data(), byCode_, key);
        if (!row.eof()) {
          row.remove();
          rowRemoved();
        }
      }
      tx.commit();
    }
    // Told only after the transaction is committed.
    if (held) tellRowsHeld();
  }
  // Whatever the answer, the boxes are emptied, the screen unloads and showList opens the list.
  for (auto* b : {eanw, quanw, descrw, codcasaw, imballow}) b->clear();
  eanw->setFocus();
  unload();
  showList();
}

void OperatorEntry::annulla() {
  // Empties the shared code and the entry boxes, but leaves artsel as it was.
  Modulo1.eansel.clear();
  clearEntry();
  eanw->setFocus();
}

void OperatorEntry::uscita() {
  Modulo1.eansel.clear();
  unload();
}
