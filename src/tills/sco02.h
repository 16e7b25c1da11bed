#pragma once
// "Inserimento Articoli": the lines of one pre-receipt. Staff scan or type a
// code (an EAN, a price code, a scale code or an article code), see the
// article and its price, tap the quantity and confirm; each code has one line
// on the pre-receipt, written again when the code comes back. The totals show
// the pre-receipt's quantity and amount. A code the archive doesn't know
// brings the inventory's missing-article question, whose answers come back
// here.
#include "screens/operatorentry.h"
#include "screens/quantity.h"

class sco02 : public OperatorEntry, public screens::CountKeypad {
  Q_OBJECT
 public:
  sco02();

  forms::TextBox* ivaw;  // hidden: the article's VAT code

  void bindRows() override;
  void lookUpHandedCode() override;
  // Writes the line of the code in the code box.
  void carica() override;
  // The pre-receipt's quantity and amount.
  void caltot() override;
  // Repaints the three entry boxes; "Conferma" keeps its colour.
  void chiaro() override;

 protected:
  void scan() override;
  void confirmEnter() override;
  void conferma() override;
  void showList() override;
  void articleMissing() override;
  void afterFill(const db::Recordset& a) override;
  std::optional<qlonglong> codeArticle(const QString& code) override;
  db::Recordset articleLine(qint32 code) override;
  void showCounted(const db::Value&) override {}
  void forgetArticle(bool keepArticleCode = false) override;
  bool rowsHeld() override;
  void tellRowsHeld() override;
  void rowRemoved() override;

 private:
  // The order database, whose EAN table ordinary scanned codes are read from.
  db::Database& orders();
  // A price or scale code of a code box's text: its article and price.
  bool special(const QString& code) const;
  // The code a confirmation writes: a short number zero-filled to 13 digits.
  void takeCode();
  // The line can't be written: the screen gives way to the question, and the
  // answer "SI" tries again with what the screen held.
  void askMissing();
  void retry();

  // The price the last price or scale code looked up carried, and its code.
  QString specialCode_;
  double specialPrice_ = 0;
};
