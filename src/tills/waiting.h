#pragma once
// While a pre-receipt screen waits on a database that another terminal or a
// till may hold (up to the busy timeout), it shows the wait cursor and says
// what it is waiting for, and takes no press; staff would take a silent
// screen for a hang.
#include <QPointer>
#include <QString>

class QLabel;
class QWidget;

namespace tills {

inline const QString kCheckingTills = QStringLiteral("Controllo degli invii alle casse in corso...");

class Waiting {
 public:
  Waiting(QWidget* screen, const QString& what);
  ~Waiting();
  Waiting(const Waiting&) = delete;
  Waiting& operator=(const Waiting&) = delete;

  // What a screen says it is waiting for now; empty when none waits.
  static QString shown();

 private:
  QPointer<QWidget> screen_;
  QPointer<QLabel> label_;
  bool wasEnabled_ = true;
};

}  // namespace tills
