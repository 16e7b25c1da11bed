#pragma once
// The list screen of a working list: EAN, description and packages of its
// rows in a grid, their total, a search from a typed description onward, a
// sort by description in either direction, a browse by EAN, and a button that
// opens the entry screen on the chosen row. Each list screen derives from it
// and says which database it reads, which rows its load lists and which entry
// screen it opens; a screen whose EAN box browses otherwise says how.
#include <vector>

#include "db/database.h"
#include "platform/datacontrol.h"
#include "platform/forms.h"
#include "platform/grid.h"

struct ListOptions {
  QString table = QStringLiteral("ordine");   // the working list the screen shows
  QString source = QStringLiteral("ordine");  // the name of the grid's data control
  QString totalCaption;                       // the label over the total; none when empty
};

class ListScreen : public forms::Form {
  Q_OBJECT
 public:
  void load() override;

  forms::Label* Label1;
  forms::TextBox* eanw;
  forms::Label* Label2;
  forms::TextBox* ricw;
  forms::Label* Label4 = nullptr;  // over the total, when the screen names it
  forms::TextBox* totqw;
  forms::Grid* ord;
  forms::CommandButton* Command5;
  forms::CommandButton* Command1;
  forms::DataControl* ordine;
  forms::DataControl* Data1;

  void sort1();
  void sort2();
  void caltot();
  void chiaro();
  void vedo();

 protected:
  ListScreen(const QString& name, const QString& caption, const ListOptions& options = ListOptions());

  // The path of the database the screen works on, read whenever it is used.
  virtual QString databasePath() const = 0;
  // The rows the load lists, once the path is known to be set: the query's
  // condition (" WHERE ..." with its bound values, or empty for every row).
  // A screen may set shared state here too.
  virtual QString loadCondition(std::vector<db::Value>& params) = 0;
  // Opens the entry screen on `eansel`.
  virtual void showEntry() = 0;

  // The EAN box: a change of its text does nothing here; the down arrow lists
  // the list's three columns for the EANs after the typed one, in EAN order,
  // and takes the second one's EAN.
  virtual void eanChanged() {}
  virtual void eanDown();

  const QString& table() const { return table_; }
  // The list's three columns: Ean, Descrizione, Qta.
  QString select() const;

 private:
  void search();
  void vedoArticolo();
  QString table_;
};
