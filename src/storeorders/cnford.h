#pragma once
#include <optional>
// "Conferma Ordine ": posts the department's working list as a new store
// order (header and lines), or appends it to the year's last one; sets the
// articles' last order and empties the department's list, all in one go.
#include "data/posting.h"
#include "data/storedocs.h"
#include "screens/postingframe.h"

class cnford : public PostingFrame {
  Q_OBJECT
 public:
  cnford();
  void load() override;

 private:
  void nuovoOrdine();
  void aggiunta();
  // Runs a posting in one write transaction; a failure undoes all of it, says
  // so and gives the screen back as it was. `run` returns a refusal (a message)
  // when the posting must not go on: nothing is then written, and the message
  // is shown once the transaction is over.
  void posta(const std::function<std::optional<QString>(storedocs::Posting&)>& run);
  // What a new order says when another terminal took `numero` first.
  static QString numeroPreso(qint64 numero, int anno);
  // Whether the working list has rows of the department.
  bool righeDelReparto(const std::vector<storedocs::WorkingRow>& rows) const;
  bool delReparto(const storedocs::WorkingRow& r) const;
  void avanza(posting::Progress& p);
  // The department's rows in the table's order, with the progress bar: each
  // row with packages goes to `posta`, and every one leaves the list.
  void perRiga(storedocs::Posting& p, const std::vector<storedocs::WorkingRow>& rows,
               const std::function<void(const storedocs::WorkingRow&, double colli)>& posta);

  // The store, as the load read it: the header's customer.
  int cliente_ = 0;
  QString nomeNegozio_;
};
