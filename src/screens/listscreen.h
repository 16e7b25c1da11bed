#pragma once
// The list screen of a working list: EAN, description and packages of its
// rows in a grid, their total, a search from a typed description onward, a
// sort by description in either direction, a browse by EAN, and a button that
// opens the entry screen on the chosen row. Each list screen derives from it
// and says which database it reads, which rows its load lists and which entry
// screen it opens; a screen whose EAN box browses otherwise says how. A list
// of other rows than a working list's (the marked shelf labels) names its
// table, fields and the rows it keeps to in its ListSource.
#include <initializer_list>
#include <vector>

#include "db/database.h"
#include "platform/datacontrol.h"
#include "platform/forms.h"
#include "platform/grid.h"

// What a list screen lists; the defaults are the working list `ordine`.
struct ListSource {
  QString table = QStringLiteral("ordine");
  QString source = QStringLiteral("ordine");  // the name of the grid's data control
  QString totalCaption;                       // the label over the total; none when empty
  QString totalLabel = QStringLiteral("Label4");  // that label's control name
  QString ean = QStringLiteral("eanrig");
  QString description = QStringLiteral("Descrizione");
  QString quantity = QStringLiteral("colli");
  // A condition that every query of the screen keeps (the load, a search, a
  // sort, a browse); empty for none. Its values come from the screen's
  // scopeValues.
  QString scope;
  int eanWidth = 2500;  // twips
  int descriptionWidth = 5000;
  int quantityWidth = 800;
  // "Vedo articolo", the button that opens the entry screen on a row.
  bool entryButton = true;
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
  forms::CommandButton* Command5;  // "Vedo articolo"; null on a list without it
  forms::CommandButton* Command1;
  forms::DataControl* ordine;
  forms::DataControl* Data1;

  void sort1();
  void sort2();
  void caltot();
  void chiaro();
  void vedo();

 protected:
  ListScreen(const QString& name, const QString& caption, const ListSource& source = ListSource());

  // The path of the database the screen works on, read whenever it is used.
  virtual QString databasePath() const = 0;
  // The path whose absence the load reports; the database's own by default.
  virtual QString archivePath() const { return databasePath(); }
  // The rows the load lists, once the path is known to be set: the query's
  // condition (" WHERE ..." with its bound values, or empty for every row).
  // A screen may set shared state here too.
  virtual QString loadCondition(std::vector<db::Value>& params) = 0;
  // Opens the entry screen on `eansel` (lists with the button).
  virtual void showEntry() {}
  // The values the scope's parameters are bound to, read at each query.
  virtual std::vector<db::Value> scopeValues() const { return {}; }

  // The EAN box: a change of its text does nothing here; the down arrow lists
  // the list's three columns for the EANs after the typed one, in EAN order,
  // and takes the second one's EAN.
  virtual void eanChanged() {}
  virtual void eanDown();

  const QString& table() const { return source_.table; }
  // The list's three columns: Ean, Descrizione, Qta.
  QString select() const;
  // " WHERE " with the scope and `condition` (either may be empty; the
  // condition may begin with its own WHERE), or nothing when both are.
  QString where(const QString& condition) const;
  // The scope's values followed by `own`, as where() orders them.
  std::vector<db::Value> bound(std::vector<db::Value> own) const;

 private:
  void search();
  void vedoArticolo();
  ListSource source_;
};

namespace screens {

// A click on a list's header row sorts it: column 1 by `sort1`, column 2 by
// `sort2`. False for a click on any other row, which only picks it.
template <class Screen>
bool sortsByHeader(Screen* screen) {
  if (screen->ord->mouseRow() != 0) return false;
  if (screen->ord->col() == 1) screen->sort1();
  else if (screen->ord->col() == 2) screen->sort2();
  return true;
}

// The grid's fixed column out of sight, then the widths of columns 1 on, in twips.
void columnWidths(forms::Grid* grid, std::initializer_list<int> twips);

}  // namespace screens
