/*
 * Shows a modal message box built from a style number that combines a button set, an icon and a
 * default-button flag, and returns the button as a MsgResult. When a test responder is set, each
 * call is logged and answered by the responder instead of being shown. The title, the responder
 * and the log live in function-local statics, shared by all callers.
 */
#include "platform/msgbox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace forms {

namespace {

QString& titleSlot() {
  static QString t = QStringLiteral("shopfloor");
  return t;
}

MsgBoxResponder& responder() {
  static MsgBoxResponder r;
  return r;
}

// The low three bits pick the buttons: 276 & 7 = 4, Yes/No.
bool isYesNo(int style) { return (style & 7) == vbYesNo; }

int defaultAnswer(int style) {
  if (!isYesNo(style)) return vbOK;
  // 276 includes 256, so its default answer is No.
  return (style & vbDefaultButton2) ? vbNo : vbYes;
}

QMessageBox::Icon iconOf(int style) {
  // Bits 0x70 pick the icon: 276 & 0x70 = 16, the critical icon.
  switch (style & 0x70) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

QString appTitle() { return titleSlot(); }
void setAppTitle(const QString& t) { titleSlot() = t; }

void setMsgBoxResponder(MsgBoxResponder r) { responder() = std::move(r); }

std::vector<MsgBoxCall>& msgBoxLog() {
  static std::vector<MsgBoxCall> log;
  return log;
}

int msgBox(const QString& text, int style, const QString& title) {
  // An empty title is replaced by the application's title. Calls are logged only while a responder
  // is set.
  MsgBoxCall call{text, style, title.isEmpty() ? appTitle() : title};
  if (responder()) {
    msgBoxLog().push_back(call);
    // A responder that answers 0 leaves the choice to the box's default button.
    int answer = responder()(call);
    return answer ? answer : defaultAnswer(style);
  }

  QMessageBox box(iconOf(style), call.title, text, QMessageBox::NoButton, QApplication::activeWindow());
  if (isYesNo(style)) {
    QPushButton* yes = box.addButton(QMessageBox::Yes);
    QPushButton* no = box.addButton(QMessageBox::No);
    box.setDefaultButton((style & vbDefaultButton2) ? no : yes);
    box.exec();
    // Any outcome other than the Yes button, closing the box included, returns vbNo.
    return box.clickedButton() == yes ? vbYes : vbNo;
  }
  box.setDefaultButton(box.addButton(QMessageBox::Ok));
  box.exec();
  return vbOK;
}

}  // namespace forms
