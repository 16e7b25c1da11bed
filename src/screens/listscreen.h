#pragma once
// The list screen of a working list: EAN, description and packages of its
// rows in a grid, their total, a search from a typed description onward, a
// sort by description in either direction, a browse by EAN, and a button that
// opens the entry screen on the chosen row. Each list screen derives from it
// and says which database it reads, which rows its load lists and which entry
// screen it opens. A list of other rows than a working list's (the marked
// shelf labels) names its table, fields and the rows it keeps to in a
// ListSource.
#include <vector>

#include "db/database.h"
#include "platform/datacontrol.h"
#include "platform/forms.h"
#include "platform/grid.h"

// What a list screen lists; the defaults are the working list `ordine`.
struct ListSource {
  QString table = QStringLiteral("ordine");
  QString ean = QStringLiteral("eanrig");
  QString description = QStringLiteral("Descrizione");
  QString quantity = QStringLiteral("colli");
  // A condition that every query of the screen keeps (the load, a search, a
  // sort, a browse); empty for none.
  QString scope;
  int eanWidth = 2500;  // twips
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
  // `table` is the working list the screen shows.
  ListScreen(const QString& name, const QString& caption, const QString& table = QStringLiteral("ordine"));
  ListScreen(const QString& name, const QString& caption, const ListSource& source);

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

  const QString& table() const { return source_.table; }

 private:
  void search();
  void browse();
  void vedoArticolo();
  QString select() const;
  // " WHERE " with the scope and `condition` (either may be empty; the
  // condition may begin with its own WHERE), or nothing when both are.
  QString where(const QString& condition) const;
  ListSource source_;
};
