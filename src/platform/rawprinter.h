#pragma once
// The label printer: the system's installed printers and raw jobs sent to
// them, bytes as given (the printer reads its own command language).
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace rawprinter {

// The installed printers in the system's order; empty when there are none or
// the printing service can't be reached (`error` then says which, when given).
QStringList destinations(QString* error = nullptr);

// Sends `data` as one raw job to `printer`; true when the service took the
// whole job. On failure `error` says why, in words for staff.
bool sendRaw(const QString& printer, const QString& title, const QByteArray& data, QString* error);

}  // namespace rawprinter
