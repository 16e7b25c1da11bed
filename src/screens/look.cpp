/*
 * Provides helpers the screens share: messages for a refused write or an unset archive, and the
 * Modulo1 state a screen resets or sets when it opens. It also wires key and click handlers for
 * the code and entry boxes and parses the operator number. Its builders make boxes, labels and
 * buttons with fixed fonts, colours and positions, in twips.
 */
#include "screens/look.h"

#include <QDate>
#include <limits>

#include "base/numfmt.h"
#include "data/article.h"
#include "data/modulo1.h"
#include "platform/msgbox.h"

namespace screens {

bool saved(const QString& what, const std::function<void()>& write) {
  // failureOf gives a reason when write fails and nothing when it succeeds, so the result is true
  // exactly when no reason came back.
  const std::optional<QString> why = forms::failureOf(write);
  if (why) forms::msgBox(what + QStringLiteral(": ") + *why, forms::vbCritical);
  return !why;
}

bool archiveSelected(const QString& path) {
  // A path made only of blanks counts as not selected.
  if (!path.trimmed().isEmpty()) return true;
  forms::msgBox(kNoArchive, forms::vbInformation);
  return false;
}

void resetOnOpening() {
  Modulo1.listino.clear();
  Modulo1.artsel = 0;
  Modulo1.annodoc = QDate::currentDate().year();
}

bool openOn(const QString& path) {
  if (!archiveSelected(path)) return false;
  Modulo1.listino = "01";
  return true;
}

void onEnter(forms::TextBox* box, std::function<void()> action) {
  box->onKeyPress = [action = std::move(action)](int& k) {
    // 13 is the carriage return. Setting k to 0 before the action swallows the key, so the box
    // never receives it.
    if (k != 13) return;
    k = 0;
    action();
  };
}

void exitsWithoutCode(forms::CommandButton* button, forms::Form* screen) {
  button->onClick = [screen] {
    Modulo1.eansel.clear();
    screen->unload();
  };
}

QString amount(double v) { return num::format(v, "##,##0.00"); }

// When costWithVat gives no value, the bare cost is shown instead.
QString costText(double cost, const db::Value& ivart) { return amount(article::costWithVat(cost, ivart).value_or(cost)); }

double boxNumber(const forms::TextBox* box) { return num::regional(box->text()).value_or(0); }

void takesCodeOnClick(forms::TextBox* eanw) {
  eanw->onClick = [eanw] {
    Modulo1.eansel = eanw->text();
    Modulo1.artsel = 0;
  };
}

void scansOnEnter(forms::TextBox* eanw, std::function<void()> scan) {
  eanw->onKeyPress = [eanw, scan = std::move(scan)](int& k) {
    // eansel is cleared on every key, Enter included, before the Enter check. Enter on an empty
    // box is swallowed without a scan.
    Modulo1.eansel.clear();
    if (k != 13) return;
    k = 0;
    if (!eanw->text().isEmpty()) scan();
  };
}

void bigBold(QWidget* w, int points) {
  QFont f = w->font();
  f.setPointSize(points);
  f.setBold(true);
  w->setFont(f);
}

Controls::Controls(QWidget* s) : screen(s) {
  QFont f = s->font();
  // Boxes and labels created on the screen afterwards take this 11-point font unless given their
  // own points.
  f.setPointSize(11);
  s->setFont(f);
}

forms::TextBox* Controls::box(const QString& name, int left, int top, int width, int height, bool readOnly,
                              int points) const {
  auto* b = new forms::TextBox(screen, name, left, top, width, height);
  // A locked box shows its text but takes no typing; points of 0 keep the screen's font.
  b->setLocked(readOnly);
  if (points) bigBold(b, points);
  return b;
}

forms::Label* Controls::label(const QString& name, const QString& text, int left, int top, int width) const {
  return new forms::Label(screen, name, text, left, top, width, 285);
}

std::pair<forms::Label*, forms::TextBox*> operatorBox(QWidget* screen) {
  // The box is narrower than the caption: an operator is a number of one or
  // two digits, and the caption must show whole in bold 12-point type.
  auto* label = new forms::Label(screen, "Label1", "Operatore", 120, 840, 1560, 495);
  label->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
  auto* box = new forms::TextBox(screen, "operw", 1740, 840, 840, 495);
  for (QWidget* w : std::initializer_list<QWidget*>{label, box}) {
    QFont f = w->font();
    f.setPointSizeF(12);
    f.setBold(true);
    w->setFont(f);
  }
  box->onGotFocus = [box] { box->setBackColor(kYellow); };
  return {label, box};
}

std::optional<int16_t> operatorNumber(const QString& text) {
  // For example, " 12 " trims to 12 and passes; "0" and "40000" fall outside 1 to 32767; "-5"
  // fails allDigits.
  const QString t = text.trimmed();
  if (!num::allDigits(t)) return std::nullopt;
  bool ok = false;
  const qlonglong n = t.toLongLong(&ok);
  // Past 18 digits toLongLong fails, which is out of range anyway.
  if (!ok || n < 1 || n > std::numeric_limits<int16_t>::max()) return std::nullopt;
  return int16_t(n);
}

bool takeOperator(forms::TextBox* operw, bool tell) {
  const std::optional<int16_t> oper = operatorNumber(operw->text());
  // On failure Modulo1.numope keeps its previous value.
  if (!oper) {
    if (tell) forms::msgBox(QStringLiteral("Attenzione! Inserire il numero operatore 1,2,3 ecc.."), forms::vbOKOnly);
    operw->setFocus();
    return false;
  }
  Modulo1.numope = *oper;
  return true;
}

forms::CommandButton* colourButton(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                                   int width, int height, uint32_t colour, int points) {
  auto* b = new forms::CommandButton(parent, name, caption, left, top, width, height);
  b->setBackColor(colour);
  b->setFontSize(points, true);
  return b;
}

forms::CommandButton* menuButton(QWidget* parent, const QString& name, const QString& caption, int top,
                                 int height, uint32_t colour, int points) {
  // Every menu button starts 120 twips from the left and is 8775 twips wide.
  return colourButton(parent, name, caption, 120, top, 8775, height, colour, points);
}

forms::CommandButton* pictureButton(QWidget* parent, const QString& name, const QPixmap& picture, const QString& tip,
                                    int left, int top, int width, int height) {
  auto* b = new forms::CommandButton(parent, name, QString(), left, top, width, height);
  b->setPicture(picture);
  b->setToolTipText(tip);
  b->setBackColor(kButtonFace);
  return b;
}

void tabOrder(std::initializer_list<QWidget*> chain) {
  // Each control is linked to the one before it, so a chain of one control sets nothing.
  QWidget* previous = nullptr;
  for (QWidget* w : chain) {
    if (previous) QWidget::setTabOrder(previous, w);
    previous = w;
  }
}

}  // namespace screens
