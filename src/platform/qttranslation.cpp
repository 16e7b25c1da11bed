#include "platform/qttranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace forms {

bool installQtTranslation() {
  auto* t = new QTranslator(QCoreApplication::instance());
  // Debian's Qt translations package: qtbase_it.qm in Qt's translations folder.
  if (t->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"), QStringLiteral("_"),
              QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QCoreApplication::installTranslator(t))
    return true;
  delete t;
  return false;
}

}  // namespace forms
