#include "customerorders/velto02b.h"

#include "data/article.h"
#include "data/modulo1.h"
#include "data/rowowner.h"
#include "base/numfmt.h"

velto02b::velto02b()
    : EntryScreen({QStringLiteral("velto02b"), &Modulo1State::dbdati, QStringLiteral("listi01"),
                   QStringLiteral("cofart"), {QStringLiteral("ordine"), {QStringLiteral("eanrig")}}, true}) {
  Label1->setCaption("Codice Ean/Vorp.");
  Label2->setCaption("Totale Quantità");
  Frame2->raise();

  descrw->onChange = [this] { ricerca(); };
  descrw->onClick = [this] { apriChiudi(); };
}

void velto02b::caltot() {
  totqw->setText("0");
  // Not bound when the load found no database: nothing to count.
  if (ordine->recordSource.isEmpty()) return;
  // The customer's rows only: the supplier side shares the table.
  ordine->set(entryPath(), "SELECT * FROM ordine WHERE " + rowowner::kMine, {rowowner::customer()});
  ordine->refresh();
  double total = 0;
  db::Recordset& rs = ordine->recordset();
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) total += rs["colli"].toDouble();
  totqw->setText(num::plain(total));
  totqw->update();
}

void velto02b::ricerca() {
  Modulo1.clisel = 0;
  descrw->setBackColor(screens::kYellow);
  Modulo1.sqlsel = "SELECT [codart] as Codice,[desart] as Descrizione,[umart] as UM FROM  listi01";
  searchArticles(Modulo1.sqlsel, descrw->text());
  // Every written row clears the box, which searches the whole price list:
  // only worth running when the grid can be seen.
  gridStale_ = true;
  if (Frame2->isVisibleTo(this)) refreshGrid();
  vedo();
}

void velto02b::refreshGrid() {
  if (!gridStale_ || Data2->recordSource.isEmpty()) return;
  Data2->refresh();
  gridStale_ = false;
  vedo();
}

void velto02b::apriChiudi() {
  if (Frame2->isVisibleTo(this)) {
    Frame2->hide();
    return;
  }
  descrw->clear();
  descrw->update();
  Frame2->show();
  Frame2->raise();
  refreshGrid();
}

void velto02b::fillExtra(const db::Recordset& a, bool fromScan) {
  if (!fromScan && !a["datauo"].isNull()) put(dtorprw, article::dateText(a["datauo"]));
}

void velto02b::writeRowFields(db::Recordset& row, db::Database& data) {
  // Each row carries its own article's codes, never those of the row before.
  db::Value iva, codrep;
  qlonglong codgru = 0;
  if (Modulo1.artsel != 0) {
    db::Recordset list = data.table("listi01");
    list.setIndex("primary");
    if (list.seek({db::Value(qlonglong(Modulo1.artsel))})) {
      if (const db::Value ivart = list["ivart"]; !ivart.isNull())
        iva = db::Value(ivart.toString().leftJustified(2, ' ', true));
      if (const db::Value g = list["codgru"]; !g.isNull()) {
        Modulo1.gruppo = num::toInteger(g.toDouble());
        codgru = Modulo1.gruppo;
      }
      if (const db::Value r = list["codrep"]; !r.isNull()) codrep = r;
    }
  }
  row.set("iva", iva);
  row.set("desfor", db::Value("."));
  row.set("desgru", db::Value("."));
  row.set("codrep", codrep);
  row.set("codgru", db::Value(codgru));
}

std::optional<db::Value> velto02b::rowOwner() const { return rowowner::customer(); }
