/*
 * Keeps free code readings, each a code and a package count with no article lookup, as rows of
 * variatil in the order database, and writes them out for the back office. Enter in the code box
 * pads a numeric code into Modulo1.eansel. Enter in the quantity box, or Conferma, passes a
 * checked quantity to carica, which appends the row and has caltot add up every row's colli again.
 * Esporta writes every row to exportPath and deletes the rows only after the file is closed.
 */
#include "storeorders/velto02a.h"

#include <QDate>
#include <optional>
#include <stdexcept>

#include "data/modulo1.h"
#include "platform/msgbox.h"
#include "base/numfmt.h"
#include "platform/pictures.h"
#include "platform/textfile.h"
#include "screens/look.h"
#include "screens/quantity.h"

namespace {

using screens::kWindow;
using screens::kYellow;
// With no WHERE clause, the total and the export take in every row of variatil, not only the
// readings of this session.
const QString kQuery = QStringLiteral("SELECT * FROM variatil");

}  // namespace

velto02a::velto02a() : forms::Form("velto02a", QStringLiteral("Lettura Codici"), 9000, 11490) {
  Label1 = new forms::Label(this, "Label1", QStringLiteral("Codice Ean"), 120, 120, 4500, 375);
  eanw = new forms::TextBox(this, "eanw", 120, 480, 6000, 615);

  Label7 = new forms::Label(this, "Label7", QStringLiteral("Inserire Quantità"), 120, 1320, 2500, 375);
  quanw = new forms::TextBox(this, "quanw", 120, 1680, 2400, 615);
  quanw->setForeColor(0xFF0000);

  Command2 = new forms::CommandButton(this, "Command2", QString(), 2760, 1560, 1200, 855);
  Command2->setBackColor(0xC0FFFF);
  Command3 = new forms::CommandButton(this, "Command3", QString(), 4080, 1560, 1200, 855);
  Command3->setBackColor(0x80FFFF);
  Command2->setPicture(pictures::doubleUp(48));
  Command3->setPicture(pictures::doubleDown(48));

  Label2 = new forms::Label(this, "Label2", QStringLiteral("Totale Quantità"), 5640, 1320, 3000, 375);
  totqw = new forms::TextBox(this, "totqw", 5640, 1680, 3000, 615);
  totqw->setBackColor(0xC0E0FF);
  totqw->setForeColor(0xFF0000);

  Command5 = new forms::CommandButton(this, "Command5", QStringLiteral("Conferma"), 120, 2880, 4300, 1200);
  Command5->setBackColor(0xFF8080);
  Command5->setToolTipText(QStringLiteral("Conferma"));
  Command13 = new forms::CommandButton(this, "Command13", QStringLiteral("Annulla"), 4560, 2880, 4300, 1200);
  Command13->setBackColor(0xC0FFC0);
  Command13->setToolTipText(QStringLiteral("Uscita programma"));
  Command12 = new forms::CommandButton(this, "Command12", QStringLiteral("Esporta"), 120, 4320, 8740, 1200);
  Command12->setBackColor(0x8080FF);
  Command12->setToolTipText(QStringLiteral("Uscita programma"));
  Command1 = new forms::CommandButton(this, "Command1", QStringLiteral("Uscita"), 120, 9960, 8740, 1200);
  Command1->setBackColor(0x8000000A);
  Command1->setToolTipText(QStringLiteral("Uscita programma"));

  Data1 = new forms::DataControl(this, "Data1");
  ordine = new forms::DataControl(this, "ordine");

  setTabOrder(eanw, quanw);
  setTabOrder(quanw, Command5);
  setTabOrder(Command5, Command12);
  setTabOrder(Command12, Command13);
  setTabOrder(Command13, Command1);
  setTabOrder(Command1, totqw);
  setTabOrder(totqw, Command2);
  setTabOrder(Command2, Command3);

  eanw->onGotFocus = [this] {
    // A new scan replaces the previous code.
    eanw->setSelStart(0);
    eanw->setSelLength(int(eanw->text().size()));
    chiaro();
    eanw->setBackColor(kYellow);
  };
  eanw->onKeyPress = [this](int& k) {
    // Any keystroke drops the earlier selection, so a stale code or article never outlives an
    // edit; only Enter rebuilds eansel.
    Modulo1.eansel.clear();
    Modulo1.artsel = 0;
    if (k != 13) return;
    k = 0;
    // A code that reads as a number is zero-padded to 13 digits, e.g. 4006381 becomes
    // 0000004006381, and left(13) keeps at most 13 characters; text that reads as no number stays
    // as typed and eansel stays empty.
    if (auto n = screens::codeNumber(eanw->text())) {
      eanw->setText(num::format(*n, "0000000000000").left(13));
      Modulo1.eansel = eanw->text();
    }
  };

  quanw->onClick = [this] { quanw->setText(QString()); };
  screens::paintOnFocus(quanw, [this] { chiaro(); });
  quanw->onKeyPress = [this](int& k) {
    if (k != 13) return;
    k = 0;
    // An empty box becomes 0 and is then refused with the bad-quantity message.
    if (quanw->text().isEmpty()) quanw->setText("0");
    // A text that spells no plain number is refused like 0.
    double q = screens::enteredQuantity(quanw->text()).value_or(0);
    // Any nonzero value under 999999 reaches carica, which applies its own 9999 limit; focus goes
    // back to the code box either way.
    if (q != 0 && q < 999999)
      carica(q);
    else
      forms::msgBox(screens::kBadQuantity, forms::vbOKOnly);
    eanw->setFocus();
  };

  Command2->onClick = [this] { screens::stepQuantity(quanw, +1, screens::Reading::Regional); };
  Command3->onClick = [this] { screens::stepQuantity(quanw, -1, screens::Reading::Regional); };

  screens::paintOnFocus(Command5, [this] { chiaro(); });
  Command5->onClick = [this] { conferma(); };

  Command13->onClick = [this] {
    Modulo1.eansel.clear();
    eanw->setText(QString());
    quanw->setText(QString());
    eanw->setFocus();
  };

  Command12->onClick = [this] { esporta(); };

  screens::exitsWithoutCode(Command1, this);

  eanw->setFocus();
}

void velto02a::load() {
  screens::resetOnOpening();
  eanw->setText(QString());
  quanw->setText("1");
  if (!screens::openOn(Modulo1.dbord)) return;
  caltot();
}

void velto02a::chiaro() {
  eanw->setBackColor(kWindow);
  quanw->setBackColor(kWindow);
}

// Storing, totalling and exporting need the order database.
bool velto02a::archivioScelto() { return screens::archiveSelected(Modulo1.dbord); }

// Enter and "Conferma" both store the quantity as one plain number reads;
// "Conferma" only refuses beforehand a text whose leading number is 0.
void velto02a::carica(double q) {
  // The code is taken from the box at this moment. A value over 9999, as q or as the box text
  // judged by beyondLimit, stores nothing and leaves the code in the box for a retry; only a
  // stored row clears it.
  if (!archivioScelto()) return;
  Modulo1.eansel = eanw->text();
  if (q > 9999 || screens::beyondLimit(quanw->text(), 9999)) {
    forms::msgBox(screens::kExcessive, forms::vbCritical);
  } else {
    Data1->set(Modulo1.dbord, kQuery);
    Data1->refresh();
    db::Recordset& rs = Data1->recordset();
    rs.addNew();
    rs.set("ea1art", Modulo1.eansel.str());
    rs.set("colli", q);
    rs.update();
    eanw->setText(QString());
  }
  // Whatever the result, the quantity goes back to 1 and the total is rebuilt from the table.
  quanw->setText("1");
  caltot();
}

// The running sum lives in the box itself: each row's colli is added to the box text read back
// with num::regional and written again with num::plain, so rows of 2 and 3.5 give 2 and then 5.5;
// an empty table leaves 0.
void velto02a::caltot() {
  totqw->setText("0");
  ordine->set(Modulo1.dbord, kQuery);
  ordine->refresh();
  db::Recordset& rs = ordine->recordset();
  for (rs.moveFirst(); !rs.eof(); rs.moveNext())
    totqw->setText(num::plain(num::regional(totqw->text()).value_or(0) + rs["colli"].toDouble()));
}

void velto02a::conferma() {
  // Stored as Enter stores it, or not at all.
  if (const std::optional<double> q = screens::confirmedQuantity(quanw, eanw->text().trimmed().isEmpty())) {
    carica(*q);
    eanw->setFocus();
  }
}

// eansel takes the box text before the archive check. With no readings no file is written, but the
// button still reports the run as finished.
void velto02a::esporta() {
  Modulo1.eansel = eanw->text();
  if (!archivioScelto()) return;
  Data1->set(Modulo1.dbord, kQuery);
  Data1->refresh();
  db::Recordset& rs = Data1->recordset();
  if (!rs.eof()) {
    if (!scriviFile(rs)) return;
    // Only once the file is complete and closed do the readings go, all together.
    db::Transaction tx(rs.database());
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) rs.remove();
    tx.commit();
  }
  Command12->setText(QStringLiteral("ELABOR. TERMINATA"));
  Command12->setBackColor(kYellow);
}

// One line per reading: 13-digit code, 5-digit quantity. On any failure the
// readings stay and a half-written file is taken away, so that the back
// office never picks up part of a list that will be exported again.
bool velto02a::scriviFile(db::Recordset& rs) {
  // Holding the writer in an optional lets the handler tell whether the file was opened: if
  // emplace itself throws, no file is removed.
  std::optional<textfile::Writer> file;
  try {
    file.emplace(exportPath);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
      QString code = rs["ea1art"].toString();
      // Numeric codes are padded to 13 digits as at entry, any other code is written as stored,
      // and the quantity is padded to 5 digits, e.g. 12 gives 00012; eansel ends holding the last
      // code written.
      if (auto n = screens::codeNumber(code)) code = num::format(*n, "0000000000000");
      Modulo1.eansel = code;
      file->line(Modulo1.eansel.str() + num::format(rs["colli"].toDouble(), "00000"));
    }
    file->close();
    return true;
  } catch (const std::exception& e) {
    bool created = file.has_value();
    file.reset();
    if (created) {
      // A failure to remove is swallowed so that the message below is still shown.
      try {
        textfile::remove(exportPath);
      } catch (const std::exception&) {
      }
    }
    forms::msgBox(QStringLiteral("ATTENZIONE !!! Esportazione non riuscita: nessuna lettura è stata "
                                 "cancellata.\n%1")
                      .arg(QString::fromStdString(e.what())),
                  forms::vbCritical);
    return false;
  }
}
