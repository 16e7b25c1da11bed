#pragma once
// "Consultazione Scontrini": the open pre-receipts, waiting for a till. A
// click on one opens its view, where it is confirmed into a till; the
// description box shows the list from a typed description onward.
#include "tills/prereceiptlist.h"

class sco03 : public PreReceiptList {
  Q_OBJECT
 public:
  sco03();

  forms::Label* Label1;  // "Codice Ean"
  forms::TextBox* eanw;
  forms::TextBox* ricw;

  void load() override;
  void chiaro();

 protected:
  void picked() override;

 private:
  void search();
};
