/*
 * The main menu form. load reads the data and order database paths from the configuration on drive
 * C. accedi logs into the store and then either opens velto01 for a grouped store or reveals the
 * five menu buttons. altri switches the shared Modulo1 paths to the data database so a supplier
 * can be chosen. Modulo1 carries the shared state: paths, the chosen customer, group and supplier,
 * and the negozio slot that keeps the store's paths while the supplier menu is in use. The pippa
 * frame either resumes a pending supplier list or lets staff pick a supplier from its grid before
 * the supplier menu opens.
 */
#include "shell/veltom.h"

#include "data/modulo1.h"
#include "data/rowowner.h"
#include "db/database.h"
#include "platform/msgbox.h"
#include "base/numfmt.h"
#include "screens/look.h"
#include "shell/pictures.h"

#include "customerorders/MainDoc.h"
#include "labels/velto07.h"
#include "tills/sco01.h"
#include "stock/velto04.h"
#include "storeorders/MainOrd.h"
#include "storeorders/velto01.h"
#include "supplier/menus.h"

#include <cstdint>
#include <limits>
#include <optional>

namespace {

// Without an order database (a failed drive check, no row 5 in the
// configuration) the login has nothing to read: it tells the operator and
// stops.
bool archivioSelezionato() {
  // The paths name the data database until the supplier menu is left: the
  // store's lines must not land there.
  if (Modulo1.negozio.held) {
    // negozio.held is set by altri, so while it is set accedi and soloNome stop here rather than
    // read the store from the data database.
    forms::msgBox(QString::fromUtf8("Attenzione !!  Prima di accedere uscire dal menu dei fornitori."),
                  forms::vbInformation);
    return false;
  }
  // Only the order path is checked, and a path of blanks counts as none.
  if (!Modulo1.dbord.trimmed().isEmpty()) return true;
  forms::msgBox(screens::kNoArchive, forms::vbInformation);
  return false;
}

void openSupplierMenu() { forms::show<veltof>(); }

// A stored supplier code as a 16-bit code; nothing when it is Null, spells no
// number or does not fit.
std::optional<int16_t> supplierCode(const db::Value& v) {
  if (v.isNull()) return std::nullopt;
  // A text value is read regionally and any other value as a double, so the text "12,0" and the
  // number 12 both give 12.
  const std::optional<double> n = v.isText() ? num::regional(v.toString()) : std::optional<double>(v.toDouble());
  if (!n) return std::nullopt;
  const double r = num::roundEven(*n, 0);
  // The value is rounded before the range check, so 32767.4 still fits while 40000 gives nothing.
  if (r < std::numeric_limits<int16_t>::min() || r > std::numeric_limits<int16_t>::max()) return std::nullopt;
  return int16_t(r);
}

}  // namespace

veltom::veltom() : forms::Form(QStringLiteral("veltom"), forms::appTitle(), 8970, 11490, 0xFFC0C0) {
  Command1 = new forms::CommandButton(this, "Command1", "GESTIONE WI-FI  R.2.1", 0, 0, 9015, 735);
  Command1->setBackColor(0xFFFFC0);
  Command1->setFontSize(14, true);

  Label1 = new forms::Label(this, "Label1", "", 120, 600, 3855, 255);
  Label1->setWordWrap(false);

  Image1 = new forms::Image(this, "Image1", 1080, 840, 6060, 6150);
  // The picture is painted at the control's size in pixels, converted from its twips.
  Image1->setPicture(pictures::shop(forms::px(6060), forms::px(6150)));

  // The five section buttons start hidden; accedi shows them only for a store with group 0.
  auto menuButton = [this](const char* name, const char* caption, uint32_t colour, int top, int height) {
    auto* b = screens::menuButton(this, name, caption, top, height, colour, 24);
    b->hide();
    return b;
  };
  Command12 = menuButton("Command12", "Ordini a Fornitore", 0x80FF, 840, 1575);
  Command13 = menuButton("Command13", "Inventario", 0xFFFF, 2520, 1575);
  Command2 = menuButton("Command2", "Frontalini", 0xFF00, 4200, 1575);
  Command10 = menuButton("Command10", "Ordini Clienti", 0xFF80FF, 5880, 1455);
  Command7 = menuButton("Command7", "Scontrini", 0xFF0000, 7440, 1575);
  // White on the dark blue of "Scontrini", or the caption can't be read.
  Command7->setForeColor(0xFFFFFF);

  Command5 = screens::menuButton(this, "Command5", "USCITA", 9720, 1575, 0xC0C0FF, 24);
  Command5->setPicture(pictures::exitDoor(64));

  selfor0 = new forms::Frame(this, "selfor(0)", "", 0, 7200, 8775, 1935);
  Command3 = new forms::CommandButton(selfor0, "Command3", "ACCEDI", 120, 240, 8535, 1575);
  Command3->setBackColor(0xFF8080);
  Command3->setFontSize(27.75, true);
  Command4 = new forms::CommandButton(selfor0, "Command4", "......", 7200, 1680, 135, 735);
  Command4->setBackColor(0xFFC0C0);
  Command4->setFontSize(12);
  Command6 = new forms::CommandButton(selfor0, "Command6", "ALTRI", 7320, 1560, 135, 735);
  Command6->setBackColor(0xFFFFC0);
  Command6->setFontSize(12);

  Drive1 = new forms::DriveList(this, "Drive1");
  Data2 = new forms::DataControl(this, "Data2");
  Data1 = new forms::DataControl(this, "Data1");

  pippa = new forms::Frame(this, "pippa", "Selezione Fornitore", 7800, 7560, 4215, 3615);
  pippa->setAutoFillBackground(true);
  flex1 = new forms::Grid(pippa, "flex1", 120, 240, 3855, 2535);
  flex1->bind(Data1);
  Command9 = new forms::CommandButton(pippa, "Command9", "", 240, 2880, 735, 615);
  Command9->setBackColor(0x8000000A);
  Command9->setPicture(pictures::tick(32));
  Command8 = new forms::CommandButton(pippa, "Command8", "", 3120, 2880, 735, 615);
  Command8->setPicture(pictures::exitDoor(32));

  Command3->onClick = [this] { accedi(); };
  Command4->onClick = [this] { soloNome(); };
  Command6->onClick = [this] { altri(); };
  Command12->onClick = [] { forms::show<MainOrd>(); };
  Command10->onClick = [] { forms::show<MainDoc>(); };
  Command2->onClick = [] { forms::show<velto07>(); };
  Command13->onClick = [] { forms::show<velto04>(); };
  Command7->onClick = [] { forms::show<sco01>(); };
  Command5->onClick = [this] { unload(); };
  flex1->onClick = [this] { sceltaFornitore(); };
  Command9->onClick = [this] { confermaFornitore(); };
  // Closing the supplier pane brings back the login frame and restores the store's paths.
  Command8->onClick = [this] {
    pippa->hide();
    selfor0->show();
    Modulo1.pathsToStore();
  };
}

void veltom::load() {
  Modulo1.utente = 1;
  selfor0->move(0, 7200);
  Modulo1.unita = Drive1->drive();
  // Any drive not starting with c ends load before the configuration is read, leaving every path
  // as it was.
  if (!Modulo1.unita.startsWith(u'c', Qt::CaseInsensitive)) {
    forms::msgBox(QStringLiteral("attenzione il disco fisso deve essere C:"), forms::vbCritical);
    return;
  }
  selfor0->show();
  pippa->hide();

  const QString config = Modulo1.unita + "\\dorn\\vimbo.mdb";
  QString dati = Modulo1.dbdati;
  QString ordini = Modulo1.dbord;
  // Both values go into locals first, so a failed read leaves Modulo1's paths unchanged.
  try {
    Data2->set(config, QStringLiteral("SELECT * FROM società WHERE codute = 1 "));
    Data2->refresh();
    // The row with codute 1 names the data database and the row with codute 5 the order database;
    // a missing row keeps the earlier value.
    if (!Data2->recordset().eof()) dati = Data2->recordset()["database"].toString();

    Modulo1.unita = Drive1->drive();
    Data2->set(config, QStringLiteral("SELECT * FROM società WHERE codute = 5 "));
    Data2->refresh();
    if (!Data2->recordset().eof()) ordini = Data2->recordset()["database"].toString();
  } catch (const db::Error& e) {
    // Without the configuration no path is trusted: the login will say so.
    forms::msgBox(QStringLiteral("ATTENZIONE !!!. Impossibile leggere l'archivio di configurazione %1\n\n%2")
                      .arg(config.section('\\', -1), e.report()),
                  forms::vbCritical);
    return;
  }
  Modulo1.dbdati = dati;
  Modulo1.dbord = ordini;
  // A blank data path falls back to vimbo\dati.mdb on the selected drive.
  if (Modulo1.dbdati.trimmed().isEmpty()) Modulo1.dbdati = Modulo1.unita + "\\vimbo\\dati.mdb";
  Modulo1.dbconf = Modulo1.dbord;
}

void veltom::leggiNegozio(bool tutto) {
  auto d = db::Database::open(Modulo1.dbord);
  auto clienti = d->table(QStringLiteral("clienti"));
  // The store is always customer 1 of the clienti table in the order database, looked up by its
  // primary index.
  Modulo1.clisel = 1;
  // With tutto, the group is reset to 0, so a store without a cogru value counts as ungrouped.
  if (tutto) Modulo1.gruppo = 0;
  clienti.setIndex(QStringLiteral("primary"));
  if (clienti.seek({db::Value(int(Modulo1.clisel))})) {
    Modulo1.nomcli = clienti["dsccliente"].toString();
    if (tutto) {
      const db::Value cogru = clienti["cogru"];
      if (!cogru.isNull()) Modulo1.gruppo = num::toInteger(cogru.toDouble());
      const db::Value codfat = clienti["codfat"];
      if (!codfat.isNull()) Modulo1.fatcli = num::toLong(codfat.toDouble());
    }
  }
  // When the seek fails, the label still shows the name held from before.
  Label1->setCaption(Modulo1.nomcli.str());
}

void veltom::accedi() {
  if (!archivioSelezionato()) return;
  leggiNegozio(true);
  // A nonzero group sets repsel to "T" and opens velto01 instead of showing the section buttons.
  if (Modulo1.gruppo != 0) {
    Modulo1.repsel = "T";
    forms::show<velto01>();
  } else {
    Command2->show();
    Command12->show();
    Command13->show();
    Command7->show();
    Command10->show();
  }
  // Either way, the login frame and the picture give way to what follows.
  selfor0->hide();
  Image1->hide();
}

void veltom::soloNome() {
  if (!archivioSelezionato()) return;
  Modulo1.unita = Drive1->drive();
  Modulo1.dbconf = Modulo1.dbord;
  // Without tutto, only the store's name is read; group and fatcli keep their values.
  leggiNegozio(false);
  selfor0->hide();
}

bool veltom::fornitoreInAttesa(const QString& table) {
  // Only a supplier's row resumes a list: `ordine` also holds the customer's.
  Data1->set(Modulo1.dbord, QStringLiteral("SELECT * FROM %1 WHERE %2").arg(table, rowowner::kAnySupplier));
  Data1->refresh();
  db::Recordset& rs = Data1->recordset();
  // Only the first matching row is looked at, whichever supplier it belongs to.
  if (rs.eof()) return false;
  // A first row without a usable supplier code can't choose the supplier.
  const std::optional<int16_t> code = supplierCode(rs["codfor"]);
  if (!code) return false;
  Modulo1.nomfor = rs["desfor"].toString();
  Modulo1.forsel = *code;
  return true;
}

void veltom::altri() {
  // The supplier menu still open keeps its supplier: its screens write that
  // supplier's rows.
  if (forms::loaded<veltof>()) {
    openSupplierMenu();
    return;
  }
  Modulo1.unita = Drive1->drive();
  if (Modulo1.dbdati.trimmed().isEmpty()) Modulo1.dbdati = Modulo1.unita + "\\vimbo\\dati.mdb";
  // The store's paths are saved only once, so a second call cannot overwrite them with the data
  // paths set just below.
  if (!Modulo1.negozio.held) {
    Modulo1.negozio.dbord = Modulo1.dbord;
    Modulo1.negozio.dbconf = Modulo1.dbconf;
    Modulo1.negozio.held = true;
  }
  // From here dbord names the data database, which is why archivioSelezionato refuses the login
  // until the store's paths come back.
  Modulo1.dbord = Modulo1.dbdati;
  Modulo1.dbconf = Modulo1.dbdati;

  // Tables are tried in this order; the first one holding a usable supplier row sets forsel and
  // nomfor and skips the grid.
  for (const char* table : {"ordine", "carico", "resi"}) {
    if (fornitoreInAttesa(QString::fromLatin1(table))) {
      Command9->value();
      return;
    }
  }

  // A Null description never satisfies >= '', so such suppliers are left out of the grid.
  Data1->set(Modulo1.dbord, QStringLiteral("SELECT [codfornitore] as Codice,[dscfornitore] as Descrizione "
                                           "FROM fornitori  WHERE dscfornitore  >='' ORDER BY [dscfornitore] COLLATE FOLD"));
  Data1->refresh();
  vedo();
  Label1->setCaption(Modulo1.nomcli.str());
  selfor0->hide();
  pippa->move(0, 840);
  pippa->show();
  pippa->raise();
}

void veltom::vedo() {
  // Column 0 is hidden with width 0; sceltaFornitore reads the code from column 1 and the name
  // from column 2.
  flex1->setColWidth(0, 0);
  flex1->setColWidth(1, 900);
  flex1->setColWidth(2, 2800);
}

void veltom::sceltaFornitore() {
  Modulo1.artsel = 0;
  // Row 0 is the header, so a click there or outside the rows chooses nothing, though artsel and
  // rigsel are still reset.
  const int r = flex1->mouseRow();
  Modulo1.rigsel = num::toInteger(r);
  if (r <= 0) return;
  // A row without a usable code chooses nothing.
  const std::optional<int16_t> code = supplierCode(db::Value(flex1->textMatrix(r, 1)));
  if (!code) return;
  Modulo1.forsel = *code;
  Modulo1.nomfor = flex1->textMatrix(r, 2);
}

// The supplier menu opens with whatever forsel and nomfor the last usable grid click or pending
// list left.
void veltom::confermaFornitore() {
  pippa->hide();
  openSupplierMenu();
}
