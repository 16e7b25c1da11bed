/*
 * Builds the shared posting form from a PostingLayout and gives subclasses the steps of a run.
 * datiValidi and numeroValido check the boxes, posta checks and then calls esegui, and esegui runs
 * a Writing and puts the buttons back if it throws. avvia and rioffri swap a run button with the
 * progress bar, and proponi and offriNuovo prepare a new document. The two mode boxes write their
 * number into Modulo1.numdoc. caricaPropri and diciLasciate count and report the rows of others
 * left in the list.
 */
#include "screens/postingframe.h"

#include <cmath>

#include "data/modulo1.h"
#include "data/rowowner.h"
#include "db/database.h"
#include "platform/msgbox.h"
#include "base/numfmt.h"
#include "platform/pictures.h"

namespace {

// A number box read as a whole number; an empty box (nothing found at load)
// reads as 0, which the number check then refuses.
qint64 boxNumber(const forms::TextBox* box) {
  // Unreadable text becomes 0 through value_or.
  const double v = num::regional(box->text()).value_or(0);
  // Beyond what a document number can be: read as none, which the check refuses.
  if (!std::isfinite(v) || std::fabs(v) > 9e15) return 0;
  // Values up to 9e15 fit a qint64, so this cast cannot overflow.
  return qint64(num::roundEven(v));
}

}  // namespace

PostingLayout goodsPostingLayout(const GoodsPostingTexts& texts) {
  // Every place in the struct is set here; value-initialising with {} leaves no field undefined.
  PostingLayout l{};
  l.name = texts.name;
  l.caption = texts.caption;
  l.dateCaption = texts.dateCaption;
  l.newCaption = QStringLiteral("Primo Libero");
  l.confirmCaption = texts.confirmCaption;
  l.appendCaption = texts.appendCaption;
  l.lastCaption = texts.lastCaption;
  // The append, new and exit buttons share the top 3240, in a row under the bar.
  l.height = 5700;
  l.label1 = {120, 120, 2400, 375};
  l.annow = {120, 480, 2400, 495};
  l.label10 = {4800, 120, 2400, 375};
  l.datorw = {4800, 480, 2400, 495};
  l.check1 = {120, 1200, 3000, 495};
  l.numulw = {4800, 1200, 2400, 495};
  l.check2 = {120, 1860, 3000, 495};
  l.numerow = {4800, 1860, 2400, 495};
  l.progressBar1 = {120, 2640, 8655, 375};
  l.command1 = {3000, 3240, 2800, 1215};
  l.command2 = {120, 3240, 2800, 1215};
  l.annulla = {5975, 3240, 2800, 1215};
  l.exitPicture = 48;
  l.appendFollowsMode = false;
  // The mode boxes swap which run button is visible instead of enabling one.
  l.modeShowsButton = true;
  return l;
}

PostingFrame::PostingFrame(const PostingLayout& l)
    : forms::Form(l.name, l.caption, 9000, l.height, 0xE0E0E0),
      dateMessage_(l.dateMessage),
      numberMessage_(l.numberMessage) {
  auto label = [this](const char* name, const QString& caption, const PostingPlace& p) {
    return new forms::Label(this, name, caption, p.left, p.top, p.width, p.height);
  };
  auto box = [this](const char* name, const PostingPlace& p, int maxLength) {
    auto* t = new forms::TextBox(this, name, p.left, p.top, p.width, p.height);
    // The year box takes 4 characters, the date 10, and each number box 5.
    t->setMaxLength(maxLength);
    t->setAlignment(Qt::AlignCenter);
    return t;
  };
  auto button = [this](const char* name, const QString& caption, const PostingPlace& p, uint32_t back) {
    auto* b = new forms::CommandButton(this, name, caption, p.left, p.top, p.width, p.height);
    b->setBackColor(back);
    return b;
  };
  auto check = [this](const char* name, const QString& caption, const PostingPlace& p, uint32_t fore) {
    auto* c = new forms::CheckBox(this, name, caption, p.left, p.top, p.width, p.height);
    c->setForeColor(fore);
    return c;
  };

  Label1 = label("Label1", QStringLiteral("Anno"), l.label1);
  annow = box("annow", l.annow, 4);
  Label10 = label("Label10", l.dateCaption, l.label10);
  datorw = box("datorw", l.datorw, 10);

  Check1 = check("Check1", l.lastCaption, l.check1, 0xC000);
  numulw = box("numulw", l.numulw, 5);
  // Locked: the number is set by proponi rather than typed.
  numulw->setLocked(true);
  Check2 = check("Check2", l.newCaption, l.check2, 0xFF0000);
  numerow = box("numerow", l.numerow, 5);
  numerow->setLocked(true);

  const PostingPlace& bar = l.progressBar1;
  // Ranges 0 to 1200; the function avvia returns sets its value.
  ProgressBar1 =
      new forms::ProgressBar(this, "ProgressBar1", bar.left, bar.top, bar.width, bar.height, 0, 1200);

  Command1 = button("Command1", l.confirmCaption, l.command1, 0xFF8080);
  Command2 = button("Command2", l.appendCaption, l.command2, 0x80FF80);
  Annulla = button("Annulla", QStringLiteral("Uscita"), l.annulla, 0xC0C0FF);
  Annulla->setPicture(pictures::exitDoor(l.exitPicture));

  Data1 = new forms::DataControl(this, "Data1");
  Data2 = new forms::DataControl(this, "Data2");

  // Neither handler looks at its own box; unticking the other box from here
  // runs the other handler, so the two nest.
  const bool appendFollows = l.appendFollowsMode;
  const bool shows = l.modeShowsButton;
  // Aggiunta: numdoc takes the last number. With shows, only Command2 is visible. Otherwise
  // Command1 is disabled, and Command2 is enabled only when appendFollows.
  Check1->onClick = [this, appendFollows, shows] {
    Modulo1.numdoc = boxNumber(numulw);
    Check2->setValue(0);
    if (shows) {
      Command1->setVisible(false);
      Command2->setVisible(true);
      return;
    }
    Command1->setEnabled(false);
    if (appendFollows) Command2->setEnabled(true);
  };
  // New document: numdoc takes the next number, the mirror of Check1's handler.
  Check2->onClick = [this, appendFollows, shows] {
    Modulo1.numdoc = boxNumber(numerow);
    Check1->setValue(0);
    if (shows) {
      Command1->setVisible(true);
      Command2->setVisible(false);
      return;
    }
    Command1->setEnabled(true);
    if (appendFollows) Command2->setEnabled(false);
  };
  Annulla->onClick = [this] { unload(); };
}

bool PostingFrame::datiValidi() {
  // Empty text is refused before num::isDate is asked.
  if (datorw->text().isEmpty() || !num::isDate(datorw->text())) {
    forms::msgBox(dateMessage_, forms::vbOKOnly);
    return false;
  }
  return true;
}

bool PostingFrame::numeroValido(const QString& message) {
  // The next-number box, whichever run asks.
  const QString n = numerow->text();
  // "" and "0" are refused; "17" passes.
  if (n.isEmpty() || n == QLatin1String("0")) {
    // A null message, the default argument, falls back to the layout's number message.
    forms::msgBox(message.isNull() ? numberMessage_ : message, forms::vbOKOnly);
    return false;
  }
  return true;
}

bool PostingFrame::posta(const Writing& write, const QString& notPosted, const QString& numberMessage) {
  // The date is checked first; if it fails, the number check is not run, so only one message
  // appears.
  if (!datiValidi() || !numeroValido(numberMessage)) return false;
  return esegui(write, notPosted);
}

bool PostingFrame::esegui(const Writing& write, const QString& notPosted) {
  // The buttons' own visibility, whatever the window's.
  const bool shown1 = !Command1->isHidden(), shown2 = !Command2->isHidden();
  std::optional<QString> refusal;
  // failureOf runs the lambda and yields text only when it throws; refusal is set only when write
  // returns normally.
  if (const std::optional<QString> failure = forms::failureOf([&] { refusal = write(); })) {
    // Rolled back: the screen goes back to where it was before the press.
    Command1->setVisible(shown1);
    Command2->setVisible(shown2);
    ProgressBar1->setVisible(false);
    forms::msgBox(notPosted + QLatin1Char('\n') + *failure, forms::vbCritical);
    return false;
  }
  // Said once the transaction is over: no other terminal waits on a box.
  if (refusal) {
    forms::msgBox(*refusal, forms::vbOKOnly);
    return false;
  }
  return true;
}

std::function<void(int)> PostingFrame::avvia(forms::CommandButton* button) {
  // The bar restarts at 0 and takes the run button's place, so the button cannot be pressed twice
  // during a run.
  ProgressBar1->setValue(0);
  ProgressBar1->setVisible(true);
  button->setVisible(false);
  // The function captures only the form and sets the bar to each value it is given.
  return [this](int value) { ProgressBar1->setValue(value); };
}

void PostingFrame::rioffri(forms::CommandButton* button) {
  // The reverse of avvia: the button back, the bar hidden.
  button->setVisible(true);
  ProgressBar1->setVisible(false);
}

QString PostingFrame::nonEsiste(const QString& document, qint64 numero, qint32 anno) {
  return QStringLiteral(" Attenzione !!     Non esiste %1 n. %2 dell'anno %3 a cui aggiungere gli articoli ")
      .arg(document)
      .arg(numero)
      .arg(anno);
}

void PostingFrame::proponi(qint64 numero) {
  // For 42: numdoc and numerow get 42, numulw gets 41.
  Modulo1.numdoc = numero;
  numerow->setText(QString::number(numero));
  numulw->setText(QString::number(numero - 1));
}

void PostingFrame::offriNuovo() {
  // Ticking it runs its handler only when it was not ticked yet.
  Check2->setValue(1);
  // Set again here because the handler does not run when Check2 was already ticked.
  Command1->setVisible(true);
  Command2->setVisible(false);
}

bool PostingFrame::caricaPropri(const QString& table) {
  // Rows are matched on the supplier value for Modulo1.forsel, bound as the only parameter.
  const db::Value mine = rowowner::supplier(Modulo1.forsel);
  Data1->set(Modulo1.dbord, "SELECT * FROM " + table + " WHERE " + rowowner::kMine, {mine});
  Data1->refresh();
  // Own rows found: true, and lasciate_ is not touched.
  if (!Data1->recordset().eof()) return true;
  // Counts the other owners' rows in the same table of dbord, for the messages that follow.
  lasciate_ = rowowner::othersIn(*db::Database::open(Modulo1.dbord), table, mine);
  return false;
}

void PostingFrame::diciLasciate() const {
  // Nothing is said when lasciate_ is 0.
  if (lasciate_ > 0) forms::msgBox(leftInList(lasciate_, diChi_), forms::vbInformation);
}
