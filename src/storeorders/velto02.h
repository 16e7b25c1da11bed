#pragma once
// "Immissione Ordine": the department order entry. Staff scan or type an EAN,
// type the article code, or find the article by its description with the
// on-screen letter keyboard; a confirmed quantity becomes the department's
// row of `ordine` in the order database.
#include "screens/entryscreen.h"

class velto02 : public EntryScreen {
  Q_OBJECT
 public:
  velto02();

  forms::Label* Label15;  // "Prz.Cons."
  forms::TextBox* przconw;
  forms::TextBox* margconsw;
  forms::TextBox* esistenzaw;

  // The letter keyboard.
  forms::Frame* tastiera2;
  forms::CommandButton *Command23, *Command30, *Command42, *Command24, *Command26, *Command32, *Command27,
      *Command45, *Command21, *Command22;
  forms::CommandButton *Command40, *Command25, *Command36, *Command41, *Command37, *Command19, *Command31,
      *Command48, *Command44;
  forms::CommandButton *Command29, *Command49, *Command38, *Command28, *Command39, *Command20, *Command43;
  forms::CommandButton* Command34;  // backspace
  forms::CommandButton *Command50, *Command51, *Command33;  // ",", ".", "SPAZIO"
  forms::CommandButton* Command35;  // search

  // Page buttons of the result grid.
  forms::CommandButton* Command46;  // previous
  forms::CommandButton* Command47;  // next

  void caltot() override;  // the description search
  void cal_qta();          // the department's total of packages

 protected:
  void showTotal() override { cal_qta(); }
  void fillExtra(const db::Recordset& a, bool fromScan) override;
  void priceExtra() override;
  void afterScan() override;
  void writeRowFields(db::Recordset& row, db::Database& data) override;
  void clearExtra() override;
  void hideNotice() override;

 private:
  forms::CommandButton* key(const QString& name, const QString& caption, int left, int top, int width = 780);
  void append(const QString& text);
  void toggleKeyboard();
  void nextPage();
  void previousPage();
};
