/*
 * Sets up the list of marked shelf labels on the shared list screen: the codean rows whose flagean
 * is 'S', with their EAN, description and label count, read from the data database.
 */
#include "labels/velto10.h"

#include "data/modulo1.h"

velto10::velto10()
    : ListScreen(QStringLiteral("velto10"), QStringLiteral("Consultazione Ordine"),
                 ListSource{.table = QStringLiteral("codean"),
                            .totalCaption = QStringLiteral("Tot.Etichette"),
                            .totalLabel = QStringLiteral("Label3"),
                            .ean = QStringLiteral("eanare"),
                            .description = QStringLiteral("Desart"),
                            .quantity = QStringLiteral("neti"),
                            .scope = QStringLiteral("flagean = 'S'"),
                            .eanWidth = 2700,
                            .entryButton = false}) {
  // The search box has no caption.
  Label2->hide();
  // From here on this screen's Label3 points at the base's Label4, so code that uses Label3
  // reaches that label.
  Label3 = Label4;
  Command1->setGeometry(forms::px(120), forms::px(9840), forms::px(8760), forms::px(1455));
  // The picture is cleared so that only the USCITA caption shows on the wide bottom button.
  Command1->setPicture(QPixmap());
  Command1->setText(QStringLiteral("USCITA"));
  Command1->setBackColor(0x8080FF);
  Command1->setFontSize(20, true);
}

QString velto10::databasePath() const { return Modulo1.dbdati; }

// The screens of the store test the order database's path, whichever they read.
QString velto10::archivePath() const { return Modulo1.dbord; }

// No condition is added and no value is bound.
QString velto10::loadCondition(std::vector<db::Value>&) { return QString(); }
