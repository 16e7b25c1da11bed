/*
 * Sets up the data database for supplier-return tests on top of InventoryData. The constructor
 * registers the return document type under its padded code with the RF numerator. The helpers then
 * add articles with known stock counters, pending return rows, return headers and return lines.
 * The readers fetch a return's lines in line order and an article's or EAN's counter row, so each
 * test compares what a posting left against the numbers set here.
 */
#pragma once
// A data database ready for supplier returns: the document types with their
// numbering, articles with their stock counters and EANs, the working rows,
// and the return headers and lines a test starts from.
#include <gtest/gtest.h>

#include <QApplication>

#include "stock/inventory_support.h"
#include "support/posting_rows.h"

namespace return_testing {

using namespace inventory_support;

const QString kEanA = "8001234567890";
const QString kEanB = "8009999999991";
const QString kEanC = "8005555555552";
const QString kShort = "12345678";  // 8 characters
constexpr int kSupplier = 7;

class ReturnData : public InventoryData {
 public:
  ReturnData() {
    // The code is padded to 12 characters; the headers and the tests that delete this type use the
    // same padded value.
    d->insert("tipodoc", {{"coddoc", "DDTRESFOR   "}, {"numeratore", "RF"}});
    rf.neighbours();
  }
  const testing_support::Series rf{d, "RF", year};
  // Counted 10, received 5, returned 1, sold 4 at an average cost of 2.5;
  // its EAN: counted 20, received 2, returned 0, sold 3.
  void stockedArticle(int code, const QString& ean, double imbart = 3) {
    article(code, ean,
            {{"desart", "BISCOTTI FROLLINI AL CACAO E NOCCIOLA GRANDI"},  // 44 characters
             {"umart", "C"},
             {"imbart", imbart},
             {"cofart", 1.23456},
             {"przart", 9.99},
             {"ivart", "10"},
             {"desgru", "DOLCI DA FORNO E BISCOTTERIA"},  // 28 characters
             {"qinv", 10.0},
             {"qacq", 5.0},
             {"qres", 1.0},
             {"qven", 4.0},
             {"cosmp", 2.5},
             {"colliuo", 9.0},
             {"datauo", "2020-01-01"}});
    // The EAN's counters are set apart from the article's, so a test can tell which of the two a
    // posting moved.
    d->execute("UPDATE codean SET einv = 20, eacq = 2, eres = 0, even = 3 WHERE eanare = ?", {ean});
  }
  void returned(qlonglong codcasa, const QString& ean, const db::Value& colli, int codfor = kSupplier,
                const QString& desfor = "GRANDI MOLINI") {
    // Quantity, pack and price are 99, which no expected line carries: posted lines take units and
    // cost from the article instead, e.g. 2 packs × imbart 3 = 6 units.
    d->insert("resi", {{"codcasa", codcasa}, {"eanrig", ean}, {"descrizione", "DA RENDERE"}, {"colli", colli},
                       {"quantita", 99.0}, {"imballo", 99.0}, {"prezzo", 99.0}, {"codfor", codfor},
                       {"desfor", desfor}});
  }
  void header(qint64 numero, int cliente = kSupplier, const db::Value& regis = "P", int anno = 0) {
    // An anno of 0 means the fixture's year; the tests use regis "P" for a return they treat as
    // open and "R" for a closed one.
    d->insert("reste", {{"codutente", 1}, {"anno", anno ? anno : year}, {"numero", numero}, {"cliente", cliente},
                        {"regis", regis}, {"tipodoc", "DDTRESFOR   "}, {"codtipdoc", "RF"}});
  }
  void line(qint64 numero, int bns, const QString& ean, double colli, double quantita, double costof) {
    d->insert("resmo", {{"codutente", 1}, {"bannoc", year}, {"bnumer", numero}, {"bns", bns}, {"eanrig", ean},
                        {"colli", colli}, {"quantita", quantita}, {"costof", costof}, {"prezzo", costof},
                        {"totrig", quantita * costof}, {"tipmov", "AR"}, {"bflag1", "V"}});
  }
  db::Recordset lines(qint64 numero) {
    return d->query("SELECT * FROM resmo WHERE bannoc = ? AND bnumer = ? ORDER BY bns", {year, numero});
  }
  db::Recordset articleRow(int code) { return d->query("SELECT * FROM listi01 WHERE codart = ?", {code}); }
  db::Recordset eanRow(const QString& ean) { return d->query("SELECT * FROM codean WHERE eanare = ?", {ean}); }
};

}  // namespace return_testing
