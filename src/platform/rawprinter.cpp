#include "platform/rawprinter.h"

#include <cups/cups.h>

#include <cstdio>

namespace rawprinter {

namespace {

// Writes what the service said to standard error.
void report(const QString& what) {
  const char* e = cupsLastErrorString();
  std::fprintf(stderr, "shopfloor: %s (servizio di stampa %s): %s [IPP 0x%04x]\n", what.toLocal8Bit().constData(),
               cupsServer(), e && *e ? e : "errore sconosciuto", unsigned(cupsLastError()));
}

// Whether the service takes a connection at all: libcups gives the same
// status for a job to a printer it doesn't know and for a service that is down.
bool serviceAnswers() {
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
  if (!http) return false;
  httpClose(http);
  return true;
}

Failure failed(const QString& what) {
  report(what);
  return serviceAnswers() ? Failure::Refused : Failure::NoService;
}

}  // namespace

QStringList destinations(Failure* failure) {
  if (failure) *failure = Failure::None;
  cups_dest_t* dests = nullptr;
  const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  QStringList names;
  for (int i = 0; i < n; ++i)
    if (!dests[i].instance) names << QString::fromUtf8(dests[i].name);
  cupsFreeDests(n, dests);
  // A service without printers answers "not found"; any other error means
  // the service itself could not be asked.
  const ipp_status_t status = cupsLastError();
  if (names.isEmpty() && status > IPP_STATUS_OK_EVENTS_COMPLETE && status != IPP_STATUS_ERROR_NOT_FOUND) {
    report(QStringLiteral("elenco delle stampanti"));
    if (failure) *failure = Failure::NoService;
  }
  return names;
}

bool sendRaw(const QString& printer, const QString& title, const QByteArray& data, Failure* failure) {
  if (failure) *failure = Failure::None;
  const QByteArray name = printer.toUtf8();
  const QByteArray jobTitle = title.toUtf8();
  const QString what = QStringLiteral("stampa \"%1\" sulla stampante %2").arg(title, printer);
  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), jobTitle.constData(), 0, nullptr);
  if (job <= 0) {
    const Failure f = failed(what);
    if (failure) *failure = f;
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
    const Failure f = failed(what);
    if (failure) *failure = f;
    cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
  }
  return ok;
}

}  // namespace rawprinter
