#include "customerorders/cnfddt.h"

#include <QDate>
#include <algorithm>
#include <optional>
#include <QTime>
#include <utility>
#include <vector>

#include "data/modulo1.h"
#include "data/numbering.h"
#include "data/posting.h"
#include "data/storedocs.h"
#include "db/database.h"
#include "platform/msgbox.h"
#include "base/numfmt.h"

namespace {

const QString kNoRows = QStringLiteral(" Attenzione !! Non esisteno articoli inseriti ");
const QString kNoType =
    QStringLiteral("Attenzione!   manca il tipo documento -DDTVEN- Vedi tabella TIPODOC");

// A counter with no value keeps none.
db::Value moved(const db::Value& counter, const char* field, double by) {
  return counter.isNull() ? db::Value() : db::Value(posting::number(counter, field) + by);
}

// Dates go into the database as ISO text; the typed date has passed its check.
QString isoDate(const QDate& d) { return d.toString(Qt::ISODate); }

// clang-format off
PostingLayout screenLayout() {
  return {.name = QStringLiteral("cnfddt"), .caption = QStringLiteral("Conferma Ordine "), .height = 6900,
          .label1 = {120, 120, 2400, 375}, .annow = {120, 480, 2400, 495}, .label10 = {4800, 120, 2400, 375},
          .datorw = {4800, 480, 2400, 495}, .check1 = {120, 1200, 3000, 495}, .numulw = {4800, 1200, 2400, 495},
          .check2 = {120, 1860, 3000, 495}, .numerow = {4800, 1860, 2400, 495}, .progressBar1 = {120, 3180, 8655, 375},
          .command1 = {120, 3720, 8655, 1335}, .command2 = {120, 5280, 4200, 1215}, .annulla = {4575, 5280, 4200, 1215},
          .dateCaption = QStringLiteral("Data DDT"), .newCaption = QStringLiteral("Nuovo DDT"),
          .confirmCaption = QStringLiteral("Confermi Nuovo DDT"), .appendCaption = QStringLiteral("Aggiunge a DDT"),
          .exitPicture = 48, .appendFollowsMode = false};
}
// clang-format on

}  // namespace

cnfddt::cnfddt() : PostingFrame(screenLayout()) {
  numulw->setForeColor(0xC000);
  numerow->setForeColor(0xFF0000);
  Command1->setFontSize(14, true);
  // Nothing in the system appends to a delivery note: the button stays disabled.
  Command2->setEnabled(false);

  descliw = new forms::TextBox(this, "descliw", 120, 2520, 8655, 495);
  descliw->setLocked(true);
  // Made after the shared controls: Tab still reaches it right after the number.
  setTabOrder(numerow, descliw);

  // Under the button, in its place; it shows only once a note has been written.
  Label2 = new forms::Label(this, "Label2", QString::fromUtf8("il DDT è stato creato"), 120, 3720, 8655,
                            1335);
  Label2->setForeColor(0x0000FF);
  Label2->setAlignment(Qt::AlignCenter);
  Label2->setVisible(false);
  // Behind the button it stands in for.
  Label2->stackUnder(Command1);

  Data3 = new forms::DataControl(this, "Data3");

  Command1->onClick = [this] { conferma(); };
}

void cnfddt::load() {
  datorw->setText(num::formatDate(QDate::currentDate()));

  Data1->set(Modulo1.dbdati, "SELECT * FROM clienti where codcliente = ?", {db::Value(int(Modulo1.clisel))});
  Data1->refresh();
  if (Data1->recordset().eof()) return;

  annow->setText(QString::number(QDate::currentDate().year()));
  Modulo1.annodoc = num::toLong(num::val(annow->text()));

  auto d = db::Database::open(Modulo1.dbdati);
  Modulo1.tipdoc = "DDTVEN";
  if (auto s = numbering::seriesOf(*d, Modulo1.tipdoc.str())) Modulo1.serie = *s;

  numbering::Key key{Modulo1.utente, Modulo1.serie, Modulo1.annodoc};
  Modulo1.numdoc = numbering::proposedNumber(*d, key);
  numerow->setText(QString::number(Modulo1.numdoc));
  numulw->setText(QString::number(Modulo1.numdoc - 1));
  ProgressBar1->setVisible(false);
  Check2->setValue(1);
  Command1->setVisible(true);
  Command2->setVisible(true);
  descliw->setText(Modulo1.nomcli.shown());
  Command1->setFocus();
}

void cnfddt::conferma() {
  if (!datiValidi() || !numeroValido()) return;

  std::optional<QString> refusal;
  QString failure;
  try {
    refusal = scrivi();
  } catch (const db::Error& e) {
    failure = e.report();
  } catch (const std::exception& e) {
    failure = QString::fromStdString(e.what());
  }
  if (!failure.isNull()) {
    // Rolled back: the screen goes back to where it was before the press.
    Command1->setVisible(true);
    ProgressBar1->setVisible(false);
    Label2->setVisible(false);
    forms::msgBox(QString::fromUtf8("Attenzione !!  Il DDT non è stato creato: nulla è stato registrato.\n") +
                      failure,
                  forms::vbCritical);
    return;
  }
  // Said once the transaction is over: no other terminal waits on a box.
  if (refusal) {
    forms::msgBox(*refusal);
    return;
  }
  Command1->setVisible(false);
  ProgressBar1->setVisible(false);
  Label2->setVisible(true);
}

std::optional<QString> cnfddt::scrivi() {
  auto d = db::Database::open(Modulo1.dbdati);
  const QDate typed = *num::parseDate(datorw->text());
  const QDate today = QDate::currentDate();
  db::Transaction tx(d);

  Modulo1.tipdoc = "DDTVEN";
  const auto serie = numbering::seriesOf(*d, Modulo1.tipdoc.str());
  if (!serie) return kNoType;
  Modulo1.serie = *serie;

  Data3->set(Modulo1.dbdati, "SELECT * FROM ordine  ORDER BY codrep,codgru,descrizione");
  Data3->refresh();
  db::Recordset& rs = Data3->recordset();
  bool anyPacks = false;
  for (rs.moveFirst(); !rs.eof() && !anyPacks; rs.moveNext())
    anyPacks = posting::number(rs["colli"], "colli") != 0;
  if (!anyPacks) return kNoRows;

  const int32_t anno = Modulo1.annodoc;
  const qint64 numero = Modulo1.numdoc;
  if (d->scalar("SELECT count(*) FROM bolte WHERE anno = ? AND numero = ?",
                {db::Value(qlonglong(anno)), db::Value(qlonglong(numero))})
          .toLongLong() > 0) {
    // Taken since it was shown (another terminal) or numbered wrongly: the
    // next free number is proposed for another try.
    const qlonglong next = numbering::proposedNumber(*d, {Modulo1.utente, Modulo1.serie, anno});
    const qlonglong proposed =
        std::max(next, d->scalar("SELECT max(numero) + 1 FROM bolte WHERE anno = ?", {db::Value(qlonglong(anno))})
                           .toLongLong());
    Modulo1.numdoc = proposed;
    numerow->setText(QString::number(proposed));
    numulw->setText(QString::number(proposed - 1));
    return QString::fromUtf8("Attenzione!   Il DDT numero %1 dell'anno %2 esiste già: il DDT non è "
                             "stato creato. Il prossimo numero libero è %3.")
        .arg(numero)
        .arg(anno)
        .arg(proposed);
  }

  numbering::storeNumber(*d, {Modulo1.utente, Modulo1.serie, anno}, numero);

  const QString dataText = isoDate(typed);
  const QString serieText = Modulo1.serie.str();
  d->insert("bolte",
            {{"codutente", 1},
             {"anno", qlonglong(anno)},
             {"numero", qlonglong(numero)},
             {"dataor", dataText},
             {"dsccliente", Modulo1.nomcli.str()},
             {"cliente", int(Modulo1.clisel)},
             {"codlis", Modulo1.listino.str()},
             {"fl1ts", "B"},
             {"annobo", qlonglong(anno)},
             {"databo", dataText},
             {"numbo", qlonglong(numero)},
             {"dataus", dataText},
             {"oraus", num::formatTime(QTime::currentTime())},
             {"codsede", 0},
             {"dscsede", ""},
             {"regis", ""},
             {"commesso", 0},
             {"tipodoc", Modulo1.tipdoc.str()},
             {"agente", 0},
             {"codtra", 0},
             {"codpagamento", 0},
             {"aspetto", db::Value()},
             {"porto", db::Value()},
             {"peso", db::Value()},
             {"colli", 0},
             {"causa", db::Value()},
             {"spese", db::Value()},
             {"acura", db::Value()},
             {"flagfa", "B"},
             {"note", db::Value()},
             {"codtipdoc", serieText}});

  ProgressBar1->setVisible(true);
  Command1->setVisible(false);

  posting::Progress progress(rs.recordCount());
  rs.moveFirst();
  int16_t line = 0;

  const QString bdator = isoDate(today);

  while (!rs.eof()) {
    ProgressBar1->setValue(progress.advance());

    const db::Value colli = rs["colli"];
    const double packs = posting::number(colli, "colli");
    if (packs != 0) {
      // The EAN as stored, its first row in `keyean` order; then the article.
      const qlonglong code =
          d->scalar("SELECT codare FROM codean WHERE eanare = ? ORDER BY eanare, rowid LIMIT 1",
                    {rs["eanrig"]})
              .toLongLong();
      db::Recordset listi01 = d->query("SELECT * FROM listi01 WHERE codart = ?", {db::Value(code)});
      const bool found = !listi01.eof();
      const db::Recordset& from = found ? listi01 : rs;
      const char* fDescr = found ? "desart" : "descrizione";
      const char* fPack = found ? "imbart" : "imballo";
      const char* fPrice = found ? "przart" : "prezzo";
      const char* fVat = found ? "Ivart" : "iva";
      const FixedText<35> descrizione = from[fDescr].toString();
      const db::Value imballo = from[fPack];
      const double prezzo = posting::currency(from[fPrice], fPrice);
      const int iva = posting::integer(from[fVat], fVat);
      const FixedText<20> desgru = from["desgru"].toString();
      const qlonglong articoli = found ? code : 0;

      ++line;
      const QString ean = posting::lineEan(rs["eanrig"].toString());

      const db::Value unitam = rs["unitam"];
      const bool carton = unitam.isText() && unitam.toString() == QLatin1String("CT");
      double totrig = packs * prezzo;
      if (carton) totrig *= posting::number(imballo, fPack);

      d->insert("bolmo",
                {{"codute", 1},
                 {"bannoc", qlonglong(anno)},
                 {"bnumer", qlonglong(numero)},
                 {"bns", int(line)},
                 {"bdator", bdator},
                 {"articoli", articoli},
                 {"unitam", unitam},
                 {"imballo", imballo},
                 {"prezzo", prezzo},
                 {"colli", colli},
                 {"quantita", rs["quantita"]},
                 {"descrizione", descrizione.str()},
                 {"iva", iva},
                 {"desgru", desgru.str()},
                 {"eanrig", ean},
                 {"codtipdoc", serieText},
                 {"totrig", totrig}});

      if (found) {
        const double sold = posting::number(rs["quantita"], "quantita");
        listi01.edit();
        listi01.set("qven", moved(listi01["qven"], "qven", sold));
        listi01.set("qgia", moved(listi01["qgia"], "qgia", -sold));
        listi01.update();
      }
    }
    rs.remove();
    rs.moveNext();
  }

  tx.commit();
  return std::nullopt;
}
