#include "labels/velto08b.h"

#include <QDate>

#include <cmath>
#include <utility>

#include "base/fixedtext.h"
#include "base/numfmt.h"
#include "data/article.h"
#include "data/formatter.h"
#include "data/modulo1.h"
#include "labels/pricing.h"
#include "platform/msgbox.h"
#include "screens/look.h"
#include "screens/quantity.h"

namespace {

using forms::msgBox;

const QString kNoArticle = QStringLiteral("ATTENZIONE !!!! Articolo inesistente ...");
const QString kMarginZero = QStringLiteral("ATTENZIONE ! Margine = 0 ");
const QString kMarkupZero = QStringLiteral("ATTENZIONE ! Ricarica = 0 ");
const QString kNoPrice = QStringLiteral("ATTENZIONE ! Inserire il prezzo di vendita");
const QString kBadPrice = QStringLiteral("Il prezzo al pubblico non contiene dati validi !!!");
const QString kBadMarkup = QStringLiteral("La ricarica non contiene dati validi !!!");
const QString kBadCost = QStringLiteral("Il costo base non contiene dati validi !!!");
const QString kBadMargin = QStringLiteral("Il margine non contiene dati validi !!!");
const QString kBadStock = QStringLiteral("La giacenza non contiene dati validi !!!");
const QString kNullCost = QStringLiteral("ATTENZIONE!!! Il costo finito non deve risultare nullo ...");
const QString kMarkupAbove1000 = QStringLiteral("ATTENZIONE!!! La ricarica non può essere maggiore del 1000 % ...");
const QString kMarkupIsZero = QStringLiteral("ATTENZIONE!!! La ricarica non può essere = 0 ...");
const QString kMarkupNoPrice = QStringLiteral("ATTENZIONE!!! La ricarica non dà un prezzo di vendita ...");
const QString kMarginAbove100 = QStringLiteral("ATTENZIONE!!! Il margine deve essere minore del 100 % ...");
const QString kMarginBelow = QStringLiteral("ATTENZIONE!!! Il margine deve essere maggiore del -1000 % ...");
const QString kPriceRange =
    QStringLiteral("ATTENZIONE!!! Il nuovo prezzo di vendita deve essere maggiore di 0 e minore di 100.000,00 ...");
const QString kStockRange =
    QStringLiteral("ATTENZIONE!!! La giacenza deve essere compresa fra -999.999.999 e 999.999.999 ...");
const QString kMarginNotPrice =
    QStringLiteral("ATTENZIONE!!! Il margine scritto non è quello del nuovo prezzo di vendita ...");
const QString kPriceMarkupAbove1000 =
    QStringLiteral("ATTENZIONE!!! Il nuovo prezzo di vendita dà una ricarica maggiore del 1000 % ...");
const QString kPriceMarginBelow =
    QStringLiteral("ATTENZIONE!!! Il nuovo prezzo di vendita dà un margine non maggiore del -1000 % ...");
const QString kBadExpiry = QStringLiteral("La data di scadenza non contiene dati validi !!!");
const QString kOtherArticle = QStringLiteral(
    "ATTENZIONE !!!! Il codice non è quello dell'articolo mostrato: il prezzo non è stato cambiato. "
    "Premere Invio sul codice per vedere il suo articolo.");
const QString kPriceNotChanged = QStringLiteral("Il prezzo non è stato cambiato");

// What a selling price, a margin and a stock may be.
constexpr double kPriceCeiling = 100000;
constexpr double kMarginFloor = -1000;
constexpr double kStockLimit = 1e9;

constexpr uint32_t kLightYellow = 0xC0FFFF;
constexpr uint32_t kLightGreen = 0xC0FFC0;
constexpr uint32_t kLightBlue = 0xFFC0C0;
constexpr uint32_t kPink = 0xC0C0FF;
constexpr uint32_t kLightRed = 0x8080FF;
constexpr uint32_t kLightCyan = 0xFFFFC0;
constexpr uint32_t kGrey = 0xC0C0C0;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kWhite = 0xFFFFFF;

QString percent(double v) { return num::format(v, "##0.00"); }

// Says what is wrong with a box's value and puts the focus in it.
void tell(forms::TextBox* box, const QString& message) {
  msgBox(message, forms::vbInformation);
  box->setFocus();
}

// A price as staff type it, digits alone being cents: the one reading of the
// price box, whichever key or button commits it. A number the box would not
// show back ("1e3") is none, as it is no cost or markup.
std::optional<double> readPrice(const QString& text) {
  if (!screens::typedQuantity(text)) return std::nullopt;
  return screens::typedQuantity(formatta_importo(db::Value(text), true).trimmed());
}

// A cost as the panel shows it.
QString costText(const db::Value& cost, const db::Value& ivart) { return screens::costText(cost.toDouble(), ivart); }

// The cost an article's panel ends with: with VAT where its rate adds it, and
// then the promotion's own while one runs.
QString costShown(const db::Recordset& a) {
  const bool offerCost = article::costWithVat(0, a["ivart"]) &&
                         article::offerRuns(a["data1"], a["data2"], a["przsal"], QDate::currentDate());
  return costText(a[offerCost ? "cosoff" : "cofart"], a["ivart"]);
}

}  // namespace

velto08b::velto08b()
    : forms::Form(QStringLiteral("velto08b"), QStringLiteral("Modifica Prezzo Vendta"), 9000, 11490) {
  const screens::Controls make(this);
  auto label = [&make](const char* name, const char* caption, int left, int top, int width) {
    return make.label(name, caption, left, top, width);
  };
  auto box = [&make](const char* name, int left, int top, int width, int height, bool readOnly, uint32_t back,
                     int points) {
    auto* b = make.box(name, left, top, width, height, readOnly, points);
    b->setBackColor(back);
    return b;
  };

  Label1 = label("Label1", "Codice Ean/Articolo", 120, 120, 5000);
  Label2 = label("Label2", "Cod.Articolo", 5280, 120, 3600);
  eanw = box("eanw", 120, 420, 5000, 780, false, screens::kWindow, 18);
  eanw->setMaxLength(13);
  codicedpiuw = box("codicedpiuw", 5280, 420, 3600, 780, true, kGrey, 16);
  codicedpiuw->setForeColor(kRed);
  Label3 = label("Label3", "Descrizione", 120, 1320, 8760);
  descrw = box("descrw", 120, 1620, 8760, 700, true, screens::kWindow, 13);
  descrw->setForeColor(kRed);
  descrw->setToolTip(QStringLiteral("Clicca qui per ricercare Articolo"));

  const int cols[] = {120, 2310, 4500, 6690};
  Label4 = label("Label4", "Costo + Iva", cols[0], 2460, 2070);
  Label5 = label("Label5", "Prezzo Vendita", cols[1], 2460, 2070);
  Label6 = label("Label6", "Prezzo Promo", cols[2], 2460, 2070);
  Label7 = label("Label7", "% Margine", cols[3], 2460, 2070);
  costow = box("costow", cols[0], 2760, 2070, 600, false, kLightYellow, 12);
  Prezzow = box("Prezzow", cols[1], 2760, 2070, 600, true, kLightGreen, 12);
  offew = box("offew", cols[2], 2760, 2070, 600, true, kLightBlue, 12);
  offew->setForeColor(kBlue);
  margw = box("margw", cols[3], 2760, 2070, 600, false, kPink, 12);

  Label8 = label("Label8", "% Ricarica", cols[0], 3480, 2070);
  Label9 = label("Label9", "Nuovo prezzo Vendita", cols[1], 3480, 4260);
  ricaw = box("ricaw", cols[0], 3780, 2070, 700, false, kPink, 14);
  nuovopvw = box("nuovopvw", cols[1], 3780, 4260, 700, false, screens::kWindow, 16);
  codcasaw = box("codcasaw", cols[3], 3780, 2070, 700, false, kGrey, 12);
  codcasaw->setForeColor(kRed);

  Label10 = label("Label10", "Giacenza", cols[0], 4620, 4260);
  Label11 = label("Label11", "Data Scadenza", cols[2], 4620, 4260);
  giacew = box("giacew", cols[0], 4920, 4260, 600, false, screens::kWindow, 12);
  datascaw = box("datascaw", cols[2], 4920, 4260, 600, false, screens::kWindow, 12);

  Command5 = new forms::CommandButton(this, "Command5", "Conferma", 120, 5640, 8760, 1200);
  Command5->setBackColor(kLightBlue);
  Command13[0] = new forms::CommandButton(this, "Command13(0)", "Annulla", 120, 6960, 4320, 1200);
  Command13[0]->setBackColor(kLightGreen);
  Command13[1] = new forms::CommandButton(this, "Command13(1)", "Nuovo", 120, 6960, 4320, 1200);
  Command13[1]->setBackColor(kWhite);
  Command13[1]->hide();
  Command1 = new forms::CommandButton(this, "Command1", "Uscita", 4560, 6960, 4320, 1200);
  Command1->setBackColor(kLightRed);
  for (auto* c : {Command5, Command13[0], Command13[1], Command1}) c->setFontSize(14, true);

  // The keypad lies on top of the buttons while it is shown.
  tastiera = new forms::Frame(this, "tastiera", QStringLiteral("Tastiera"), 0, 5640, 9000, 4800);
  tastiera->setAutoFillBackground(true);
  QPalette pal = tastiera->palette();
  pal.setColor(QPalette::Window, forms::vbColor(kLightCyan));
  tastiera->setPalette(pal);
  auto k = [this](const char* name, const char* caption, int row, int col) {
    auto* b = new forms::CommandButton(tastiera, name, caption, 120 + col * 2200, 300 + row * 1100, 2100, 1000);
    b->setFontSize(16, true);
    return b;
  };
  Command6 = k("Command6", "7", 0, 0);
  Command4 = k("Command4", "8", 0, 1);
  Command10 = k("Command10", "9", 0, 2);
  Command14 = k("Command14", "0", 0, 3);
  Command8 = k("Command8", "4", 1, 0);
  Command9 = k("Command9", "5", 1, 1);
  Command11 = k("Command11", "6", 1, 2);
  Command18 = k("Command18", "1", 2, 0);
  Command17 = k("Command17", "2", 2, 1);
  Command7 = k("Command7", "3", 2, 2);
  Command2 = k("Command2", ",", 2, 3);
  Command15 = k("Command15", "USCITA", 3, 0);
  Command15->setBackColor(kLightYellow);
  Command3 = k("Command3", "CANC", 3, 1);
  Command3->setBackColor(kPink);
  Command16 = k("Command16", "INVIO", 3, 2);
  Command16->setBackColor(kLightBlue);
  for (auto* b : {Command6, Command4, Command10, Command14, Command8, Command9, Command11, Command18, Command17,
                  Command7, Command2})
    b->onClick = [this, b] { key(b->text()); };
  Command3->onClick = [this] {
    if (target_[Markup]) ricaw->clear();
    if (target_[NewPrice]) nuovopvw->clear();
    if (target_[Expiry]) datascaw->clear();
  };
  Command15->onClick = [this] { tastiera->hide(); };
  Command16->onClick = [this] { commit(Path::Invio); };
  tastiera->hide();

  // Focus colours.
  for (auto* b : {eanw, codcasaw}) screens::paintOnFocus(b, [this] { chiaro(); });
  for (auto* b : {costow, nuovopvw, ricaw, margw}) {
    b->onGotFocus = [this, b] {
      b->selectAll();
      chiaro();
      b->setBackColor(screens::kYellow);
      if (b == margw) tastiera->show();
    };
  }
  screens::paintOnFocus(Command5, [this] { chiaro(); });

  screens::scansOnEnter(eanw, [this] { scan(); });
  screens::takesCodeOnClick(eanw);
  screens::onEnter(codcasaw, [this] { codeLookup(); });
  screens::onEnter(margw, [this] { priceFromMargin(); });
  screens::onEnter(nuovopvw, [this] { commit(Path::Enter); });
  nuovopvw->onClick = [this] {
    nuovopvw->clear();
    target_[NewPrice] = true, target_[Markup] = false, target_[Expiry] = false;
    showKeypad(0, 5640);
  };
  ricaw->onClick = [this] {
    ricaw->clear();
    target_[NewPrice] = false, target_[Markup] = true, target_[Expiry] = false;
    showKeypad(0, 5640);
  };
  datascaw->onClick = [this] {
    target_[NewPrice] = false, target_[Markup] = false, target_[Expiry] = true;
    showKeypad(0, 0);
  };
  for (auto* b : {costow, nuovopvw, margw, ricaw})
    b->onChange = [this, b] {
      if (!showing_) typed(b);
    };
  // Eight digits typed in a row come out as a date.
  datascaw->onChange = [this] {
    const QString t = datascaw->text();
    if (t.size() == 2 || t.size() == 5) datascaw->setText(t + "/");
  };
  Command5->onClick = [this] { commit(Path::Conferma); };
  for (auto* c : Command13) c->onClick = [this] { clearPanel(); };
  screens::exitsWithoutCode(Command1, this);

  eanw->setFocus();
}

db::Database& velto08b::data() { return connections_(Modulo1.dbdati); }

db::Database& velto08b::order() { return connections_(Modulo1.dbord); }

// ---- opening ------------------------------------------------------------------

void velto08b::load() {
  screens::resetOnOpening();
  eanw->clear();
  if (!screens::openOn(Modulo1.dbord)) return;
  caltot();
  // The EAN handed over is shown, so that what is committed is what is seen.
  if (!Modulo1.eansel.trimmed().isEmpty()) eanw->setText(Modulo1.eansel.trimmed());
  anagr();
}

// ---- lookups --------------------------------------------------------------------

void velto08b::scan() {
  const article::LabelCode code = article::priceCode(order(), data(), eanw->text());
  if (code.boxChanged) eanw->setText(code.box);
  Modulo1.eansel = code.ean;
  Modulo1.artsel = code.code;
  codicedpiuw->setText(QString::number(Modulo1.artsel));
  anagr();
  if (descrw->text().startsWith(QStringLiteral("????"))) chiaro();
  else if (!descrw->text().trimmed().isEmpty()) ricaw->setFocus();
}

void velto08b::codeLookup() {
  Modulo1.eansel.clear();
  Modulo1.artsel = article::typedCode(codcasaw->text());
  // The EAN box no longer says which article is shown.
  eanw->clear();
  anagr();
  if (shown_ != 0) ricaw->setFocus();
}

void velto08b::anagr() {
  // A lookup starts from an empty panel: nothing of the article shown before
  // is committed with the next one.
  shown_ = 0;
  looked_.reset();
  v_.markupWorked.clear();
  for (auto* b : {descrw, codcasaw, Prezzow, offew, giacew, datascaw}) b->clear();
  showCost(QString());
  showPrice(QString());
  showMargin(QString());
  if (!Modulo1.eansel.str().left(5).trimmed().isEmpty()) {
    const std::optional<article::EanRow> row = article::eanRow(data(), Modulo1.eansel.str());
    if (!row) {
      descrw->setText(screens::kMissing);
      return;
    }
    Modulo1.artsel = qint32(row->code);
  }
  if (Modulo1.artsel == 0) return;
  const db::Recordset a = article::articleRow(data(), QStringLiteral("listi01"), Modulo1.artsel);
  if (a.eof()) {
    msgBox(kNoArticle, forms::vbCritical);
    eanw->setFocus();
    return;
  }
  shown_ = Modulo1.artsel;
  descrw->setText(a["desart"].toString());
  codcasaw->setText(QString::number(shown_));
  showCost(screens::amount(a["cofart"].toDouble()));
  setMarkup(a["ricart"].isNull() ? QString() : percent(a["ricart"].toDouble()));
  giacew->setText(a["qgia"].isNull() ? QString() : percent(a["qgia"].toDouble()));
  if (!a["datasca"].isNull() && !a["datasca"].toString().isEmpty()) datascaw->setText(article::dateText(a["datasca"]));
  expiryShown_ = datascaw->text();
  if (v_.markup.isEmpty()) setMarkup(QStringLiteral("0"));
  const double cost = num::regional(v_.cost).value_or(0);
  if (num::regional(v_.markup).value_or(0) == 0 && cost != 0)
    setMarkup(percent((a["przpub"].toDouble() - cost) / cost * 100));
  if (article::costWithVat(0, a["ivart"])) showCost(costText(a["cofart"], a["ivart"]));
  l_prezzo();
  const std::optional<double> costShown = screens::typedQuantity(v_.cost.trimmed());
  if (v_.priceValue && costShown) looked_ = Looked{*v_.priceValue, *costShown, v_.markup};
}

void velto08b::l_prezzo() {
  const std::optional<double> typed = num::regional(eanw->text());
  Modulo1.eansel = typed ? num::format(*typed, "0000000000000").left(13) : QStringLiteral("0000000000000");
  // The prices are those of the article the panel shows, however it was found.
  if (shown_ == 0) return;
  const db::Recordset a = article::articleRow(data(), QStringLiteral("listi01"), shown_);
  if (a.eof()) return;

  const db::Value przpub = a["przpub"];
  Prezzow->setText(screens::amount(przpub.toDouble()));
  showPrice(screens::amount(przpub.toDouble()));
  showCost(costShown(a));
  if (article::offerRuns(a["data1"], a["data2"], a["przsal"], QDate::currentDate()))
    offew->setText(screens::amount(a["przsal"].toDouble()));
  if (offew->text().isEmpty()) offew->setText(QStringLiteral("0"));
  const double price = screens::boxNumber(Prezzow);
  auto cost = [this] { return num::regional(v_.cost).value_or(0); };
  if (screens::boxNumber(offew) != 0) {
    showMargin(percent((price - cost()) / screens::boxNumber(offew) * 100));
    return;
  }
  if (przpub.toDouble() == 0) return;
  showMargin(percent((price - cost()) / przpub.toDouble() * 100));
  setMarkup(a["ricart"].isNull() ? QString() : percent(a["ricart"].toDouble()));
  if (v_.markup.isEmpty()) setMarkup(QStringLiteral("0"));
  if (num::regional(v_.markup).value_or(0) == 0 && cost() != 0) setMarkup(percent((price - cost()) / cost() * 100));
}

// ---- the arithmetic on the boxes --------------------------------------------------

bool velto08b::rounding() {
  Modulo1.utente = 1;
  const db::Value v =
      data().scalar(QStringLiteral("SELECT arropv FROM utenti WHERE codutente = ? LIMIT 1"), {db::Value(Modulo1.utente)});
  return !v.isNull() && v.toString() == QStringLiteral("S");
}

void velto08b::calcola_daRic() {
  const bool roundFive = rounding();
  // An empty price box stays empty when the markup is refused: it proposes none.
  if (!v_.price.isEmpty() && !priceRead()) return;
  const std::optional<double> markup = num::regional(v_.markup);
  if (!markup) return tell(ricaw, kBadMarkup);
  const std::optional<double> costText = num::regional(v_.cost);
  if (!costText) return tell(costow, kBadCost);
  const double cost = num::roundEven(*costText, 4);
  if (cost == 0) msgBox(kNullCost, forms::vbInformation);
  if (!markupChecked(cost, *markup)) return;
  const double price = pricing::priceFromMarkup(cost, *markup, roundFive);
  showPrice(num::format(price, "#,###,##0.00"), Linked::From::Markup, *costText);
  if (const std::optional<double> margin = pricing::marginOn(price, cost)) showMargin(percent(*margin));
}

void velto08b::priceFromMargin() {
  if (v_.margin.isEmpty() || !v_.price.isEmpty()) return;
  if (num::val(v_.margin) == 0) return;
  const std::optional<double> margin = num::regional(v_.margin);
  if (!margin) return tell(margw, kBadMargin);
  const std::optional<double> cost = num::regional(v_.cost);
  if (!cost) return tell(costow, kBadCost);
  const std::optional<double> price = pricing::priceFromMargin(*cost, *margin);
  if (!price) return tell(margw, kMarginAbove100);
  showPrice(percent(*price), Linked::From::Margin, *cost);
  // The price comes from this margin: the two agree while the price stays.
  showMargin(percent(*margin));
  nuovopvw->setFocus();
}

velto08b::CostFor velto08b::costForPrice(double& cost) {
  QString text = v_.cost;
  // An EAN committed without its lookup: no cost on the screen is its own.
  if (shown_ == 0) {
    const qlonglong code = articleCommitted();
    if (code == 0) return CostFor::NoneShown;
    const db::Recordset a = article::articleRow(data(), QStringLiteral("listi01"), code);
    if (a.eof()) return CostFor::NoneShown;
    text = costShown(a);
  }
  const std::optional<double> c = screens::typedQuantity(text.trimmed());
  if (!c || *c < 0 || *c >= kPriceCeiling) {
    tell(costow, kBadCost);
    return CostFor::Refused;
  }
  // Worked out in single precision, as INVIO does: a cost that is 0 there gives no markup.
  if (float(*c) == 0) {
    tell(costow, kNullCost);
    return CostFor::Refused;
  }
  cost = *c;
  return CostFor::Given;
}

velto08b::Gives velto08b::gives(double price, double cost) {
  const pricing::FromPrice r = pricing::fromPrice(float(price), float(cost));
  Gives g;
  if (r.markup) g.markup = fromPriceText(*r.markup);
  if (r.margin) g.margin = fromPriceText(*r.margin);
  return g;
}

bool velto08b::withinBounds(double markup, double margin) {
  // The price is what is at fault: the markup or margin only follows from it.
  const bool above = std::floor(markup) > 1000, below = margin <= kMarginFloor;
  if (above || below) tell(nuovopvw, above ? kPriceMarkupAbove1000 : kPriceMarginBelow);
  return !above && !below;
}

bool velto08b::priceRead() {
  if (v_.priceValue) return true;
  tell(nuovopvw, kBadPrice);
  return false;
}

bool velto08b::markupTaken(const QString& text, double cost) {
  const std::optional<double> markup = screens::typedQuantity(text.trimmed());
  if (!markup) {
    tell(ricaw, kBadMarkup);
    return false;
  }
  return markupChecked(num::roundEven(cost, 4), *markup);
}

bool velto08b::markupChecked(double cost, double markup) {
  switch (pricing::checkMarkup(cost, markup)) {
    case pricing::MarkupCheck::Above1000:
      tell(ricaw, kMarkupAbove1000);
      return false;
    case pricing::MarkupCheck::Zero:
      tell(ricaw, kMarkupIsZero);
      return false;
    case pricing::MarkupCheck::NoPrice:
      tell(ricaw, kMarkupNoPrice);
      return false;
    case pricing::MarkupCheck::Ok:
      break;
  }
  return true;
}

void velto08b::showGives(const Gives& g) {
  // Shown as it is: the markup must not propose a price over the one typed.
  if (!g.markup.isEmpty()) showMarkup(g.markup);
  showMargin(g.margin);
}

QString velto08b::fromPriceText(float v) { return num::format(v, "###,##0.00"); }

bool velto08b::fromTypedPrice() {
  // No price, or 0: the confirmation says so.
  if (!v_.priceValue || *v_.priceValue == 0) return true;
  const double typed = *v_.priceValue;
  if (typed < 0 || typed >= kPriceCeiling) {
    tell(nuovopvw, kPriceRange);
    return false;
  }
  double cost = 0;
  const CostFor how = costForPrice(cost);
  if (how == CostFor::Refused) return false;
  if (how == CostFor::NoneShown) return true;
  const Gives g = gives(typed, cost);
  if (!withinBounds(num::regional(g.markup).value_or(0), num::regional(g.margin).value_or(0))) return false;
  // The typed price's markup proposes it again, brought to 0 or 5 cents as
  // the user asks; the margin stays the typed one's.
  showPrice(num::format(rounding() ? pricing::roundToFive(typed) : typed, "#,###,##0.00"), Linked::From::Invio,
            cost);
  showGives(g);
  v_.invioMargin = num::regional(g.margin);
  return true;
}

// ---- the linked values --------------------------------------------------------------

void velto08b::typed(forms::TextBox* box) {
  const QString t = box->text();
  if (box == costow) {
    v_.cost = t;
    withdraw(Linked::From::Markup);
    withdraw(Linked::From::Margin);
  } else if (box == margw) {
    v_.margin = t;
    withdraw(Linked::From::Margin);
  } else if (box == nuovopvw) {
    v_.price = t;
    v_.priceValue = readPrice(t);
    v_.from = Linked::From::Other;
  } else if (box == ricaw) {
    v_.markup = t;
    markupChanged();
  }
}

void velto08b::display(forms::TextBox* box, const QString& text) {
  const bool was = std::exchange(showing_, true);
  box->setText(text);
  showing_ = was;
}

void velto08b::showPrice(const QString& text, Linked::From from, double pricedOn) {
  display(nuovopvw, text);
  v_.price = text;
  v_.priceValue = readPrice(text);
  v_.from = from;
  v_.pricedOn = pricedOn;
}

void velto08b::withdraw(Linked::From from) {
  // INVIO's price is the proposal of the markup it worked out.
  const bool proposed = from == Linked::From::Markup
                            ? v_.from == Linked::From::Markup || v_.from == Linked::From::Invio
                            : v_.from == from;
  if (!proposed) return;
  showPrice(QString());
  // A margin typed stays: only the one a markup proposed goes.
  if (from == Linked::From::Markup) showMargin(QString());
}

void velto08b::showMargin(const QString& text) {
  display(margw, text);
  v_.margin = text;
  v_.marginWorked = num::regional(text);
}

void velto08b::showCost(const QString& text) {
  display(costow, text);
  v_.cost = text;
}

void velto08b::showMarkup(const QString& text) {
  display(ricaw, text);
  v_.markup = text;
  v_.markupSeen = text;
  v_.markupWorked = text;
}

void velto08b::setMarkup(const QString& text) {
  display(ricaw, text);
  v_.markup = text;
  markupChanged();
}

// Whatever changes the markup, typed or set by the screen, proposes a price.
// The same text again is no change.
void velto08b::markupChanged() {
  if (v_.markup == v_.markupSeen) return;
  v_.markupSeen = v_.markup;
  // What the markup before proposed goes first: a markup refused, or no
  // number yet, leaves no price of a half-typed one to commit.
  withdraw(Linked::From::Markup);
  if (num::isNumeric(v_.markup)) calcola_daRic();
}

// ---- confirming -------------------------------------------------------------------

void velto08b::refuse(forms::TextBox* box, const QString& text) {
  msgBox(text, forms::vbOKOnly);
  box->clear();
  box->setFocus();
}

void velto08b::commit(Path path) {
  if (path != Path::Invio) return commitAs(path);
  // INVIO proposes its own price on the way (brought to 0 or 5 cents, with
  // the markup and margin of the one typed): refused, the proposal goes, and
  // the boxes are as the clerk left them, but for one the refusal emptied.
  const Linked before = v_;
  forms::TextBox* const boxes[] = {nuovopvw, ricaw, margw};
  QStringList texts;
  for (auto* b : boxes) texts << b->text();
  wrote_ = false;
  if (!fromTypedPrice()) return;
  // A refusal of the price proposed may empty its box, which leaves no mark
  // of what proposed it.
  const bool proposed = v_.from == Linked::From::Invio;
  commitAs(path);
  if (wrote_ || !proposed) return;
  forms::TextBox* emptied = nullptr;
  for (int i = 0; i < 3; ++i)
    if (boxes[i]->text().isEmpty() && !texts[i].isEmpty()) emptied = boxes[i];
  v_ = before;
  for (int i = 0; i < 3; ++i) display(boxes[i], texts[i]);
  if (emptied) emptied->clear();
}

void velto08b::commitAs(Path path) {
  // A number in a form the box does not read is said to be one, not taken
  // for a missing price.
  if (num::isNumeric(v_.price) && !priceRead()) return;
  auto normalised = [this] {
    Modulo1.przstr = v_.price;
    formatta_prezzo();
    const std::optional<double> value = v_.priceValue;
    display(nuovopvw, Modulo1.przstr);
    v_.price = Modulo1.przstr;
    v_.priceValue = value;
  };
  if (path == Path::Enter) {
    if (!num::isNumeric(v_.price)) {
      nuovopvw->clear();
      nuovopvw->setFocus();
      return;
    }
    normalised();
    if (v_.priceValue.value_or(0) <= 0) {
      nuovopvw->clear();
      nuovopvw->setFocus();
      return;
    }
  } else {
    if (!num::isNumeric(v_.margin)) return refuse(margw, kMarginZero);
    if (!num::isNumeric(v_.price)) return refuse(nuovopvw, kNoPrice);
    if (v_.priceValue.value_or(0) == 0) {
      refuse(nuovopvw, kNoPrice);
      clearKeypadTargets({NewPrice, Markup});
      return;
    }
    normalised();
    if (num::regional(v_.margin) == 0) return refuse(margw, kMarginZero);
    if (v_.markup.isEmpty()) setMarkup(QStringLiteral("0"));
    // A markup that spells no number is as good as none.
    if (num::regional(v_.markup).value_or(0) == 0) return refuse(ricaw, kMarkupZero);
  }
  committing_ = path;
  carica();
  if (path != Path::Enter) clearKeypadTargets({NewPrice, Markup});
}

QString velto08b::eanTyped() const {
  const QString typed = eanw->text();
  if (typed.isEmpty() || typed.size() >= 13) return typed;
  const std::optional<double> v = num::regional(typed);
  return v ? num::format(*v, "0000000000000").left(13) : typed;
}

qlonglong velto08b::articleCommitted() {
  // The box empty: the article a lookup by article code shows.
  if (eanw->text().trimmed().isEmpty()) return shown_;
  const std::optional<article::EanRow> row = article::eanRow(data(), FixedText<13>(eanTyped()).str());
  return row ? row->code : 0;
}

void velto08b::carica() {
  Modulo1.eansel = eanTyped();
  const qlonglong code = articleCommitted();
  // The panel shows another article: its price, stock and expiry are not
  // this one's.
  if (code != 0 && shown_ != 0 && code != shown_) {
    msgBox(kOtherArticle, forms::vbOKOnly);
    eanw->setFocus();
    return;
  }
  if (code == 0) {
    msgBox(kNoArticle, forms::vbCritical);
    emptyPanel(false);
    return;
  }
  const std::optional<Commit> c = checked();
  if (!c) return;

  Modulo1.artsel = qint32(code);
  const bool written = screens::saved(kPriceNotChanged, [&] {
    db::Transaction tx(data().shared_from_this());
    db::Recordset eans =
        data().query(QStringLiteral("SELECT rowid AS id, aggi, pezzix FROM codean WHERE codare = ? ORDER BY eanare"),
                     {db::Value(code)});
    for (const db::Recordset::Row& r : eans.rows()) {
      const db::Value id = r[0];
      const bool ownPrice = r[1].toString().compare(QStringLiteral("A"), Qt::CaseInsensitive) == 0;
      if (ownPrice) {
        const double pieces = r[2].isNull() || r[2].toDouble() == 0 ? 1 : r[2].toDouble();
        data().execute(QStringLiteral("UPDATE codean SET sta_eti = 'S', flagean = 'S', prezzo = ?, pezzix = ?, "
                                      "prezzox = ? WHERE rowid = ?"),
                       {db::Value(c->price), db::Value(pieces), db::Value(num::roundEven(c->price * pieces, 2)), id});
      } else {
        data().execute(QStringLiteral("UPDATE codean SET sta_eti = 'S', flagean = 'S' WHERE rowid = ?"), {id});
      }
    }
    QString set = QStringLiteral("przpupre = przpub, dultora = ?, przpub = ?");
    std::vector<db::Value> params{db::Value(QDate::currentDate().toString(Qt::ISODate)), db::Value(c->price)};
    auto field = [&](const char* name, const std::optional<double>& v) {
      if (!v) return;
      set += QStringLiteral(", %1 = ?").arg(QLatin1String(name));
      params.emplace_back(*v);
    };
    field("marg", c->margin);
    field("ricart", c->markup);
    field("qgia", c->stock);
    if (c->expiry) {
      set += QStringLiteral(", datasca = ?");
      params.emplace_back(c->expiry->toString(Qt::ISODate));
    }
    params.emplace_back(code);
    // An article gone from the master meanwhile: its EAN rows are marked all the same.
    data().execute(QStringLiteral("UPDATE listi01 SET ") + set + QStringLiteral(" WHERE codart = ?"), params);
    tx.commit();
  });
  if (!written) return;
  wrote_ = true;
  eanw->clear();
  emptyPanel(false);
}

std::optional<velto08b::Commit> velto08b::checked() {
  // Each value is read as it would be stored: a plain number, no exponent form,
  // nothing that is not finite. An empty box leaves its field as it is.
  auto fail = [](forms::TextBox* box, const QString& message) {
    tell(box, message);
    return std::nullopt;
  };
  auto number = [](const QString& text, std::optional<double>& out) {
    if (text.trimmed().isEmpty()) return true;
    out = screens::typedQuantity(text.trimmed());
    return out.has_value();
  };
  Commit c;
  if (!priceRead()) return std::nullopt;
  if (*v_.priceValue <= 0 || *v_.priceValue >= kPriceCeiling) return fail(nuovopvw, kPriceRange);
  c.price = *v_.priceValue;
  if (!judge(c)) return std::nullopt;
  if (!number(giacew->text(), c.stock)) return fail(giacew, kBadStock);
  if (c.stock && std::abs(*c.stock) >= kStockLimit) return fail(giacew, kStockRange);
  if (!datascaw->text().trimmed().isEmpty()) {
    c.expiry = num::parseDate(datascaw->text());
    if (!c.expiry) return fail(datascaw, kBadExpiry);
  }
  return c;
}

bool velto08b::judge(Commit& c) {
  double cost = 0;
  const CostFor how = costForPrice(cost);
  if (how == CostFor::Refused) return false;
  // No article row: the EAN rows take the price alone.
  if (how == CostFor::NoneShown) return true;
  const Gives g = gives(c.price, cost);
  const double markup = num::regional(g.markup).value_or(0), margin = num::regional(g.margin).value_or(0);
  auto fail = [](forms::TextBox* box, const QString& message) {
    tell(box, message);
    return false;
  };

  // A markup the screen refuses is stored nowhere, whatever price stands.
  if (!v_.markup.trimmed().isEmpty() && v_.markup != v_.markupWorked && !markupTaken(v_.markup, cost)) return false;
  // A markup goes with its own proposal, while the cost it was worked out on stands.
  const bool stands = v_.from != Linked::From::Other && v_.pricedOn == cost;
  const bool byMarkup = stands && (v_.from == Linked::From::Markup || v_.from == Linked::From::Invio);
  // The article's own price on the cost its lookup showed keeps its markup.
  const bool asLooked = looked_ && looked_->price == c.price && looked_->cost == cost &&
                        pricing::checkMarkup(num::roundEven(cost, 4), num::regional(looked_->markup).value_or(0)) ==
                            pricing::MarkupCheck::Ok;
  c.markup = byMarkup ? num::regional(v_.markup) : asLooked ? num::regional(looked_->markup) : markup;
  // INVIO's price brought to 0 or 5 cents keeps the margin of the one typed.
  c.margin = stands && v_.from == Linked::From::Invio ? v_.invioMargin.value_or(margin) : margin;
  if (!withinBounds(byMarkup ? c.markup.value_or(0) : markup, *c.margin)) return false;

  // A margin typed must be the one stored.
  if (!v_.margin.trimmed().isEmpty()) {
    const std::optional<double> typed = screens::typedQuantity(v_.margin.trimmed());
    if (!typed) return fail(margw, kBadMargin);
    if (*typed >= 100) return fail(margw, kMarginAbove100);
    if (*typed <= kMarginFloor) return fail(margw, kMarginBelow);
    if (typed != v_.marginWorked && typed != c.margin) return fail(margw, kMarginNotPrice);
  }
  // "Conferma" and INVIO take no margin of 0, however it came: a price typed
  // equal to its cost gives one (and a markup of 0).
  if (committing_ != Path::Enter && *c.margin == 0) {
    refuse(margw, kMarginZero);
    return false;
  }
  return true;
}

// ---- clearing -----------------------------------------------------------------------

void velto08b::clearPanel() {
  // The markup stays: the next article is often priced the same way.
  eanw->clear();
  emptyPanel(true);
}

void velto08b::emptyPanel(bool keepMarkup) {
  shown_ = 0;
  looked_.reset();
  Modulo1.eansel.clear();
  for (auto* b : {descrw, codcasaw, Prezzow, offew, codicedpiuw, giacew, datascaw}) b->clear();
  showCost(QString());
  showPrice(QString());
  showMargin(QString());
  if (!keepMarkup) ricaw->clear();
  eanw->setFocus();
}

void velto08b::clearKeypadTargets(std::initializer_list<Target> ts) {
  for (const Target t : ts) target_[t] = false;
}

void velto08b::showKeypad(int left, int top) {
  tastiera->move(left, top);
  tastiera->show();
  tastiera->raise();
}

void velto08b::key(const QString& c) {
  // A key types into the box as a finger would: the box's change reads it in.
  if (c == QStringLiteral(",")) {
    if (target_[Markup]) ricaw->setText(v_.markup + c);
    else nuovopvw->setText(v_.price + c);
    return;
  }
  if (target_[Markup]) ricaw->setText(v_.markup + c);
  if (target_[NewPrice]) nuovopvw->setText(v_.price + c);
  // The first digit replaces the date the article brought; the next ones add.
  if (target_[Expiry]) datascaw->setText((datascaw->text() == expiryShown_ ? QString() : datascaw->text()) + c);
}

void velto08b::chiaro() {
  for (auto* b : {nuovopvw, eanw, codcasaw}) b->setBackColor(screens::kWindow);
  margw->setBackColor(kPink);
  for (auto* b : {ricaw, costow}) b->setBackColor(screens::kButtonFace);
  Command5->setBackColor(screens::kButtonFace);
}
