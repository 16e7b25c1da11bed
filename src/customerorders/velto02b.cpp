#include "customerorders/velto02b.h"

#include "data/article.h"
#include "data/modulo1.h"
#include "base/numfmt.h"

velto02b::velto02b() : OrderEntryBase(QStringLiteral("velto02b"), true) {
  Label1->setCaption("Codice Ean/Vorp.");
  Label2->setCaption("Totale Quantità");
  Frame2->raise();

  descrw->onChange = [this] { ricerca(); };
  descrw->onClick = [this] { apriChiudi(); };
}

QString velto02b::entryPath() const { return Modulo1.dbdati; }

void velto02b::caltot() {
  totqw->setText("0");
  // Not bound when the load found no database: nothing to count.
  if (ordine->recordSource.isEmpty()) return;
  ordine->refresh();
  double total = 0;
  db::Recordset& rs = ordine->recordset();
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) total += rs["colli"].toDouble();
  totqw->setText(num::plain(total));
  totqw->update();
}

void velto02b::ricerca() {
  Modulo1.clisel = 0;
  descrw->setBackColor(kYellow);
  Modulo1.sqlsel = "SELECT [codart] as Codice,[desart] as Descrizione,[umart] as UM FROM  listi01";
  // The typed text is a value matched as typed: none of its characters is a wildcard.
  Modulo1.sqlcond = " WHERE desart  like ? ESCAPE '\\'";
  Data2->set(Modulo1.dbdati, Modulo1.sqlsel + Modulo1.sqlcond + " ORDER BY [desart]",
             {db::Value(article::containsPattern(descrw->text()))});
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
  if (!fromScan && !a["datauo"].isNull()) dtorprw->setText(article::dateText(a["datauo"]));
}

void velto02b::readArticleForRow(db::Database& data) {
  // Each row carries its own article's codes, never those of the row before.
  iva_ = db::Value();
  codrep_ = db::Value();
  codgru_ = 0;
  if (Modulo1.artsel == 0) return;
  db::Recordset list = data.table("listi01");
  list.setIndex("primary");
  if (!list.seek({db::Value(qlonglong(Modulo1.artsel))})) return;
  if (const db::Value ivart = list["ivart"]; !ivart.isNull())
    iva_ = db::Value(ivart.toString().leftJustified(2, ' ', true));
  if (const db::Value codgru = list["codgru"]; !codgru.isNull()) {
    Modulo1.gruppo = num::toInteger(codgru.toDouble());
    codgru_ = Modulo1.gruppo;
  }
  if (const db::Value codrep = list["codrep"]; !codrep.isNull()) codrep_ = codrep;
}

void velto02b::writeRowFields(db::Recordset& row) {
  row.set("iva", iva_);
  row.set("desfor", db::Value("."));
  row.set("desgru", db::Value("."));
  row.set("codrep", codrep_);
  row.set("codgru", db::Value(codgru_));
}

void velto02b::afterCarica(bool) { caltot(); }
