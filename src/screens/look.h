#pragma once
// How the screens look and speak alike: the focus colours, the messages every
// entry and list screen gives, and the menus' full-width buttons.
#include <QPixmap>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>

#include "db/database.h"
#include "platform/forms.h"

namespace screens {

constexpr uint32_t kYellow = 0xFFFF;
constexpr uint32_t kWindow = 0x80000005;      // the system's window background
constexpr uint32_t kButtonFace = 0x8000000A;  // the system's active border, the buttons' resting colour

inline const QString kNoArchive = QStringLiteral("ATTENZIONE !!!. Non è stato selezionato l'archivio dati");
inline const QString kMissing = QStringLiteral("???? Articolo non esiste ...");
inline const QString kBadEntry = QStringLiteral("ATTENZIONE ! Codice o Q.tà inserite non corrette");
inline const QString kBadQuantity = QStringLiteral("ATTENZIONE ! Inserire la Q.tà corretta");
inline const QString kExcessive = QStringLiteral("ATTENZIONE !!!! Quantità eccessiva ...");

// Runs `write`, a change staff asked for. When the database refuses it (a
// lock, a read-only archive, ...) staff are told what was not saved and why:
// "<what>: <reason>" with the critical icon, the technical detail going
// to standard error. False when it was refused.
bool saved(const QString& what, const std::function<void()>& write);

// Whether a screen's database is configured; says so when it is not.
bool archiveSelected(const QString& path);

// Every list and entry screen opens with no price list and no current
// article, on this year's documents.
void resetOnOpening();
// An entry screen's database check at opening: configured, the price list
// becomes "01"; otherwise it says so and gives false.
bool openOn(const QString& path);

// On focus, `chiaro` repaints the screen's boxes and `control` turns yellow:
// exactly one box is yellow at a time.
template <class Control>
void paintOnFocus(Control* control, std::function<void()> chiaro) {
  control->onGotFocus = [control, chiaro = std::move(chiaro)] {
    chiaro();
    control->setBackColor(kYellow);
  };
}

// Enter (or a scanner's carriage return) in `box` runs `action`; the key goes
// no further.
void onEnter(forms::TextBox* box, std::function<void()> action);

// "Uscita" of an entry screen: no code stays current, the screen closes.
void exitsWithoutCode(forms::CommandButton* button, forms::Form* screen);

// The panels' texts: an amount as "##,##0.00"; a cost with VAT where the
// article's rate adds any.
QString amount(double v);
QString costText(double cost, const db::Value& ivart);
// A box's number in the regional reading, 0 when it holds none.
double boxNumber(const forms::TextBox* box);

// A click in the code box makes its text the current code, with no article.
void takesCodeOnClick(forms::TextBox* eanw);

// Any key in the code box forgets the code chosen on another screen; Enter
// on a code runs the scan.
void scansOnEnter(forms::TextBox* eanw, std::function<void()> scan);

// The entry screens' controls: large bold type for the boxes staff read from
// afar, read-only boxes for what a lookup shows, one-line captions.
// The screen's own type is 11 points.
struct Controls {
  explicit Controls(QWidget* screen);
  // `points`, when given, is large bold type for a box read from afar.
  forms::TextBox* box(const QString& name, int left, int top, int width, int height, bool readOnly,
                      int points = 0) const;
  forms::Label* label(const QString& name, const QString& text, int left, int top, int width) const;
  QWidget* screen;
};
void bigBold(QWidget* w, int points);

// The operator's number box of the operator menus, with its caption
// "Operatore", in bold 12-point type; yellow once it has the focus.
std::pair<forms::Label*, forms::TextBox*> operatorBox(QWidget* screen);
// The operator a box names: digits alone, blanks round them aside, for a
// whole number from 1 to what an operator field holds; nullopt for anything
// else ("-5", "1,5", "1e3", "0").
std::optional<int16_t> operatorNumber(const QString& text);
// The operator the box names made the current one; for anything else the
// box is focused, staff told so when `tell`, and false.
bool takeOperator(forms::TextBox* operw, bool tell = true);

// A button in its colour, its caption in bold type of `points`.
forms::CommandButton* colourButton(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                                   int width, int height, uint32_t colour, int points);
// A menu button across the whole screen, in its colour and large bold type.
forms::CommandButton* menuButton(QWidget* parent, const QString& name, const QString& caption, int top,
                                 int height, uint32_t colour, int points);
// A button that shows only its picture, at rest in the buttons' colour.
forms::CommandButton* pictureButton(QWidget* parent, const QString& name, const QPixmap& picture, const QString& tip,
                                    int left, int top, int width, int height);

// Tab goes from each control to the next in `chain`.
void tabOrder(std::initializer_list<QWidget*> chain);

}  // namespace screens
