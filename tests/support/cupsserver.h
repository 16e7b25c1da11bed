#pragma once
// A printing service of the test's own: a private scheduler in a temporary
// folder, reached through its own socket, whose queues keep every job's bytes
// in a file instead of printing them. The program prints to it unchanged.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <vector>

namespace testing_support {

class CupsServer {
 public:
  // Starts the scheduler; `error()` says why when it could not.
  CupsServer();
  // Stops the scheduler and points the program back at the system's service.
  ~CupsServer();
  CupsServer(const CupsServer&) = delete;
  CupsServer& operator=(const CupsServer&) = delete;

  bool running() const { return error_.isEmpty(); }
  const QString& error() const { return error_; }

  // Adds a raw queue whose jobs are captured; false (and `error()`) when refused.
  bool addQueue(const QString& name);
  // Waits until the scheduler has finished every job, then gives the bytes of
  // each job the queue received, in the order they were sent.
  std::vector<QByteArray> jobs(const QString& queue);

  // Points the program at a socket where no service listens.
  static void pointAtNothing(const QString& folder);

 private:
  QString path(const QString& rel) const { return dir_.path() + '/' + rel; }
  bool waitIdle();
  QTemporaryDir dir_;
  QProcess cupsd_;
  QString error_;
};

}  // namespace testing_support
