#include <QApplication>
#include <QLocale>

#include "platform/forms.h"
#include "shell/start.h"

namespace {

// The last line of defence: an exception that escapes an event handler is
// shown to the operator and the program goes on with the next event.
class Application : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    bool handled = false;
    forms::guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Number and date texts are Italian on every terminal, whatever the machine says.
  QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
  Application app(argc, argv);
  shell::start();
  return app.exec();
}
