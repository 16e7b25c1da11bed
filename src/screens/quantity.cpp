/*
 * Reads a quantity box in two ways: num::regional for the whole text, and num::val for what the
 * header calls the leading number. typedQuantity and enteredQuantity add checks to the regional
 * reading: no exponent form, a finite value, and a size under kQuantityCeiling. refusedQuantity,
 * refuseQuantity and confirmedQuantity build the screen's answers on those checks. stepQuantity
 * serves the plus and minus buttons. keypad, with CountKeypad::buildKeypad, builds the twelve
 * on-screen keys that type into the same box.
 */
#include "screens/quantity.h"

#include <cmath>
#include <optional>

#include "base/numfmt.h"
#include "platform/msgbox.h"
#include "screens/look.h"

namespace screens {

bool exponentForm(const QString& text) { return text.contains(u'e', Qt::CaseInsensitive); }

std::optional<double> codeNumber(const QString& code) {
  // The test runs before parsing, so any text holding an e or E is refused whatever num::regional
  // would make of it.
  if (exponentForm(code)) return std::nullopt;
  return num::regional(code);
}

std::optional<double> typedQuantity(const QString& text) {
  if (exponentForm(text)) return std::nullopt;
  const std::optional<double> q = num::regional(text);
  if (!q || !std::isfinite(*q)) return std::nullopt;
  return q;
}

std::optional<double> enteredQuantity(const QString& text) {
  const std::optional<double> q = typedQuantity(text);
  // std::abs makes the ceiling two-sided: -999999999 is refused just as 999999999 is, while
  // -999999998 passes.
  if (!q || std::abs(*q) >= kQuantityCeiling) return std::nullopt;
  return q;
}

// Blank or whitespace-only text is never refused here, so each caller keeps its own meaning for an
// empty box.
bool refusedQuantity(const QString& text) { return !text.trimmed().isEmpty() && !enteredQuantity(text); }

void refuseQuantity(forms::TextBox* quanw) {
  forms::msgBox(kBadQuantity, forms::vbOKOnly);
  quanw->clear();
  quanw->setFocus();
}

std::optional<double> confirmedQuantity(forms::TextBox* quanw, bool noCode) {
  // A leading number of 0 or a missing code is caught before the full reading, so such a box is
  // set back to 1 instead of being emptied.
  if (num::val(quanw->text()) == 0 || noCode) {
    forms::msgBox(kBadEntry, forms::vbOKOnly);
    quanw->setText("1");
    quanw->setFocus();
    return std::nullopt;
  }
  // Read as Enter reads it, or not at all.
  const std::optional<double> q = enteredQuantity(quanw->text());
  // On refusal the box is emptied and focused, and the nullopt is passed on to the caller.
  if (!q) refuseQuantity(quanw);
  return q;
}

bool beyondLimit(const QString& text, double limit) {
  const std::optional<double> q = num::regional(text);
  // Both readings are tested, so with limit 100 the text "20.000" is caught by whichever reading
  // makes it 20 000.
  return (q && (!std::isfinite(*q) || *q > limit)) || num::val(text) > limit;
}

void stepQuantity(forms::TextBox* quanw, int delta, Reading reading) {
  // An empty box becomes "1" first, so plus on it gives 2 and minus gives 1.
  if (quanw->text().isEmpty()) quanw->setText("1");
  const std::optional<double> q = num::regional(quanw->text());
  // Text the regional reading cannot parse is left untouched, even when the step uses
  // Reading::LeadingNumber.
  if (!q) return;
  double v = (reading == Reading::Regional ? *q : num::val(quanw->text())) + delta;
  // Only a step down is clamped, and it is clamped to 1: from "1", minus gives 0 and then 1; from
  // "0,5", minus gives -0.5 and then 1.
  if (delta < 0 && v <= 0) v = 1;
  quanw->setText(num::plain(v));
}

}  // namespace screens

namespace screens {

std::array<forms::CommandButton*, 12> keypad(QWidget* frame, const std::array<QString, 12>& names,
                                             forms::TextBox* quanw) {
  static const char* const captions[12] = {"7", "8", "9", "0", "4", "5", "6", ",", "1", "2", "3", "CANC"};
  // In twips, as the controls are placed: a margin round the keys and between them.
  const int margin = 90;
  // Pixels times 15 gives twips. A 300-pixel-wide frame is 4500 twips, so each key is (4500 - 5 *
  // 90) / 4 = 1012 twips wide; 120 twips are kept free above the first row.
  const int width = frame->width() * 15, height = frame->height() * 15;
  const int keyW = (width - 5 * margin) / 4, keyH = (height - 4 * margin - 120) / 3;
  std::array<forms::CommandButton*, 12> keys{};
  for (int i = 0; i < 12; ++i) {
    // Keys fill row by row, four to a row, so the order of captions and of names is the order on
    // screen.
    const int col = i % 4, row = i / 4;
    auto* k = new forms::CommandButton(frame, names[size_t(i)], QString::fromLatin1(captions[i]),
                                       margin + col * (keyW + margin), 120 + margin + row * (keyH + margin), keyW,
                                       keyH);
    k->setFontSize(i == 11 ? 12 : 18, true);
    // A tap leaves the focus, and the proposal selected in it, in the box.
    k->setFocusPolicy(Qt::NoFocus);
    if (i == 11)
      k->onClick = [quanw] { quanw->setText(QString()); };
    else
      k->onClick = [quanw, c = QString::fromLatin1(captions[i])] {
        // A proposal is the whole text selected in the focused box; the first key replaces it and
        // later keys append.
        const bool proposal = quanw->hasFocus() && quanw->selLength() == quanw->text().size();
        quanw->setText(proposal ? c : quanw->text() + c);
      };
    keys[size_t(i)] = k;
  }
  return keys;
}

void CountKeypad::buildKeypad(forms::TextBox* quanw) {
  const auto keys = screens::keypad(Frame1,
                                    {"Command2", "Command3", "Command10", "Command14", "Command8", "Command9",
                                     "Command11", "Command16", "Command4", "Command6", "Command7", "Command15"},
                                    quanw);
  // The keys come back in the order of the names passed above, so each member gets the key
  // carrying its own name.
  Command2 = keys[0];
  Command3 = keys[1];
  Command10 = keys[2];
  Command14 = keys[3];
  Command8 = keys[4];
  Command9 = keys[5];
  Command11 = keys[6];
  Command16 = keys[7];
  Command4 = keys[8];
  Command6 = keys[9];
  Command7 = keys[10];
  Command15 = keys[11];
}

}  // namespace screens
