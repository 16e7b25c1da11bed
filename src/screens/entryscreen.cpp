/*
 * The order entry screen: a scanned or typed code fills an article panel from the entry database
 * and the back office's data database, staff set quantity and unit, and Enter or Conferma writes
 * the row to the order list. Lookups run inside a Lookup guard, so put and blank stage box texts
 * and the panel changes once, when the outermost lookup ends. The shared Modulo1 fields eansel and
 * artsel carry the current EAN and article code from step to step. Rows are keyed by EAN and, on a
 * shared list, also by the owner rowOwner gives.
 */
#include "screens/entryscreen.h"

#include <QDate>

#include "data/article.h"
#include "data/ean.h"
#include "data/modulo1.h"
#include "data/rowowner.h"
#include "screens/look.h"
#include "platform/msgbox.h"
#include "base/numfmt.h"
#include "platform/pictures.h"
#include "screens/quantity.h"

namespace {

using forms::msgBox;
using screens::kBadEntry;
using screens::kBadQuantity;
using screens::kExcessive;
using screens::kMissing;
using article::articleRow;
using article::typedCode;

// A number read from a box, 0 when the box holds none.
double regionalOr0(const QString& s) { return num::regional(s).value_or(0); }

// The article grid's order, whatever fills it: descriptions as staff read them.
const QString kByDescription = QStringLiteral(" ORDER BY [desart] COLLATE FOLD");

}  // namespace

EntryScreen::EntryScreen(const EntrySetup& setup)
    : forms::Form(setup.name, QStringLiteral("Immissione Ordine"), 9000, 11490), setup_(setup) {
  const bool compact = setup.compact;
  const screens::Controls make(this);
  const auto big = screens::bigBold;

  // Code row and description.
  Label1 = make.label("Label1", "Codice Ean/Articolo", 120, 240, 5000);
  Label6 = make.label("Label6", "Codice Vorpinesco", 5280, 240, 3600);
  eanw = make.box("eanw", 120, 600, 5000, 900, false);
  codcasaw = make.box("codcasaw", 5280, 600, 3600, 900, false);
  descrw = make.box("descrw", 120, 1680, 8760, 855, false);
  descrw->setToolTip("Clicca qui per ricercare Articolo");
  big(eanw, 18);
  big(codcasaw, 16);
  big(descrw, 13);

  // Pack and last order.
  const int cols4[] = {120, 2310, 4500, 6690};
  Label3 = make.label("Label3", "Imb.", cols4[0], 2700, 2100);
  Label4 = make.label("Label4", "Colli Ult.Ord.", cols4[1], 2700, 2100);
  Label5 = make.label("Label5", "Data ult.ordine", cols4[2], 2700, 2100);
  Label7 = make.label("Label7", "Ora Trasmissione", cols4[3], 2700, 2100);
  imballow = make.box("imballow", cols4[0], 3000, 2070, 600, true);
  cimpw = make.box("cimpw", cols4[1], 3000, 2070, 600, true);
  dtorprw = make.box("dtorprw", cols4[2], 3000, 2070, 600, true);
  oraw = make.box("oraw", cols4[3], 3000, 2070, 600, true);

  // Prices, with plus one at the right.
  const int cols5[] = {120, 1980, 3840, 5700};
  Label8 = make.label("Label8", "Costo + Iva", cols5[0], 3720, 1800);
  Label9 = make.label("Label9", "Prezzo Ven.", cols5[1], 3720, 1800);
  Label10 = make.label("Label10", "Margine", cols5[2], 3720, 1800);
  Label11 = make.label("Label11", "Offerta", cols5[3], 3720, 1800);
  costow = make.box("costow", cols5[0], 4020, 1770, 600, true);
  Prezzow = make.box("Prezzow", cols5[1], 4020, 1770, 600, true);
  margw = make.box("margw", cols5[2], 4020, 1770, 600, true);
  offew = make.box("offew", cols5[3], 4020, 1770, 600, true);
  Command2 = new forms::CommandButton(this, "Command2", QString(), 7680, 3720, 1200, 900);
  Command2->setPicture(pictures::doubleUp());

  // Total, stock, unit and quantity, with minus one at the right.
  rowTotalTop_ = compact ? 4740 : 5460;
  const int t = rowTotalTop_;
  Label2 = make.label("Label2", "Tot. Q.qtà", cols5[0], t, 1800);
  Label12 = make.label("Label12", "Giacenza", cols5[1], t, 1800);
  Label13 = make.label("Label13", "UM", cols5[2], t, 1800);
  Label14 = make.label("Label14", "Quantità", cols5[3], t, 1800);
  totqw = make.box("totqw", cols5[0], t + 300, 1770, 600, true);
  giacew = make.box("giacew", cols5[1], t + 300, 1770, 600, true);
  umw = make.box("umw", cols5[2], t + 300, 1770, 600, true);
  quanw = make.box("quanw", cols5[3], t + 300, 1770, 600, false);
  big(quanw, 16);
  Command3 = new forms::CommandButton(this, "Command3", QString(), 7680, t, 1200, 900);
  Command3->setPicture(pictures::doubleDown());

  // The four buttons, in two rows.
  buttonsTop_ = compact ? t + 1080 : t + 1680;
  const int b = buttonsTop_;
  Command5 = new forms::CommandButton(this, "Command5", "Conferma", 120, b, 4320, 1200);
  Command5->setToolTipText("Conferma");
  Command13 = new forms::CommandButton(this, "Command13", "Annulla", 4560, b, 4320, 1200);
  Command13->setToolTipText("Uscita programma");
  Command12 = new forms::CommandButton(this, "Command12", "Elimina", 120, b + 1320, 4320, 1200);
  Command12->setToolTipText("Uscita programma");
  Command1 = new forms::CommandButton(this, "Command1", "Uscita", 4560, b + 1320, 4320, 1200);
  Command1->setToolTipText("Uscita programma");
  for (auto* c : {Command5, Command13, Command12, Command1}) c->setFontSize(14, true);

  // The result grid lies under the description box and covers the rest when shown.
  Frame2 = new forms::Frame(this, "Frame2", QString(), 120, 2640, 8760, 8295);
  flex1 = new forms::Grid(Frame2, "flex1", 60, 120, 8535, 8055);
  Frame2->hide();

  ordine = new forms::DataControl(this, "ordine");
  Data2 = new forms::DataControl(this, "Data2");
  Data3 = new forms::DataControl(this, "Data3");
  articolo = new forms::DataControl(this, "articolo");
  codean = new forms::DataControl(this, "codean");
  Data1 = new forms::DataControl(this, "Data1");
  // The grid shows what Data2 holds, so a search only sets Data2's query and refreshes it.
  flex1->bind(Data2);

  // ---- handlers ----
  eanw->onGotFocus = [this] {
    // The whole code is selected so the next scan replaces it; the other boxes are reset before
    // this one turns yellow.
    eanw->setSelStart(0);
    eanw->setSelLength(int(eanw->text().size()));
    chiaro();
    eanw->setBackColor(screens::kYellow);
  };
  for (auto* b : {codcasaw, descrw, quanw, umw}) screens::paintOnFocus(b, [this] { chiaro(); });
  screens::paintOnFocus(Command5, [this] { chiaro(); });

  eanw->onKeyPress = [this](int& k) {
    // Enter (13) is swallowed and runs a scan only when the box holds text; every key press clears
    // the selected EAN.
    if (k == 13) {
      k = 0;
      if (!eanw->text().isEmpty()) scan();
    }
    Modulo1.eansel.clear();
  };
  screens::onEnter(codcasaw, [this] { codeLookup(); });
  descrw->onKeyPress = [this](int& k) {
    if (k == 13) {
      k = 0;
      searchOnEnter();
      return;
    }
    // At most 35 typed characters; the program itself may show longer texts.
    if (k >= 32 && descrw->text().size() - descrw->selectedText().size() >= 35) k = 0;
  };
  screens::onEnter(quanw, [this] { confirmQuantity(); });
  quanw->onClick = [this] { quanw->clear(); };
  umw->onDblClick = [this] { cycleUnit(); };
  // Plus and minus step the leading number of the quantity by one.
  Command2->onClick = [this] { screens::stepQuantity(quanw, +1, screens::Reading::LeadingNumber); };
  Command3->onClick = [this] { screens::stepQuantity(quanw, -1, screens::Reading::LeadingNumber); };
  flex1->onClick = [this] { gridPick(); };
  Command5->onClick = [this] { conferma(); };
  Command13->onClick = [this] { annulla(); };
  Command12->onClick = [this] { elimina(); };
  screens::exitsWithoutCode(Command1, this);
}

// ---- the panel's boxes ----------------------------------------------------------

class EntryScreen::Lookup {
 public:
  // Counts nested lookups; when the outermost ends, even by an exception, the staged texts are
  // shown, so anagr's fill and l_prezzo reach the screen together.
  explicit Lookup(EntryScreen* s) : s_(s) { ++s_->lookups_; }
  ~Lookup() {
    if (--s_->lookups_ == 0) s_->showStaged();
  }
  Lookup(const Lookup&) = delete;
  Lookup& operator=(const Lookup&) = delete;

 private:
  EntryScreen* s_;
};

void EntryScreen::showBox(const Staged& s) {
  // A read-only box is set only when its text differs; an editable box is cleared for a blank only
  // when not already empty, and otherwise always set.
  if (s.box->isReadOnly()) {
    if (s.box->text() != s.text) s.box->setText(s.text);
  } else if (s.blank) {
    if (!s.box->text().isEmpty()) s.box->clear();
  } else {
    s.box->setText(s.text);
  }
}

void EntryScreen::stage(forms::TextBox* box, const QString& text, bool blank) {
  // Outside a lookup the box changes at once. Inside one, a later stage for the same box
  // overwrites the earlier, so each box shows only its last text, in the order boxes were first
  // staged.
  if (lookups_ == 0) {
    showBox({box, text, blank});
    return;
  }
  for (Staged& s : staged_)
    if (s.box == box) {
      s.text = text;
      s.blank = blank;
      return;
    }
  staged_.push_back({box, text, blank});
}

void EntryScreen::put(forms::TextBox* box, const QString& text) { stage(box, text, false); }
void EntryScreen::blank(forms::TextBox* box) { stage(box, QString(), true); }

// Reads a box as it will look once the staged texts are shown, so l_prezzo's margin sees prices
// put earlier in the same lookup.
QString EntryScreen::shown(forms::TextBox* box) const {
  for (const Staged& s : staged_)
    if (s.box == box) return s.text;
  return box->text();
}

void EntryScreen::showStaged() {
  std::vector<Staged> staged;
  // staged_ is emptied before the boxes change, so shown reads the boxes themselves from then on.
  staged.swap(staged_);
  for (const Staged& s : staged) showBox(s);
}

db::Database& EntryScreen::database(const QString& path) { return connections_(path); }

void EntryScreen::searchArticles(const QString& select, const QString& text) {
  const article::DescriptionSearch search = article::descriptionContains(text);
  // The condition is kept in Modulo1.sqlcond as well as used for Data2's query.
  Modulo1.sqlcond = search.condition;
  Data2->set(entryPath(), select + Modulo1.sqlcond + kByDescription, search.params);
}

// ---- load -------------------------------------------------------------------

void EntryScreen::load() {
  // Defaults are a quantity of 1 in CT; when openOn fails the screen keeps them and no data
  // control gets a query.
  screens::resetOnOpening();
  eanw->clear();
  quanw->setText("1");
  umw->setText("CT");
  const QString path = entryPath();
  if (!screens::openOn(path)) return;
  ordine->set(path, "SELECT * FROM " + setup_.list.table);
  ordine->refresh();
  // The grid's query runs when a search refills it and the grid is shown.
  Data2->set(path, "SELECT * FROM " + setup_.articleTable + kByDescription);
  vedo();
  showTotal();
  // An EAN selected before the screen opened is looked up at once.
  if (!Modulo1.eansel.trimmed().isEmpty()) anagr();
}

// ---- recurring procedures ---------------------------------------------------

void EntryScreen::chiaro() {
  for (auto* b : {quanw, eanw, umw, codcasaw}) b->setBackColor(screens::kWindow);
}

void EntryScreen::vedo() {
  // Columns 0 and 1 are hidden but still hold data: gridPick reads the article code from column 1.
  flex1->setColWidth(0, 0);
  flex1->setColWidth(1, 0);
  flex1->setColWidth(2, 8500);
}

void EntryScreen::normalizza_ean() {
  // An exponent form is no number a scanner sends: read as text, it is no code.
  if (screens::exponentForm(eanw->text())) {
    Modulo1.eansel = ean::zeroFill(QString());
    return;
  }
  const ean::Normalised n = ean::normalizza_ean(eanw->text(), database(entryPath()));
  // The box is rewritten only when normalising changed it.
  if (n.boxChanged) eanw->setText(n.box);
  Modulo1.eansel = n.ean;
}

void EntryScreen::scan() {
  // The order matters: the selection is cleared, normalised from the box, looked up by anagrOK,
  // then afterScan runs.
  Modulo1.eansel.clear();
  Modulo1.artsel = 0;
  normalizza_ean();
  anagrOK();
  afterScan();
  if (descrw->text().startsWith("????")) chiaro();
  else if (!descrw->text().trimmed().isEmpty()) quanw->setFocus();
  // No EAN stays selected once the scan is done.
  Modulo1.eansel.clear();
}

void EntryScreen::clearArticlePanel(bool withCode) {
  // withCode false keeps codcasaw, so a lookup by article code doesn't blank the code just typed.
  if (withCode) blank(codcasaw);
  for (auto* b : {imballow, cimpw, dtorprw, oraw, costow, Prezzow, margw, offew, giacew}) blank(b);
  // The unit a row gets when its article names none.
  put(umw, "CT");
  clearExtra();
}

void EntryScreen::fill(const db::Recordset& a, bool fromScan) {
  // A zero quantity becomes 1 before the panel fills.
  if (num::val(quanw->text()) == 0) quanw->setText("1");
  put(descrw, a["desart"].toString());
  put(codcasaw, QString::number(a["codart"].toLongLong()));
  put(imballow, a["imbart"].toString());
  // The cost field's name comes from the setup; a null cost leaves the box empty, and a przart
  // that costWithVat can turn into a cost with VAT replaces it.
  const db::Value cost = a[setup_.costField];
  put(costow, cost.isNull() ? QString() : screens::amount(cost.toDouble()));
  if (const db::Value um = a["umart"]; !um.isNull()) put(umw, um.toString());
  if (const db::Value przart = a["przart"]; !przart.isNull())
    if (const std::optional<double> c = article::costWithVat(przart.toDouble(), a["ivart"]))
      put(costow, screens::amount(*c));
  fillExtra(a, fromScan);
}

void EntryScreen::anagrOK() {
  // The box shows the normalised EAN; an empty one ends before anything is cleared or staged.
  eanw->setText(Modulo1.eansel.str());
  if (Modulo1.eansel.trimmed().isEmpty()) return;
  Lookup lookup(this);
  clearArticlePanel(true);
  db::Database& entry = database(entryPath());
  // An EAN the entry database doesn't know gives article code 0.
  Modulo1.artsel = qint32(article::codeOfEan(entry, Modulo1.eansel.str()).value_or(0));
  const db::Recordset a = articleRow(entry, setup_.articleTable, Modulo1.artsel);
  if (a.eof()) {
    put(descrw, kMissing);
    return;
  }
  fill(a, true);
  l_prezzo();
}

// Looks up the current EAN, or Modulo1.artsel alone when no EAN is set: takes the quantity already
// ordered, falls back through the back office's article and supplier codes, then fills the panel
// and the prices.
void EntryScreen::anagr() {
  Lookup lookup(this);
  db::Database& entry = database(entryPath());
  eanw->setText(Modulo1.eansel.str());
  const bool byEan = !Modulo1.eansel.trimmed().isEmpty();
  // Looked up by its code alone, the box keeps the code typed.
  clearArticlePanel(byEan);

  bool missing = false;
  if (byEan) {
    // On a shared list, only the screen's own row tells what is already ordered.
    const std::optional<db::Value> mine = rowOwner();
    std::vector<db::Value> key{db::Value(Modulo1.eansel.str())};
    if (mine) key.push_back(*mine);
    // The quantity already in the list for this EAN replaces the box's, taking the lowest rowid
    // when several rows match.
    const db::Value listed =
        entry.scalar("SELECT colli FROM ordine WHERE eanrig = ?" + (mine ? " AND " + rowowner::kMine : QString()) +
                         " ORDER BY rowid LIMIT 1",
                     key);
    if (!listed.isNull()) quanw->setText(listed.toString());

    db::Database& data = database(Modulo1.dbdati);
    if (!article::codeOfEan(data, Modulo1.eansel.str())) {
      // Not an EAN of the back office: the article by the code in hand, or a
      // supplier's article code inside the EAN.
      const db::Value known = data.scalar("SELECT codart FROM listi01 WHERE codart = ?",
                                          {db::Value(qlonglong(Modulo1.artsel))});
      if (known.isNull()) {
        const db::Value bySupplier =
            data.scalar("SELECT codart FROM listi01 WHERE trim(codafo) = ? ORDER BY rowid LIMIT 1",
                        {db::Value(Modulo1.eansel.str().mid(3, 9))});
        if (!bySupplier.isNull()) {
          Modulo1.artsel = qint32(bySupplier.toLongLong());
          // That article's first EAN becomes the selection, so the later lookups and the stored
          // row use it.
          if (const std::optional<QString> itsEan = article::firstEan(data, Modulo1.artsel))
            Modulo1.eansel = *itsEan;
        } else {
          put(descrw, kMissing);
          missing = true;
        }
      }
    }
  }

  if (!missing) {
    // The entry database's article for the EAN takes the place of artsel when there is one.
    if (const std::optional<qlonglong> code = article::codeOfEan(entry, Modulo1.eansel.str()))
      Modulo1.artsel = qint32(*code);
    if (Modulo1.artsel == 0) {
      // No article to show: say so rather than leave the box as it was.
      put(descrw, kMissing);
    } else {
      const db::Recordset a = articleRow(entry, setup_.articleTable, Modulo1.artsel);
      if (a.eof()) put(descrw, kMissing);
      else fill(a, false);
    }
  }

  // A missing description, as staged, gets one more try by the entry database's code for the EAN.
  if (shown(descrw).startsWith("????")) {
    if (const std::optional<qlonglong> code = article::codeOfEan(entry, Modulo1.eansel.str())) {
      if (num::val(quanw->text()) == 0) quanw->setText("1");
      Modulo1.artsel = qint32(*code);
      const db::Recordset a = articleRow(entry, setup_.articleTable, Modulo1.artsel);
      if (!a.eof()) fill(a, false);
    }
  }
  l_prezzo();
}

// Fills public price, stock and offer from the back office's price list, then the margin: with an
// offer, (price − cost) / offer × 100; without one, (price − cost) / przpub × 100, only when all
// three are non-zero. Price 2.50, cost 2.00, przpub 2.50 gives 20.00.
void EntryScreen::l_prezzo() {
  // Prices follow the code shown in the box, zero-filled into eansel.
  Modulo1.eansel = ean::zeroFill(eanw->text());
  db::Database& data = database(Modulo1.dbdati);

  const qlonglong a = article::codeOfEan(data, Modulo1.eansel.str()).value_or(0);
  const db::Recordset list =
      a == 0 ? db::Recordset()
             : data.query("SELECT przpub, qgia, przsal, data1, data2 FROM listi01 WHERE codart = ?", {db::Value(a)});
  if (a != 0 && !list.eof()) {
    const db::Value przpub = list["przpub"];
    const db::Value qgia = list["qgia"];
    put(Prezzow, przpub.isNull() ? QString() : screens::amount(przpub.toDouble()));
    put(giacew, qgia.isNull() ? QString() : screens::amount(qgia.toDouble()));
    if (article::offerRuns(list["data1"], list["data2"], list["przsal"], QDate::currentDate()))
      put(offew, screens::amount(list["przsal"].toDouble()));
    // An offer that doesn't run shows 0, which the margin then reads as no offer.
    if (shown(offew).isEmpty()) put(offew, "0");
    const double offer = regionalOr0(shown(offew));
    if (offer == 0) {
      if (!przpub.isNull()) {
        if (shown(Prezzow).trimmed().isEmpty()) put(Prezzow, "0");
        if (shown(costow).trimmed().isEmpty()) put(costow, "0");
        const double price = regionalOr0(shown(Prezzow)), cost = regionalOr0(shown(costow));
        if (price != 0 && cost != 0 && przpub.toDouble() != 0)
          put(margw, num::format((price - cost) / przpub.toDouble() * 100, "##0.00"));
      }
    } else {
      const double price = regionalOr0(shown(Prezzow)), cost = regionalOr0(shown(costow));
      put(margw, num::format((price - cost) / offer * 100, "##0.00"));
    }
  }
  // priceExtra runs whether or not the price list had a row.
  priceExtra();
}

// ---- lookups from the other boxes -------------------------------------------

void EntryScreen::codeLookup() {
  Modulo1.eansel.clear();
  Modulo1.artsel = typedCode(codcasaw->text());
  // The row is keyed by the article's EAN, as a grid pick finds it.
  if (Modulo1.artsel != 0) {
    Data3->set(entryPath(), "SELECT * FROM  codean WHERE codare = ?", {db::Value(qlonglong(Modulo1.artsel))});
    Data3->refresh();
    if (!Data3->recordset().eof()) {
      eanw->setText(Data3->recordset()["eanare"].toString());
      Modulo1.eansel = eanw->text();
    }
  }
  anagr();
  quanw->setFocus();
}

void EntryScreen::gridPick() {
  const int r = flex1->row();
  Modulo1.eansel.clear();
  // Row 0 is skipped, so a click there only hides the grid.
  if (r > 0) {
    Modulo1.artsel = typedCode(flex1->textMatrix(r, 1));
    Data3->set(entryPath(), "SELECT * FROM  codean WHERE codare = ?", {db::Value(qlonglong(Modulo1.artsel))});
    Data3->refresh();
    if (!Data3->recordset().eof()) {
      eanw->setText(Data3->recordset()["eanare"].toString());
      Modulo1.eansel = eanw->text();
      anagr();
    } else {
      // An article without an EAN can't be ordered: nothing of another stays.
      eanw->clear();
      clearArticlePanel(true);
      hideNotice();
    }
  }
  Frame2->hide();
}

void EntryScreen::searchOnEnter() {
  const QString text = descrw->text();
  // Every row is read anyway: in table order and then sorted is the faster way.
  const QString select = "SELECT * FROM  " + setup_.articleTable + " NOT INDEXED ";
  if (!text.trimmed().isEmpty()) {
    searchArticles(select, text);
  } else {
    // An empty text clears the kept condition and lists every article.
    Modulo1.sqlcond.clear();
    Data2->set(entryPath(), select + kByDescription);
  }
  Data2->refresh();
  vedo();
}

// ---- quantity ---------------------------------------------------------------

void EntryScreen::cycleUnit() {
  // A double click steps CT, BS, PZ, PD and back to CT; a unit outside the cycle stays as it is.
  static const QStringList cycle = {"CT", "BS", "PZ", "PD"};
  const qsizetype i = cycle.indexOf(umw->text());
  if (i >= 0) umw->setText(cycle[(i + 1) % cycle.size()]);
}

// ---- writing the row --------------------------------------------------------

void EntryScreen::confirmQuantity() {
  // An empty box counts as 0 and so gets the bad quantity message; any non-zero value below 999999
  // passes this check.
  if (quanw->text().isEmpty()) quanw->setText("0");
  const std::optional<double> q = screens::enteredQuantity(quanw->text());
  if (q && *q != 0 && *q < 999999) {
    // A row is keyed by its EAN: without one it would take another's place.
    if (ean::voidCode(eanw->text())) msgBox(kBadEntry, forms::vbOKOnly);
    else carica();
  } else {
    msgBox(kBadQuantity, forms::vbOKOnly);
  }
  // Focus returns to the code box whichever message was shown.
  eanw->setFocus();
}

void EntryScreen::conferma() {
  // confirmedQuantity decides with whether the code is void; the notice is hidden either way.
  if (screens::confirmedQuantity(quanw, ean::voidCode(eanw->text()))) {
    carica();
    eanw->setFocus();
  }
  hideNotice();
}

void EntryScreen::carica() {
  Modulo1.eansel = eanw->text();
  // What is checked is what is stored: both readings within the limit.
  if (screens::beyondLimit(quanw->text(), 9999)) {
    msgBox(kExcessive, forms::vbCritical);
  } else {
    db::Database& data = database(Modulo1.dbdati);
    db::Database& entry = database(entryPath());
    // An EAN starting with five spaces keeps the current article code instead of the back
    // office's.
    if (Modulo1.eansel.str().left(5) != QStringLiteral("     "))
      if (const std::optional<qlonglong> code = article::codeOfEan(data, Modulo1.eansel.str()))
        Modulo1.artsel = qint32(*code);
    // Empty cost, unit and description get 0, CT and "." so the row has values; the boxes show
    // them until they are cleared below.
    if (costow->text().isEmpty()) costow->setText("0");
    if (umw->text().isEmpty()) umw->setText("CT");
    if (descrw->text().isEmpty()) descrw->setText(".");
    // The article code is set only on a new row, so an update keeps its codcasa; the description
    // is cut to 35 characters. Quantity is packs times pack size: 3 packs of 12 store 36.
    const auto fields = [&](db::Recordset& row, bool added) {
      if (added) row.set("codcasa", db::Value(qlonglong(Modulo1.artsel)));
      const double packs = screens::enteredQuantity(quanw->text()).value_or(0);
      const double pack = num::val(imballow->text());
      row.set("descrizione", db::Value(descrw->text().left(35)));
      row.set("unitam", db::Value(umw->text()));
      row.set("prezzo", db::Value(regionalOr0(costow->text())));
      row.set("colli", db::Value(packs));
      row.set("imballo", db::Value(pack));
      row.set("quantita", db::Value(packs * pack));
      writeRowFields(row, data);
    };
    const std::vector<db::Value> key{db::Value(Modulo1.eansel.str())};
    // On a shared list the row is found by EAN and owner, otherwise by EAN alone.
    if (const std::optional<db::Value> mine = rowOwner())
      screens::writeOwnedRow(entry, setup_.list, key, *mine, fields);
    else
      screens::writeWorkingRow(entry, setup_.list, key, fields);
    // The code box is cleared only after a write; the quantity returns to 1 and the panel is
    // cleared either way, and the total is shown again.
    eanw->clear();
  }
  quanw->setText("1");
  for (auto* b : {descrw, codcasaw, imballow, cimpw, costow, dtorprw, Prezzow, margw, offew, umw, oraw})
    b->clear();
  clearExtra();
  showTotal();
}

void EntryScreen::elimina() {
  // Deletes the list row for the EAN in the box, by owner on a shared list; when none is found
  // nothing is removed. caltot then recomputes the total.
  Modulo1.eansel = eanw->text();
  const std::vector<db::Value> key{db::Value(Modulo1.eansel.str())};
  if (const std::optional<db::Value> mine = rowOwner()) {
    screens::removeOwnedRow(database(entryPath()), setup_.list, key, *mine);
  } else {
    db::Recordset row = screens::findWorkingRow(database(entryPath()), setup_.list, key);
    if (!row.eof()) row.remove();
  }
  caltot();
  for (auto* b : {eanw, quanw, descrw, codcasaw, imballow, cimpw}) b->clear();
  hideNotice();
  eanw->setFocus();
}

void EntryScreen::annulla() {
  // Clears the panel and selection without touching the list; unlike carica, the quantity is left
  // empty rather than 1.
  Modulo1.eansel.clear();
  for (auto* b : {eanw, quanw, descrw, codcasaw, imballow, cimpw, costow, dtorprw, Prezzow, margw, offew,
                  umw, oraw})
    b->clear();
  clearExtra();
  eanw->setFocus();
  hideNotice();
}
