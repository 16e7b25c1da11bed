#pragma once
// The pre-receipt a screen is on, over its grid: the number centred and the
// description beside it, both in large bold type.
#include "platform/forms.h"

namespace tills {

void headingType(forms::TextBox* number, forms::TextBox* description);
// Shows `numope` and `nomcli`.
void showHeading(forms::TextBox* number, forms::TextBox* description);

}  // namespace tills
