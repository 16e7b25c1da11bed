#include "tills/heading.h"

#include "data/modulo1.h"
#include "screens/look.h"

namespace tills {

void headingType(forms::TextBox* number, forms::TextBox* description) {
  for (forms::TextBox* b : {number, description}) screens::bigBold(b, 14);
  number->setAlignment(Qt::AlignCenter);
}

void showHeading(forms::TextBox* number, forms::TextBox* description) {
  number->setText(QString::number(Modulo1.numope));
  description->setText(Modulo1.nomcli.str());
  description->home(false);  // the blanks that pad it stay out of sight
}

}  // namespace tills
