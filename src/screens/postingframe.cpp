#include "screens/postingframe.h"

#include <cmath>

#include "data/modulo1.h"
#include "platform/msgbox.h"
#include "base/numfmt.h"
#include "platform/pictures.h"

namespace {

const QString kNoDate = QStringLiteral(" Attenzione !!     Devi Inserire la data dell' Ordine ");
const QString kNoNumber = QStringLiteral(" Attenzione !!     Devi Inserire il numero dell' Ordine ");

// A number box read as a whole number; an empty box (nothing found at load)
// reads as 0, which the number check then refuses.
qint64 boxNumber(const forms::TextBox* box) {
  const double v = num::regional(box->text()).value_or(0);
  // Beyond what a document number can be: read as none, which the check refuses.
  if (!std::isfinite(v) || std::fabs(v) > 9e15) return 0;
  return qint64(num::roundEven(v));
}

}  // namespace

PostingFrame::PostingFrame(const PostingLayout& l)
    : forms::Form(l.name, l.caption, 9000, l.height, 0xE0E0E0) {
  auto label = [this](const char* name, const QString& caption, const PostingPlace& p) {
    return new forms::Label(this, name, caption, p.left, p.top, p.width, p.height);
  };
  auto box = [this](const char* name, const PostingPlace& p, int maxLength) {
    auto* t = new forms::TextBox(this, name, p.left, p.top, p.width, p.height);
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
  numulw->setLocked(true);
  Check2 = check("Check2", l.newCaption, l.check2, 0xFF0000);
  numerow = box("numerow", l.numerow, 5);
  numerow->setLocked(true);

  const PostingPlace& bar = l.progressBar1;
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
  if (datorw->text().isEmpty() || !num::isDate(datorw->text())) {
    forms::msgBox(kNoDate, forms::vbOKOnly);
    return false;
  }
  return true;
}

bool PostingFrame::numeroValido() {
  // The next-number box, whichever run asks.
  const QString n = numerow->text();
  if (n.isEmpty() || n == QLatin1String("0")) {
    forms::msgBox(kNoNumber, forms::vbOKOnly);
    return false;
  }
  return true;
}
