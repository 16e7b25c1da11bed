/*
 * Builds the form that lists pre-receipt headers from the data archive and turns a click on a row
 * into the current pre-receipt. load() opens the archive and binds Data1 to the query that
 * select() builds, then sizes the columns through vedo(). A row click copies the number in column
 * 1 and the description in column 2 into Modulo1, then hands over to the subclass's picked().
 */
#include "tills/prereceiptlist.h"

#include <limits>

#include "base/numfmt.h"
#include "data/modulo1.h"
#include "platform/msgbox.h"
#include "screens/listscreen.h"
#include "screens/look.h"
#include "tills/prereceipt.h"

PreReceiptList::PreReceiptList(const QString& name, const QString& caption, bool openOnly, int exitLeft,
                               int exitWidth)
    : forms::Form(name, caption, 8775, 10335), openOnly_(openOnly) {
  ord = new forms::Grid(this, "ord", 0, 1200, 8655, 6735);
  Data1 = new forms::DataControl(this, "Data1");
  ord->bind(Data1);
  Command1 =
      screens::colourButton(this, "Command1", QStringLiteral("USCITA"), exitLeft, 8280, exitWidth, 1575, 0xFF8080, 16);
  Command1->onClick = [this] { unload(); };

  ord->onClick = [this] {
    // The header and the space below the last row choose nothing.
    if (ord->mouseRow() <= 0 || ord->row() <= 0) return;
    const double n = num::roundEven(num::val(ord->textMatrix(ord->row(), 1)));
    // The number is checked against qint16's range (-32768 to 32767) before the cast below, so a
    // row reading 40000 stops at the message instead of becoming a different number.
    if (n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max()) {
      forms::msgBox(tills::kNumberOutOfRange, forms::vbOKOnly | forms::vbInformation);
      return;
    }
    Modulo1.numope = qint16(n);
    Modulo1.nomcli = ord->textMatrix(ord->row(), 2);
    picked();
  };
}

QString PreReceiptList::select() const {
  // The day as the store's terminals write dates.
  return QStringLiteral("SELECT [oper] as Num,[Descrizione] as Descrizione,strftime('%d/%m/%Y', [Data]) as Data "
                        "FROM scontrini WHERE codope = 13") +
         (openOnly_ ? QStringLiteral(" and trx = 'P' ") : QString());
}

void PreReceiptList::load() {
  screens::resetOnOpening();
  if (!screens::archiveSelected(Modulo1.dbdati)) return;
  Data1->set(Modulo1.dbdati, select());
  Data1->refresh();
  vedo();
}

void PreReceiptList::vedo() { screens::columnWidths(ord, {900, 5000, 2000}); }
