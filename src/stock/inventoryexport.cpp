/*
 * Writes the inventory file. inventoryRecords turns each row of `inventario` into a 17-character
 * record (13 for the EAN, 4 for the quantity) and stops at the first quantity that does not fit.
 * exportInventory points the data control at the whole table and refuses when a row does not fit,
 * leaving the old file as it was. Otherwise it replaces the file and only then reports an empty
 * table, so an empty table empties the file.
 */
#include "stock/inventoryexport.h"

#include <stdexcept>

#include "base/numfmt.h"
#include "data/modulo1.h"
#include "platform/datacontrol.h"
#include "platform/msgbox.h"
#include "platform/textfile.h"

namespace stock {

namespace {

const QString kNoData = QStringLiteral("ATTENZIONE !!!. Non ci sono dati ");

}  // namespace

Records inventoryRecords(db::Recordset& rows) {
  Records out;
  const int ean = rows.fieldIndex(QStringLiteral("eanrig"));
  const int qty = rows.fieldIndex(QStringLiteral("quantita"));
  // Without both fields nothing is built; the caller sees a db::Error instead of a partial file.
  if (ean < 0 || qty < 0) throw db::Error(QStringLiteral("La tabella inventario non ha i campi eanrig e quantita"));
  const auto& all = rows.rows();
  out.lines.reserve(qsizetype(all.size()));
  for (const auto& row : all) {
    // Padded or cut to exactly 13 characters: "8001234" becomes those 7 characters followed by 6
    // blanks.
    const QString code = row[size_t(ean)].toString().leftJustified(13, QLatin1Char(' '), true);
    const db::Value q = row[size_t(qty)];
    // Four digits, rounded half away from zero; a sign or a fifth digit has
    // no room, and an empty quantity is no count.
    const QString digits = q.isNull() ? QString() : num::format(q.toDouble(), QStringLiteral("0000"));
    // 10000 gives five digits and is refused. A negative quantity carries a sign and is refused
    // too.
    if (digits.size() != 4 || digits.startsWith(QLatin1Char('-'))) {
      // The lines gathered so far are returned as well, but exportInventory writes none of them
      // once `unfit` is set.
      out.unfit = code.trimmed();
      out.unfitQuantity = q.isNull() ? QStringLiteral("vuota") : q.toString();
      return out;
    }
    out.lines.append(code + digits);
  }
  return out;
}

Export exportInventory(forms::DataControl& source) {
  source.set(Modulo1.dbdati, QStringLiteral("SELECT * FROM inventario"));
  source.refresh();
  db::Recordset& rs = source.recordset();
  const Records records = inventoryRecords(rs);
  if (records.unfit) {
    forms::msgBox(QStringLiteral("ATTENZIONE !!! Il file %1 non è stato scritto: la quantità dell'Ean %2 (%3) "
                                 "non sta in quattro cifre da 0 a 9999.")
                      .arg(kInventoryFile, *records.unfit, records.unfitQuantity),
                  forms::vbCritical);
    return Export::Refused;
  }
  try {
    // The file is replaced whole. Any exception is reported and ends the export as Failed.
    textfile::replace(kInventoryFile, records.lines);
  } catch (const std::exception& e) {
    forms::msgBox(QStringLiteral("ATTENZIONE !!! Il file %1 non è stato scritto.\n%2")
                      .arg(kInventoryFile, QString::fromStdString(e.what())),
                  forms::vbCritical);
    return Export::Failed;
  }
  // Checked after writing, so a table with no rows leaves an empty file behind.
  if (records.lines.isEmpty()) {
    forms::msgBox(kNoData, forms::vbInformation);
    return Export::Empty;
  }
  return Export::Written;
}

}  // namespace stock
