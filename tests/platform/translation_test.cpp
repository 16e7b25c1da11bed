/*
 * Shows a real question box through `msgBox` and reads its buttons while it is open. A zero-time
 * timer runs inside the box's loop: it records the captions without their '&' markers and the
 * default button, then clicks No, or closes the box if No is missing.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/msgbox.h"

using namespace forms;

// Lets gtest print QString values in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// A real question box, not the tests' responder: its buttons as staff read them.
TEST(QtTranslation, AQuestionAsksSiOrNoAndTheItalianNoAnswersNo) {
  struct Case {
    int style;
    QString defaultCaption;
  } cases[] = {{vbYesNo, "Sì"}, {vbYesNo + vbCritical + vbDefaultButton2, "No"}};
  // An empty responder makes `msgBox` show a real box.
  setMsgBoxResponder({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    QStringList captions;
    QString defaultCaption;
    QTimer::singleShot(0, [&] {
      QMessageBox* box = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
      if (!box) return;
      QAbstractButton* no = nullptr;
      for (QAbstractButton* b : box->buttons()) {
        const QString caption = b->text().remove('&');
        captions << caption;
        if (caption == "No") no = b;
      }
      if (box->defaultButton()) defaultCaption = box->defaultButton()->text().remove('&');
      if (no)
        no->click();
      else
        box->done(0);
    });
    const int answer = msgBox("Cancello la lista ?", c.style);
    // Sorting makes the check independent of the order.
    captions.sort();  // the platform theme decides the order on screen
    EXPECT_EQ(captions, QStringList({"No", "Sì"}));
    EXPECT_EQ(defaultCaption, c.defaultCaption);
    EXPECT_EQ(answer, vbNo);
  }
}
