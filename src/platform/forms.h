#pragma once
// Our forms run time on Qt Widgets: screens of a fixed size in twips, one
// instance per screen, controls that keep their names, handlers that are
// plain callbacks, and an error boundary around every handler.
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <typeindex>

namespace forms {

// 15 twips = 1 pixel.
constexpr int px(int twips) { return twips / 15; }

// &HBBGGRR colours; a value with the top bit set names a system colour by its
// index (&H80000005 window background, &H8000000A active border, &H8000000F
// button face, &H80000012 button text, &H80000008 window text).
QColor vbColor(uint32_t bgr);

// Runs a handler; an exception that escapes it is shown in a critical message
// box with its text and the program goes on.
void guarded(const std::function<void()>& handler);
// Runs `work`: nothing when it ran through, or the text staff are told when
// it threw a database error (its report, the detail going to standard error)
// or another std::exception. Anything else goes on up.
std::optional<QString> failureOf(const std::function<void()>& work);

class Form;

// ---- controls -------------------------------------------------------------
// Every control is created with its parent, its name (the Qt objectName) and
// its place in twips: left, top, width, height.

class TextBox : public QLineEdit {
  Q_OBJECT
 public:
  // The focus that comes to the box other than by a click selects its whole
  // text: Enter keeps it, typing replaces it. So does a tap on a box the clerk
  // has not typed into since it got the focus; a second tap places the caret.
  TextBox(QWidget* parent, const QString& name, int left, int top, int width, int height);
  // Handlers; each runs inside the error boundary.
  std::function<void()> onGotFocus;
  std::function<void(int& keyAscii)> onKeyPress;  // 13 for Enter (Return and keypad Enter)
  std::function<void(int keyCode)> onKeyDown;     // 40 for the down arrow
  std::function<void()> onClick;
  std::function<void()> onDblClick;
  std::function<void()> onChange;                 // every change of the text, from code too

  void setLocked(bool b) { setReadOnly(b); }
  bool locked() const { return isReadOnly(); }
  void setBackColor(uint32_t bgr);
  uint32_t backColor() const { return back_; }
  void setForeColor(uint32_t bgr);
  void setSelStart(int s);
  void setSelLength(int n);
  int selStart() const;
  int selLength() const;
  // Text set from code: null characters are dropped, onChange runs.
  void setText(const QString& t);
  // Limits what is typed; a text set from code is shown whole.
  void setMaxLength(int n) { maxTyped_ = n; }
  int maxLength() const { return maxTyped_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  bool full() const;  // one more typed character would pass the limit
  bool typed_ = false;          // the clerk typed here since the focus came
  bool tapSelected_ = false;    // a tap since the focus came selected the text
  bool holdSelection_ = false;  // the tapping press is still down
  uint32_t back_ = 0x80000005;
  bool backSet_ = false;  // back_ is in the palette, not only the default
  int maxTyped_ = 0;  // 0: no limit
};

class CommandButton : public QPushButton {
  Q_OBJECT
 public:
  CommandButton(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                int width, int height);
  std::function<void()> onClick;
  std::function<void()> onGotFocus;
  void setBackColor(uint32_t bgr);
  uint32_t backColor() const { return back_; }
  void setForeColor(uint32_t bgr);
  void setFontSize(double points, bool bold = false);
  void setPicture(const QPixmap& p);
  void setToolTipText(const QString& t) { setToolTip(t); }
  // Runs the click handler as a click does (code that "presses" the button).
  void value() { click(); }

 protected:
  void focusInEvent(QFocusEvent* e) override;

 private:
  void restyle();
  uint32_t back_ = 0x8000000F;
  uint32_t fore_ = 0x80000012;
  bool styled_ = false;  // the colours are in the style sheet
};

class Label : public QLabel {
  Q_OBJECT
 public:
  Label(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width,
        int height);
  void setCaption(const QString& t);  // null characters dropped
  void setBackColor(uint32_t bgr);
  void setForeColor(uint32_t bgr);
  // A label that serves as a button; runs on the left button's release over it.
  std::function<void()> onClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
};

// A frame; with a caption it is drawn with a title.
class Frame : public QGroupBox {
  Q_OBJECT
 public:
  Frame(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width,
        int height);
  void move(int leftTwips, int topTwips);  // in twips
};

class CheckBox : public QCheckBox {
  Q_OBJECT
 public:
  CheckBox(QWidget* parent, const QString& name, const QString& caption, int left, int top,
           int width, int height);
  std::function<void()> onClick;
  int value() const { return isChecked() ? 1 : 0; }
  // Setting the value from code runs the click handler when the value changes,
  // as a click does; the handler may set other boxes, which nest.
  void setValue(int v);
  void setForeColor(uint32_t bgr);

 protected:
  void nextCheckState() override;
};

class Image : public QLabel {
  Q_OBJECT
 public:
  Image(QWidget* parent, const QString& name, int left, int top, int width, int height);
  void setPicture(const QPixmap& p);
};

// The hidden drive list: its current drive is the drive the program runs from.
class DriveList : public QWidget {
  Q_OBJECT
 public:
  DriveList(QWidget* parent, const QString& name);
  QString drive() const;  // "c:" style
};

class ProgressBar : public QProgressBar {
  Q_OBJECT
 public:
  ProgressBar(QWidget* parent, const QString& name, int left, int top, int width, int height,
              int min, int max);
  // Values outside the range are an error, as on the old control. The value
  // is on screen when this returns.
  void setValue(int v);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  bool justShown_ = true;  // shown, and no value set since
};

// ---- screens --------------------------------------------------------------

class Form : public QWidget {
  Q_OBJECT
 public:
  Form(const QString& name, const QString& caption, int widthTwips, int heightTwips,
       uint32_t backColor = 0x8000000F);
  ~Form() override;
  // The screen's load; runs once, when the screen is first shown.
  virtual void load() {}
  // The screen's unload handler; runs once, as the screen is unloaded.
  virtual void onUnload() {}
  // Unloads the screen: hidden, deleted, and the next show loads it afresh.
  void unload();
  bool isUnloading() const { return unloading_; }

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  bool unloading_ = false;
};

namespace detail {
Form* find(const std::type_index& t);
void remember(const std::type_index& t, Form* f);
void forget(Form* f);
}  // namespace detail

// The one instance of screen T, or nullptr when it is not loaded.
template <class T>
T* loaded() {
  return static_cast<T*>(detail::find(typeid(T)));
}

// Shows screen T (modeless): creates and loads it when it is not loaded,
// otherwise brings it to the front. Returns the instance.
template <class T>
T* show() {
  T* f = loaded<T>();
  if (!f) {
    f = new T();
    detail::remember(typeid(T), f);
    guarded([&] { f->load(); });
    f = loaded<T>();  // the load may unload the screen again
    if (!f) return nullptr;
  }
  f->show();
  f->raise();
  f->activateWindow();
  return f;
}

// A loaded screen by its name (screens reaching into another).
Form* loadedByName(const QString& name);
// Every loaded screen.
std::vector<Form*> loadedForms();

// A control of a loaded screen by name ("selfor(0)", "eanw").
template <class C>
C* control(QWidget* form, const QString& name) {
  return form ? form->findChild<C*>(name) : nullptr;
}

}  // namespace forms
