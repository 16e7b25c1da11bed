/*
 * Builds the store order entry on EntryScreen. It adds the consumer price and its margin, a notice
 * of the packages already listed for a scanned EAN, page buttons beside the result grid, and an
 * on-screen letter keyboard that types into descrw. The magnifier key hides the keyboard and runs
 * caltot, the description search that refills the grid, while cal_qta sums colli over the
 * department's rows. The hooks fill the extra boxes from the article, work out the consumer margin
 * and the cost-plus price, and tag each written row with the letter in Modulo1.repsel.
 */
#include "storeorders/velto02.h"

#include "data/article.h"
#include "data/modulo1.h"
#include "base/numfmt.h"
#include "platform/pictures.h"

namespace {
// The store whose selling price is its cost plus 35 per cent.
constexpr qint32 kCostPlusStore = 718253;
// Tops of the four keyboard rows in twips. Keys are 840 apart from 120, so key 3 sits at 120 + 3 ×
// 840 = 2640.
constexpr int kKeyTop[] = {360, 1680, 3000, 4320};
int keyLeft(int i) { return 120 + i * 840; }
}  // namespace

velto02::velto02()
    : EntryScreen({QStringLiteral("velto02"), &Modulo1State::dbord, QStringLiteral("articolo"),
                   QStringLiteral("przart"), {QStringLiteral("ordine"), {QStringLiteral("eanrig")}}, false}) {
  // Consumer price and its margin, between the prices and the total.
  Label15 = new forms::Label(this, "Label15", "Prz.Cons.", 120, 4860, 1800, 285);
  przconw = new forms::TextBox(this, "przconw", 1980, 4740, 1770, 600);
  margconsw = new forms::TextBox(this, "margconsw", 3840, 4740, 1770, 600);
  przconw->setLocked(true);
  margconsw->setLocked(true);

  // The notice line sits 1020 below the total row, takes no focus, and stays hidden until
  // afterScan finds the EAN in the list.
  esistenzaw = new forms::TextBox(this, "esistenzaw", 120, rowTotalTop() + 1020, 8760, 540);
  esistenzaw->setLocked(true);
  esistenzaw->setForeColor(0x0000FF);
  QFont nf = esistenzaw->font();
  nf.setBold(true);
  esistenzaw->setFont(nf);
  esistenzaw->setFocusPolicy(Qt::NoFocus);
  esistenzaw->hide();

  // Result grid with its page buttons beside it.
  flex1->setGeometry(forms::px(60), forms::px(120), forms::px(7500), forms::px(8055));
  Command46 = new forms::CommandButton(Frame2, "Command46", QString(), 7680, 120, 900, 1800);
  Command47 = new forms::CommandButton(Frame2, "Command47", QString(), 7680, 2040, 900, 1800);
  Command46->setPicture(pictures::previousPage());
  Command47->setPicture(pictures::nextPage());
  Frame2->raise();

  // The letter keyboard, over the lower part of the screen.
  tastiera2 = new forms::Frame(this, "tastiera2", "Tastiera", 120, 2640, 8760, 5760);
  const char* row1[] = {"Command23", "Q", "Command30", "W", "Command42", "E", "Command24", "R", "Command26", "T",
                        "Command32", "Y", "Command27", "U", "Command45", "I", "Command21", "O", "Command22", "P"};
  const char* row2[] = {"Command40", "A", "Command25", "S", "Command36", "D", "Command41", "F", "Command37", "G",
                        "Command19", "H", "Command31", "J", "Command48", "K", "Command44", "L"};
  const char* row3[] = {"Command29", "Z", "Command49", "X", "Command38", "C", "Command28", "V",
                        "Command39", "B", "Command20", "N", "Command43", "M"};
  forms::CommandButton** keys1[] = {&Command23, &Command30, &Command42, &Command24, &Command26,
                                    &Command32, &Command27, &Command45, &Command21, &Command22};
  forms::CommandButton** keys2[] = {&Command40, &Command25, &Command36, &Command41, &Command37,
                                    &Command19, &Command31, &Command48, &Command44};
  forms::CommandButton** keys3[] = {&Command29, &Command49, &Command38, &Command28,
                                    &Command39, &Command20, &Command43};
  // In each row table, entry 2i is a key's name and entry 2i+1 its caption. The second row is
  // shifted half a key, 420, to the right.
  for (int i = 0; i < 10; ++i) *keys1[i] = key(row1[2 * i], row1[2 * i + 1], keyLeft(i), kKeyTop[0]);
  for (int i = 0; i < 9; ++i) *keys2[i] = key(row2[2 * i], row2[2 * i + 1], keyLeft(i) + 420, kKeyTop[1]);
  for (int i = 0; i < 7; ++i) *keys3[i] = key(row3[2 * i], row3[2 * i + 1], keyLeft(i), kKeyTop[2]);
  // Backspace, 1620 wide, takes about two places at the end of the third row.
  Command34 = key("Command34", QString(), keyLeft(7), kKeyTop[2], 1620);
  Command34->setPicture(pictures::backspace());
  Command50 = key("Command50", ",", keyLeft(0), kKeyTop[3]);
  Command51 = key("Command51", ".", keyLeft(1), kKeyTop[3]);
  Command33 = key("Command33", "SPAZIO", keyLeft(2), kKeyTop[3], 3300);
  Command35 = key("Command35", QString(), keyLeft(6), kKeyTop[3], 3300);
  Command35->setPicture(pictures::magnifier());
  tastiera2->hide();

  // Every key types its caption; "SPAZIO" types a blank.
  for (auto* k : tastiera2->findChildren<forms::CommandButton*>()) {
    if (k == Command34 || k == Command35) continue;
    const QString text = k == Command33 ? QStringLiteral(" ") : k->text();
    k->onClick = [this, text] { append(text); };
  }
  Command34->onClick = [this] {
    QString t = descrw->text();
    // Removes the last character; an empty box stays as it is.
    if (!t.isEmpty()) descrw->setText(t.left(t.size() - 1));
  };
  Command35->onClick = [this] {
    tastiera2->hide();
    Frame2->show();
    Frame2->raise();
    caltot();
  };
  descrw->onClick = [this] { toggleKeyboard(); };
  Command46->onClick = [this] { previousPage(); };
  Command47->onClick = [this] { nextPage(); };
}

forms::CommandButton* velto02::key(const QString& name, const QString& caption, int left, int top, int width) {
  auto* k = new forms::CommandButton(tastiera2, name, caption, left, top, width, 1200);
  k->setFontSize(16, true);
  // A tap on a key leaves the focus where it is, as on a phone's keyboard.
  k->setFocusPolicy(Qt::NoFocus);
  return k;
}

void velto02::append(const QString& text) { descrw->setText(descrw->text() + text); }

void velto02::toggleKeyboard() {
  // Each click on descrw flips the keyboard. Either way the grid is hidden and the three entry
  // boxes are emptied, so a search starts from a blank description.
  tastiera2->setVisible(tastiera2->isHidden());
  if (tastiera2->isVisibleTo(this)) tastiera2->raise();
  Frame2->hide();
  eanw->clear();
  codcasaw->clear();
  descrw->clear();
}

// ---- the description search and its grid -----------------------------------

void velto02::caltot() {
  // Resets the shown total and counters, and refreshes the list only when it has a source. It then
  // marks descrw yellow and runs searchArticles over the article table with the typed text; rigtot
  // ends as the number of articles found.
  totqw->setText("0");
  Modulo1.rigtot = 0;
  if (!ordine->recordSource.isEmpty()) ordine->refresh();
  Modulo1.clisel = 0;
  descrw->setBackColor(screens::kYellow);
  // The search reads every row anyway: in the table's order and then sorted,
  // it is twice as fast as along the description index.
  Modulo1.sqlsel = "SELECT [codart] as Codice,[desart] as Descrizione,[umart] as UM FROM  articolo NOT INDEXED";
  searchArticles(Modulo1.sqlsel, descrw->text());
  Data2->refresh();
  vedo();
  Modulo1.rigtot = Data2->recordset().recordCount();
}

void velto02::nextPage() {
  // Paging rotates the grid: row 1 moves to the end, bringing the next article to the top. rigpos
  // counts the presses, bounded by rigtot, and with two rows or fewer only rigpos changes.
  if (Modulo1.rigpos - 1 < Modulo1.rigtot) {
    if (flex1->rows() > 2) flex1->moveRow(1, flex1->rows() - 1);
    ++Modulo1.rigpos;
  }
}

void velto02::previousPage() {
  // The reverse rotation: the last row comes back to row 1, down to rigpos 1.
  if (Modulo1.rigpos > 1) {
    if (flex1->rows() > 2) flex1->moveRow(flex1->rows() - 1, 1);
    --Modulo1.rigpos;
  }
}

// ---- the department total ---------------------------------------------------

void velto02::cal_qta() {
  totqw->setText("0");
  // Sums colli over the rows tagged with the department letter; for example, rows of 3 and 12 show
  // 15.
  ordine->set(Modulo1.dbord, "SELECT * FROM  ordine WHERE tipord = ? ", {db::Value(Modulo1.repsel.str())});
  ordine->refresh();
  double total = 0;
  db::Recordset& rs = ordine->recordset();
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) total += rs["colli"].toDouble();
  totqw->setText(num::format(total, "##,##0"));
}

// ---- hooks ------------------------------------------------------------------

void velto02::fillExtra(const db::Recordset& a, bool fromScan) {
  // The long description, where the article has one.
  if (const db::Value longText = a["desa50"]; !longText.isNull()) put(descrw, longText.toString());
  // The consumer price comes only from a scan. colliuo shows on a scan, and on other lookups only
  // when quantiuo is set too.
  if (fromScan && !a["przpub"].isNull()) put(przconw, a["przpub"].toString());
  if (!a["colliuo"].isNull() && (fromScan || !a["quantiuo"].isNull())) put(cimpw, a["colliuo"].toString());
  if (!a["datauo"].isNull()) put(dtorprw, article::dateText(a["datauo"]));
  if (!a["orauo"].isNull()) put(oraw, a["orauo"].toString());
}

void velto02::priceExtra() {
  // The margin on the consumer price.
  if (const std::optional<double> consumer = num::regional(shown(przconw))) {
    // A blank cost counts as 0. A consumer price of 2.00 with cost 1.50 gives (2.00 − 1.50) / 2.00
    // × 100 = 25.00, and a zero consumer price leaves the margin box as it was.
    if (shown(costow).trimmed().isEmpty()) put(costow, "0");
    if (*consumer != 0) {
      const double cost = num::regional(shown(costow)).value_or(0);
      put(margconsw, num::format((*consumer - cost) / *consumer * 100, "##0.00"));
    }
  }
  // Only the cost-plus store replaces the selling price: cost 10.00 gives 10.00 + 3.50 = 13.50.
  // margw then shows price minus cost, here 3.50, as an amount rather than a percentage.
  if (Modulo1.fatcli != kCostPlusStore) return;
  if (shown(Prezzow).isEmpty()) put(Prezzow, "0");
  if (shown(costow).isEmpty()) put(costow, "0");
  if (const std::optional<double> cost = num::regional(shown(costow)))
    put(Prezzow, num::format(*cost + *cost * 0.35, "##,##0.00"));
  const double price = num::regional(shown(Prezzow)).value_or(0);
  if (price != 0)
    put(margw, num::format(price - num::regional(shown(costow)).value_or(0), "##0.00"));
}

void velto02::afterScan() {
  // Reads the first list row for the scanned EAN in rowid order. ifnull turns a null colli into
  // empty text, so a listed row without packages still shows the notice, while no row at all gives
  // null.
  const db::Value listed =
      database(Modulo1.dbord)
          .scalar("SELECT ifnull(colli, '') FROM ordine WHERE eanrig = ? ORDER BY rowid LIMIT 1",
                  {db::Value(Modulo1.eansel.str())});
  if (!listed.isNull()) {
    esistenzaw->setText("Q.tà ordinata in corso =  " + listed.toString());
    esistenzaw->show();
  } else {
    // The notice speaks of the EAN just scanned, never of an earlier one.
    esistenzaw->hide();
  }
}

void velto02::writeRowFields(db::Recordset& row, db::Database&) {
  // Every row written here gets iva "10", "." as supplier and group texts, and the department
  // letter that cnford and the total filter on.
  row.set("iva", db::Value("10"));
  row.set("desfor", db::Value("."));
  row.set("desgru", db::Value("."));
  row.set("tipord", db::Value(Modulo1.repsel.str()));
}

void velto02::clearExtra() {
  // Consumer price and margin are blanked with the panel; the notice is hidden separately through
  // hideNotice.
  blank(przconw);
  blank(margconsw);
}

void velto02::hideNotice() { esistenzaw->hide(); }
