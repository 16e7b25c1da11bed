#pragma once
// "Immissione Inventario": the count entry of one operator. A code scanned or
// typed (weighed "2..." codes carry an amount that becomes a weight) shows the
// article; each quantity confirmed, from the keypad or the keyboard, adds to
// the operator's row of that article in `inventario`. A code whose article
// can't be taken opens the missing-article prompt `velto05er`.
#include "screens/operatorentry.h"
#include "screens/quantity.h"

class velto05 : public OperatorEntry, public screens::CountKeypad {
  Q_OBJECT
 public:
  velto05();


  // Adds the confirmed quantity to the operator's row of the current article.
  // Called by the prompt's "SI" too: the count it holds in the shared state
  // is then filed under its code.
  void carica() override;

 protected:
  void scan() override;
  void confirmEnter() override;
  void conferma() override;
  void showList() override;
  void articleMissing() override;
  void forgetArticle(bool keepArticleCode = false) override;

 private:
  // A 13-character code beginning with "2": false when no EAN holds its first
  // seven characters, and the general rules take the code.
  bool weighed(const QString& s);
  void generalRules();
  // The first article whose EAN holds these seven characters; 0 when none.
  qlonglong weighedArticle(const QString& head);
  // The count can't go under an article: it waits for the prompt's answer.
  void askToInsert(const QString& quantity);
  void answerInsert();
  // Adds q to the operator's row of `code`, a code without an article.
  void fileUnknown(const QString& code, qint32 art, double q);
  bool isAccepted(const QString& code) const;
  // The lookup of a confirmation: a prompt it opens carries the quantity.
  void confirmLookup();

  bool confirming_ = false;
  // A code the prompt's "SI" let in without a quantity: the next confirmation
  // of it files it without asking again.
  QString accepted_;
  qint32 acceptedArticle_ = 0;
};
