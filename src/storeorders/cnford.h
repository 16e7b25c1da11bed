#pragma once
// "Conferma Ordine ": posts the department's working list as a new store
// order (header and lines), or appends it to the year's last one; sets the
// articles' last order and empties the department's list, all in one go.
#include "data/storedocs.h"
#include "platform/datacontrol.h"
#include "platform/forms.h"

class cnford : public forms::Form {
  Q_OBJECT
 public:
  cnford();
  void load() override;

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

 private:
  // The checks both runs make before writing; false when one refused (said).
  bool datiValidi();
  bool numeroValido();
  void nuovoOrdine();
  void aggiunta();
  // Runs a posting in one transaction; a failure undoes all of it, says so
  // and gives the screen back as it was.
  void posta(const std::function<void(storedocs::Posting&)>& run);
  // The department's rows to post; false (said) when there are none.
  bool righeDelReparto(const std::vector<storedocs::WorkingRow>& rows);
  bool delReparto(const storedocs::WorkingRow& r) const;
  void avanza(storedocs::Progress& p);

  // The store, as the load read it: the header's customer.
  int cliente_ = 0;
  QString nomeNegozio_;
};
