/*
 * Runs every gtest test inside one Qt application. The application runs offscreen unless
 * QT_QPA_PLATFORM already names a platform, and uses the Italian locale.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>

#include "platform/qttranslation.h"
#include "platform/waitword.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
  QApplication app(argc, argv);
  forms::installQtTranslation();
  forms::showDatabaseWaits();
  // Closing the last screen between tests must not end the application.
  app.setQuitOnLastWindowClosed(false);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
