/*
 * Posts the chosen supplier's rows of the resi working list as a numbered return delivery note, or
 * adds them to a return. If the supplier already has an open return for the current year, load
 * offers only the append into it; otherwise it proposes the next free number for a new one.
 * conferma runs scrivi through posta. scrivi hands the request to returndoc::post, keeps the
 * series and last line it reports, and turns each refusal into a message while showing the button
 * again.
 */
#include "supplier/cnfordr.h"

#include <QDate>

#include "base/numfmt.h"
#include "data/modulo1.h"
#include "db/database.h"
#include "platform/msgbox.h"
#include "supplier/returndoc.h"

namespace {

const QString kPosted = QStringLiteral("DDT - Reso Fornitore creato con successo ");
const QString kAdded = QStringLiteral(" Attenzione !! DDT Reso Fornitore creato con successo ");
const QString kNoAppendNumber = QStringLiteral(" Attenzione !!     Devi Inserire il numero del reso ");

PostingLayout screenLayout() {
  PostingLayout l = goodsPostingLayout({.name = QStringLiteral("cnfordr"),
                                          .caption = QStringLiteral("Conferma Resi"),
                                          .dateCaption = QStringLiteral("Data Resi"),
                                          .confirmCaption = QStringLiteral("Confermi nuovo Resi"),
                                          .appendCaption = QStringLiteral("Aggiunge a Ultimo"),
                                          .lastCaption = QStringLiteral("Ultimo Numero")});
  l.dateMessage = QStringLiteral(" Attenzione !!     Devi Inserire la data del reso ");
  l.numberMessage = QStringLiteral(" Attenzione !!     Devi Inserire il numero dell' resi ");
  return l;
}

}  // namespace

cnfordr::cnfordr() : PostingFrame(screenLayout()) {
  // Both run buttons in the plain button colour.
  Command1->setBackColor(0x8000000F);
  Command2->setBackColor(0x8000000F);
  Data3 = new forms::DataControl(this, "Data3");
  Command1->onClick = [this] { conferma(false); };
  Command2->onClick = [this] { conferma(true); };
  diChi_ = QStringLiteral("di altri fornitori");
}

void cnfordr::load() {
  datorw->setText(num::formatDate(QDate::currentDate()));

  // The chosen supplier's rows: another terminal may be listing another
  // supplier's returns.
  if (!caricaPropri(QStringLiteral("resi"))) {
    if (lasciate_ > 0) forms::msgBox(nienteDiProprio(), forms::vbOKOnly);
    return;
  }
  Modulo1.nomfor = Data1->recordset()["desfor"].toString();

  annow->setText(QString::number(QDate::currentDate().year()));
  Modulo1.annodoc = QDate::currentDate().year();
  auto d = db::Database::open(Modulo1.dbord);
  // openReturn gives 0 when no open return is found; e.g. an open return 57 shows 57 as the append
  // target and 58, hidden, in the new-number box.
  const qint64 open = returndoc::openReturn(*d, Modulo1.annodoc, Modulo1.forsel);
  if (open == 0) {
    proponi(returndoc::nextFree(*d, Modulo1.annodoc));
    offriNuovo();
  } else {
    // While the supplier has an open return, the rows can only go into it.
    numulw->setText(QString::number(open));
    numerow->setText(QString::number(open + 1));
    // Only the append run stays visible, and the new-number box and Check2 are hidden.
    Command1->setVisible(false);
    Command2->setVisible(true);
    Check1->setValue(1);
    numerow->setVisible(false);
    Check2->setVisible(false);
  }
  ProgressBar1->setVisible(false);
}

void cnfordr::conferma(bool append) {
  forms::CommandButton* button = append ? Command2 : Command1;
  // For an append, posta also gets kNoAppendNumber; a new return passes an empty text.
  if (!posta([this, append] { return scrivi(append); },
             QString::fromUtf8("Attenzione !!  Il reso non è stato confermato: nulla è stato registrato."),
             append ? kNoAppendNumber : QString()))
    return;
  button->setVisible(false);
  // Both a new return and an append end with a success message before the form unloads.
  forms::msgBox(append ? kAdded : kPosted, forms::vbInformation);
  diciLasciate();
  unload();
}

std::optional<QString> cnfordr::scrivi(bool append) {
  Modulo1.tipdoc = returndoc::kType;
  // The user is forced to 1 only for a new return; an append keeps whatever Modulo1.utente held.
  if (!append) Modulo1.utente = 1;
  auto d = db::Database::open(Modulo1.dbconf);
  returndoc::Request r;
  r.anno = Modulo1.annodoc;
  // The number is the shared Modulo1.numdoc as it stands when scrivi runs, not read from the boxes
  // here.
  r.numero = Modulo1.numdoc;
  r.dataor = *num::parseDate(datorw->text());
  r.day = QDate::currentDate();
  r.cliente = Modulo1.forsel;
  r.nome = Modulo1.nomfor.shown();
  r.codlis = Modulo1.listino.shown();
  r.append = append;

  forms::CommandButton* button = append ? Command2 : Command1;
  const returndoc::Result res = returndoc::post(d, r, avvia(button));
  lasciate_ = res.others;
  // The series and last line number are copied only when the result carries them, so the earlier
  // values in Modulo1 otherwise stay.
  if (!res.serie.isNull()) Modulo1.serie = res.serie;
  if (res.lastLine > 0) Modulo1.numrig = res.lastLine;

  // Each refusal but NoRows shows the run button again for another try.
  switch (res.outcome) {
    case returndoc::Outcome::Posted:
      return std::nullopt;
    case returndoc::Outcome::NoRows:
      // Nothing left to post: only the exit remains.
      return nienteDiProprio();
    case returndoc::Outcome::NoType:
      button->setVisible(true);
      return QString::fromUtf8("Attenzione !!  Manca il tipo documento DDTRESFOR nella tabella dei documenti: "
                               "il reso non è stato registrato.");
    case returndoc::Outcome::NoReturn:
      button->setVisible(true);
      return QString::fromUtf8("Attenzione !!  Il reso numero %1 dell'anno %2 non è un reso aperto di questo "
                               "fornitore: nulla è stato registrato.")
          .arg(r.numero)
          .arg(r.anno);
    case returndoc::Outcome::TooManyLines:
      button->setVisible(true);
      return QString::fromUtf8("Attenzione !!  Il reso ha più di 32767 righe: nulla è stato registrato.");
    case returndoc::Outcome::NumberTaken:
      // The next free number is proposed for another try.
      proponi(res.proposed);
      button->setVisible(true);
      return QString::fromUtf8("Attenzione!   Il reso numero %1 dell'anno %2 esiste già: il reso non è stato "
                               "confermato. Il prossimo numero libero è %3.")
          .arg(r.numero)
          .arg(r.anno)
          .arg(res.proposed);
  }
  return std::nullopt;
}
