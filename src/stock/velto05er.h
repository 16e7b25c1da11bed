#pragma once
// The missing-article prompt: the code just used is not in the archive; "SI"
// inserts it into the count, "NO" drops it. The count waiting for the answer
// is in the shared state; both answers go back to the count entry, unless
// another screen asked the question and takes the answers itself.
#include <functional>

#include "platform/forms.h"

class velto05er : public forms::Form {
  Q_OBJECT
 public:
  velto05er();
  void load() override;
  void onUnload() override;

  forms::Frame* Frame1;
  forms::Label* Label15;
  forms::Label* Label16;  // "SI"
  forms::Label* Label17;  // "NO"

  static const QString kQuestion;

  // Shows the question for a screen other than the count entry: the answer
  // given runs its action instead (closing without an answer runs neither).
  static void askFor(std::function<void()> si, std::function<void()> no);

 private:
  void si();
  void no();
  bool answered_ = false;
};
