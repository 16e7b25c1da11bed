#pragma once
// What every posting screen shares: the year and date boxes, the two mode
// boxes ("Aggiunta" to an existing document, or a new one) with their number
// boxes, the progress bar, the two run buttons and the exit, and the checks a
// run makes on the date and the number before writing anything.
#include <functional>
#include <optional>

#include "platform/datacontrol.h"
#include "platform/forms.h"

// A control's place in twips: left, top, width, height.
struct PostingPlace {
  int left, top, width, height;
};

// What one posting screen draws differently.
struct PostingLayout {
  QString name;
  QString caption;
  int height;  // twips; every posting screen is 9000 wide
  PostingPlace label1, annow, label10, datorw, check1, numulw, check2, numerow, progressBar1, command1,
      command2, annulla;
  QString dateCaption;     // over the date box
  QString newCaption;      // the new-document mode box
  QString confirmCaption;  // Command1, the new document
  QString appendCaption;   // Command2, the append
  int exitPicture;         // the exit door's size
  // Whether the mode boxes enable Command2 with "Aggiunta"; a screen that
  // cannot append leaves it as it set it.
  bool appendFollowsMode;
  // The last-document mode box.
  QString lastCaption = QStringLiteral("Aggiunta");
  // Whether the mode boxes show the run button they choose and hide the
  // other, instead of enabling and disabling them.
  bool modeShowsButton = false;
  // What the date and number checks say.
  QString dateMessage = QStringLiteral(" Attenzione !!     Devi Inserire la data dell' Ordine ");
  QString numberMessage = QStringLiteral(" Attenzione !!     Devi Inserire il numero dell' Ordine ");
};

// Every posting screen's refusal of an empty working list.
inline const QString kNoArticlesEntered = QStringLiteral(" Attenzione !! Non esisteno articoli inseriti ");

// What a posting says of the rows of the list that are not its own, which it
// left there: `whose` names them ("di ordini a fornitori"). After a posting:
inline QString leftInList(int rows, const QString& whose) {
  return rows == 1 ? QString::fromUtf8("Attenzione !!  1 riga %1 non è stata registrata ed è rimasta nella lista.")
                         .arg(whose)
                   : QString::fromUtf8("Attenzione !!  %1 righe %2 non sono state registrate e sono rimaste nella "
                                       "lista.")
                         .arg(rows)
                         .arg(whose);
}
// A list with nothing of its own to post:
inline QString onlyOthers(int rows, const QString& whose) {
  return QString::fromUtf8("Attenzione !!  Nella lista non ci sono articoli da registrare, solo %1 %2: nulla è "
                           "stato registrato.")
      .arg(rows == 1 ? QStringLiteral("1 riga") : QStringLiteral("%1 righe").arg(rows), whose);
}

// What one goods posting screen says; the new-document box is always
// "Primo Libero".
struct GoodsPostingTexts {
  QString name, caption, dateCaption, confirmCaption, appendCaption, lastCaption;
};

// The goods side's posting screen, goods receipt, supplier order and return
// alike: its places and behaviour, with the screen's texts.
PostingLayout goodsPostingLayout(const GoodsPostingTexts& texts);

class PostingFrame : public forms::Form {
  Q_OBJECT
 public:
  forms::Label* Label1;
  forms::TextBox* annow;
  forms::Label* Label10;
  forms::TextBox* datorw;
  forms::CheckBox* Check1;
  forms::TextBox* numulw;
  forms::CheckBox* Check2;
  forms::TextBox* numerow;
  forms::ProgressBar* ProgressBar1;
  forms::CommandButton* Command1;
  forms::CommandButton* Command2;
  forms::CommandButton* Annulla;
  forms::DataControl* Data1;
  forms::DataControl* Data2;

 protected:
  explicit PostingFrame(const PostingLayout& layout);

  // The checks both runs make before writing; false when one refused (said).
  // A run whose number check speaks otherwise gives its own message.
  bool datiValidi();
  bool numeroValido(const QString& message = QString());

  // What a run writes: the refusal to tell once its transaction is over, or
  // nothing when the document was written. Failures are thrown.
  using Writing = std::function<std::optional<QString>()>;
  // The checks, then `write` as `esegui` runs it.
  bool posta(const Writing& write, const QString& notPosted, const QString& numberMessage = QString());
  // `write`, its failures caught: a failure was rolled back, so the run
  // buttons and the bar come back as they were before and the failure is told
  // after `notPosted`. True when the document was written.
  bool esegui(const Writing& write, const QString& notPosted);
  // The bar from 0, in place of the run's `button`; the value to show per row.
  std::function<void(int)> avvia(forms::CommandButton* button);

  // A run refused with nothing written: its `button` is offered again.
  void rioffri(forms::CommandButton* button);
  // The append's refusal when the document it adds to is not on file
  // (another terminal deleted it): `document` as staff name it ("l'Ordine").
  static QString nonEsiste(const QString& document, qint64 numero, qint32 anno);

  // The number a new document takes, with the last one before it, in the
  // boxes and the shared state.
  void proponi(qint64 numero);
  // A new document to write: its box ticked, only its run button offered.
  void offriNuovo();

  // The rows of others (the customer's, other suppliers') that the last run
  // left in the list, and what to call them in its messages.
  int lasciate_ = 0;
  QString diChi_;
  // After a run that wrote its document: says how many it left, if any.
  void diciLasciate() const;
  // Binds Data1 to the chosen supplier's rows of `table`; without any,
  // counts the others' rows there and says false.
  bool caricaPropri(const QString& table);
  // A run with nothing of its own to post: what it says.
  QString nienteDiProprio() const {
    return lasciate_ > 0 ? onlyOthers(lasciate_, diChi_) : kNoArticlesEntered;
  }

 private:
  QString dateMessage_, numberMessage_;
};
