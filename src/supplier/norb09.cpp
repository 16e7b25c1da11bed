#include "supplier/norb09.h"

#include "base/numfmt.h"
#include "data/article.h"
#include "data/modulo1.h"
#include "platform/msgbox.h"
#include "platform/pictures.h"
#include "screens/look.h"
#include "supplier/openorders.h"
#include "supplier/supplierorders.h"

namespace {

using screens::kBadQuantity;

const QString kExclude = QStringLiteral("ATTENZIONE !!! Sei sicuro di voler eliminare questo prodotto ...");
const QString kLineGone = QStringLiteral("ATTENZIONE !!!. Riga non presente nell'ordine");
constexpr uint32_t kReadOnly = 0xE0E0E0;  // light grey
constexpr uint32_t kBlue = 0xFF0000;

// A typed quantity as it is read: its first 15 characters, a point taken
// for the decimal comma.
std::optional<double> delivered(const QString& text) {
  QString t = text.left(15);
  t.replace('.', ',');
  return num::regional(t);
}

}  // namespace

norb09::norb09() : forms::Form(QStringLiteral("norb09"), QString(), 9000, 8700) {
  screens::Controls c(this);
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

  screens::paintOnFocus(collicw, [this] { chiaro(); });
  screens::paintOnFocus(quanciw, [this] { chiaro(); });
  screens::paintOnFocus(Command5, [this] { chiaro(); });
  screens::onEnter(collicw, [this] {
    quanciw->setText(num::plain(screens::boxNumber(collicw) * screens::boxNumber(imbw)));
    quanciw->setFocus();
  });
  for (forms::TextBox* box : {quanw, quanciw})
    screens::onEnter(box, [this] {
      if (deliveredAccepted(999999)) carica();
    });
  Command5->onClick = [this] {
    if (deliveredAccepted(99999)) carica();
  };
  Command2->onClick = [this] { escludi(); };
  Command1->onClick = [this] { unload(); };
  screens::tabOrder({eanw, lottofw, collicw, quanciw, Command5});
}

void norb09::load() {
  // The year is the order's, as the order detail keeps it.
  collicw->setFocus();
  if (!screens::archiveSelected(Modulo1.dbord)) return;
  Modulo1.sqlsel = QStringLiteral("SELECT * FROM ordini ");
  Modulo1.sqlord.clear();
  Modulo1.sqlcond = QStringLiteral(" WHERE bnumer = ? and  bannoc = ? and bns = ?");
  Data1->set(Modulo1.dbord, Modulo1.sqlsel + Modulo1.sqlcond + Modulo1.sqlord,
             {Modulo1.numdoc, Modulo1.annodoc, Modulo1.numrig});
  Data1->refresh();
  db::Recordset& line = Data1->recordset();
  if (line.eof()) return;
  quanw->setText(line["quantita"].toString());
  colliw->setText(line["colli"].toString());
  descrw->setText(line["descrizione"].toString());
  lottofw->setText(line["lotto"].toString());
  codicew->setText(line["articoli"].toString());
  Modulo1.artsel = article::typedCode(codicew->text());
  db::Database& d = *db::Database::open(Modulo1.dbord);
  db::Recordset art = article::articleRow(d, QStringLiteral("listi01"), Modulo1.artsel);
  if (!art.eof()) giacew->setText(art["qgia"].toString());
  imbw->setText(line["imballo"].toString());
  if (!line["eanrig"].isNull()) eanw->setText(line["eanrig"].toString());
}

void norb09::chiaro() {
  quanciw->setBackColor(screens::kWindow);
  collicw->setBackColor(screens::kWindow);
  Command5->setBackColor(screens::kButtonFace);
}

bool norb09::deliveredAccepted(double limit) {
  auto refuse = [](forms::TextBox* box) {
    forms::msgBox(kBadQuantity, forms::vbOKOnly);
    box->setText(QString());
    box->setFocus();
    return false;
  };
  if (!collicw->text().trimmed().isEmpty()) {
    const std::optional<double> packs = delivered(collicw->text());
    if (!packs || *packs < 0) return refuse(collicw);
  }
  // An empty box stores the ordered quantity, which the posting already took.
  if (!quanciw->text().trimmed().isEmpty()) {
    const std::optional<double> units = delivered(quanciw->text());
    if (!units || *units < 0 || *units >= limit) return refuse(quanciw);
  }
  return true;
}

void norb09::carica() {
  if (Modulo1.dbord.trimmed().isEmpty()) return;
  Modulo1.eansel = supplierorders::withoutScannerPrefix(eanw->text());
  // Untouched boxes: delivered as ordered.
  if (collicw->text().isEmpty()) collicw->setText(colliw->text());
  if (quanciw->text().isEmpty()) quanciw->setText(quanw->text());
  supplierorders::Delivery delivery;
  delivery.collic = delivered(collicw->text()).value_or(0);
  delivery.quanci = delivered(quanciw->text()).value_or(0);
  delivery.lotto = lottofw->text();
  delivery.eanrig = Modulo1.eansel.str();
  const bool written =
      supplierorders::confirmLine(*db::Database::open(Modulo1.dbord), {Modulo1.numdoc, Modulo1.annodoc},
                                  Modulo1.numrig, delivery);
  if (!written) forms::msgBox(kLineGone, forms::vbInformation);
  Modulo1.eansel.clear();
  Modulo1.artsel = 0;
  backToOrder();
}

void norb09::escludi() {
  if (forms::msgBox(kExclude, forms::vbYesNo) != forms::vbYes) return;
  if (Modulo1.dbord.trimmed().isEmpty()) return;
  if (!supplierorders::excludeLine(*db::Database::open(Modulo1.dbord), {Modulo1.numdoc, Modulo1.annodoc},
                                   Modulo1.numrig))
    forms::msgBox(kLineGone, forms::vbInformation);
  backToOrder();
}

void norb09::backToOrder() {
  unload();
  if (norb10* order = forms::loaded<norb10>()) order->unload();
  forms::show<norb10>();
}
