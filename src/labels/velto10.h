#pragma once
// The marked shelf labels: each EAN row marked in the data database, its
// description and the number of labels asked, with the total of labels. It
// only reads; it is read once, when it opens.
#include "screens/listscreen.h"

class velto10 : public ListScreen {
  Q_OBJECT
 public:
  velto10();

  forms::Label* Label3;  // "Tot.Etichette": the base's total label, by this screen's name

 protected:
  QString databasePath() const override;
  QString archivePath() const override;
  QString loadCondition(std::vector<db::Value>& params) override;
};
