#pragma once
// A text of fixed width: assignment pads with blanks or cuts, reading gives
// all N characters. Before its first assignment it holds N null characters,
// which equal neither "" nor blanks; `shown()` never carries them.
#include <QString>

template <int N>
class FixedText {
 public:
  FixedText() : s_(N, QChar(0)) {}
  FixedText(const QString& v) { *this = v; }
  FixedText& operator=(const QString& v) {
    s_ = v.left(N);
    if (s_.size() < N) s_ += QString(N - s_.size(), ' ');
    return *this;
  }
  FixedText& operator=(const char* v) { return *this = QString::fromUtf8(v); }
  void clear() { *this = QString(); }
  const QString& str() const { return s_; }
  operator QString() const { return s_; }
  // For a screen or a database: the null characters left out.
  QString shown() const {
    QString t = s_;
    t.remove(QChar(0));
    return t;
  }
  QString trimmed() const { return shown().trimmed(); }
  bool operator==(const QString& o) const { return s_ == o; }
  bool operator==(const char* o) const { return s_ == QString::fromUtf8(o); }
  static constexpr int width = N;

 private:
  QString s_;
};
