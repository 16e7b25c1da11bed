/*
 * Checks every caption on the program's screens for clipping. It measures each caption with the
 * widget's own font metrics and compares that with the room the widget or its style leaves for it.
 * Each overflow is added to `found` as one readable line. The `walk` template shows one screen,
 * walks every form that ends up loaded, and then unloads everything before the next screen. The
 * single test walks the store screens first. It then opens the supplier side through `Command6` on
 * `veltom` and walks those screens, and passes only if nothing was recorded.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>

#include <climits>
#include <functional>

#include "customerorders/MainDoc.h"
#include "customerorders/cnfddt.h"
#include "customerorders/velto02b.h"
#include "customerorders/velto03b.h"
#include "labels/velto07.h"
#include "labels/velto08.h"
#include "labels/velto08b.h"
#include "labels/velto10.h"
#include "platform/grid.h"
#include "shell/veltom.h"
#include "stock/cnfordc.h"
#include "stock/velto01b.h"
#include "stock/velto04.h"
#include "stock/velto05.h"
#include "stock/velto05b.h"
#include "stock/velto05er.h"
#include "stock/velto06.h"
#include "stock/velto06b.h"
#include "storeorders/MainOrd.h"
#include "storeorders/cnford.h"
#include "storeorders/velto01.h"
#include "storeorders/velto02.h"
#include "storeorders/velto02a.h"
#include "storeorders/velto03.h"
#include "supplier/cnfordf.h"
#include "supplier/cnfordr.h"
#include "supplier/menus.h"
#include "supplier/norb09.h"
#include "supplier/openorders.h"
#include "supplier/supplierentry.h"
#include "supplier/supplierlists.h"
#include "support/fixture.h"
#include "tills/sco01.h"
#include "tills/sco02.h"
#include "tills/sco03.h"
#include "tills/sco04.h"
#include "tills/sco05.h"

using testing_support::click;
using testing_support::TestDrive;

namespace {

// Where a control shows its caption cut: "screen.control: 'caption' needs N
// pixels, has M". Hidden controls count too: the screens show them later.
class CutCaptions {
 public:
  // `screen_` is set before the loop because `cut` prefixes every entry with it. `findChildren`
  // returns every descendant, visible or not. The cast chain stops at the first type that matches,
  // so each widget is measured once.
  void walk(const forms::Form* screen) {
    screen_ = screen->objectName();
    for (QWidget* w : screen->findChildren<QWidget*>()) {
      // The login panel's "......" and "ALTRI" are thin strips by design,
      // known to the staff who use them.
      if (screen_ == "veltom" && (w->objectName() == "Command4" || w->objectName() == "Command6")) continue;
      if (auto* l = qobject_cast<QLabel*>(w)) label(l);
      else if (auto* b = qobject_cast<QPushButton*>(w)) button(b);
      else if (auto* c = qobject_cast<QCheckBox*>(w)) checkBox(c);
      else if (auto* g = qobject_cast<QGroupBox*>(w)) frame(g);
      else if (auto* t = qobject_cast<forms::Grid*>(w)) headings(t);
    }
  }
  // One entry per clipped caption. The test joins these with newlines so that each entry prints on
  // its own line when the test fails.
  QStringList found;

 private:
  // `what` is appended straight after the object name, as in " (height)" or " column 2". A clipped
  // label gives an entry such as "veltom.Label1: 'ABC' needs 120 pixels, has 100".
  void cut(const QWidget* w, const QString& caption, int needs, int has, const QString& what = QString()) {
    found << QStringLiteral("%1.%2%3: '%4' needs %5 pixels, has %6")
                 .arg(screen_, w->objectName(), what, caption)
                 .arg(needs)
                 .arg(has);
  }
  // Returns the advance of the longest part, or 0 for an empty list, so a caller compares only its
  // widest line or word against the room.
  static int widest(const QFontMetrics& fm, const QStringList& parts) {
    int n = 0;
    for (const QString& p : parts) n = std::max(n, fm.horizontalAdvance(p));
    return n;
  }

  void label(const QLabel* l) {
    const QString text = l->text();
    if (text.trimmed().isEmpty()) return;
    // `contentsRect` already excludes the frame. The label's margin is then taken off each side,
    // so a 100-pixel contents width with margin 2 leaves 96.
    const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const QFontMetrics fm = l->fontMetrics();
    if (!l->wordWrap()) {
      // Without word wrap, a label breaks only at explicit newlines, so each line must fit the
      // width on its own.
      const int needs = widest(fm, text.split('\n'));
      if (needs > room.width()) cut(l, text, needs, room.width());
      return;
    }
    // A word longer than the label is cut; the words that wrap must fit
    // under one another.
    const int word = widest(fm, text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts));
    // Once a single word overflows, the height check is skipped, so each label yields at most one
    // entry.
    if (word > room.width()) return cut(l, text, word, room.width());
    // The height passed in is `INT_MAX` so the bounding rectangle is not clipped. The result is
    // the full height of the text wrapped at the room's width.
    const int tall = fm.boundingRect(QRect(0, 0, room.width(), INT_MAX), Qt::TextWordWrap, text).height();
    if (tall > room.height()) cut(l, text, tall, room.height(), QStringLiteral(" (height)"));
  }

  void button(const QPushButton* b) {
    const QString text = b->text();
    if (text.trimmed().isEmpty()) return;
    // The option copies the button's state, text and icon, so the style computes the same contents
    // rectangle it would use to paint the button.
    QStyleOptionButton o;
    o.initFrom(b);
    o.text = text;
    o.icon = b->icon();
    o.iconSize = b->iconSize();
    int room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &o, b).width();
    // The icon and a 4-pixel gap are taken out of the room. A 80-pixel contents area with a
    // 16-pixel icon leaves 60 pixels for the text.
    if (!b->icon().isNull()) room -= b->iconSize().width() + 4;
    const int needs = widest(b->fontMetrics(), text.split('\n'));
    if (needs > room) cut(b, text, needs, room);
  }

  void checkBox(const QCheckBox* c) {
    const QString text = c->text();
    if (text.trimmed().isEmpty()) return;
    QStyleOptionButton o;
    o.initFrom(c);
    o.text = text;
    // What is left beside the box and its spacing.
    const int room = c->style()->subElementRect(QStyle::SE_CheckBoxContents, &o, c).width();
    // The whole text is measured as one line, with no split at newlines.
    const int needs = c->fontMetrics().horizontalAdvance(text);
    if (needs > room) cut(c, text, needs, room);
  }

  void frame(const QGroupBox* g) {
    const QString title = g->title();
    if (title.trimmed().isEmpty()) return;
    const int needs = g->fontMetrics().horizontalAdvance(title);
    // The title is compared with the full widget width, without subtracting any frame or title
    // margins.
    if (needs > g->width()) cut(g, title, needs, g->width());
  }

  void headings(forms::Grid* t) {
    const QHeaderView* h = t->horizontalHeader();
    // The header margin applies on both sides of the text, so it is doubled.
    const int margin = 2 * t->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    for (int c = 0; c < t->cols(); ++c) {
      // Row 0 of the grid's text matrix is taken as the column heading.
      const QString heading = t->textMatrix(0, c);
      const int has = t->columnWidth(c);
      // Headings that are blank, and columns whose `colWidth` is 0, are not checked. `has` is the
      // column's pixel width from the view.
      if (heading.trimmed().isEmpty() || t->colWidth(c) == 0) continue;
      const int needs = h->fontMetrics().horizontalAdvance(heading) + margin;
      if (needs > has) cut(t, heading, needs, has, QStringLiteral(" column %1").arg(c));
    }
  }

  // Object name of the form currently being walked. Only `walk` sets it.
  QString screen_;
};

// Shows screen T as its menu would, walks what is loaded, closes it all.
template <class T>
void walk(CutCaptions& captions) {
  // Every loaded form is walked, not only `T`, so any screen that `T` opens while it loads is
  // checked too.
  forms::show<T>();
  for (forms::Form* f : forms::loadedForms()) captions.walk(f);
  testing_support::unloadAllForms();
  // Flushes pending deferred deletions, so the next screen's walk starts with only what that
  // screen loads itself.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

// Every label, button, check box, frame and list heading of every screen is
// shown whole at the screens' own type sizes, on the demo drive's data.
TEST(Captions, EveryScreenShowsItsCaptionsWhole) {
  TestDrive drive;
  drive.fillWithDemo();
  // These `Modulo1` selections are filled in so that screens that read them open with values
  // rather than blanks.
  Modulo1.numope = 1;
  Modulo1.repsel = "T";
  Modulo1.forsel = 1;
  Modulo1.nomfor = "FORNITORE";
  Modulo1.clisel = 2;
  Modulo1.nomcli = "CLIENTE";

  CutCaptions captions;
  walk<veltom>(captions);
  walk<MainOrd>(captions);
  walk<velto01>(captions);
  walk<velto02>(captions);
  walk<velto02a>(captions);
  walk<velto03>(captions);
  walk<cnford>(captions);
  walk<MainDoc>(captions);
  walk<velto02b>(captions);
  walk<velto03b>(captions);
  walk<cnfddt>(captions);
  walk<velto04>(captions);
  walk<velto05>(captions);
  walk<velto05er>(captions);
  walk<velto06>(captions);
  walk<sco01>(captions);
  walk<sco02>(captions);
  walk<sco03>(captions);
  walk<sco04>(captions);
  walk<sco05>(captions);
  walk<velto07>(captions);
  walk<velto08>(captions);
  walk<velto08b>(captions);
  walk<velto10>(captions);

  // The supplier side, after "ALTRI": one database, the first supplier, and
  // one of its orders under way.
  click(forms::show<veltom>()->Command6);
  ASSERT_NE(forms::loaded<veltof>(), nullptr);
  testing_support::unloadAllForms();
  Modulo1.numdoc = 3;
  walk<velto01b>(captions);
  walk<velto05b>(captions);
  walk<velto06b>(captions);
  walk<cnfordc>(captions);
  walk<veltof>(captions);
  walk<norb07>(captions);
  walk<velto01f>(captions);
  walk<velto01r>(captions);
  walk<velto02f>(captions);
  walk<velto02r>(captions);
  walk<velto03f>(captions);
  walk<velto03r>(captions);
  walk<cnfordf>(captions);
  walk<cnfordr>(captions);
  walk<norb08>(captions);
  walk<norb10>(captions);
  walk<norb09>(captions);
  // An empty list means no caption was cut. Otherwise the message lists every entry, one per line.
  EXPECT_TRUE(captions.found.isEmpty()) << captions.found.join('\n').toStdString();
}
