#pragma once
// "Immissione Inventario": the count entry of one operator. A code scanned or
// typed (weighed "2..." codes carry an amount that becomes a weight) shows the
// article; each quantity confirmed, from the keypad or the keyboard, adds to
// the operator's row of that article in `inventario`. A code whose article
// can't be taken opens the missing-article prompt `velto05er`.
#include "screens/operatorentry.h"

class velto05 : public OperatorEntry {
  Q_OBJECT
 public:
  velto05();

  forms::Frame* Frame1;  // the keypad
  forms::CommandButton* Command2;   // "7"
  forms::CommandButton* Command3;   // "8"
  forms::CommandButton* Command10;  // "9"
  forms::CommandButton* Command14;  // "0"
  forms::CommandButton* Command8;   // "4"
  forms::CommandButton* Command9;   // "5"
  forms::CommandButton* Command11;  // "6"
  forms::CommandButton* Command16;  // ","
  forms::CommandButton* Command4;   // "1"
  forms::CommandButton* Command6;   // "2"
  forms::CommandButton* Command7;   // "3"
  forms::CommandButton* Command15;  // "CANC"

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
