/*
 * Tests the forms layer built on Qt widgets: colour values, message boxes, the guarded error
 * boundary, check-box and text-box events, twip geometry and the lifetime of screens. Message
 * boxes go through a replaceable responder and a shared log; the Boxes guard answers each one with
 * 0 and clears the log at both ends, so tests read msgBoxLog() for what would have been shown.
 * Control tests show a form and drive it with QTest keys and mouse clicks. Screen tests use the
 * registry behind show<T>() and loaded<T>(), and each one unloads its screens and flushes deferred
 * deletes so the next test starts with nothing loaded.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <stdexcept>
#include <vector>

#include "db/database.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "support/fixture.h"

using namespace forms;
using testing_support::click;

namespace {

// Answers every box with the box's default button and keeps the log clean.
struct Boxes {
  // The log is cleared before the responder is installed, so entries left by an earlier test never
  // count toward this test's sizes.
  Boxes() {
    msgBoxLog().clear();
    setMsgBoxResponder([](const MsgBoxCall&) { return 0; });
  }
  // Resetting the responder to an empty function lets later tests that build no Boxes get the
  // layer's own handling rather than this test's answers.
  ~Boxes() {
    setMsgBoxResponder({});
    msgBoxLog().clear();
  }
};

void showAndActivate(QWidget* w) {
  w->show();
  w->activateWindow();
  // A failed ASSERT returns only from this helper, not from the calling test, which then runs on
  // against a window that is not active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

}  // namespace

// ---- colours ------------------------------------------------------------------

TEST(VbColor, TurnsBlueGreenRedValuesAndSystemColoursIntoColours) {
  // bgr keeps red in the low byte, so 0xFF8080 gives blue 255 and red and green 128. Values with
  // the 0x80000000 bit set are looked up as system colours rather than split into bytes.
  struct Case {
    uint32_t bgr;
    QColor rgb;
  } cases[] = {
      {0xFFFF, QColor(255, 255, 0)},       // the focus yellow
      {0xFF8080, QColor(128, 128, 255)},   // red in the low byte
      {0xC000, QColor(0, 192, 0)},
      {0xE0E0E0, QColor(224, 224, 224)},
      {0x80000005, QColor(255, 255, 255)},  // window background
      {0x8000000A, QColor(180, 180, 180)},  // active border
  };
  for (const Case& c : cases) EXPECT_EQ(vbColor(c.bgr), c.rgb) << std::hex << c.bgr;
}

// ---- message boxes -----------------------------------------------------------------

TEST(MsgBox, ResponderRecordsEveryBoxWithTheTitleShown) {
  Boxes boxes;
  std::vector<int> answers{vbYes};
  // The answers vector is popped from the back. The first box gets vbYes; the second finds it
  // empty and returns 0, which takes the default button, so a style 0 box answers vbOK.
  setMsgBoxResponder([&](const MsgBoxCall&) {
    int a = answers.empty() ? 0 : answers.back();
    if (!answers.empty()) answers.pop_back();
    return a;
  });

  // An explicit title is logged as given. The next call passes none and is logged with appTitle().
  EXPECT_EQ(msgBox("Sei sicuro ?", 276, "Cancellazione Ordine"), vbYes);
  EXPECT_EQ(msgBox(" Attenzione !! ", 0), vbOK);

  ASSERT_EQ(msgBoxLog().size(), 2u);
  EXPECT_EQ(msgBoxLog()[0].text, "Sei sicuro ?");
  EXPECT_EQ(msgBoxLog()[0].style, 276);
  EXPECT_EQ(msgBoxLog()[0].title, "Cancellazione Ordine");
  EXPECT_EQ(msgBoxLog()[1].text, " Attenzione !! ");
  EXPECT_EQ(msgBoxLog()[1].style, 0);
  EXPECT_EQ(msgBoxLog()[1].title, appTitle());
}

// A responder answer of 0 picks the default button. Style 4 asks yes/no with Yes as the default,
// and adding 256 moves the default to No, so both 260 and 276 give vbNo. Styles 0, 16 and 64 show
// only OK.
TEST(MsgBox, AnswerZeroTakesTheDefaultButton) {
  Boxes boxes;
  struct Case {
    int style;
    int answer;
  } cases[] = {{0, vbOK}, {16, vbOK}, {64, vbOK}, {4, vbYes}, {276, vbNo}, {4 + 256, vbNo}};
  for (const Case& c : cases) EXPECT_EQ(msgBox("?", c.style), c.answer) << c.style;
}

TEST(MsgBox, TitleDefaultsToTheApplicationsTitle) {
  Boxes boxes;
  // The title is restored before the second box, so the log shows the default follows the current
  // appTitle() on each call rather than the one in place when the first box was shown.
  QString before = appTitle();
  setAppTitle("Negozio");
  msgBox("a", 64);
  setAppTitle(before);
  msgBox("b", 64);
  ASSERT_EQ(msgBoxLog().size(), 2u);
  EXPECT_EQ(msgBoxLog()[0].title, "Negozio");
  EXPECT_EQ(msgBoxLog()[1].title, before);
}

// ---- the error boundary -----------------------------------------------------------

TEST(Guarded, AnEscapingExceptionBecomesACriticalBoxAndTheProgramGoesOn) {
  // Each row throws a different kind of value: the database layer's error, a standard exception,
  // and a plain int, which carries no message.
  struct Case {
    const char* name;
    std::function<void()> thrower;
    QString expected;  // empty: any text
  } cases[] = {
      {"database", [] { throw db::Error("Impossibile aprire il database x.mdb"); },
       "Impossibile aprire il database x.mdb"},
      {"std", [] { throw std::range_error("Overflow: 70000"); }, "Overflow: 70000"},
      {"other", [] { throw 42; }, QString()},
  };
  for (const Case& c : cases) {
    // A fresh Boxes per row empties the log, so exactly one entry proves guarded() raised one
    // critical box for this row's exception.
    Boxes boxes;
    EXPECT_NO_THROW(guarded(c.thrower)) << c.name;
    ASSERT_EQ(msgBoxLog().size(), 1u) << c.name;
    EXPECT_EQ(msgBoxLog()[0].style, vbCritical) << c.name;
    if (!c.expected.isEmpty()) {
      EXPECT_EQ(msgBoxLog()[0].text, c.expected) << c.name;
    }
    // Even the int, which has no text of its own, must produce a box with some text.
    EXPECT_FALSE(msgBoxLog()[0].text.isEmpty()) << c.name;
  }
}

TEST(Guarded, AFailingButtonKeepsWorking) {
  Boxes boxes;
  QWidget w;
  // Geometry is given in twips; the button's onClick is run inside the error boundary.
  CommandButton b(&w, "Command1", "Vai", 0, 0, 1500, 600);
  int runs = 0;
  b.onClick = [&] {
    ++runs;
    throw db::Error("La tabella testa non esiste");
  };
  w.show();
  // The second click checks that the first exception left the button able to fire again, with
  // onClick running and a second box logged.
  click(&b);
  click(&b);
  EXPECT_EQ(runs, 2);
  ASSERT_EQ(msgBoxLog().size(), 2u);
  EXPECT_EQ(msgBoxLog()[1].text, "La tabella testa non esiste");
  // Style 16 is the same critical style the guarded() rows compare against vbCritical.
  EXPECT_EQ(msgBoxLog()[1].style, 16);
}

// ---- check boxes ------------------------------------------------------------------

namespace {

// The posting screen's pair: "Aggiunta" arms the append with the last number,
// "Nuovo Ordine" the new document with the next one; each unticks the other.
class TwoBoxes : public ::testing::Test {
 protected:
  // numdoc records which of the two handlers ran last: 41 comes from the Aggiunta handler and 42
  // from the Nuovo Ordine handler.
  static constexpr int lastNumber = 41, nextNumber = 42;

  TwoBoxes()
      : form("cnford", "Conferma Ordine ", 6000, 6000),
        Check1(&form, "Check1", "Aggiunta", 120, 120, 2000, 400),
        Check2(&form, "Check2", "Nuovo Ordine", 120, 720, 2000, 400),
        Command1(&form, "Command1", "Confermi Nuovo Ordine", 120, 1320, 4000, 600),
        Command2(&form, "Command2", "Aggiunge a Ordine", 120, 2020, 4000, 600) {
    // setValue on the other box runs that box's handler only when its value changes, in either
    // direction. That is what limits the cascade: a call that finds the box already at 0 stops it.
    Check1.onClick = [this] {
      calls.push_back(1);
      numdoc = lastNumber;
      Check2.setValue(0);
      Command1.setEnabled(false);
      Command2.setEnabled(true);
    };
    Check2.onClick = [this] {
      calls.push_back(2);
      numdoc = nextNumber;
      Check1.setValue(0);
      Command1.setEnabled(true);
      Command2.setEnabled(false);
    };
    form.show();
  }

  // A starting state set without running any handler.
  void start(bool aggiunta, bool nuovo) {
    // setChecked changes the tick without running onClick, unlike setValue and a click. The
    // buttons, numdoc and calls are also reset, so each row's expectations come only from its
    // action.
    Check1.setChecked(aggiunta);
    Check2.setChecked(nuovo);
    Command1.setEnabled(false);
    Command2.setEnabled(false);
    numdoc = 0;
    calls.clear();
  }

  Form form;
  CheckBox Check1, Check2;
  CommandButton Command1, Command2;
  int numdoc = 0;
  std::vector<int> calls;
};

}  // namespace

TEST_F(TwoBoxes, StatesOfTheCascade) {
  struct Case {
    const char* what;
    bool aggiunta, nuovo;          // before
    std::function<void()> action;
    bool aggiuntaAfter, nuovoAfter;
    int numdoc;
    bool command1, command2;
    // calls lists the handlers in the order they ran.
    std::vector<int> calls;
  } cases[] = {
      {"load ticks Nuovo Ordine from code", false, false, [&] { Check2.setValue(1); },
       false, true, nextNumber, true, false, {2}},
      {"ticking Aggiunta while Nuovo Ordine is ticked", false, true,
       [&] { click(&Check1); },
       false, false, lastNumber, false, true, {1, 2, 1}},
      {"ticking Aggiunta with both unticked", false, false,
       [&] { click(&Check1); },
       true, false, lastNumber, false, true, {1}},
      {"ticking Nuovo Ordine with both unticked", false, false,
       [&] { click(&Check2); },
       false, true, nextNumber, true, false, {2}},
      {"unticking Nuovo Ordine", false, true, [&] { click(&Check2); },
       false, false, nextNumber, true, false, {2}},
      {"ticking Aggiunta from code while Nuovo Ordine is ticked", false, true, [&] { Check1.setValue(1); },
       false, false, lastNumber, false, true, {1, 2, 1}},
  };
  for (const Case& c : cases) {
    start(c.aggiunta, c.nuovo);
    c.action();
    EXPECT_EQ(Check1.value(), c.aggiuntaAfter ? 1 : 0) << c.what;
    EXPECT_EQ(Check2.value(), c.nuovoAfter ? 1 : 0) << c.what;
    EXPECT_EQ(numdoc, c.numdoc) << c.what;
    EXPECT_EQ(Command1.isEnabled(), c.command1) << c.what;
    EXPECT_EQ(Command2.isEnabled(), c.command2) << c.what;
    EXPECT_EQ(calls, c.calls) << c.what;
  }
}

// start(false, true) leaves Check2 at 1 and Check1 at 0. Both setValue calls therefore repeat the
// current value and run nothing.
TEST_F(TwoBoxes, SettingTheValueItAlreadyHasRunsNothing) {
  start(false, true);
  Check2.setValue(1);
  Check1.setValue(0);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(numdoc, 0);
  // Any non-zero value ticks, as the old True (-1) did.
  Check1.setValue(-1);
  // -1 counts as ticked, so it starts the same three-step cascade as a click on Aggiunta.
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 1}));
}

// ---- text boxes -------------------------------------------------------------------

namespace {

struct TextBoxForm {
  TextBoxForm() : form("velto02", "Ordini", 6000, 3000), eanw(&form, "eanw", 120, 120, 3000, 400) {
    // The key arrives by reference: setting it to 0 keeps the character out of the box. textBefore
    // stores the text at the moment of the key, before the key is inserted.
    eanw.onKeyPress = [this](int& k) {
      keys.push_back(k);
      textBefore.push_back(eanw.text());
      if (k == swallow) k = 0;
    };
    eanw.onKeyDown = [this](int code) { downs.push_back(code); };
  }
  Form form;
  TextBox eanw;
  std::vector<int> keys, downs;
  std::vector<QString> textBefore;
  // -1 matches no typed character, so by default nothing is swallowed.
  int swallow = -1;
};

}  // namespace

TEST(TextBox, EnterFromEitherKeyIsKeyPress13) {
  struct Case {
    const char* what;
    Qt::KeyboardModifiers mods;
    Qt::Key key;
  } cases[] = {{"Return", Qt::NoModifier, Qt::Key_Return}, {"keypad Enter", Qt::KeypadModifier, Qt::Key_Enter}};
  for (const Case& c : cases) {
    TextBoxForm t;
    t.form.show();
    QTest::keyClicks(&t.eanw, "8001");
    QTest::keyClick(&t.eanw, c.key, c.mods);
    ASSERT_FALSE(t.keys.empty()) << c.what;
    // Both Return and keypad Enter reach onKeyPress as 13, and neither adds anything to the text.
    EXPECT_EQ(t.keys.back(), 13) << c.what;
    EXPECT_EQ(t.textBefore.back(), "8001") << c.what;
    EXPECT_EQ(t.eanw.text(), "8001") << c.what;
  }
}

TEST(TextBox, KeyPressSeesTheTextBeforeTheKeyAndCanSwallowIt) {
  TextBoxForm t;
  t.swallow = 'x';
  t.form.show();
  QTest::keyClicks(&t.eanw, "a1x");
  EXPECT_EQ(t.keys, (std::vector<int>{'a', '1', 'x'}));
  // Each entry is the text before its key: "" before 'a', "a" before '1', and "a1" before 'x'. The
  // 'x' is set to 0 and never inserted.
  EXPECT_EQ(t.textBefore, (std::vector<QString>{"", "a", "a1"}));
  EXPECT_EQ(t.eanw.text(), "a1");
}

TEST(TextBox, DownArrowIsKeyDown40AndTypesNothing) {
  TextBoxForm t;
  t.form.show();
  t.eanw.setText("123");
  QTest::keyClick(&t.eanw, Qt::Key_Down);
  ASSERT_FALSE(t.downs.empty());
  EXPECT_EQ(t.downs.back(), 40);
  // The arrow reaches onKeyDown as 40 but produces no onKeyPress.
  EXPECT_TRUE(t.keys.empty());  // no character for the arrow
  EXPECT_EQ(t.eanw.text(), "123");
}

TEST(TextBox, ChangeRunsForTextFromCodeAndFromTyping) {
  Form form("velto03", "Lista", 6000, 3000);
  TextBox ricw(&form, "ricw", 120, 120, 3000, 400);
  std::vector<QString> seen;
  ricw.onChange = [&] { seen.push_back(ricw.text()); };
  form.show();

  // The embedded QChar(0) is dropped, so the box holds and reports "PASTA".
  ricw.setText(QString("PA") + QChar(0) + "STA");
  EXPECT_EQ(ricw.text(), "PASTA");  // null characters never reach the box
  QTest::keyClick(&ricw, Qt::Key_S);
  ricw.setText("");
  // onChange ran three times: for setText, for the typed 's', and for clearing to the empty
  // string.
  EXPECT_EQ(seen, (std::vector<QString>{"PASTA", "PASTAs", ""}));
}

TEST(TextBox, GotFocusRunsWhenTheFocusComesFromAnotherControl) {
  Form form("velto02", "Ordini", 6000, 3000);
  TextBox eanw(&form, "eanw", 120, 120, 3000, 400);
  TextBox quanw(&form, "quanw", 120, 720, 3000, 400);
  std::vector<QString> order;
  // Each returned handler resets both boxes to the window colour and then paints its own box
  // yellow, so after any focus change only the focused box is yellow.
  auto paint = [&](TextBox& box) {
    return [&] {
      order.push_back(box.objectName());
      eanw.setBackColor(0x80000005);
      quanw.setBackColor(0x80000005);
      box.setBackColor(0xFFFF);
    };
  };
  eanw.onGotFocus = paint(eanw);
  quanw.onGotFocus = paint(quanw);
  showAndActivate(&form);
  // Activating the form can itself give a box the focus, so the order is cleared and only the
  // three focus moves below are recorded.
  order.clear();

  quanw.setFocus();
  eanw.setFocus();
  // The click moves the focus from eanw to quanw and adds a third entry, just as setFocus does.
  click(&quanw);
  EXPECT_EQ(order, (std::vector<QString>{"quanw", "eanw", "quanw"}));
  EXPECT_EQ(quanw.backColor(), 0xFFFFu);
  EXPECT_EQ(eanw.backColor(), 0x80000005u);
  // backColor keeps the value as given, while the widget's palette base shows the converted
  // colour.
  EXPECT_EQ(quanw.palette().color(QPalette::Base), QColor(255, 255, 0));

  // Another window in front (a message box, another screen) and back again:
  // the focus never left the screen's box, so nothing runs.
  QWidget other;
  showAndActivate(&other);
  showAndActivate(&form);
  EXPECT_TRUE(quanw.hasFocus());
  // After the other window, the size is still 3: reactivating the form does not count as the focus
  // coming from another control.
  EXPECT_EQ(order.size(), 3u);
}

// The focus the program gives a box, even while another window is in front,
// selects what it holds: Enter keeps it, the first key replaces it. A
// read-only box selects nothing.
TEST(TextBox, FocusFromTheProgramSelectsTheTextAndTypingReplacesIt) {
  Form form("velto05b", "Carico", 6000, 3000);
  TextBox eanw(&form, "eanw", 120, 120, 3000, 400);
  TextBox colliw(&form, "colliw", 120, 720, 3000, 400);
  showAndActivate(&form);

  colliw.setText("3");
  colliw.setFocus();
  // The program's setFocus selects the whole text. Typing "2" then replaces it, and "5" is
  // appended because the selection is gone.
  EXPECT_EQ(colliw.selectedText(), "3");
  QTest::keyClicks(&colliw, "2");
  EXPECT_EQ(colliw.text(), "2");
  QTest::keyClicks(&colliw, "5");
  EXPECT_EQ(colliw.text(), "25");

  // Moved while a message box was in front: selected once the screen is back.
  eanw.setFocus();
  QWidget other;
  showAndActivate(&other);
  colliw.setFocus();
  showAndActivate(&form);
  ASSERT_TRUE(colliw.hasFocus());
  QTest::keyClicks(&colliw, "4");
  EXPECT_EQ(colliw.text(), "4");

  eanw.setFocus();
  // A locked box gets the focus with nothing selected.
  colliw.setLocked(true);
  colliw.setFocus();
  EXPECT_FALSE(colliw.hasSelectedText());
}

// A tap, the way a handheld's clerk reaches a box, takes what the box holds
// whole unless the clerk has typed there since the focus came, whether the
// focus came with the tap or the program had given it: the first key replaces
// it. A second tap places the caret, so the value can still be edited.
TEST(TextBox, ATapSelectsAnUntypedValueAndASecondTapPlacesTheCaret) {
  Form form("norb09", "Controllo", 6000, 3000);
  TextBox eanw(&form, "eanw", 120, 120, 3000, 400);
  TextBox quanw(&form, "quanw", 120, 720, 3000, 400);
  showAndActivate(&form);
  const struct {
    const char* name;
    bool programFocus;  // the program focused the box before the tap
    bool typedBefore;   // the value was typed in an earlier visit to the box
  } cases[] = {{"focused by the program", true, false},
               {"reached by the tap", false, false},
               {"typed before, reached by the tap", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from eanw with "48" put in by the program. In the third row "48" is also
    // typed during an earlier visit, which still leaves the tap selecting it.
    eanw.setFocus();
    quanw.setText("48");
    if (c.typedBefore) {
      quanw.setFocus();
      QTest::keyClicks(&quanw, "48");
      eanw.setFocus();
    }
    if (c.programFocus) quanw.setFocus();
    click(&quanw);
    ASSERT_TRUE(quanw.hasFocus());
    // Whichever way the focus came, the tap left "48" selected, so "50" replaces it.
    QTest::keyClicks(&quanw, "50");
    EXPECT_EQ(quanw.text(), "50");
    // Typed now: a further tap leaves the caret where it lands (after the
    // text, in this wide box).
    click(&quanw);
    // After typing, a second tap only places the caret, after the text in this wide box, so "1" is
    // appended to give "501".
    QTest::keyClicks(&quanw, "1");
    EXPECT_EQ(quanw.text(), "501");

    eanw.setFocus();
    quanw.setText("48");
    quanw.setFocus();
    click(&quanw);
    // The first tap selects "48"; the second clears the selection and puts the caret at 2, the
    // end. Left then moves it to 1, so "5" lands between the digits: "458".
    click(&quanw);
    EXPECT_FALSE(quanw.hasSelectedText());
    EXPECT_EQ(quanw.cursorPosition(), 2);
    QTest::keyClick(&quanw, Qt::Key_Left);
    QTest::keyClicks(&quanw, "5");
    EXPECT_EQ(quanw.text(), "458");
  }

  // Typed after the program's focus, with no tap before: a tap edits it.
  eanw.setFocus();
  quanw.setText("48");
  quanw.setFocus();
  // Typing "5" replaced the selected "48". The tap that follows places the caret at the end, so
  // "0" gives "50".
  QTest::keyClicks(&quanw, "5");
  click(&quanw);
  QTest::keyClicks(&quanw, "0");
  EXPECT_EQ(quanw.text(), "50");

  // Typed, then the program put a value in while the focus stayed: the tap
  // takes the program's value whole, as a new proposal.
  eanw.setFocus();
  quanw.setFocus();
  QTest::keyClicks(&quanw, "7");
  // At the program's focus, "7" replaced the selected "50"; then setText puts "48" in while the
  // focus stays. The tap treats that as untyped and selects it, so "50" replaces it.
  quanw.setText("48");
  click(&quanw);
  QTest::keyClicks(&quanw, "50");
  EXPECT_EQ(quanw.text(), "50");

  // A stylus that shakes on the box while it presses still takes the value whole.
  eanw.setFocus();
  quanw.setText("1250");
  const int y = quanw.height() / 2;
  // The press lands after "12" and the release after "1", a drag that would select part of the
  // text. The box still takes "1250" whole, and "7" replaces it.
  const QPoint onText(quanw.fontMetrics().horizontalAdvance("12"), y);
  const QPoint shaken(quanw.fontMetrics().horizontalAdvance("1"), y);
  QTest::mousePress(&quanw, Qt::LeftButton, {}, onText);
  QTest::mouseMove(&quanw, shaken);
  QTest::mouseRelease(&quanw, Qt::LeftButton, {}, shaken);
  QTest::keyClicks(&quanw, "7");
  EXPECT_EQ(quanw.text(), "7");

  // A read-only box is shown, not taken.
  eanw.setFocus();
  quanw.setText("48");
  quanw.setLocked(true);
  click(&quanw);
  EXPECT_FALSE(quanw.hasSelectedText());
}

TEST(TextBox, SelectionStartAndLength) {
  Form form("velto02", "Ordini", 6000, 3000);
  TextBox eanw(&form, "eanw", 120, 120, 3000, 400);
  eanw.setText("8001234567890");
  eanw.setSelStart(0);
  // text().size() is 13 for this string, so the selection covers everything.
  eanw.setSelLength(int(eanw.text().size()));
  EXPECT_EQ(eanw.selStart(), 0);
  EXPECT_EQ(eanw.selLength(), 13);
  EXPECT_EQ(eanw.selectedText(), "8001234567890");
  eanw.setSelStart(4);
  eanw.setSelLength(3);
  EXPECT_EQ(eanw.selectedText(), "234");
  eanw.setSelLength(0);
  EXPECT_EQ(eanw.selLength(), 0);
  // A zero length keeps the start at 4.
  EXPECT_EQ(eanw.selStart(), 4);
}

// ---- buttons and other controls -------------------------------------------------------

TEST(CommandButton, ShowsItsBackgroundColourAndClicksFromCode) {
  Form form("veltom", "Menu", 9000, 3000);
  CommandButton b(&form, "Command12", "Ordini a Fornitore", 120, 120, 8775, 1575);
  // 0x80FF in blue-green-red order has red 0xFF, green 0x80 and blue 0, hence the pixel (255, 128,
  // 0).
  b.setBackColor(0x80FF);  // orange
  b.setFontSize(24, true);
  int clicks = 0;
  b.onClick = [&] { ++clicks; };
  form.show();

  QImage shot = b.grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(10, 10)), QColor(255, 128, 0));
  EXPECT_EQ(b.font().pointSizeF(), 24.0);

  // value() on a button fires onClick as a click would. After setEnabled(false), neither a click
  // nor value() runs it, so the count stays at 1.
  b.value();
  EXPECT_EQ(clicks, 1);
  b.setEnabled(false);
  click(&b);
  b.value();
  EXPECT_EQ(clicks, 1);
}

TEST(Label, ALabelServingAsAButtonClicksOnTheReleaseOverIt) {
  Form form("velto05er", "Prompt", 4800, 4560);
  Frame frame(&form, "Frame1", QString(), 0, 0, 4800, 4560);
  Label si(&frame, "Label16", "     SI", 240, 2880, 2040, 1320);
  int clicks = 0;
  si.onClick = [&] { ++clicks; };
  showAndActivate(&form);
  // Through the window, as the pointer delivers it: the press is the label's.
  QWindow* window = form.windowHandle();
  const QPoint inside = si.mapTo(&form, QPoint(10, 10));
  QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, inside);
  EXPECT_EQ(clicks, 1);
  QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, inside);
  EXPECT_EQ(clicks, 1);
  // Pressed over it, let go elsewhere: no click.
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, inside);
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, si.mapTo(&form, QPoint(-20, -20)));
  EXPECT_EQ(clicks, 1);
}

TEST(ProgressBar, AValueOutsideTheRangeIsAnError) {
  QWidget w;
  ProgressBar bar(&w, "ProgressBar1", 120, 120, 4000, 300, 0, 1200);
  bar.setValue(1002);
  EXPECT_EQ(bar.value(), 1002);
  // The range is 0 to 1200 inclusive. A value outside it throws std::out_of_range and leaves the
  // value at 1002.
  EXPECT_THROW(bar.setValue(1201), std::out_of_range);
  EXPECT_THROW(bar.setValue(-1), std::out_of_range);
  EXPECT_EQ(bar.value(), 1002);
}

TEST(Controls, NamesAndPlacesInTwips) {
  Form form("veltom", "GESTIONE", 8970, 11490, 0xFFC0C0);
  Frame selfor(&form, "selfor(0)", "", 0, 0, 8775, 1935);
  CommandButton accedi(&selfor, "Command3", "ACCEDI", 120, 240, 8535, 1575);
  selfor.move(0, 7200);
  // Twips are divided by 15 for pixels: 8970 and 11490 give 598 by 766, and the move to 7200 twips
  // puts the frame at y 480.
  EXPECT_EQ(form.size(), QSize(598, 766));
  EXPECT_EQ(form.windowTitle(), "GESTIONE");
  EXPECT_EQ(form.palette().color(QPalette::Window), QColor(192, 192, 255));
  // control<T> finds a control by object name, including one nested in a frame, and the name may
  // contain parentheses.
  EXPECT_EQ(control<Frame>(&form, "selfor(0)"), &selfor);
  EXPECT_EQ(control<CommandButton>(&form, "Command3"), &accedi);
  EXPECT_EQ(selfor.geometry(), QRect(0, 480, 585, 129));
  EXPECT_EQ(accedi.geometry(), QRect(8, 16, 569, 105));
}

// ---- screens ------------------------------------------------------------------------

namespace {

struct Counted : Form {
  Counted() : Form("counted", "Conta", 3000, 3000) {}
  void load() override { ++loads; }
  void onUnload() override { ++unloads; }
  // The counters are static and shared across tests, so each test that checks them resets them
  // first.
  static inline int loads = 0, unloads = 0;
};

struct SelfUnloading : Form {
  SelfUnloading() : Form("selfUnloading", "Vuoto", 3000, 3000) {}
  // A load that unloads its own screen makes show<T>() return nullptr.
  void load() override { unload(); }
};

struct FailingLoad : Form {
  FailingLoad() : Form("failingLoad", "Errore", 3000, 3000) {}
  void load() override { throw db::Error("Impossibile aprire il database"); }
};

// Unloading only schedules the deletion; sending the posted DeferredDelete events carries it out,
// which is what nulls the QPointer below.
void deleteUnloaded() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace

TEST(FormLifetime, ShowLoadsOnceAndUnloadLetsTheNextShowLoadAfresh) {
  Counted::loads = Counted::unloads = 0;
  Counted* first = show<Counted>();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(Counted::loads, 1);
  // show<T>() on a loaded screen returns the same object, and load() does not run a second time.
  EXPECT_EQ(show<Counted>(), first);  // brought to the front, not loaded again
  EXPECT_EQ(Counted::loads, 1);
  EXPECT_EQ(loaded<Counted>(), first);
  EXPECT_EQ(loadedByName("counted"), first);
  EXPECT_EQ(loadedForms(), std::vector<Form*>{first});

  QPointer<Form> gone(first);
  first->unload();
  // onUnload ran once, and after unloading the screen is missing from every lookup.
  first->unload();  // a second unload of the same screen changes nothing
  EXPECT_EQ(Counted::unloads, 1);
  EXPECT_EQ(loaded<Counted>(), nullptr);
  EXPECT_EQ(loadedByName("counted"), nullptr);
  EXPECT_TRUE(loadedForms().empty());
  deleteUnloaded();
  EXPECT_TRUE(gone.isNull());

  // With the first instance deleted, show<T>() builds a new screen and runs load() again, bringing
  // the count to 2.
  Counted* second = show<Counted>();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Counted::loads, 2);
  second->unload();
  deleteUnloaded();
}

TEST(FormLifetime, ClosingTheWindowUnloadsTheScreen) {
  Counted::loads = Counted::unloads = 0;
  QPointer<Counted> f = show<Counted>();
  ASSERT_TRUE(f);
  // Closing the window unloads the screen the same way as unload(), so the next show loads it
  // afresh.
  EXPECT_TRUE(f->close());
  EXPECT_EQ(Counted::unloads, 1);
  EXPECT_EQ(loaded<Counted>(), nullptr);
  deleteUnloaded();
  EXPECT_TRUE(f.isNull());
  ASSERT_NE(show<Counted>(), nullptr);
  EXPECT_EQ(Counted::loads, 2);
  loaded<Counted>()->unload();
  deleteUnloaded();
}

TEST(FormLifetime, ALoadThatUnloadsLeavesNothingShown) {
  EXPECT_EQ(show<SelfUnloading>(), nullptr);
  EXPECT_EQ(loaded<SelfUnloading>(), nullptr);
  deleteUnloaded();
}

TEST(FormLifetime, AFailingLoadShowsTheErrorAndTheScreenStaysUsable) {
  Boxes boxes;
  // The exception from load() is shown as a critical box, and show<T>() still returns the visible
  // screen.
  FailingLoad* f = show<FailingLoad>();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->isVisible());
  ASSERT_EQ(msgBoxLog().size(), 1u);
  EXPECT_EQ(msgBoxLog()[0].style, vbCritical);
  EXPECT_EQ(msgBoxLog()[0].text, "Impossibile aprire il database");
  f->unload();
  deleteUnloaded();
}

TEST(FormLifetime, EveryScreenIsLoadedOnceEvenWithOthersOpen) {
  Counted::loads = 0;
  Counted* a = show<Counted>();
  FailingLoad* b = nullptr;
  {
    // Boxes lives only around the failing show, so its box is answered and the log cleared before
    // the checks below.
    Boxes boxes;
    b = show<FailingLoad>();
  }
  EXPECT_EQ(loadedForms().size(), 2u);
  a->unload();
  // Unloading one screen leaves the other registered and still found by its name.
  EXPECT_EQ(loadedForms(), std::vector<Form*>{b});
  EXPECT_EQ(loadedByName("failingLoad"), b);
  b->unload();
  EXPECT_TRUE(loadedForms().empty());
  deleteUnloaded();
}
