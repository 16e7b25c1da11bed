#pragma once
// The quantity box of the entry screens: the two readings of what is typed
// in it and the plus and minus buttons beside it.
#include "platform/forms.h"

namespace screens {

// Which reading of the box the plus and minus buttons add to: the leading
// number ("1,5" is 1) or the whole text in the regional reading ("1,5" is 1.5).
enum class Reading { LeadingNumber, Regional };

// Adds `delta` to the box's quantity. An empty box counts as 1; a box whose
// text is no number is left alone; minus never goes below 1.
void stepQuantity(forms::TextBox* quanw, int delta, Reading reading);

}  // namespace screens
