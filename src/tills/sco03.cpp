#include "tills/sco03.h"

#include "data/modulo1.h"
#include "db/database.h"
#include "platform/msgbox.h"
#include "screens/look.h"
#include "tills/sco04.h"
#include "tills/transfer.h"
#include "tills/waiting.h"

sco03::sco03() : PreReceiptList(QStringLiteral("sco03"), QStringLiteral("Consultazione Scontrini"), true, 5640, 3015) {
  Label1 = new forms::Label(this, "Label1", QStringLiteral("Codice Ean"), 0, 0, 1935, 240);
  eanw = new forms::TextBox(this, "eanw", 0, 240, 1935, 720);
  ricw = new forms::TextBox(this, "ricw", 1920, 240, 5175, 720);
  for (forms::TextBox* b : {eanw, ricw}) {
    screens::bigBold(b, 14);
    screens::paintOnFocus(b, [this] { chiaro(); });
  }
  // The code typed here is the one the entry screen opens on.
  eanw->onChange = [this] { Modulo1.eansel = eanw->text(); };
  eanw->onKeyPress = [this](int&) { Modulo1.eansel = eanw->text(); };
  screens::takesCodeOnClick(eanw);
  ricw->onChange = [this] { search(); };
  screens::tabOrder({eanw, ricw, ord, Command1});
  eanw->setFocus();
}

void sco03::load() {
  // A pre-receipt that a till took while its marks failed is completed
  // first, so that the list shows only what no till has.
  if (!Modulo1.dbdati.trimmed().isEmpty()) {
    try {
      std::vector<tilltransfer::Result> settled;
      {
        const tills::Waiting w(this, tills::kCheckingTills);
        settled = tilltransfer::completeAll(db::Database::open(Modulo1.dbdati));
      }
      for (const tilltransfer::Result& r : settled) {
        if (r.outcome == tilltransfer::Outcome::TicketChanged)
          forms::msgBox(sco04::ticketChanged(r.number, r.detail), forms::vbCritical);
        sco04::tellUndeleted(r.undeleted);
      }
    } catch (const db::Error& e) {
      e.report();
    }
  }
  PreReceiptList::load();
}

void sco03::chiaro() {
  eanw->setBackColor(screens::kWindow);
  ricw->setBackColor(screens::kWindow);
}

void sco03::picked() { forms::show<sco04>(); }

void sco03::search() {
  if (Modulo1.dbdati.trimmed().isEmpty()) return;
  // The typed text is a value of the query, never part of its text.
  Data1->set(Modulo1.dbdati, select() + QStringLiteral(" and [Descrizione] >= ? COLLATE FOLD ORDER BY [Descrizione] COLLATE FOLD"),
             {db::Value(ricw->text())});
  Data1->refresh();
  vedo();
}
