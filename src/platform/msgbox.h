#pragma once
#include <QString>
#include <functional>
#include <vector>

namespace forms {

// Styles as the screens give them: 0 OK, 4 Yes/No, 16 critical icon, 64
// information icon, 256 second button default; 276 = Yes/No, critical, No default.
enum MsgStyle { vbOKOnly = 0, vbYesNo = 4, vbCritical = 16, vbQuestion = 32, vbExclamation = 48,
                vbInformation = 64, vbDefaultButton2 = 256 };
enum MsgResult { vbOK = 1, vbCancel = 2, vbYes = 6, vbNo = 7 };

// The application's title, used when a box has none of its own.
QString appTitle();
void setAppTitle(const QString& t);

// Shows a modal message box and returns the button pressed.
int msgBox(const QString& text, int style = 0, const QString& title = QString());

// Tests: every box is recorded and answered by the responder instead of shown.
struct MsgBoxCall {
  QString text;
  int style;
  QString title;  // the title shown (the application's when none was given)
};
using MsgBoxResponder = std::function<int(const MsgBoxCall&)>;
void setMsgBoxResponder(MsgBoxResponder r);  // empty: show real boxes again
std::vector<MsgBoxCall>& msgBoxLog();

}  // namespace forms
