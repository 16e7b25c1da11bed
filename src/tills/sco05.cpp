/*
 * A list screen for deleting pre-receipts. A click on a row stores its number and shows its
 * heading. "ELIMINA ORDINE" hands that number to tilltransfer::erase under a waiting notice, warns
 * about scale tickets left standing, and when the deletion did not happen names the till holding
 * the sending and when to retry. The screen closes after each attempt, whether or not anything was
 * deleted.
 */
#include "tills/sco05.h"

#include "data/modulo1.h"
#include "db/database.h"
#include "platform/msgbox.h"
#include "screens/look.h"
#include "tills/heading.h"
#include "tills/sco04.h"
#include "tills/transfer.h"
#include "tills/waiting.h"

sco05::sco05()
    : PreReceiptList(QStringLiteral("sco05"), QStringLiteral("Cancellazione Scontrini"), false, 5520, 3135) {
  Label1 = new forms::Label(this, "Label1", QStringLiteral("Numero"), 0, 0, 1935, 345);
  numerow = new forms::TextBox(this, "numerow", 0, 360, 1935, 720);
  Label2 = new forms::Label(this, "Label2", QStringLiteral("Descrizione"), 1920, 0, 5175, 345);
  desw = new forms::TextBox(this, "desw", 1920, 360, 5175, 720);
  tills::headingType(numerow, desw);
  Command4 =
      screens::colourButton(this, "Command4", QStringLiteral("ELIMINA ORDINE"), 120, 8280, 3135, 1575, 0xC0C0FF, 16);
  Command4->onClick = [this] { elimina(); };
  screens::tabOrder({numerow, desw, ord, Command4, Command1});
}

void sco05::picked() {
  // The only place chosen_ is set: a number left in Modulo1 by another screen is taken only
  // through a click here.
  chosen_ = Modulo1.numope;
  tills::showHeading(numerow, desw);
}

void sco05::elimina() {
  // With no row clicked since opening, the button does nothing.
  if (!chosen_) return;
  tilltransfer::Deletion del;
  {
    const tills::Waiting w(this, QStringLiteral("Eliminazione dello scontrino %1 in corso...").arg(*chosen_));
    // No opener is given, so tills open by their recorded paths. `deleting` runs inside erase's
    // data transaction, just before the rows go.
    del = tilltransfer::erase(db::Database::open(Modulo1.dbdati), *chosen_, {}, deleting);
  }
  sco04::tellUndeleted(del.undeleted);
  // On its way to a till that could not be written to take the sending over.
  if (!del.deleted)
    forms::msgBox(QStringLiteral("Attenzione.... Scontrino %1 in invio alla cassa %2, che ora %3: potrebbe essere già "
                                 "in cassa %2. Scontrino non eliminato: eliminarlo di nuovo %4. %5")
                      .arg(*chosen_)
                      .arg(del.till)
                      .arg(sco04::tillAway(del.readOnly, del.writeProtected))
                      .arg(sco04::tillBack(del.till, del.readOnly, del.writeProtected))
                      .arg(del.detail),
                  forms::vbCritical);
  // Closes also after a refusal, so the next try reopens the list and reads it again.
  unload();
}
