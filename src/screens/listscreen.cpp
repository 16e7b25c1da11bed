/*
 * Builds the list screen's controls and runs its queries. Every query is select() plus where(),
 * bound to the scope's values and then its own. The grid's data control `ordine` keeps the current
 * ORDER BY clause in its tag. The load lists the rows unsorted and sums them into the total.
 * Typing a description, a header click or the down arrow in the EAN box each rebind `ordine`.
 * Modulo1 carries shared state: eansel is the chosen EAN, verso the sort direction, and sqlsel and
 * sqlcond the last query's parts.
 */
#include "screens/listscreen.h"

#include <QDate>

#include "data/modulo1.h"
#include "platform/msgbox.h"
#include "base/numfmt.h"
#include "platform/pictures.h"
#include "screens/look.h"

namespace {

using screens::kWindow;
using screens::kYellow;
// search appends this after its WHERE, and sort2 appends it with the direction, e.g. " ORDER BY
// [descrizione] COLLATE FOLD DESC".
const QString kByDescription = QStringLiteral(" ORDER BY [descrizione] COLLATE FOLD ");

}  // namespace

ListScreen::ListScreen(const QString& name, const QString& caption, const ListSource& source)
    : forms::Form(name, caption, 9000, 11490), source_(source) {
  Label1 = new forms::Label(this, "Label1", QStringLiteral("Codice Ean"), 120, 120, 3600, 375);
  eanw = new forms::TextBox(this, "eanw", 120, 480, 3600, 615);
  Label2 = new forms::Label(this, "Label2", QStringLiteral("Descrizione"), 3840, 120, 3600, 375);
  ricw = new forms::TextBox(this, "ricw", 3840, 480, 3600, 615);
  totqw = new forms::TextBox(this, "totqw", 7560, 480, 1320, 615);
  totqw->setAlignment(Qt::AlignRight);
  if (!source.totalCaption.isEmpty())
    Label4 = new forms::Label(this, source.totalLabel, source.totalCaption, 7560, 120, 1320, 375);

  ord = new forms::Grid(this, "ord", 120, 1320, 8760, 8280);
  ordine = new forms::DataControl(this, source.source);
  Data1 = new forms::DataControl(this, "Data1");
  ord->bind(ordine);

  Command5 = nullptr;
  // Without entryButton, Command5 stays null, and the tab order, chiaro and the click wiring below
  // each check for that.
  if (source.entryButton)
    Command5 = screens::pictureButton(this, "Command5", pictures::magnifier(64), QStringLiteral("Vedo articolo"), 120,
                                      9840, 4300, 1455);
  Command1 = new forms::CommandButton(this, "Command1", QString(), 4560, 9840, 4300, 1455);
  Command1->setPicture(pictures::exitDoor(64));
  Command1->setToolTipText(QStringLiteral("Uscita programma"));

  if (Command5) screens::tabOrder({eanw, ricw, totqw, ord, Command5, Command1});
  else screens::tabOrder({eanw, ricw, totqw, ord, Command1});

  // A header click on column 1 runs sort1 and on column 2 runs sort2; a click on a data row only
  // selects it.
  ord->onClick = [this] { screens::sortsByHeader(this); };

  screens::paintOnFocus(ricw, [this] { chiaro(); });
  ricw->onChange = [this] { search(); };

  screens::paintOnFocus(eanw, [this] { chiaro(); });
  screens::takesCodeOnClick(eanw);
  // The key has not reached the box yet: the text is the one before it.
  eanw->onKeyPress = [this](int&) { Modulo1.eansel = eanw->text(); };
  eanw->onKeyDown = [this](int keyCode) {
    // 40 is the down arrow's key code; any other key does nothing here.
    if (keyCode == 40) eanDown();
  };
  eanw->onChange = [this] { eanChanged(); };

  if (Command5) Command5->onClick = [this] { vedoArticolo(); };
  Command1->onClick = [this] { unload(); };

  eanw->setFocus();
}

QString ListScreen::select() const {
  // With the defaults this gives SELECT [eanrig] as Ean,[Descrizione] as Descrizione,[colli] as
  // Qta FROM ordine.
  return QStringLiteral("SELECT [%1] as Ean,[%2] as Descrizione,[%3] as Qta FROM %4")
      .arg(source_.ean, source_.description, source_.quantity, source_.table);
}

QString ListScreen::where(const QString& condition) const {
  // For example, scope "a = ?" with " WHERE b > ?" drops the leading WHERE and gives " WHERE (a =
  // ?) AND (b > ?)". With no scope the condition passes through unchanged.
  if (source_.scope.isEmpty()) return condition;
  QString own = condition.trimmed();
  if (own.startsWith(QStringLiteral("WHERE "), Qt::CaseInsensitive)) own = own.mid(6).trimmed();
  if (own.isEmpty()) return QStringLiteral(" WHERE ") + source_.scope;
  return QStringLiteral(" WHERE (%1) AND (%2)").arg(source_.scope, own);
}

std::vector<db::Value> ListScreen::bound(std::vector<db::Value> own) const {
  // The scope's values come first because its placeholders come before the condition's in the text
  // that where() builds.
  std::vector<db::Value> all = scopeValues();
  all.insert(all.end(), own.begin(), own.end());
  return all;
}

void ListScreen::load() {
  screens::resetOnOpening();
  if (!screens::archiveSelected(archivePath())) return;
  std::vector<db::Value> params;
  const QString condition = loadCondition(params);
  // No ORDER BY: the rows come as the database keeps them.
  ordine->tag.clear();
  ordine->set(databasePath(),
              select() + where(condition),
              bound(std::move(params)));
  ordine->refresh();
  vedo();
  caltot();
}

void ListScreen::sort1() {}

void ListScreen::sort2() {
  // Any value other than "DESC" becomes "DESC", and "DESC" becomes "ASC " with its trailing space.
  Modulo1.verso = Modulo1.verso == "DESC" ? QStringLiteral("ASC ") : QStringLiteral("DESC");
  Modulo1.sqlsel = select();
  // Every row of the list, whatever the load or a search showed.
  ordine->tag = kByDescription + Modulo1.verso.str();
  ordine->set(databasePath(), Modulo1.sqlsel + where(QString()) + ordine->tag, bound({}));
  ordine->refresh();
}

void ListScreen::caltot() {
  totqw->setText(QStringLiteral("0"));
  // The rows the list shows: the load has just read them.
  if (!ordine->hasRecordset()) ordine->refresh();
  db::Recordset& rs = ordine->recordset();
  // When no column answers to qta the total stays 0. Otherwise every loaded row's quantity is
  // added, e.g. 2, 3.5 and 1 give 6.5.
  const int qta = rs.fieldIndex(QStringLiteral("qta"));
  double total = 0;
  if (qta >= 0)
    for (const auto& row : rs.rows()) total += row[size_t(qta)].toDouble();
  totqw->setText(num::plain(total));
  totqw->update();
}

void ListScreen::chiaro() {
  ricw->setBackColor(kWindow);
  eanw->setBackColor(kWindow);
  if (Command5) Command5->setBackColor(screens::kButtonFace);
}

void ListScreen::vedo() {
  screens::columnWidths(ord, {source_.eanWidth, source_.descriptionWidth, source_.quantityWidth});
}

void ListScreen::search() {
  // This runs on every change of the typed text. The grid then starts at the first description at
  // or after that text in folded order, within the scope.
  ricw->setBackColor(kYellow);
  // The typed text is a value of the query, never part of its text.
  Modulo1.sqlcond = where(QStringLiteral(" WHERE [%1] >= ? COLLATE FOLD").arg(source_.description));
  Modulo1.sqlsel = select();
  ordine->tag = kByDescription;
  ordine->set(databasePath(), Modulo1.sqlsel + Modulo1.sqlcond + ordine->tag, bound({db::Value(ricw->text())}));
  ordine->refresh();
  vedo();
}

void ListScreen::eanDown() {
  Modulo1.eansel = eanw->text();
  // The list's own three columns, so that the EAN stays in column 1 for
  // "Vedo articolo"; in EAN order, so that "the second row" is always the same.
  ordine->tag = QStringLiteral(" ORDER BY [%1]").arg(source_.ean);
  ordine->set(databasePath(), select() + where(QStringLiteral(" where [%1] > ?").arg(source_.ean)) + ordine->tag,
              bound({db::Value(Modulo1.eansel.str())}));
  ordine->refresh();
  db::Recordset& rs = ordine->recordset();
  // With EANs 100, 200 and 300 and 100 typed, the query lists 200 and 300, so eansel becomes 300.
  // With fewer than two rows, eansel keeps the typed text.
  if (rs.rows().size() > 1) Modulo1.eansel = rs.rows()[1][0].toString();
  Modulo1.artsel = 0;
}

void ListScreen::vedoArticolo() {
  // eansel is cleared first, so nothing stale is left when no data row is chosen (row 0 is the
  // header). Column 1 holds the EAN because column 0 is the hidden fixed column.
  Modulo1.eansel.clear();
  if (ord->row() <= 0) return;
  Modulo1.eansel = ord->textMatrix(ord->row(), 1);
  showEntry();
}

namespace screens {

void columnWidths(forms::Grid* grid, std::initializer_list<int> twips) {
  // A width of 0 hides fixed column 0; the given widths go to columns 1, 2 and 3 in order.
  grid->setColWidth(0, 0);
  int col = 1;
  for (int w : twips) grid->setColWidth(col++, w);
}

}  // namespace screens
