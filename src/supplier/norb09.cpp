/*
 * Shows one supplier-order line for the receiving check and writes what was delivered. load reads
 * the line chosen by Modulo1.numdoc, annodoc and numrig, together with the article's stock. The
 * grey boxes show what was ordered; the editable boxes take the delivered packs, units, lot and
 * EAN. Confirming (Enter on the units box, or the tick button with a lower limit) passes through
 * delivery, which checks the boxes, and then through changeOrder and supplierorders::confirmLine.
 * Excluding passes through excludeLine in the same way. leave reads the outcome and decides
 * whether the screen closes, and backToOrder reopens the order detail so that it lists its lines
 * again.
 */
#include "supplier/norb09.h"

#include "base/numfmt.h"
#include "data/article.h"
#include "data/modulo1.h"
#include "platform/msgbox.h"
#include "platform/pictures.h"
#include "screens/look.h"
#include "screens/quantity.h"
#include "supplier/openorders.h"
#include "supplier/supplierorders.h"

namespace {

using screens::kBadQuantity;
using supplierorders::Outcome;

const QString kExclude = QStringLiteral("ATTENZIONE !!! Sei sicuro di voler eliminare questo prodotto ...");
const QString kLineGone = QStringLiteral("ATTENZIONE !!!. Riga non presente nell'ordine");
const QString kBadEan = QStringLiteral(
    "ATTENZIONE !!!. Codice EAN non valido: servono 8, 12 o 13 cifre con la cifra di controllo giusta, "
    "o il prefisso del lettore e 13 cifre");
const QString kNotConfirmed = QStringLiteral("La riga non è stata confermata");
const QString kNotExcluded = QStringLiteral("La riga non è stata esclusa");
const QString kCodeOfAnother = QString::fromUtf8(
    "ATTENZIONE !!!. Il codice %1 è già dell'articolo %2: la riga è stata confermata, ma il codice non è stato "
    "aggiunto ai codici di questo articolo");
constexpr uint32_t kReadOnly = 0xE0E0E0;  // light grey
constexpr uint32_t kBlue = 0xFF0000;
// The confirm button takes a smaller quantity than Enter does.
constexpr double kButtonLimit = 99999;

// A delivered count as it is stored: the whole text, a point taken for the
// decimal comma; none when it is no plain number, negative or not below `limit`.
std::optional<double> count(const QString& text, double limit) {
  // The whole text is passed on with its points turned into commas, so "2.5" is read the same as
  // "2,5".
  QString t = text;
  t.replace('.', ',');
  const std::optional<double> q = screens::typedQuantity(t);
  // Zero is accepted. A negative count gives none, and so does a count equal to the limit: 99999
  // typed before the tick button is refused by kButtonLimit.
  if (!q || *q < 0 || *q >= limit) return std::nullopt;
  return q;
}

}  // namespace

norb09::norb09() : forms::Form(QStringLiteral("norb09"), QString(), 9000, 8700) {
  screens::Controls c(this);
  // Display-only boxes are grey and skipped by focus, so typing can reach only eanw, lottofw,
  // collicw and quanciw.
  auto shown = [&c](const QString& name, int left, int top, int width) {
    forms::TextBox* b = c.box(name, left, top, width, 495, true, 12);
    b->setBackColor(kReadOnly);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
  };
  descrw = shown("descrw", 120, 120, 8760);
  descrw->setForeColor(kBlue);
  descrw->setToolTip(QStringLiteral("Clicca qui per ricercare Articolo"));
  Label1 = c.label("Label1", QStringLiteral("Codice Articolo"), 120, 780, 4200);
  codicew = shown("codicew", 120, 1080, 4200);
  Label2 = c.label("Label2", QStringLiteral("Giacenza"), 4680, 780, 4200);
  giacew = shown("giacew", 4680, 1080, 4200);
  Label3 = c.label("Label3", QStringLiteral("Codice Ean"), 120, 1740, 8760);
  eanw = c.box("eanw", 120, 2040, 8760, 615, false, 14);
  Label4 = c.label("Label4", QStringLiteral("Lotto fornitore"), 120, 2820, 4200);
  lottofw = c.box("lottofw", 120, 3120, 4200, 615, false, 14);
  lottofw->setMaxLength(15);
  Label5 = c.label("Label5", QStringLiteral("Imballo"), 4680, 2820, 4200);
  imbw = shown("imbw", 4680, 3180, 4200);
  Label6 = c.label("Label6", QStringLiteral("Colli"), 2520, 3900, 3000);
  Label7 = c.label("Label7", QStringLiteral("Quantità"), 5760, 3900, 3000);
  Label8 = c.label("Label8", QStringLiteral("Ordinate"), 120, 4320, 2280);
  colliw = shown("colliw", 2520, 4260, 3000);
  quanw = shown("quanw", 5760, 4260, 3120);
  Label9 = c.label("Label9", QStringLiteral("Consegnate"), 120, 5040, 2280);
  collicw = c.box("collicw", 2520, 4920, 3000, 735, false, 16);
  quanciw = c.box("quanciw", 5760, 4920, 3120, 735, false, 16);
  for (forms::Label* l : {Label8, Label9}) screens::bigBold(l, 12);
  auto button = [this](const QString& name, const QPixmap& picture, int left) {
    return screens::pictureButton(this, name, picture, QStringLiteral("Uscita programma"), left, 6240, 2760, 1935);
  };
  Command1 = button("Command1", pictures::exitDoor(72), 120);
  Command2 = button("Command2", pictures::wasteBin(72), 3120);
  Command5 = button("Command5", pictures::tick(72), 6120);
  Data1 = new forms::DataControl(this, "Data1");

  // When any of the three input controls gets focus, chiaro puts the colors back to normal.
  screens::paintOnFocus(collicw, [this] { chiaro(); });
  screens::paintOnFocus(quanciw, [this] { chiaro(); });
  screens::paintOnFocus(Command5, [this] { chiaro(); });
  // Enter on the packs box fills the units as packs times the pack size in imbw: 3 packs of 12
  // give 36. An empty packs box counts as 0 packs, so the units become 0.
  screens::onEnter(collicw, [this] {
    std::optional<double> packs = 0.0;
    if (!collicw->text().trimmed().isEmpty() && !(packs = count(collicw->text(), supplierorders::kDeliveredLimit)))
      return refuse(collicw, kBadQuantity);
    quanciw->setText(num::plain(*packs * screens::boxNumber(imbw)));
    quanciw->setFocus();
  });
  // Enter confirms with kDeliveredLimit, a different bound from the 99999 that the tick button
  // uses.
  for (forms::TextBox* box : {quanw, quanciw}) screens::onEnter(box, [this] { carica(); });
  Command5->onClick = [this] { conferma(kButtonLimit); };
  Command2->onClick = [this] { escludi(); };
  Command1->onClick = [this] { unload(); };
  screens::tabOrder({eanw, lottofw, collicw, quanciw, Command5});
}

void norb09::load() {
  // The year is the order's, as the order detail keeps it.
  collicw->setFocus();
  // This is cleared before the archive check, so an EAN kept from a line opened earlier cannot be
  // handed to goodsEan.
  lineEan_.clear();
  if (!screens::archiveSelected(Modulo1.dbord)) return;
  Modulo1.sqlsel = QStringLiteral("SELECT * FROM ordini ");
  Modulo1.sqlord.clear();
  Modulo1.sqlcond = QStringLiteral(" WHERE bnumer = ? and  bannoc = ? and bns = ?");
  // The line is chosen by order number, year and line number, all three bound as values.
  Data1->set(Modulo1.dbord, Modulo1.sqlsel + Modulo1.sqlcond + Modulo1.sqlord,
             {Modulo1.numdoc, Modulo1.annodoc, Modulo1.numrig});
  Data1->refresh();
  db::Recordset& line = Data1->recordset();
  // When no line is found, the article, the stock and lineEan_ are not read.
  if (line.eof()) return;
  quanw->setText(line["quantita"].toString());
  colliw->setText(line["colli"].toString());
  descrw->setText(line["descrizione"].toString());
  lottofw->setText(line["lotto"].toString());
  codicew->setText(line["articoli"].toString());
  // artsel comes from the line's article code. The stock is taken from that article's row in
  // listi01, and giacew is left untouched when there is no such row.
  Modulo1.artsel = article::typedCode(codicew->text());
  db::Database& d = *db::Database::open(Modulo1.dbord);
  db::Recordset art = article::articleRow(d, QStringLiteral("listi01"), Modulo1.artsel);
  if (!art.eof()) giacew->setText(art["qgia"].toString());
  imbw->setText(line["imballo"].toString());
  // A null eanrig leaves eanw as it was. lineEan_ then keeps whatever eanw shows at opening, and
  // goodsEan later compares the typed EAN against it.
  if (!line["eanrig"].isNull()) eanw->setText(line["eanrig"].toString());
  lineEan_ = eanw->text();
}

void norb09::chiaro() {
  quanciw->setBackColor(screens::kWindow);
  collicw->setBackColor(screens::kWindow);
  Command5->setBackColor(screens::kButtonFace);
}

void norb09::refuse(forms::TextBox* box, const QString& message) {
  forms::msgBox(message, forms::vbOKOnly);
  // What was typed stays, ready to be typed over.
  box->setFocus();
  box->selectAll();
}

std::optional<supplierorders::Delivery> norb09::delivery(double limit) {
  supplierorders::Delivery d;
  // An untouched box: delivered as ordered.
  auto read = [this, limit](forms::TextBox* box, const forms::TextBox* ordered) -> std::optional<double> {
    // An empty box takes the ordered count from its grey twin: empty packs with colliw showing 4
    // give 4.
    if (box->text().trimmed().isEmpty()) return screens::boxNumber(ordered);
    const std::optional<double> q = count(box->text(), limit);
    if (!q) refuse(box, kBadQuantity);
    return q;
  };
  // Packs are checked before units, and units before the EAN, so only the first wrong box gets a
  // message and the focus.
  const std::optional<double> packs = read(collicw, colliw);
  if (!packs) return std::nullopt;
  const std::optional<double> units = read(quanciw, quanw);
  if (!units) return std::nullopt;
  // goodsEan works out the EAN to store on the line and whether it can be registered, using the
  // EAN the line had at opening.
  const std::optional<supplierorders::GoodsEan> ean = supplierorders::goodsEan(eanw->text(), lineEan_);
  if (!ean) {
    refuse(eanw, kBadEan);
    return std::nullopt;
  }
  d.collic = *packs;
  d.quanci = *units;
  d.lotto = lottofw->text();
  d.eanrig = ean->eanrig;
  d.registrable = ean->registrable;
  return d;
}

void norb09::carica() { conferma(supplierorders::kDeliveredLimit); }

void norb09::conferma(double limit) {
  // Without an archive the button does nothing and shows no message.
  if (Modulo1.dbord.trimmed().isEmpty()) return;
  const std::optional<supplierorders::Delivery> delivered = delivery(limit);
  if (!delivered) return;
  // eansel holds the delivered EAN while the line is written. It is cleared only on the success
  // path.
  Modulo1.eansel = delivered->eanrig;
  std::optional<qlonglong> codeOf;
  // Refused, nothing was written: the screen stays as typed for another try.
  if (!leave(changeOrder(kNotConfirmed, [&] {
        const supplierorders::Confirmed c = supplierorders::confirmLine(
            *db::Database::open(Modulo1.dbord), {Modulo1.numdoc, Modulo1.annodoc}, Modulo1.numrig, *delivered);
        // The code's current owner is captured inside the write, and it is reported only after
        // leave accepts the outcome.
        codeOf = c.codeOf;
        return c.outcome;
      })))
    return;
  if (codeOf) tellCodeOfAnother(delivered->eanrig, *codeOf);
  Modulo1.eansel.clear();
  // The selection is reset before the detail screen lists its lines again.
  Modulo1.artsel = 0;
  backToOrder();
}

void norb09::tellCodeOfAnother(const QString& code, qlonglong other) {
  // The article number is shown with its trimmed description when listi01 has a row for it, in the
  // form "1234 (description)".
  QString which = QString::number(other);
  const db::Recordset a = article::articleRow(*db::Database::open(Modulo1.dbord), QStringLiteral("listi01"), other);
  if (!a.eof()) which += QStringLiteral(" (%1)").arg(a["desart"].toString().trimmed());
  forms::msgBox(kCodeOfAnother.arg(code.trimmed(), which), forms::vbInformation);
}

void norb09::escludi() {
  // The question comes before the archive check, so it is asked even when no archive is selected.
  if (forms::msgBox(kExclude, forms::vbYesNo) != forms::vbYes) return;
  if (Modulo1.dbord.trimmed().isEmpty()) return;
  if (leave(changeOrder(kNotExcluded, [] {
        return supplierorders::excludeLine(*db::Database::open(Modulo1.dbord), {Modulo1.numdoc, Modulo1.annodoc},
                                           Modulo1.numrig);
      })))
    backToOrder();
}

// None means screens::saved refused the write. OrderGone and OrderClosed have already been
// announced by changeOrder. In all three cases the screen stays open. LineGone closes the screen
// after its message, as Done does.
bool norb09::leave(const std::optional<Outcome>& done) {
  // Nothing left to check on a line gone: the order's list shows what is left.
  if (done == Outcome::LineGone) forms::msgBox(kLineGone, forms::vbInformation);
  // A code the store doesn't know yet is taken only with its check digit.
  if (done == Outcome::UnknownCode) refuse(eanw, kBadEan);
  return done == Outcome::Done || done == Outcome::LineGone;
}

void norb09::backToOrder() {
  // The detail form is unloaded if it is loaded and then shown fresh, so its load lists the lines
  // again, including this line's new state.
  unload();
  if (norb10* order = forms::loaded<norb10>()) order->unload();
  forms::show<norb10>();
}
