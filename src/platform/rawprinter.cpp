#include "platform/rawprinter.h"

#include <cups/cups.h>

namespace rawprinter {

namespace {

QString lastError() {
  const char* e = cupsLastErrorString();
  return e && *e ? QString::fromUtf8(e) : QStringLiteral("errore sconosciuto");
}

}  // namespace

QStringList destinations(QString* error) {
  cups_dest_t* dests = nullptr;
  const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  QStringList names;
  for (int i = 0; i < n; ++i)
    if (!dests[i].instance) names << QString::fromUtf8(dests[i].name);
  cupsFreeDests(n, dests);
  // A service without printers answers "not found"; any other error means
  // the service itself could not be asked.
  const ipp_status_t status = cupsLastError();
  if (names.isEmpty() && error && status > IPP_STATUS_OK_EVENTS_COMPLETE && status != IPP_STATUS_ERROR_NOT_FOUND)
    *error = lastError();
  return names;
}

bool sendRaw(const QString& printer, const QString& title, const QByteArray& data, QString* error) {
  const QByteArray name = printer.toUtf8();
  const QByteArray jobTitle = title.toUtf8();
  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), jobTitle.constData(), 0, nullptr);
  if (job <= 0) {
    if (error) *error = lastError();
    return false;
  }
  bool ok = cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, jobTitle.constData(), CUPS_FORMAT_RAW, 1) ==
            HTTP_STATUS_CONTINUE;
  if (ok) ok = cupsWriteRequestData(CUPS_HTTP_DEFAULT, data.constData(), size_t(data.size())) == HTTP_STATUS_CONTINUE;
  // The document is finished even after a failed write, so the job doesn't
  // wait in the queue for data that never comes.
  const ipp_status_t finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData());
  ok = ok && finished <= IPP_STATUS_OK_EVENTS_COMPLETE;
  if (!ok) {
    if (error) *error = lastError();
    cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
  }
  return ok;
}

}  // namespace rawprinter
