/*
 * Shows the missing-article question and routes its two answers. askFor keeps a pair of actions in
 * the file's statics askerSi and askerNo, then shows the form. si and no run the kept action when
 * there is one. Otherwise they go back to the count entry velto05: SI calls its carica, and NO
 * drops the waiting count. answered_ records that a choice was made, so onUnload discards the
 * waiting count and the kept actions only when the form closes unanswered.
 */
#include "stock/velto05er.h"

#include <QDate>

#include "data/modulo1.h"
#include "screens/look.h"
#include "stock/velto05.h"

// The three parts are joined only by runs of blanks, with no line breaks, so where they wrap
// depends on Label15's width and font.
const QString velto05er::kQuestion = QString(7, ' ') + QStringLiteral("ATTENZIONE ! ! !") + QString(58, ' ') +
                                     QStringLiteral("Codice articolo non presente in archivio") + QString(42, ' ') +
                                     QStringLiteral("Lo vuoi inserire ?");

namespace {

// The answers of a question another screen asked; empty for the count entry.
std::function<void()> askerSi, askerNo;

// Forgets the count waiting for the answer, so nothing later files it. It is used on the count
// entry's NO and on an unanswered close.
void dropWaitingCount() {
  Modulo1.eanins.clear();
  Modulo1.artins = 0;
  Modulo1.quanins.clear();
}

}  // namespace

velto05er::velto05er() : forms::Form(QStringLiteral("velto05er"), QStringLiteral("Immissione Ordine"), 4800, 4560) {
  Frame1 = new forms::Frame(this, "Frame1", QString(), 0, 0, 4800, 4560);
  QPalette p = Frame1->palette();
  p.setColor(QPalette::Window, forms::vbColor(0x8080FF));
  Frame1->setPalette(p);

  Label15 = new forms::Label(Frame1, "Label15", kQuestion, 240, 240, 4320, 2400);
  QFont bold = Label15->font();
  bold.setPointSize(12);
  bold.setBold(true);
  Label15->setFont(bold);
  Label15->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  QFont answer = bold;
  answer.setPointSize(22);
  Label16 = new forms::Label(Frame1, "Label16", QStringLiteral("     SI"), 240, 2880, 2040, 1320);
  Label17 = new forms::Label(Frame1, "Label17", QStringLiteral("     NO"), 2520, 2880, 2040, 1320);
  for (forms::Label* l : {Label16, Label17}) {
    l->setFont(answer);
    l->setFrameShape(QFrame::Box);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->setBackColor(0xC0C0FF);
    l->setCursor(Qt::PointingHandCursor);
  }
  Label16->onClick = [this] { si(); };
  Label17->onClick = [this] { no(); };
}

void velto05er::load() {
  screens::resetOnOpening();
}

void velto05er::onUnload() {
  // Closed without an answer: the count is not filed later by surprise.
  if (!answered_) {
    dropWaitingCount();
    askerSi = nullptr;
    askerNo = nullptr;
  }
}

// The actions live in file-level statics, not in the form, so they outlive this call until an
// answer or an unanswered close clears them. A second call before then replaces the first pair.
void velto05er::askFor(std::function<void()> si, std::function<void()> no) {
  askerSi = std::move(si);
  askerNo = std::move(no);
  forms::show<velto05er>();
}

// The action is moved out and both statics are cleared before unloading. onUnload then leaves them
// alone, and the action, run last, can call askFor again without being cleared afterwards.
void velto05er::si() {
  answered_ = true;
  if (askerSi) {
    const std::function<void()> answer = std::move(askerSi);
    askerSi = nullptr;
    askerNo = nullptr;
    unload();
    answer();
    return;
  }
  // With no asker, carica runs only if show gives back the count entry.
  unload();
  if (velto05* entry = forms::show<velto05>()) entry->carica();
}

void velto05er::no() {
  answered_ = true;
  if (askerNo) {
    const std::function<void()> answer = std::move(askerNo);
    askerSi = nullptr;
    askerNo = nullptr;
    unload();
    answer();
    return;
  }
  // Only the count entry's own NO drops the waiting count; an asker's NO leaves that to its
  // action.
  dropWaitingCount();
  unload();
  if (velto05* entry = forms::show<velto05>()) entry->eanw->setFocus();
}
