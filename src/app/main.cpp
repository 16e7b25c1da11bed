#include <QApplication>
#include <QLocale>
#include <exception>

#include "db/database.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "shell/veltom.h"

namespace {

// The last line of defence: an exception that escapes an event handler is
// shown to the operator and the program goes on with the next event.
class Application : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const db::Error& e) {
      forms::msgBox(e.text(), forms::vbCritical);
    } catch (const std::exception& e) {
      forms::msgBox(QString::fromStdString(e.what()), forms::vbCritical);
    } catch (...) {
      forms::msgBox(QStringLiteral("Errore imprevisto: l'operazione è stata interrotta"), forms::vbCritical);
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Number and date texts are Italian on every terminal, whatever the machine says.
  QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
  Application app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("shopfloor"));
  forms::setAppTitle(QStringLiteral("shopfloor"));
  forms::show<veltom>();
  return app.exec();
}
