#pragma once
// The back office's databases: one SQLite file per database, reached with the
// operations the screens were written against (open by path, recordsets by SQL
// or by table with an index and a seek, edit / add-new / update / delete).
#include <QHash>
#include <QString>
#include <QVariant>
#include <iterator>
#include <string>
#include <map>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// Every failure of this layer. `text` is what staff are told, in words they
// understand; `detail` (the statement, SQLite's own text, the path) is for
// whoever supports the store, and goes to standard error, never on screen.
class Error : public std::runtime_error {
 public:
  enum class Kind { Other, Busy, DiskFull, ReadOnly, Missing, Damaged, Refused, Schema, Gone };
  explicit Error(const QString& text) : Error(Kind::Other, text, QString()) {}
  Error(Kind kind, const QString& text, const QString& detail)
      : std::runtime_error(text.toStdString()), kind_(kind), detail_(detail) {}
  QString text() const { return QString::fromStdString(what()); }
  const QString& detail() const { return detail_; }
  Kind kind() const { return kind_; }
  // Writes the detail to standard error; returns the text to show.
  QString report() const;

 private:
  Kind kind_;
  QString detail_;
};

// A field value: Null, a whole number, a real number or a text.
class Value {
 public:
  Value() = default;  // Null
  Value(std::nullptr_t) {}
  Value(int v) : v_(qlonglong(v)) {}
  Value(qlonglong v) : v_(v) {}
  Value(long v) : v_(qlonglong(v)) {}
  Value(double v) : v_(v) {}
  Value(const QString& s);  // null characters never reach a database
  Value(const char* s) : Value(QString::fromUtf8(s)) {}
  Value(bool b) : v_(qlonglong(b ? 1 : 0)) {}

  bool isNull() const { return !v_.isValid(); }
  bool isText() const { return v_.typeId() == QMetaType::QString; }
  bool isNumber() const { return v_.isValid() && !isText(); }
  // Numbers as numbers; a text through its regional reading (0 when it spells none).
  double toDouble() const;
  qlonglong toLongLong() const;  // rounded half to even
  // Texts as stored; numbers as plain regional text ("12,5"); Null as "".
  QString toString() const;
  const QVariant& raw() const { return v_; }
  bool operator==(const Value& o) const { return v_ == o.v_ && isNull() == o.isNull(); }

 private:
  QVariant v_;
};

class Recordset;
struct Stmt;

// A row's fields by name, in the order they are written.
using Fields = std::vector<std::pair<QString, Value>>;

// An open database. Opening the same file twice gives the same connection, so
// a data control and a posting in progress see one another's rows.
class Database : public std::enable_shared_from_this<Database> {
 public:
  // `path` is the program's path (Windows form, mapped to a folder by the drive
  // layer). An existing file only: a missing one is an Error naming the path.
  static std::shared_ptr<Database> open(const QString& path);
  // A connection of its own, shared with nobody: what another terminal on the
  // same file has (tests of terminals working at once).
  static std::shared_ptr<Database> openSeparate(const QString& path);
  // Makes a new empty database file (tools and tests; the program never does).
  static std::shared_ptr<Database> create(const QString& path);
  // How long every connection waits for another terminal's write before it
  // gives up: long enough for the largest posting.
  static void setBusyTimeout(int milliseconds);
  static int busyTimeout();
  // Told, with the database's path, each time a connection starts to wait for
  // another terminal's lock: a screen that waits without a word looks hung.
  using WaitHook = std::function<void(const QString& path)>;
  static void setWaitHook(WaitHook hook);
  ~Database();

  const QString& path() const { return path_; }
  // Runs a statement without rows; returns the number of rows changed.
  int execute(const QString& sql, const std::vector<Value>& params = {});
  // The first column of the first row, or Null.
  Value scalar(const QString& sql, const std::vector<Value>& params = {});
  bool hasTable(const QString& table);
  // Whether this connection may write its file (not opened read-only, not
  // asked to query only).
  bool writable();
  // Adds one row: names are quoted as identifiers, values bound. No fields
  // gives a row of defaults; an unknown table or field is an Error.
  void insert(const QString& table, const Fields& fields);

  Recordset query(const QString& sql, const std::vector<Value>& params = {});
  Recordset table(const QString& table);

  sqlite3* handle() const { return db_; }
  QString describe(const QString& what) const;  // "<what> (database <path>)"

 private:
  Database(QString path, sqlite3* h) : path_(std::move(path)), db_(h) {}
  friend class Recordset;
  friend class Transaction;
  // Statements are kept prepared by their text: the scan path and the
  // postings run the same few statements many times.
  sqlite3_stmt* acquire(const QString& sql);
  void release(const QString& sql, sqlite3_stmt* st);
  friend struct Stmt;
  static int onBusy(void* self, int count);
  QString path_;
  sqlite3* db_ = nullptr;
  int txDepth_ = 0;
  int busyMs_ = 0;    // how long a lock is waited for
  int waitedMs_ = 0;  // how long the present wait has lasted
  QHash<QString, std::vector<sqlite3_stmt*>> cache_;  // by their text, free for use
  int cached_ = 0;
  struct LastInsert {
    QString table;
    std::vector<QString> names;
    QString sql;
  } lastInsert_;
  // What a query's text turned out to be, so that running it again prepares
  // one statement and builds no names.
  struct Shape {
    QString run;    // the text run: with the rowid first when rows can be changed
    QString table;  // the table whose rows can be changed, or empty
    std::shared_ptr<const std::vector<QString>> names;
  };
  std::map<QString, Shape> shapes_;
};

// While one lives, no connection waits for another terminal's lock, not even
// to open: a busy file fails at once (kind Busy), and no wait is told to the
// hook. For what a screen only looks at on its way to listing or opening: a
// file another program holds must never keep that screen waiting.
class NoWait {
 public:
  NoWait();
  ~NoWait();
  NoWait(const NoWait&) = delete;
  NoWait& operator=(const NoWait&) = delete;
};

// All or nothing: commits when commit() is called, rolls back when it goes out
// of scope without it (an exception in the middle of a posting). The outermost
// one takes the write lock at once (another terminal's writer is waited for
// here, not half-way through); inner ones are savepoints within it.
class Transaction {
 public:
  explicit Transaction(std::shared_ptr<Database> d);
  ~Transaction();
  void commit();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

 private:
  std::shared_ptr<Database> db_;
  bool done_ = false;
  QString savepoint_;
};

// A set of rows with a current row. Opened by SQL (rows fetched at open) or as
// a table (rows fetched when first moved to; `seek` on an index fetches one).
class Recordset {
 public:
  Recordset() = default;

  // One row as fetched: its values in field order.
  class Row {
   public:
    size_t size() const { return size_t(rs_->width_); }
    Value operator[](size_t i) const { return rs_->value(r_, i); }
    // Field by field, each a copy.
    class iterator {
     public:
      Value operator*() const { return (*row_)[i_]; }
      iterator& operator++() {
        ++i_;
        return *this;
      }
      bool operator==(const iterator& o) const { return i_ == o.i_; }

     private:
      friend class Row;
      iterator(const Row* row, size_t i) : row_(row), i_(i) {}
      const Row* row_;
      size_t i_;
    };
    iterator begin() const { return iterator(this, 0); }
    iterator end() const { return iterator(this, size()); }
    // The values as a list, for code that keeps the row.
    operator std::vector<Value>() const {
      std::vector<Value> v;
      for (size_t i = 0; i < size(); ++i) v.push_back((*this)[i]);
      return v;
    }

   private:
    friend class Recordset;
    Row(const Recordset* rs, size_t r) : rs_(rs), r_(r) {}
    const Recordset* rs_;
    size_t r_;
  };

  // The rows as fetched, deleted ones included; a view that follows the
  // recordset it comes from.
  class Rows {
   public:
    class iterator {
     public:
      using iterator_category = std::input_iterator_tag;
      using value_type = Row;
      using difference_type = std::ptrdiff_t;
      using pointer = const Row*;
      using reference = const Row&;
      const Row& operator*() const { return row_; }
      const Row* operator->() const { return &row_; }
      iterator& operator++() {
        ++row_.r_;
        return *this;
      }
      bool operator==(const iterator& o) const { return row_.r_ == o.row_.r_; }

     private:
      friend class Rows;
      iterator(const Recordset* rs, size_t r) : row_(rs, r) {}
      Row row_;
    };
    size_t size() const { return rs_->rowCount_; }
    bool empty() const { return size() == 0; }
    Row operator[](size_t r) const { return Row(rs_, r); }
    iterator begin() const { return iterator(rs_, 0); }
    iterator end() const { return iterator(rs_, size()); }
    // The rows as lists of values, for code that keeps them.
    operator std::vector<std::vector<Value>>() const {
      std::vector<std::vector<Value>> v;
      v.reserve(size());
      for (size_t r = 0; r < size(); ++r) v.push_back((*this)[r]);
      return v;
    }

   private:
    friend class Recordset;
    explicit Rows(const Recordset* rs) : rs_(rs) {}
    const Recordset* rs_;
  };

  bool eof() const;   // past the last row, or no rows
  bool bof() const;
  bool empty() const { return rowCount_ == 0 && tableLoaded_; }
  int recordCount();  // all rows (fetches a table's rows)
  void moveFirst();
  void moveNext();
  void movePrevious();
  void moveLast();
  int position() const { return pos_; }

  // Field names as the query gives them (aliases included), in order.
  const std::vector<QString>& fieldNames() const;
  int fieldIndex(const QString& name) const;  // ignoring case; -1 if absent
  bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
  // The current row's field; an Error names the field when it is absent.
  Value operator[](const QString& name) const;
  Value field(const QString& name) const { return (*this)[name]; }
  Value field(int i) const;
  int fieldCount() const { return width_; }

  // Table recordsets: the index to seek on (by its name in the database, or
  // "primary" for the table's primary key) and a seek for equality on it.
  void setIndex(const QString& index);
  bool seek(const std::vector<Value>& key);  // moves to the first match
  bool noMatch() const { return noMatch_; }
  // The first row from the first where field equals value (texts ignoring
  // case), as a find-first with a single "field = value" criterion.
  bool findFirst(const QString& field, const Value& value);

  // Changes: edit (current row) or addNew, then set fields, then update.
  void edit();
  void addNew();
  void set(const QString& name, const Value& v);
  void update();
  void cancelUpdate();
  void remove();  // deletes the current row; move to leave it

  const QString& source() const { return source_; }
  std::shared_ptr<Database> database() const { return db_; }

  // The rows as fetched (a table's are fetched now): what grids show.
  Rows rows() &;
  // A recordset about to go hands over copies: a view would outlive it.
  std::vector<std::vector<Value>> rows() &&;
  // Field `col` of fetched row `row`, whether deleted or not.
  Value value(size_t row, size_t col) const;
  // Whether that field holds a number (neither Null nor a text).
  bool isNumber(size_t row, size_t col) const;

 private:
  friend class Database;
  using Names = std::shared_ptr<const std::vector<QString>>;
  void loadTable();
  void requireRow(const char* op) const;
  // `names` are the ones the statement had when last seen, checked against
  // it once it has run (a changed schema gives new ones).
  void fetchInto(sqlite3_stmt* st, bool withRowid, Names names = {});
  void setNames(std::vector<QString> names);
  void clearRows();
  // Writes row `row` (an existing one, or the next one) from its values.
  void storeRow(size_t row, const std::vector<Value>& values, qlonglong rowid);
  // `bytes` of room for a row: where they are, and their place as rowAt_ keeps it.
  char* room(size_t bytes, quint64& at);
  const char* rowStart(size_t row) const;
  const char* fieldAt(size_t row, size_t col) const;
  qlonglong rowid(size_t row) const;

  std::shared_ptr<Database> db_;
  QString source_;     // SQL text or table name
  QString table_;      // base table when rows can be changed
  bool isTable_ = false;
  bool tableLoaded_ = true;
  Names names_;
  int width_ = 0;        // fields per row
  size_t rowCount_ = 0;  // rows fetched (and added)
  // The rows as fetched take a few bytes each and no allocation of their own:
  // a list of a hundred thousand rows opens without touching more memory than
  // it needs. Each row is its rowid (when rows can be changed) and its fields
  // one after the other, packed (see database.cpp), in blocks that never
  // move; rowAt_ keeps where each row starts (block << 32 | offset). Copies
  // of a recordset share the blocks: a row written later goes to a block of
  // its own recordset's.
  std::vector<std::shared_ptr<char[]>> blocks_;
  size_t lastSize_ = 0, lastUsed_ = 0;  // of the last block
  // Grows in chunks that never move, so that a long list is not copied as
  // it grows.
  class Places {
   public:
    Places() = default;
    Places(Places&&) = default;
    Places& operator=(Places&&) = default;
    Places(const Places& o) { *this = o; }
    Places& operator=(const Places& o) {
      if (this == &o) return *this;
      clear();
      for (size_t i = 0; i < o.size_; ++i) push_back(o[i]);
      return *this;
    }
    size_t size() const { return size_; }
    void clear() {
      chunks_.clear();
      size_ = 0;
    }
    quint64& operator[](size_t i) { return chunks_[i / kChunk][i % kChunk]; }
    quint64 operator[](size_t i) const { return chunks_[i / kChunk][i % kChunk]; }
    void push_back(quint64 v) {
      if (size_ % kChunk == 0) chunks_.push_back(std::make_unique_for_overwrite<quint64[]>(kChunk));
      chunks_.back()[size_++ % kChunk] = v;
    }

   private:
    static constexpr size_t kChunk = 4096;
    std::vector<std::unique_ptr<quint64[]>> chunks_;
    size_t size_ = 0;
  };
  Places rowAt_;
  bool hasRowids_ = false;
  std::vector<bool> deleted_;
  int pos_ = 0;
  bool noMatch_ = false;
  std::vector<QString> indexCols_;
  enum class Mode { None, Edit, Add } mode_ = Mode::None;
  Fields pending_;
};

}  // namespace db
