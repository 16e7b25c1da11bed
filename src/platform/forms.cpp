#include "platform/forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QVariant>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "db/database.h"
#include "base/drives.h"
#include "platform/msgbox.h"

namespace forms {

// ---- colours and the error boundary ----------------------------------------

QColor vbColor(uint32_t bgr) {
  if (bgr & 0x80000000u) {
    // The system colours of the terminals' desktop, by index.
    static const QRgb system[] = {
        qRgb(200, 200, 200),  //  0 scroll bar
        qRgb(0, 0, 0),        //  1 desktop
        qRgb(153, 180, 209),  //  2 active caption
        qRgb(191, 205, 219),  //  3 inactive caption
        qRgb(240, 240, 240),  //  4 menu
        qRgb(255, 255, 255),  //  5 window background
        qRgb(100, 100, 100),  //  6 window frame
        qRgb(0, 0, 0),        //  7 menu text
        qRgb(0, 0, 0),        //  8 window text
        qRgb(0, 0, 0),        //  9 caption text
        qRgb(180, 180, 180),  // 10 active border
        qRgb(244, 247, 252),  // 11 inactive border
        qRgb(171, 171, 171),  // 12 application workspace
        qRgb(0, 120, 215),    // 13 highlight
        qRgb(255, 255, 255),  // 14 highlighted text
        qRgb(240, 240, 240),  // 15 button face
        qRgb(160, 160, 160),  // 16 button shadow
        qRgb(109, 109, 109),  // 17 grey text
        qRgb(0, 0, 0),        // 18 button text
        qRgb(0, 0, 0),        // 19 inactive caption text
        qRgb(255, 255, 255),  // 20 button highlight
        qRgb(105, 105, 105),  // 21 3D dark shadow
        qRgb(227, 227, 227),  // 22 3D light
        qRgb(0, 0, 0),        // 23 tool tip text
        qRgb(255, 255, 225),  // 24 tool tip background
    };
    uint32_t index = bgr & 0xFFu;
    return index < std::size(system) ? QColor(system[index]) : QColor(Qt::black);
  }
  return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

std::optional<QString> failureOf(const std::function<void()>& work) {
  try {
    work();
  } catch (const db::Error& e) {
    return e.report();
  } catch (const std::exception& e) {
    return QString::fromStdString(e.what());
  }
  return std::nullopt;
}

void guarded(const std::function<void()>& handler) {
  if (!handler) return;
  std::optional<QString> failure;
  try {
    failure = failureOf(handler);
  } catch (...) {
    failure = QStringLiteral("Errore imprevisto: l'operazione è stata interrotta");
  }
  if (failure) msgBox(*failure, vbCritical);
}

namespace {

void place(QWidget* w, const QString& name, int left, int top, int width, int height) {
  w->setObjectName(name);
  w->setGeometry(px(left), px(top), px(width), px(height));
}

QString withoutNulls(QString t) { return t.remove(QChar(0)); }

void setPaletteColor(QWidget* w, QPalette::ColorRole role, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(role, c);
  w->setPalette(p);
}

// A control's got-focus handler runs when the focus comes to it from another
// control, not when its window is merely activated again (after a message
// box, for one) with the focus where it was.
bool isNewFocus(QWidget* w, QFocusEvent* e) {
  static const char* const lastKey = "_forms_lastFocus";
  QWidget* win = w->window();
  void* last = win->property(lastKey).value<void*>();
  bool reactivated = e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason;
  win->setProperty(lastKey, QVariant::fromValue<void*>(w));
  return !(reactivated && last == w);
}

// The key codes of the old key-down event for the keys the screens look at.
int keyCodeOf(const QKeyEvent* e) {
  int k = e->key();
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return k;  // same codes as ASCII capitals
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return k;
  if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return 112 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
  }
}

// The character of the old key-press event: Enter is 13 whichever Enter key
// sent it (scanners send a carriage return), 0 for keys that type nothing.
int keyAsciiOf(const QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete: return 0;
    default: break;
  }
  const QString t = e->text();
  return t.size() == 1 ? t.at(0).unicode() : 0;
}

}  // namespace

// ---- TextBox ----------------------------------------------------------------

TextBox::TextBox(QWidget* parent, const QString& name, int left, int top, int width, int height)
    : QLineEdit(parent) {
  place(this, name, left, top, width, height);
  connect(this, &QLineEdit::textChanged, this, [this] { guarded(onChange); });
  connect(this, &QLineEdit::textEdited, this, [this] { typed_ = true; });
}

void TextBox::setBackColor(uint32_t bgr) {
  // Every focus change repaints the boxes: only those whose colour changes.
  if (backSet_ && bgr == back_) return;
  back_ = bgr;
  backSet_ = true;
  setPaletteColor(this, QPalette::Base, vbColor(bgr));
}

void TextBox::setForeColor(uint32_t bgr) { setPaletteColor(this, QPalette::Text, vbColor(bgr)); }

void TextBox::setSelStart(int s) {
  s = std::clamp(s, 0, int(text().size()));
  setSelection(s, 0);
  setCursorPosition(s);
}

void TextBox::setSelLength(int n) {
  int start = selStart();
  n = std::clamp(n, 0, int(text().size()) - start);
  if (n == 0) {
    deselect();
    setCursorPosition(start);
  } else {
    setSelection(start, n);
  }
}

int TextBox::selStart() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }

int TextBox::selLength() const { return hasSelectedText() ? int(selectedText().size()) : 0; }

void TextBox::setText(const QString& t) {
  QLineEdit::setText(withoutNulls(t));
  // A new proposal: the next tap takes it whole again.
  typed_ = false;
  tapSelected_ = false;
}

void TextBox::keyPressEvent(QKeyEvent* e) {
  QPointer<TextBox> self(this);
  if (int code = keyCodeOf(e); code && onKeyDown) guarded([&] { onKeyDown(code); });
  if (!self) return;

  int ascii = keyAsciiOf(e);
  if (ascii && onKeyPress) {
    int changed = ascii;
    guarded([&] { onKeyPress(changed); });
    if (!self) return;
    if (changed == 0) {  // the handler swallowed the key
      e->accept();
      return;
    }
    if (changed != ascii) {  // the handler typed another character instead
      if (changed >= 32 && !full()) insert(QString(QChar(changed)));
      e->accept();
      return;
    }
  }
  if (ascii >= 32 && full()) {
    e->accept();
    return;
  }
  QLineEdit::keyPressEvent(e);
}

bool TextBox::full() const {
  return maxTyped_ > 0 && text().size() - selectedText().size() >= maxTyped_;
}

void TextBox::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  if (!isNewFocus(this, e)) return;
  // The focus given by the program (or moved by it while a message box was
  // up): what the box holds, a proposal or an old value, is selected, so that
  // Enter keeps it and the first key typed replaces it. A tap selects as it
  // presses.
  if (e->reason() != Qt::MouseFocusReason && !isReadOnly()) selectAll();
  typed_ = false;
  tapSelected_ = false;
  guarded(onGotFocus);
}

void TextBox::mousePressEvent(QMouseEvent* e) {
  QLineEdit::mousePressEvent(e);
  if (e->button() != Qt::LeftButton) return;
  holdSelection_ = false;
  // On a handheld a tap is how the clerk reaches a box, often the one the
  // program has just focused: what it holds is taken whole, as on the focus,
  // unless the clerk has typed there since. A second tap places the caret.
  if (!typed_ && !tapSelected_ && !isReadOnly()) {
    selectAll();
    tapSelected_ = true;
    holdSelection_ = true;
  }
  guarded(onClick);
}

void TextBox::mouseMoveEvent(QMouseEvent* e) {
  // A stylus shakes as it taps: that is no drag over part of the text.
  if (holdSelection_ && (e->buttons() & Qt::LeftButton)) return;
  QLineEdit::mouseMoveEvent(e);
}

void TextBox::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) holdSelection_ = false;
  QLineEdit::mouseReleaseEvent(e);
}

void TextBox::mouseDoubleClickEvent(QMouseEvent* e) {
  QLineEdit::mouseDoubleClickEvent(e);
  if (e->button() == Qt::LeftButton) guarded(onDblClick);
}

// ---- CommandButton ----------------------------------------------------------

CommandButton::CommandButton(QWidget* parent, const QString& name, const QString& caption, int left,
                             int top, int width, int height)
    : QPushButton(caption, parent) {
  place(this, name, left, top, width, height);
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, [this] { guarded(onClick); });
}

void CommandButton::restyle() {
  // A style sheet, so that the colour shows whatever the desktop's style.
  setStyleSheet(QString("QPushButton { background-color: %1; color: %2; border: 1px solid #808080; }"
                        "QPushButton:focus { border: 2px solid #404040; }"
                        "QPushButton:pressed { border-style: inset; }"
                        "QPushButton:disabled { color: #808080; }")
                    .arg(vbColor(back_).name(), vbColor(fore_).name()));
  styled_ = true;
}

void CommandButton::setBackColor(uint32_t bgr) {
  if (styled_ && bgr == back_) return;
  back_ = bgr;
  restyle();
}

void CommandButton::setForeColor(uint32_t bgr) {
  if (styled_ && bgr == fore_) return;
  fore_ = bgr;
  restyle();
}

void CommandButton::setFontSize(double points, bool bold) {
  QFont f = font();
  f.setPointSizeF(points);
  f.setBold(bold);
  setFont(f);
}

void CommandButton::setPicture(const QPixmap& p) {
  setIcon(QIcon(p));
  setIconSize(p.size());
}

void CommandButton::focusInEvent(QFocusEvent* e) {
  QPushButton::focusInEvent(e);
  if (isNewFocus(this, e)) guarded(onGotFocus);
}

// ---- Label, Frame, Image, DriveList -----------------------------------------

Label::Label(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width,
             int height)
    : QLabel(withoutNulls(caption), parent) {
  place(this, name, left, top, width, height);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setWordWrap(true);
}

void Label::setCaption(const QString& t) { setText(withoutNulls(t)); }

void Label::setBackColor(uint32_t bgr) {
  setAutoFillBackground(true);
  setPaletteColor(this, QPalette::Window, vbColor(bgr));
}

void Label::setForeColor(uint32_t bgr) { setPaletteColor(this, QPalette::WindowText, vbColor(bgr)); }

void Label::mouseReleaseEvent(QMouseEvent* e) {
  QLabel::mouseReleaseEvent(e);
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) guarded(onClick);
}

Frame::Frame(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width,
             int height)
    : QGroupBox(caption, parent) {
  place(this, name, left, top, width, height);
  // A frame hides what lies under it, as the old frames did.
  setAutoFillBackground(true);
}

void Frame::move(int leftTwips, int topTwips) { QWidget::move(px(leftTwips), px(topTwips)); }

Image::Image(QWidget* parent, const QString& name, int left, int top, int width, int height)
    : QLabel(parent) {
  place(this, name, left, top, width, height);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Image::setPicture(const QPixmap& p) { setPixmap(p); }

DriveList::DriveList(QWidget* parent, const QString& name) : QWidget(parent) {
  setObjectName(name);
  hide();
}

QString DriveList::drive() const { return drives::currentDrive(); }

// ---- CheckBox -----------------------------------------------------------------

CheckBox::CheckBox(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                   int width, int height)
    : QCheckBox(caption, parent) {
  place(this, name, left, top, width, height);
}

void CheckBox::setValue(int v) {
  bool on = v != 0;
  if (on == isChecked()) return;
  setChecked(on);
  guarded(onClick);
}

void CheckBox::setForeColor(uint32_t bgr) {
  QPalette p = palette();
  p.setColor(QPalette::WindowText, vbColor(bgr));
  p.setColor(QPalette::ButtonText, vbColor(bgr));
  setPalette(p);
}

void CheckBox::nextCheckState() {
  // The new state is in place before the handler runs, as with a click.
  QCheckBox::nextCheckState();
  guarded(onClick);
}

// ---- ProgressBar ----------------------------------------------------------------

ProgressBar::ProgressBar(QWidget* parent, const QString& name, int left, int top, int width, int height,
                         int min, int max)
    : QProgressBar(parent) {
  place(this, name, left, top, width, height);
  setRange(min, max);
  QProgressBar::setValue(min);
  setTextVisible(false);
}

void ProgressBar::setValue(int v) {
  if (v < minimum() || v > maximum())
    throw std::out_of_range(QString("Valore %1 fuori dall'intervallo della barra %2 (%3-%4)")
                                .arg(v)
                                .arg(objectName())
                                .arg(minimum())
                                .arg(maximum())
                                .toStdString());
  const bool moved = v != value();
  QProgressBar::setValue(v);
  // A posting sets the bar row by row without going back to the event loop,
  // and nothing else may run in the middle of it: the value is painted here.
  // A bar just shown is painted at its first value even when the value stays
  // put (a long list steps by 0), or the window would keep its old picture.
  if (moved || justShown_) repaint();
  justShown_ = false;
}

void ProgressBar::showEvent(QShowEvent* e) {
  QProgressBar::showEvent(e);
  justShown_ = true;
}

// ---- Form and the registry ---------------------------------------------------------

namespace {

struct Loaded {
  std::type_index type;
  Form* form;
};

std::vector<Loaded>& registry() {
  static std::vector<Loaded> r;
  return r;
}

}  // namespace

Form::Form(const QString& name, const QString& caption, int widthTwips, int heightTwips, uint32_t backColor)
    : QWidget(nullptr) {
  setObjectName(name);
  setWindowTitle(caption);
  setFixedSize(px(widthTwips), px(heightTwips));
  setAutoFillBackground(true);
  setPaletteColor(this, QPalette::Window, vbColor(backColor));
}

Form::~Form() { detail::forget(this); }

void Form::unload() {
  if (unloading_) return;
  unloading_ = true;
  guarded([this] { onUnload(); });
  hide();
  const auto& r = registry();
  bool registered = std::any_of(r.begin(), r.end(), [this](const Loaded& l) { return l.form == this; });
  detail::forget(this);
  deleteLater();
  // The program ends with its last screen. quit() does nothing outside the
  // event loop, so tests that unload every screen go on.
  if (registered && r.empty()) QCoreApplication::quit();
}

void Form::closeEvent(QCloseEvent* e) {
  e->accept();
  unload();
}

namespace detail {

Form* find(const std::type_index& t) {
  for (const Loaded& l : registry())
    if (l.type == t) return l.form;
  return nullptr;
}

void remember(const std::type_index& t, Form* f) {
  forget(find(t));
  registry().push_back({t, f});
}

void forget(Form* f) {
  if (!f) return;
  auto& r = registry();
  r.erase(std::remove_if(r.begin(), r.end(), [f](const Loaded& l) { return l.form == f; }), r.end());
}

}  // namespace detail

Form* loadedByName(const QString& name) {
  for (const Loaded& l : registry())
    if (l.form->objectName().compare(name, Qt::CaseInsensitive) == 0) return l.form;
  return nullptr;
}

std::vector<Form*> loadedForms() {
  std::vector<Form*> out;
  for (const Loaded& l : registry()) out.push_back(l.form);
  return out;
}

}  // namespace forms
