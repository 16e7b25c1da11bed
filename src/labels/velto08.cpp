#include "labels/velto08.h"

#include <QDate>

#include <optional>

#include "base/numfmt.h"
#include "data/article.h"
#include "data/modulo1.h"
#include "labels/marks.h"
#include "labels/velto08b.h"
#include "platform/msgbox.h"
#include "screens/look.h"
#include "screens/quantity.h"

namespace {

using forms::msgBox;

const QString kAlreadyMarked = QStringLiteral("ATTENZIONE !!!! Prodotto gia caricato ...");
const QString kNoArticle = QStringLiteral("ATTENZIONE !!!! Articolo inesistente ...");
const QString kSequenceFull = QStringLiteral(
    "ATTENZIONE !!!! Numerazione dei frontalini arrivata a 32767: frontalino non segnato. "
    "Far azzerare la numerazione in sede.");

// Labels of one row are fewer than this, by Enter or by "Conferma".
constexpr double kCountLimit = 999999;

// A count of labels as it is stored: a whole number from 1 up; none for
// anything else. It must read alike as typed and by its leading number,
// which no fraction does ("2,5" is 2 by its leading number) and no number
// with a thousands point ("1.000" is 1).
std::optional<double> labelCount(const QString& text) {
  const std::optional<double> typed = screens::typedQuantity(text);
  if (!typed || *typed < 1 || *typed >= kCountLimit) return std::nullopt;
  if (num::val(text) != *typed) return std::nullopt;
  return typed;
}

// A cost as the panel shows it; none when the article has none.
QString costText(const db::Value& cost, const db::Value& ivart) {
  return cost.isNull() ? QString() : screens::costText(cost.toDouble(), ivart);
}


}  // namespace

velto08::velto08() : forms::Form(QStringLiteral("velto08"), QStringLiteral("Stampa Frontalini"), 9000, 11490) {
  const screens::Controls make(this);
  auto label = [&make](const char* name, const char* caption, int left, int top, int width) {
    return make.label(name, caption, left, top, width);
  };
  auto box = [&make](const char* name, int left, int top, int width, int height, bool readOnly, int points) {
    return make.box(name, left, top, width, height, readOnly, points);
  };

  Label1 = label("Label1", "Codice Ean/Articolo", 120, 240, 5000);
  Label2 = label("Label2", "Cod.Articolo", 5280, 240, 3600);
  eanw = box("eanw", 120, 600, 5000, 900, false, 18);
  codcasaw = box("codcasaw", 5280, 600, 3600, 900, false, 16);
  Label3 = label("Label3", "Descrizione", 120, 1680, 8760);
  descrw = box("descrw", 120, 1980, 8760, 855, true, 13);
  descrw->setToolTip(QStringLiteral("Clicca qui per ricercare Articolo"));

  const int cols[] = {120, 2310, 4500, 6690};
  Label4 = label("Label4", "Costo + Iva", cols[0], 3120, 2070);
  Label5 = label("Label5", "Prezzo Vendita", cols[1], 3120, 2070);
  Label6 = label("Label6", "Prezzo Promo", cols[2], 3120, 2070);
  Label7 = label("Label7", "% Margine", cols[3], 3120, 2070);
  costow = box("costow", cols[0], 3420, 2070, 600, true, 0);
  Prezzow = box("Prezzow", cols[1], 3420, 2070, 600, true, 0);
  offew = box("offew", cols[2], 3420, 2070, 600, true, 0);
  margw = box("margw", cols[3], 3420, 2070, 600, true, 0);

  Label8 = label("Label8", "Nr.Frontalini", 120, 4320, 4320);
  Label9 = label("Label9", "Totale", 4560, 4320, 4320);
  quanw = box("quanw", 120, 4620, 4320, 900, false, 16);
  totqw = box("totqw", 4560, 4620, 4320, 900, true, 16);
  totqw->setAlignment(Qt::AlignRight);

  Command5 = new forms::CommandButton(this, "Command5", "Conferma", 120, 5880, 4320, 1200);
  Command13 = new forms::CommandButton(this, "Command13", "Annulla", 4560, 5880, 4320, 1200);
  Command12 = new forms::CommandButton(this, "Command12", "Elimina", 120, 7200, 4320, 1200);
  Command1 = new forms::CommandButton(this, "Command1", "USCITA", 4560, 7200, 4320, 1200);
  for (auto* c : {Command5, Command13, Command12, Command1}) {
    c->setFontSize(14, true);
    c->setToolTipText(QStringLiteral("Uscita programma"));
  }

  for (auto* b : {eanw, codcasaw, quanw}) screens::paintOnFocus(b, [this] { chiaro(); });
  screens::paintOnFocus(Command5, [this] { chiaro(); });

  screens::scansOnEnter(eanw, [this] { scan(); });
  screens::takesCodeOnClick(eanw);
  screens::onEnter(codcasaw, [this] { codeLookup(); });
  screens::onEnter(quanw, [this] { conferma(); });
  quanw->onClick = [this] { quanw->clear(); };
  Command5->onClick = [this] { conferma(); };
  Command13->onClick = [this] { clearPanel(); };
  Command12->onClick = [this] { clearPanel(); };
  screens::exitsWithoutCode(Command1, this);
  Prezzow->onDblClick = [] { forms::show<velto08b>(); };

  eanw->setFocus();
}

db::Database& velto08::data() { return connections_(Modulo1.dbdati); }

// ---- opening ------------------------------------------------------------------

void velto08::load() {
  screens::resetOnOpening();
  eanw->clear();
  if (!screens::openOn(Modulo1.dbord)) return;
  // The numbers go on from the highest one stored, by whatever terminal.
  Modulo1.numtaglia = labels::storedSequence(data(), Modulo1.numtaglia);
  caltot();
  anagr();
}

// ---- the article panel ----------------------------------------------------------

void velto08::anagr() {
  eanw->setText(Modulo1.eansel.str());
  if (!Modulo1.eansel.trimmed().isEmpty()) {
    const std::optional<article::EanRow> row = article::eanRow(data(), Modulo1.eansel.str());
    if (!row) {
      descrw->setText(screens::kMissing);
      return;
    }
    Modulo1.artsel = qint32(row->code);
    if (row->marked) msgBox(kAlreadyMarked, forms::vbInformation);
  }
  if (Modulo1.artsel == 0) return;
  const db::Recordset a = article::articleRow(data(), QStringLiteral("listi01"), Modulo1.artsel);
  if (a.eof()) {
    msgBox(kNoArticle, forms::vbCritical);
    eanw->setFocus();
    return;
  }
  if (num::val(quanw->text()) == 0) quanw->setText(QStringLiteral("1"));
  descrw->setText(a["desart"].toString());
  codcasaw->setText(QString::number(Modulo1.artsel));
  costow->setText(costText(a["cofart"], a["ivart"]));
  l_prezzo();
  quanw->setFocus();
}

void velto08::l_prezzo() {
  Modulo1.eansel = eanw->text();
  // No EAN, as after a lookup by the article's code: the prices stay.
  if (Modulo1.eansel.str().left(5).trimmed().isEmpty()) return;
  const std::optional<article::EanRow> row = article::eanRow(data(), Modulo1.eansel.str());
  if (!row || row->code == 0) return;
  const db::Recordset a = article::articleRow(data(), QStringLiteral("listi01"), row->code);
  if (a.eof()) return;

  const db::Value przpub = a["przpub"], przsal = a["przsal"], ivart = a["ivart"];
  Prezzow->setText(przpub.isNull() ? QString() : screens::amount(przpub.toDouble()));
  const bool withVat = article::costWithVat(0, ivart).has_value();
  if (withVat) costow->setText(costText(a["cofart"], ivart));
  // The promotion price whatever its days.
  if (!przsal.isNull()) offew->setText(screens::amount(przsal.toDouble()));
  if (!przsal.isNull() && przsal.toDouble() != 0 && withVat) costow->setText(costText(a["cosoff"], ivart));

  if (offew->text().isEmpty()) offew->setText(QStringLiteral("0"));
  const double offer = screens::boxNumber(offew);
  const double base = offer != 0 ? offer : przpub.toDouble();
  if (base != 0) margw->setText(num::format((screens::boxNumber(Prezzow) - screens::boxNumber(costow)) / base * 100, "##0.00"));
}

// ---- lookups --------------------------------------------------------------------

void velto08::scan() {
  const article::LabelCode code = article::labelCode(data(), eanw->text());
  if (code.boxChanged) eanw->setText(code.box);
  Modulo1.eansel = code.ean;
  Modulo1.artsel = code.code;
  anagr();
  if (descrw->text().startsWith(QStringLiteral("????"))) chiaro();
  // A known article has "1" in the count box by now: one label at once.
  if (num::val(quanw->text()) != 0 && !Modulo1.eansel.trimmed().isEmpty()) {
    quanw->setText(QStringLiteral("1"));
    carica(1);
  }
  eanw->setFocus();
  eanw->clear();
}

void velto08::codeLookup() {
  // Shows the article; without an EAN in the box there is nothing to mark.
  Modulo1.eansel.clear();
  Modulo1.artsel = article::typedCode(codcasaw->text());
  anagr();
  quanw->setFocus();
}

// ---- marking --------------------------------------------------------------------

void velto08::conferma() {
  // What is checked is what is stored.
  if (const std::optional<double> count = labelCount(quanw->text())) carica(*count);
  else refuseCount();
}

void velto08::refuseCount() {
  screens::refuseQuantity(quanw);
}

void velto08::carica(double count) {
  // Blanks around the code don't count: the box holds 13 of them after a
  // lookup without an EAN, and what is typed after them is the EAN.
  Modulo1.eansel = eanw->text().trimmed();
  if (!Modulo1.eansel.trimmed().isEmpty()) {
    // The article is the one of the EAN in the box, never one looked up
    // before; its first EAN row goes with it only after a lookup.
    qlonglong code = 0;
    const std::vector<qlonglong> rows = labels::rowsToMark(data(), Modulo1.eansel.str(), Modulo1.artsel, code);
    if (!rows.empty()) {
      // A marking without a lookup counts as none for the next one.
      if (Modulo1.artsel != 0) Modulo1.artsel = qint32(code);
      if (!labels::mark(data(), rows, count, Modulo1.numtaglia))
        msgBox(kSequenceFull, forms::vbCritical);
    }
  }
  caltot();
  clearPanel();
}

void velto08::caltot() { totqw->setText(QString::number(labels::markedCount(data()))); }

void velto08::clearPanel() {
  Modulo1.eansel.clear();
  for (auto* b : {eanw, quanw, descrw, codcasaw, Prezzow, costow, margw, offew}) b->clear();
  eanw->setFocus();
}

void velto08::chiaro() {
  for (auto* b : {quanw, eanw, codcasaw}) b->setBackColor(screens::kWindow);
  Command5->setBackColor(screens::kButtonFace);
}
