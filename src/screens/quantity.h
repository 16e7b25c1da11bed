#pragma once
// The quantity box of the entry screens: the two readings of what is typed
// in it and the plus and minus buttons beside it.
#include <array>
#include <optional>

#include "platform/forms.h"

namespace screens {

// Which reading of the box the plus and minus buttons add to: the leading
// number ("1,5" is 1) or the whole text in the regional reading ("1,5" is 1.5).
enum class Reading { LeadingNumber, Regional };

// A typed quantity as it would be stored: the regional reading of a plain
// number; nullopt for no number, an exponent form ("1e4") or a value that is
// not finite.
std::optional<double> typedQuantity(const QString& text);
bool exponentForm(const QString& text);
// The number a typed or scanned code spells; nullopt for letters and for an
// exponent form, which is kept as typed rather than written out as a code of
// digits nobody typed.
std::optional<double> codeNumber(const QString& code);

// No quantity entered reaches this size either side of 0: nine nines, the
// size of the stock the price change lets an article reach.
inline constexpr double kQuantityCeiling = 999999999;

// A quantity as every path of an entry screen reads it (Enter, the confirm
// button, a quantity typed before the scan, the edit from a list): one plain
// number below the ceiling either side of 0; nullopt for no number
// ("12,5,3"), an exponent form ("1e308") or a size at the ceiling or beyond.
// Each path's own limits and its meaning of 0 come after.
std::optional<double> enteredQuantity(const QString& text);
// A box that holds something other than blanks which enteredQuantity
// refuses; for the paths that give an empty box a meaning of their own.
bool refusedQuantity(const QString& text);

// "Inserire la Q.tà corretta", the quantity box emptied and focused for
// another try.
void refuseQuantity(forms::TextBox* quanw);

// "Conferma"'s reading of the quantity box, for a code that is there
// (`noCode` false): a leading number of 0, or no code, is "Codice o Q.tà
// inserite non corrette" with the box back at 1; a text that is not one plain
// number is refused as refuseQuantity does. Nullopt, said, when refused.
std::optional<double> confirmedQuantity(forms::TextBox* quanw, bool noCode);

// Whether a typed quantity passes `limit` under either reading (the leading
// number and the regional one, exponent forms included), or is not finite:
// "20.000" is 20 for one reading and 20 000 for the other.
bool beyondLimit(const QString& text, double limit);

// Adds `delta` to the box's quantity. An empty box counts as 1; a box whose
// text is no number is left alone; minus never goes below 1.
void stepQuantity(forms::TextBox* quanw, int delta, Reading reading);

// The on-screen keypad beside a quantity box, four keys to a row:
//   "7" "8" "9" "0" / "4" "5" "6" "," / "1" "2" "3" "CANC".
// Each digit and the comma append their character to the box, "CANC" empties
// it; the first key after a proposal selected in the box replaces it. The
// keys take no focus and check nothing (the confirmation does). `names` are
// the keys' control names in that order. The keys fill `frame`; they are
// returned in the same order.
std::array<forms::CommandButton*, 12> keypad(QWidget* frame, const std::array<QString, 12>& names,
                                             forms::TextBox* quanw);

// The count keypad of the operator-keyed entries ("7" "8" "9" "0" / "4" "5"
// "6" "," / "1" "2" "3" "CANC"), its keys named as those screens name them.
struct CountKeypad {
  forms::Frame* Frame1;  // the keypad
  forms::CommandButton* Command2;   // "7"
  forms::CommandButton* Command3;   // "8"
  forms::CommandButton* Command10;  // "9"
  forms::CommandButton* Command14;  // "0"
  forms::CommandButton* Command8;   // "4"
  forms::CommandButton* Command9;   // "5"
  forms::CommandButton* Command11;  // "6"
  forms::CommandButton* Command16;  // ","
  forms::CommandButton* Command4;   // "1"
  forms::CommandButton* Command6;   // "2"
  forms::CommandButton* Command7;   // "3"
  forms::CommandButton* Command15;  // "CANC"

 protected:
  // Builds the keys in `Frame1`, typing into `quanw`.
  void buildKeypad(forms::TextBox* quanw);
};

}  // namespace screens
