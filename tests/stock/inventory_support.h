#pragma once
// A data database ready for an inventory posting: the document type, its
// numbering, articles with their EANs and the operators' count rows; and the
// field-by-field checks of what a posting leaves.
#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>
#include <map>
#include <utility>
#include <vector>

#include "support/fixture.h"
#include "support/posting_rows.h"

namespace inventory_support {

using testing_support::TestDrive;
using testing_support::expectFields;
using testing_support::Fields;

inline QString pad(const QString& s, int n) { return s.leftJustified(n, ' ', true); }

using testing_support::snapshot;

class InventoryData {
 public:
  InventoryData() {
    d->insert("tipodoc", {{"coddoc", "DDTVEN      "}, {"numeratore", "DV"}});
    d->insert("tipodoc", {{"coddoc", "INVENTARIO  "}, {"numeratore", "IN"}});
    // Rows of other series and years that no inventory posting may touch.
    d->insert("numeri", {{"codutente", 1}, {"tipo", "DV"}, {"anno", year}, {"ultnum", 41}});
    d->insert("numeri", {{"codutente", 1}, {"tipo", "IN"}, {"anno", year - 1}, {"ultnum", 99}});
    d->insert("numeri", {{"codutente", 2}, {"tipo", "IN"}, {"anno", year}, {"ultnum", 55}});
  }

  void numbering(const db::Value& ultnum) {
    d->insert("numeri", {{"codutente", 1}, {"tipo", "IN"}, {"anno", year}, {"ultnum", ultnum}});
  }
  db::Value ultnum() {
    return d->scalar("SELECT ultnum FROM numeri WHERE codutente = 1 AND tipo = 'IN' AND anno = ?", {year});
  }
  void article(int code, const QString& ean, const Fields& fields) {
    QString cols = "codart", marks = "?";
    std::vector<db::Value> params{code};
    for (const auto& [n, v] : fields) {
      cols += QString(", ") + n;
      marks += ", ?";
      params.push_back(v);
    }
    d->execute(QString("INSERT INTO listi01 (%1) VALUES (%2)").arg(cols, marks), params);
    d->insert("codean", {{"eanare", ean}, {"codare", code}});
  }
  // A count row as the count entry writes it.
  void count(int oper, const QString& ean, const db::Value& quantita) {
    d->insert("inventario",
                      {{"codcasa", 1},
                       {"eanrig", pad(ean, 13)},
                       {"descrizione", "CONTATO"},
                       {"unitam", "PZ"},
                       {"prezzo", 1.0},
                       {"colli", quantita},
                       {"quantita", quantita},
                       {"imballo", 1.0},
                       {"iva", "22"},
                       {"desfor", "FORNITORE"},
                       {"desgru", "GRUPPO"},
                       {"oper", oper}});
  }

  TestDrive drive;
  std::shared_ptr<db::Database> d = drive.data();
  const int year = QDate::currentDate().year();
  const QString today = QDate::currentDate().toString(Qt::ISODate);
};

// The header a posting writes for that number.
inline Fields header(int year, int numero, const QString& today, const QString& codlis) {
  return {{"anno", year},          {"numero", numero},        {"codutente", 1},
          {"dataor", today},       {"dsccliente", "Inventario"}, {"cliente", 0},
          {"codsede", 0},          {"dscsede", "desedew"},    {"regis", ""},
          {"commesso", db::Value()}, {"codlis", codlis},      {"tipodoc", "INVENTARIO  "},
          {"agente", 0},           {"causa", "INVENT"},       {"bolli", 0}};
}

// What every line of a document carries whatever its article.
inline Fields lineConstants(int year, int numero) {
  return {{"bannoc", year},       {"bnumer", numero},     {"tipmov", "AR"},   {"codute", 1},
          {"bflag1", db::Value()}, {"dsccolore", "colore"}, {"taglia", "UNI"}, {"commesso", db::Value()},
          {"tipodoc", "INVENTARIO  "}};
}

}  // namespace inventory_support
