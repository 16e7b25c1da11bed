/*
 * Builds the supplier order list and the supplier return list on the shared ListScreen. Each
 * screen passes its table and total caption to a common ListSource, and the rows are read from the
 * database path in Modulo1.dbord. The scope value is the supplier chosen in Modulo1.forsel. Focus
 * moves to the list after Enter in the EAN box or after an EAN lookup whose selection isn't blank.
 * velto03f opens velto02f and velto03r opens velto02r.
 */
#include "supplier/supplierlists.h"

#include "data/modulo1.h"
#include "data/rowowner.h"
#include "supplier/supplierentry.h"

namespace {

// Both lists read through the "ordine" source; only the table and the caption over the total
// differ.
ListSource sourceOf(const QString& table, const QString& totalCaption) {
  ListSource s;
  s.table = table;
  s.source = QStringLiteral("ordine");
  s.totalCaption = totalCaption;
  // The chosen supplier's rows: the customer's order and other suppliers'
  // share the tables.
  s.scope = rowowner::kMine;
  return s;
}

}  // namespace

SupplierList::SupplierList(const QString& name, const QString& caption, const QString& table,
                           const QString& totalCaption)
    : ListScreen(name, caption, sourceOf(table, totalCaption)) {
  // Enter moves on to the list.
  auto keyPress = eanw->onKeyPress;
  // The previous handler runs first, so it can change k before the Enter test. Wrapping it keeps
  // the base screen's key handling.
  eanw->onKeyPress = [this, keyPress](int& k) {
    keyPress(k);
    if (k == 13) ord->setFocus();
  };
}

QString SupplierList::databasePath() const { return Modulo1.dbord; }

std::vector<db::Value> SupplierList::scopeValues() const { return {rowowner::supplier(Modulo1.forsel)}; }

// No extra condition is added: the scope alone limits the rows, and params stay untouched.
QString SupplierList::loadCondition(std::vector<db::Value>&) { return QString(); }

void SupplierList::eanDown() {
  // With no order database path, no lookup is made and focus stays on the EAN box.
  if (Modulo1.dbord.trimmed().isEmpty()) return;
  ListScreen::eanDown();
  // Focus moves only when the first five characters of the selected EAN are not all blanks.
  if (Modulo1.eansel.str().left(5) != QStringLiteral("     ")) ord->setFocus();
}

velto03f::velto03f()
    : SupplierList(QStringLiteral("velto03f"), QStringLiteral("Consultazione Ordine"), QStringLiteral("ordine"),
                   QStringLiteral("Tot.ordine")) {}

void velto03f::showEntry() { forms::show<velto02f>(); }

velto03r::velto03r()
    : SupplierList(QStringLiteral("velto03r"), QStringLiteral("Consultazione Resi"), QStringLiteral("resi"),
                   QStringLiteral("Tot.Resi")) {}

void velto03r::showEntry() { forms::show<velto02r>(); }
