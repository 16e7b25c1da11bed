/*
 * Runs two supplier-order screens: norb08 lists open order headers, and norb10 lists one order's
 * lines and acts on the whole order. Their state is shared through Modulo1. norb08 sets numdoc,
 * annodoc and nomcli from the chosen row, and norb10 reads them to list the lines. norb10 then
 * sets numrig, eansel, artsel and rigsel before it opens the line check norb09. Every change to an
 * order goes through changeOrder, which runs a supplierorders call inside screens::saved and
 * announces an order that is gone or closed. Actions on a listed row check the archive again
 * before doing anything.
 */
#include "supplier/openorders.h"

#include <QDate>

#include "data/article.h"
#include "data/modulo1.h"
#include "platform/msgbox.h"
#include "platform/pictures.h"
#include "platform/rawprinter.h"
#include "screens/listscreen.h"
#include "screens/look.h"
#include "supplier/norb09.h"
#include "supplier/orderlabels.h"
#include "supplier/supplierorders.h"

namespace {

using screens::kButtonFace;
using screens::kWindow;
using screens::kYellow;
using supplierorders::OrderKey;

const QString kNotOnFile = QStringLiteral("ATTENZIONE !!!. Ordine non presente in archivio");
const QString kClosed = QStringLiteral("ATTENZIONE !!!. L'Ordine è chiuso e non può essere modificato");
const QString kNoEan = QStringLiteral("ATTENZIONE !!!. Codice EAN non presente in archivio");
const QString kNotInOrder = QStringLiteral("ATTENZIONE !!!. Articolo non presente nell'ordine");
const QString kDeleteOrder = QStringLiteral("ATTENZIONE !!! Sei sicuro di voler eliminare questo Ordine ...");
const QString kCloseOrder = QStringLiteral("ATTENZIONE !!! Sei sicuro di voler chiudere questo Ordine ...");
const QString kNotDeleted = QStringLiteral("L'ordine non è stato eliminato");
const QString kNotClosed = QStringLiteral("L'ordine non è stato chiuso");
const QString kPrinted = QStringLiteral("Le etichette sono state stampate ....");
const QString kNoPrinter = QStringLiteral("ATTENZIONE !!!. Nessuna stampante installata: etichette non stampate.");
const QString kNoService =
    QStringLiteral("ATTENZIONE !!!. Il servizio di stampa non risponde: etichette non stampate.");
const QString kServiceStopped = QStringLiteral(
    "ATTENZIONE !!!. Il servizio di stampa non risponde: etichette non stampate dalla riga %1 in poi.");
const QString kRefused = QStringLiteral(
    "ATTENZIONE !!!. La stampante %1 non accetta le etichette: etichette non stampate dalla riga %2 in poi.");

// The headers' columns; the date as staff read it.
const QString kHeaders = QStringLiteral(
    "SELECT [Numero] as Num ,[Dscfornitore] As Fornitore,"
    "coalesce(strftime('%d/%m/%Y', [DataCo]), [DataCo]) as DataCo, [fl1ts] as St,[anno],[commesso] FROM testao ");

// With the first field as grid column 1, Ns is column 1, Ean column 2 and articoli column 9.
// norb10 reads exactly those positions with textMatrix.
QString lines() {
  return QStringLiteral(
      "SELECT [bns] as Ns ,[eanrig] As Ean,[Descrizione] as Descrizione,[quantita] as Qta,[bflag1] as St,[bnumer],[bannoc],"
      "[collic],[articoli] FROM ordini  WHERE bnumer = ? and bannoc = ?");
}

// The order currently selected, taken from Modulo1, which both screens and norb09 share.
OrderKey current() { return {Modulo1.numdoc, Modulo1.annodoc}; }

db::Database& orderDb() { return *db::Database::open(Modulo1.dbord); }

// Blank or all-space archive names count as no archive, and every action returns early when this
// is true.
bool noArchive() { return Modulo1.dbord.trimmed().isEmpty(); }

// DESC becomes "ASC " with a trailing space, and any other value becomes DESC. Starting from
// anything but DESC, the first sort is therefore descending.
void toggleVerso() {
  Modulo1.verso = Modulo1.verso == "DESC" ? QStringLiteral("ASC ") : QStringLiteral("DESC");
}

}  // namespace

// The change runs inside screens::saved. When saved returns false, the result is none and the
// outcome is ignored. OrderGone and OrderClosed are announced here with the order's key, so
// callers do not announce them again.
std::optional<supplierorders::Outcome> changeOrder(const QString& notDone,
                                                   const std::function<supplierorders::Outcome()>& change) {
  supplierorders::Outcome done = supplierorders::Outcome::Done;
  if (!screens::saved(notDone, [&] { done = change(); })) return std::nullopt;
  if (done == supplierorders::Outcome::OrderGone || done == supplierorders::Outcome::OrderClosed)
    forms::msgBox(supplierorders::refusal(notDone, done, current()), forms::vbInformation);
  return done;
}

// ---- norb08 -----------------------------------------------------------------

norb08::norb08() : forms::Form(QStringLiteral("norb08"), QStringLiteral("Elenco ordini Fornitori"), 9000, 11490) {
  screens::Controls c(this);
  Label1 = c.label("Label1", QStringLiteral("Operatore"), 120, 120, 1800);
  girow = c.box("girow", 120, 480, 1800, 615, false);
  ricw = c.box("ricw", 2040, 480, 5400, 615, false);
  totqw = c.box("totqw", 7560, 480, 1320, 615, false);
  totqw->setAlignment(Qt::AlignRight);
  ord = new forms::Grid(this, "ord", 120, 1320, 8760, 8280);
  ordine = new forms::DataControl(this, "ordine");
  ord->bind(ordine);
  Command5 = screens::pictureButton(this, "Command5", pictures::magnifier(64), QStringLiteral("Vedo articolo"), 120,
                                    9840, 4300, 1455);
  Command1 = screens::pictureButton(this, "Command1", pictures::exitDoor(64), QStringLiteral("Uscita programma"), 4560,
                                    9840, 4300, 1455);

  // A click on the grid is passed to the header sorting, which calls sort1 or sort2.
  ord->onClick = [this] { screens::sortsByHeader(this); };
  screens::paintOnFocus(ricw, [this] { chiaro(); });
  // Every change to the text runs a new query, so the list follows each keystroke.
  ricw->onChange = [this] { search(); };
  Command5->onClick = [this] { vedoArticolo(); };
  Command1->onClick = [this] { unload(); };
}

void norb08::load() {
  screens::resetOnOpening();
  girow->setText(QString());
  if (!screens::archiveSelected(Modulo1.dbord)) return;
  Modulo1.sqlsel = kHeaders;
  // Only headers not flagged E and belonging to the supplier in forsel are listed, ordered by
  // number.
  Modulo1.sqlcond = QStringLiteral(" WHERE fl1ts <> 'E'  and  codfor = ?");
  ordine->tag = QStringLiteral(" ORDER BY [numero]");
  // forsel is bound as an int.
  ordine->set(Modulo1.dbord, Modulo1.sqlsel + Modulo1.sqlcond + ordine->tag, {int(Modulo1.forsel)});
  ordine->refresh();
  vedo();
  caltot();
  ord->setFocus();
}

void norb08::sort1() {}

void norb08::sort2() {
  if (noArchive()) return;
  // Each header click reverses the direction of the next name sort.
  toggleVerso();
  // Every header, closed ones too, whatever the supplier.
  ordine->tag = QStringLiteral(" ORDER BY [dscfornitore] COLLATE FOLD ") + Modulo1.verso.str();
  ordine->set(Modulo1.dbord, kHeaders + ordine->tag);
  ordine->refresh();
}

void norb08::caltot() {
  totqw->setText(QStringLiteral("0"));
  // The headers listed at load that held 0 as their clerk hold none from now on.
  supplierorders::clearZeroClerks(orderDb(), Modulo1.forsel);
  // The list is read again after the clerks are cleared, so the grid shows the change.
  ordine->refresh();
  totqw->update();
}

void norb08::chiaro() {
  ricw->setBackColor(kWindow);
  Command5->setBackColor(kButtonFace);
}

// Wide enough for the terminals' type: the whole name, number and date.
void norb08::vedo() { screens::columnWidths(ord, {800, 3400, 1500, 500, 900, 1300}); }

void norb08::search() {
  if (noArchive()) return;
  // Every supplier's open orders from the typed name on; the text is a value.
  Modulo1.sqlcond = QStringLiteral(" WHERE fl1ts <> 'E' and dscfornitore >= ? COLLATE FOLD ");
  ordine->tag = QStringLiteral("ORDER BY [dscfornitore] COLLATE FOLD");
  ordine->set(Modulo1.dbord, kHeaders + Modulo1.sqlcond + ordine->tag, {ricw->text()});
  ordine->refresh();
  vedo();
}

void norb08::vedoArticolo() {
  const int r = ord->row();
  Modulo1.eansel.clear();
  // Row 0 is the header row, so the header or an empty grid opens nothing. eansel has already been
  // cleared in either case.
  if (r <= 0 || noArchive()) return;
  // Column 1 is Num and column 2 is Fornitore, following kHeaders' order.
  Modulo1.numdoc = ord->textMatrix(r, 1).toLongLong();
  Modulo1.nomcli = ord->textMatrix(r, 2);
  // The order's own year: the list holds every year's open orders.
  Modulo1.annodoc = ord->textMatrix(r, 5).toInt();
  // Another terminal may have deleted or closed it since it was listed.
  switch (supplierorders::stillOpen(orderDb(), current())) {
    case supplierorders::Outcome::OrderGone:
      forms::msgBox(kNotOnFile, forms::vbInformation);
      return;
    case supplierorders::Outcome::OrderClosed:
      forms::msgBox(kClosed, forms::vbInformation);
      return;
    default:
      break;
  }
  // The list closes before the detail opens. The detail's load reads the numdoc, annodoc and
  // nomcli set here.
  unload();
  forms::show<norb10>();
}

// ---- norb10 -----------------------------------------------------------------

norb10::norb10() : forms::Form(QStringLiteral("norb10"), QStringLiteral("Ordine Fornitore"), 9000, 11490) {
  screens::Controls c(this);
  Label1 = c.label("Label1", QStringLiteral("Numero"), 120, 120, 1500);
  numerow = c.box("numerow", 120, 420, 1500, 495, true);
  Label2 = c.label("Label2", QStringLiteral("Fornitore"), 1740, 120, 5100);
  descliw = c.box("descliw", 1740, 420, 5100, 495, true);
  Label3 = c.label("Label3", QStringLiteral("Sede"), 6960, 120, 1920);
  sedew = c.box("sedew", 6960, 420, 1920, 495, true);
  eanw = c.box("eanw", 120, 1020, 8760, 615, false, 14);
  ord = new forms::Grid(this, "ord", 120, 1740, 8760, 7980);
  ordine = new forms::DataControl(this, "ordine");
  ord->bind(ordine);
  // Five buttons sit in one row, each 1650 wide and 1777 apart, with left edges from 120 to 7228.
  const int top = 9840, h = 1455, w = 1650, step = 1777;
  Command5 = screens::pictureButton(this, "Command5", pictures::magnifier(56), QStringLiteral("Vedo articolo"), 120,
                                    top, w, h);
  Command3 = screens::pictureButton(this, "Command3", pictures::printer(56), QStringLiteral("Stampa etichette"),
                                    120 + step, top, w, h);
  Command4 = screens::pictureButton(this, "Command4", pictures::wasteBin(56), QStringLiteral("Cancello ordine"),
                                    120 + 2 * step, top, w, h);
  Command2 = screens::pictureButton(this, "Command2", pictures::tick(56), QStringLiteral("Chiudo ordine"),
                                    120 + 3 * step, top, w, h);
  Command1 = screens::pictureButton(this, "Command1", pictures::exitDoor(56), QStringLiteral("Uscita programma"),
                                    120 + 4 * step, top, w, h);

  ord->onClick = [this] {
    // A header click only sorts, and a click below the last row is ignored. Otherwise the row's Ns
    // and Ean become the line that norb09 will open.
    if (screens::sortsByHeader(this)) return;
    const int r = ord->mouseRow();
    if (r >= ord->rows()) return;
    Modulo1.numrig = ord->textMatrix(r, 1).toLongLong();
    Modulo1.eansel = ord->textMatrix(r, 2);
  };
  screens::paintOnFocus(eanw, [this] { chiaro(); });
  eanw->onKeyPress = [this](int& k) {
    // Only Enter with text in the box scans. Setting k to 0 stops the key from going any further.
    if (k != 13 || eanw->text().isEmpty()) return;
    k = 0;
    scan();
  };
  Command5->onClick = [this] { vedoArticolo(); };
  Command3->onClick = [this] { stampa(); };
  Command4->onClick = [this] { cancella(); };
  Command2->onClick = [this] { chiudi(); };
  Command1->onClick = [this] { esci(); };
  setTabOrder(eanw, ord);
}

void norb10::load() {
  // The order's year stays as the list handed it over.
  Modulo1.listino.clear();
  Modulo1.artsel = 0;
  descliw->setText(Modulo1.nomcli.shown());
  numerow->setText(QString::number(Modulo1.numdoc));
  sedew->setText(QString());
  if (!screens::archiveSelected(Modulo1.dbord)) return;
  // Lines are ordered by bflag1 first, so lines in the same state sit together, and then by
  // description.
  list(QStringLiteral(" ORDER BY [bflag1],[descrizione] COLLATE FOLD "));
  vedo();
  caltot();
  eanw->setFocus();
}

void norb10::list(const QString& order) {
  Modulo1.sqlsel = lines();
  ordine->tag = order;
  ordine->set(Modulo1.dbord, Modulo1.sqlsel + order, {Modulo1.numdoc, Modulo1.annodoc});
  ordine->refresh();
  // A fresh listing can be printed again.
  printed_ = false;
}

void norb10::sort1() {}

void norb10::sort2() {
  if (noArchive()) return;
  toggleVerso();
  // Only the description order is reversed; the bflag1 grouping from load is dropped.
  list(QStringLiteral(" ORDER BY [descrizione] COLLATE FOLD ") + Modulo1.verso.str());
}

void norb10::caltot() {
  ordine->refresh();
  // After a refresh the labels can be printed again.
  printed_ = false;
}

void norb10::chiaro() {
  eanw->setBackColor(kWindow);
  Command5->setBackColor(kButtonFace);
}

// The whole EAN and description in the terminals' type; the order's own
// columns follow past the edge.
void norb10::vedo() { screens::columnWidths(ord, {500, 2100, 3900, 800, 500}); }

void norb10::scan() {
  const QString t = eanw->text();
  // rigsel starts at the mouse row and is replaced by the matching row once the article is found.
  Modulo1.rigsel = qint16(ord->mouseRow());
  // A weighed-goods code is sought as it joins the EAN table; a prefixed code is never reduced.
  // A short code is also found in the form the scans look up.
  const QStringList keys =
      t.size() < 14 ? supplierorders::eanForms(t) : QStringList{supplierorders::withoutScannerPrefix(t)};
  Modulo1.eansel = keys.front();
  // When the first five characters of the first key are blank, the scan ends without a message.
  if (Modulo1.eansel.str().left(5).trimmed().isEmpty() || noArchive()) return;
  auto refuse = [this](const QString& text) {
    forms::msgBox(text, forms::vbInformation);
    eanw->setText(QString());
    eanw->update();
    eanw->setFocus();
  };
  // The article is sought under every key, so a code typed in any of its forms finds the same
  // article.
  const std::optional<qlonglong> article = supplierorders::articleOfForms(orderDb(), keys);
  if (!article) return refuse(kNoEan);
  Modulo1.artsel = qint32(*article);
  // The search starts at row 1, past the header. The first row whose column 9 (articoli) matches
  // opens, so an article on two lines always opens its upper line in the current order.
  for (int r = 1; r < ord->rows(); ++r) {
    if (ord->textMatrix(r, 9).toLongLong() != *article || ord->textMatrix(r, 9).isEmpty()) continue;
    Modulo1.numrig = ord->textMatrix(r, 1).toLongLong();
    Modulo1.rigsel = qint16(r);
    eanw->setText(QString());
    eanw->update();
    forms::show<norb09>();
    return;
  }
  // No row holds the article: the box is cleared for the next scan.
  refuse(kNotInOrder);
}

void norb10::vedoArticolo() {
  const int r = ord->row();
  Modulo1.eansel.clear();
  // rigsel is set even for row 0, but only a data row opens norb09.
  Modulo1.rigsel = qint16(r);
  if (r <= 0) return;
  Modulo1.numrig = ord->textMatrix(r, 1).toLongLong();
  Modulo1.eansel = ord->textMatrix(r, 2);
  eanw->update();
  forms::show<norb09>();
}

void norb10::stampa() {
  // printed_ stops a second print of the same listing. list, caltot and cancella clear it.
  if (noArchive() || !ordine->hasRecordset() || printed_) return;
  db::Recordset& rs = ordine->recordset();
  if (rs.rows().empty()) return;
  rawprinter::Failure failure;
  const QStringList printers = rawprinter::destinations(&failure);
  if (printers.isEmpty()) {
    // When there is no destination, a failure of None means no printer is installed; any other
    // failure means the print service did not answer.
    forms::msgBox(failure == rawprinter::Failure::None ? kNoPrinter : kNoService, forms::vbCritical);
    return;
  }
  db::Database& d = orderDb();
  orderlabels::Copies copies;
  const int fArticle = rs.fieldIndex(QStringLiteral("articoli"));
  const int fEan = rs.fieldIndex(QStringLiteral("ean"));
  const int fPacks = rs.fieldIndex(QStringLiteral("collic"));
  const int fLine = rs.fieldIndex(QStringLiteral("ns"));
  db::Recordset art = d.table(QStringLiteral("articoli"));
  // The article table is looked up by its primary key to fetch each label's description.
  art.setIndex(QStringLiteral("primary"));
  for (const auto& row : rs.rows()) {
    Modulo1.artsel = qint32(row[size_t(fArticle)].toLongLong());
    Modulo1.eansel = row[size_t(fEan)].toString();
    // copies.next turns the line's delivered packs into a label count, and a count of 0 or less
    // builds no job.
    const int n = copies.next(row[size_t(fPacks)]);
    const qint64 line = row[size_t(fLine)].toLongLong();
    QByteArray job;
    // A line whose article is missing from articoli also sends nothing.
    if (n > 0 && art.seek({Modulo1.artsel}))
      job = orderlabels::label(Modulo1.eansel.str(), Modulo1.numdoc, line, art["desart"].toString(), Modulo1.artsel)
                .repeated(n);
    // A line without labels sends nothing: an empty job would only stop the queue.
    if (job.isEmpty()) continue;
    // Each line is sent as its own job, named by order and line. The first failure stops the loop
    // and names the line from which labels are missing, while the lines before it stay printed.
    if (!rawprinter::sendRaw(printers.first(), QStringLiteral("Ordine %1 riga %2").arg(Modulo1.numdoc).arg(line),
                             job, &failure)) {
      forms::msgBox(failure == rawprinter::Failure::NoService ? kServiceStopped.arg(line)
                                                              : kRefused.arg(printers.first()).arg(line),
                    forms::vbCritical);
      return;
    }
  }
  // The flag is set only once every line has been sent.
  printed_ = true;
  forms::msgBox(kPrinted, forms::vbInformation);
}

void norb10::cancella() {
  if (forms::msgBox(kDeleteOrder, forms::vbYesNo) != forms::vbYes) return;
  if (noArchive()) return;
  // Read again: the labels, or another terminal, may have moved on since the list.
  ordine->refresh();
  printed_ = false;
  // An order without lines is not deleted, and nothing is said.
  if (changeOrder(kNotDeleted, [] { return supplierorders::deleteOrder(orderDb(), current()); }) ==
      supplierorders::Outcome::Done)
    backToList();
}

void norb10::chiudi() {
  if (noArchive()) return;
  // The state is checked before the question, so a closed order is never asked about. A gone order
  // gets kNotOnFile, and any other refusal gets the text built by refusal.
  const supplierorders::Outcome state = supplierorders::stillOpen(orderDb(), current());
  if (state == supplierorders::Outcome::OrderGone) {
    forms::msgBox(kNotOnFile, forms::vbInformation);
    return;
  }
  if (state != supplierorders::Outcome::Done) {
    forms::msgBox(supplierorders::refusal(kNotClosed, state, current()), forms::vbInformation);
    return;
  }
  if (forms::msgBox(kCloseOrder, forms::vbYesNo) != forms::vbYes) return;
  // Another terminal may have closed or deleted it while the question was open.
  if (changeOrder(kNotClosed, [] { return supplierorders::closeOrder(orderDb(), current()); }) ==
      supplierorders::Outcome::Done)
    backToList();
}

void norb10::esci() {
  // An order no longer on file is reported, and otherwise leaveOrder runs. The list opens in every
  // case, including when there is no archive.
  if (!noArchive()) {
    const std::optional<QString> state = supplierorders::headerState(orderDb(), current());
    if (!state) forms::msgBox(kNotOnFile, forms::vbInformation);
    else supplierorders::leaveOrder(orderDb(), current());
  }
  backToList();
}

void norb10::backToList() {
  // The detail closes before the list opens, and the list's load queries the headers again.
  unload();
  forms::show<norb08>();
}
