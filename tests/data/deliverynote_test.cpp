/*
 * Checks that writing a delivery note under a number already in use is refused with outcome
 * NumberTaken and a proposed number, and that the database keeps its seeded state. Each case seeds
 * a document type mapped to series DV, an optional numbering row, some notes in bolte, one article
 * with its EAN and one order line. It then calls deliverynote::write with the typed number.
 */
#include <gtest/gtest.h>

#include "data/deliverynote.h"
#include "support/fixture.h"

using testing_support::TestDrive;

namespace {

// A number found taken proposes the first one past both the numbering row and
// the year's highest note, and the refusal writes nothing.
TEST(DeliveryNoteWriter, TakenNumberProposesTheNextFreeOneAndWritesNothing) {
  // Worked cases: ultnum 41 with this year's notes 42 and 50 proposes 51, the higher of the two
  // plus one. A note of 90 dated a year earlier is ignored, so 41 and 42 give 43.
  struct Case {
    const char* name;
    std::optional<int> ultnum;  // no numbering row when empty
    std::vector<std::pair<int, int>> notes;  // year offset, number
    qint64 typed, proposed;
  } cases[] = {
      {"taken by another terminal", 42, {{0, 42}}, 42, 43},
      {"notes past the numbering row", 41, {{0, 42}, {0, 50}}, 42, 51},
      {"numbering row past the notes", 60, {{0, 42}}, 42, 61},
      {"last year's notes do not count", 41, {{0, 42}, {-1, 90}}, 42, 43},
      {"no numbering row", std::nullopt, {{0, 1}}, 1, 2},
  };
  const int year = 2026;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDrive drive;
    auto d = drive.data();
    d->insert("tipodoc", {{"coddoc", "DDTVEN      "}, {"numeratore", "DV"}});
    if (c.ultnum) d->insert("numeri", {{"codutente", 1}, {"tipo", "DV"}, {"anno", year}, {"ultnum", *c.ultnum}});
    for (const auto& [offset, number] : c.notes) d->insert("bolte", {{"anno", year + offset}, {"numero", number}});
    d->insert("listi01", {{"codart", 100}, {"qven", 10.0}, {"qgia", 50.0}});
    d->insert("codean", {{"eanare", "8001234567890"}, {"codare", 100}});
    d->insert("ordine", {{"eanrig", "8001234567890"}, {"colli", 2.0}, {"quantita", 2.0}});

    // Counts progress callbacks, and a refusal must report none.
    int calls = 0;
    const deliverynote::Result r = deliverynote::write(
        d, {.utente = 1, .anno = year, .numero = c.typed, .data = QDate(year, 3, 15), .cliente = 7,
           .dsccliente = QString("ROSSI MARIO"), .codlis = QString("01")},
        [&](int) { ++calls; });

    EXPECT_EQ(r.outcome, deliverynote::Outcome::NumberTaken);
    EXPECT_EQ(r.proposed, c.proposed);
    EXPECT_EQ(r.serie, std::optional<QString>("DV"));
    EXPECT_EQ(calls, 0);
    // Nothing has moved: notes, note lines, the order line, the numbering row and the article's
    // sold quantity keep their seeded values.
    EXPECT_EQ(TestDrive::count(d, "bolte"), int(c.notes.size()));
    EXPECT_EQ(TestDrive::count(d, "bolmo"), 0);
    EXPECT_EQ(TestDrive::count(d, "ordine"), 1);
    EXPECT_EQ(d->scalar("SELECT ultnum FROM numeri WHERE tipo = 'DV'"),
              c.ultnum ? db::Value(*c.ultnum) : db::Value());
    EXPECT_EQ(d->scalar("SELECT qven FROM listi01"), db::Value(10.0));
  }
}

}  // namespace
