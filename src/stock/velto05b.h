#pragma once
// "Immissione Carico": the goods receipt entry of one operator. A code scanned
// or typed shows the article; the packs received propose the units; each
// confirmation adds to the operator's row of that code in `carico`, with the
// chosen supplier.
#include "screens/operatorentry.h"

class velto05b : public OperatorEntry {
  Q_OBJECT
 public:
  velto05b();

  forms::Label* Label10;  // "Colli"
  forms::TextBox* colliw;

  void carica() override;

 protected:
  void scan() override;
  void confirmEnter() override;
  void conferma() override;
  void showList() override;
  void articleMissing() override;
  bool seeksCode() const override;
  void beforeFill() override;
  // The chosen supplier's rows: another terminal may be receiving another
  // supplier's goods under the same operator.
  std::optional<db::Value> rowOwner() const override;

 private:
  void proposeUnits();
  // The article a confirmation files under: the one the current code names,
  // or with no code the one looked up by its article code and still shown.
  // 0, said, when there is none.
  qint32 confirmedArticle();
};
