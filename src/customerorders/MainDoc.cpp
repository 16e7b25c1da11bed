#include "customerorders/MainDoc.h"

#include <cmath>
#include <optional>

#include "customerorders/cnfddt.h"
#include "customerorders/velto02b.h"
#include "customerorders/velto03b.h"
#include "data/modulo1.h"
#include "data/rowowner.h"
#include "base/numfmt.h"
#include "storeorders/velto02a.h"

namespace {

// A customer code as the grid shows it; none when it is no 16-bit number.
std::optional<int16_t> customerCode(const QString& text) {
  const std::optional<double> v = num::regional(text);
  if (!v || std::fabs(*v) > 32767) return std::nullopt;
  return num::toInteger(*v);
}

}  // namespace

MainDoc::MainDoc() : MenuScreen(QStringLiteral("MainDoc"), "GESTIONE ORDINI CLIENTI", "Creo DDT Vendita") {
  Frame2 = new forms::Frame(this, "Frame2", QString(), -120, 840, 9015, 10455);
  Command7 = new forms::CommandButton(Frame2, "Command7", "USCITA", 6840, 240, 1935, 735);
  Command7->setFontSize(14, true);
  flex1 = new forms::Grid(Frame2, "flex1", 240, 1080, 8655, 9255);
  Data2 = new forms::DataControl(this, "Data2");
  flex1->bind(Data2);
  Frame2->hide();

  Command12->onClick = [] { forms::show<velto02b>(); };
  Command13->onClick = [] { forms::show<velto03b>(); };
  Command6->onClick = [] { forms::show<velto02a>(); };
  Command2->onClick = [this] { sceltaCliente(); };
  Command7->onClick = [this] { Frame2->hide(); };
  flex1->onClick = [this] { clienteScelto(); };
}

QString MainDoc::listPath() const { return Modulo1.dbdati; }

std::optional<db::Value> MainDoc::listOwner() const { return rowowner::customer(); }

void MainDoc::vedo() {
  flex1->setColWidth(0, 0);
  flex1->setColWidth(1, 0);
  flex1->setColWidth(2, 8500);
}

void MainDoc::sceltaCliente() {
  Frame2->show();
  Frame2->raise();
  Data2->set(Modulo1.dbdati, "SELECT * FROM clienti");
  Data2->refresh();
  vedo();
}

void MainDoc::clienteScelto() {
  Modulo1.clisel = 0;
  // Only a customer's own row chooses: a tap on the header or below the last
  // row must not make out a delivery note to whichever row was current.
  if (flex1->mouseRow() <= 0 || flex1->row() <= 0) return;
  const int r = flex1->row();
  const std::optional<int16_t> code = customerCode(flex1->textMatrix(r, 1));
  if (!code) return;
  Modulo1.clisel = *code;
  Modulo1.nomcli = flex1->textMatrix(r, 2);
  Frame2->hide();
  // A note still open was loaded for the customer chosen before and would
  // post for this one under the other's name: it loads afresh.
  if (cnfddt* open = forms::loaded<cnfddt>()) open->unload();
  forms::show<cnfddt>();
}
