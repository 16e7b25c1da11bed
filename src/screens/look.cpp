#include "screens/look.h"

#include "platform/msgbox.h"

namespace screens {

bool archiveSelected(const QString& path) {
  if (!path.trimmed().isEmpty()) return true;
  forms::msgBox(kNoArchive, forms::vbInformation);
  return false;
}

forms::CommandButton* menuButton(QWidget* parent, const QString& name, const QString& caption, int top,
                                 int height, uint32_t colour, int points) {
  auto* b = new forms::CommandButton(parent, name, caption, 120, top, 8775, height);
  b->setBackColor(colour);
  b->setFontSize(points, true);
  return b;
}

}  // namespace screens
