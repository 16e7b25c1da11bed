#pragma once
// The label printer: the system's installed printers and raw jobs sent to
// them, bytes as given (the printer reads its own command language).
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace rawprinter {

// Why the printing service did not do what was asked. The service's own text
// goes to standard error: it is for whoever supports the store.
enum class Failure {
  None,
  NoService,  // the service could not be reached, or failed itself
  Refused,    // the printer or the service refused the job
};

// The installed printers in the system's order; empty when there are none or
// the printing service can't be reached (`failure` then says which).
QStringList destinations(Failure* failure = nullptr);

// Sends `data` as one raw job to `printer`; true when the service took the
// whole job, otherwise `failure` says why.
bool sendRaw(const QString& printer, const QString& title, const QByteArray& data, Failure* failure = nullptr);

}  // namespace rawprinter
