// "Lettura Codici": readings stored in variatil, the running total and the
// export to the back office's text file, driven as staff drive the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <optional>

#include "data/modulo1.h"
#include "base/drives.h"
#include "storeorders/velto02a.h"
#include "support/fixture.h"
#include "support/posting_rows.h"

namespace {

using testing_support::TestDrive;
using testing_support::click;

// Drives the "Lettura Codici" screen through its widgets the way staff do, and checks the effects.
// It checks the rows stored in variatil, the running total in totqw, the message boxes recorded by
// the test drive, and the text file the export writes. The FreeReading fixture opens the screen
// before each test. Its helpers type into the code box (eanw) and quantity box (quanw), press the
// buttons, and read or seed variatil directly. Parameterised suites cover code normalisation,
// quantity checks on both Enter and "Conferma", the plus/minus steps, export success, and three
// ways an export can fail.
const QString kExcess = QStringLiteral("ATTENZIONE !!!! Quantità eccessiva ...");
const QString kBadQty = QStringLiteral("ATTENZIONE ! Inserire la Q.tà corretta");
const QString kBadPair = QStringLiteral("ATTENZIONE ! Codice o Q.tà inserite non corrette");
const QString kNoArchive = QStringLiteral("ATTENZIONE !!!. Non è stato selezionato l'archivio dati");

struct Reading {
  QString code;
  double qty;
  // Exact double comparison is enough because each expected quantity is the value the screen
  // stores from the typed text, not a computed one.
  bool operator==(const Reading& o) const { return code == o.code && qty == o.qty; }
};
// Lets gtest print a mismatching reading as code and quantity instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Reading& r) {
  return os << '"' << r.code.toStdString() << "\" x " << r.qty;
}

class FreeReading : public ::testing::Test {
 protected:
  // The drive member is constructed before SetUp, so the screen opens against the test drive's
  // database and folders.
  void SetUp() override { open(); }

  void open() {
    s = forms::show<velto02a>();
    ASSERT_NE(s, nullptr);
    s->activateWindow();
    // Waiting for activation matters because the focus checks that follow only hold once the
    // window is really active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(s));
  }

  void typeCode(const QString& t, bool enter = true) {
    // Selecting all first means the typed keys replace a code kept from an earlier refusal instead
    // of appending to it.
    s->eanw->setFocus();
    s->eanw->selectAll();
    // With enter false, the code stays exactly as typed with no normalisation, which the Conferma
    // tests rely on.
    QTest::keyClicks(s->eanw, t);
    if (enter) QTest::keyClick(s->eanw, Qt::Key_Return);
  }
  // Staff tap the quantity box (which empties it) and type.
  void typeQty(const QString& t, bool enter = true) {
    // Clicking empties the box, as TappingTheQuantityEmptiesIt shows, so the typed text is the
    // whole quantity.
    click(s->quanw);
    QTest::keyClicks(s->quanw, t);
    if (enter) QTest::keyClick(s->quanw, Qt::Key_Return);
  }
  void confirm() { click(s->Command5); }
  void exportNow() { click(s->Command12); }

  std::vector<Reading> readings() {
    std::vector<Reading> out;
    // Ordering by rowid returns readings in insertion order, so expected vectors can check order
    // as well as content.
    auto rs = drive.order()->query("SELECT ea1art, colli FROM variatil ORDER BY rowid");
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
      out.push_back({rs["ea1art"].toString(), rs["colli"].toDouble()});
    return out;
  }
  void addReading(const QString& code, double qty) {
    // Seeding variatil directly bypasses the screen's checks, so codes like "ABC          " or
    // "1e308        " can be planted as stored.
    drive.order()->insert("variatil", {{"ea1art", code}, {"colli", qty}});
  }

  // The one box shown, with its text and style; none when `message` is "".
  void expectBox(const char* message, int style) {
    // An empty C string means no box at all is expected, not a box with empty text.
    if (!*message) {
      EXPECT_EQ(drive.msg.count(), 0u);
      return;
    }
    // ASSERT rather than EXPECT, so lastText and lastStyle are never read when no box was shown.
    ASSERT_EQ(drive.msg.count(), 1u);
    EXPECT_EQ(drive.msg.lastText(), message);
    EXPECT_EQ(drive.msg.lastStyle(), style);
  }

  // The export path is mapped through drives::localPath into the test drive's folder. The tests
  // treat the result as desktopFolder() + "/inventario.txt".
  QString exportFile() const { return drives::localPath(velto02a::exportPath); }
  QByteArray exported() const {
    QFile f(exportFile());
    // A missing file yields "<missing>" rather than an empty array, so a test expecting empty
    // content cannot pass by accident.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  QString desktopFolder() const { return drive.folder() + "/c/users/user/desktop"; }

  TestDrive drive;
  velto02a* s = nullptr;
};

// ---- opening ------------------------------------------------------------------

TEST_F(FreeReading, OpensReadyForAScanWithTheTotalOfEveryStoredReading) {
  EXPECT_EQ(s->windowTitle(), "Lettura Codici");
  EXPECT_EQ(s->eanw->text(), "");
  EXPECT_EQ(s->quanw->text(), "1");
  EXPECT_EQ(s->totqw->text(), "0");
  EXPECT_EQ(QApplication::focusWidget(), s->eanw);
  EXPECT_EQ(s->eanw->backColor(), 0xFFFFu);
  EXPECT_EQ(Modulo1.listino.str(), "01");
  EXPECT_EQ(Modulo1.artsel, 0);
  EXPECT_EQ(Modulo1.annodoc, QDate::currentDate().year());
  EXPECT_EQ(drive.msg.count(), 0u);

  // Rows left from an earlier session count, whatever their code.
  s->unload();
  addReading("8001234567890", 2);
  addReading("ABC          ", 2.5);
  open();
  EXPECT_EQ(s->totqw->text(), "4,5");
}

TEST(FreeReadingNoArchive, SaysSoOnceAndNeverTouchesADatabase) {
  TestDrive drive;
  // Clearing dbord before the screen opens is what makes it find no archive selected.
  Modulo1.dbord.clear();
  auto* s = forms::show<velto02a>();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(drive.msg.lastText(), kNoArchive);
  EXPECT_EQ(drive.msg.lastStyle(), forms::vbInformation);
  EXPECT_EQ(s->totqw->text(), "");
  EXPECT_EQ(s->quanw->text(), "1");
  // With no archive the price list stays blank instead of the "01" set on a normal opening.
  EXPECT_EQ(Modulo1.listino.str(), "  ");

  // Storing and exporting need the database: each says it is missing and
  // stops, with no database error.
  s->eanw->setText("8001234567890");
  click(s->Command5);
  QTest::keyClick(s->quanw, Qt::Key_Return);
  click(s->Command12);
  // Four boxes: one at opening, then one each for Conferma, Enter in the quantity box and Esporta.
  ASSERT_EQ(drive.msg.count(), 4u);
  for (const auto& c : drive.msg.calls()) {
    EXPECT_EQ(c.text, kNoArchive);
    EXPECT_EQ(c.style, forms::vbInformation);
  }
  EXPECT_EQ(TestDrive::count(drive.order(), "variatil"), 0);
  // The export refuses before writing anything, so not even an empty file appears.
  EXPECT_FALSE(QFileInfo::exists(drives::localPath(velto02a::exportPath)));
  EXPECT_EQ(s->Command12->text(), "Esporta");
}

// ---- the code box ---------------------------------------------------------------

struct CodeCase {
  const char* typed;
  const char* shown;
};
std::ostream& operator<<(std::ostream& os, const CodeCase& c) { return os << '"' << c.typed << '"'; }

class CodeEnter : public FreeReading, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(CodeEnter, NormalisesToThirteenDigitsAndKeepsTheFocus) {
  typeCode(GetParam().typed);
  EXPECT_EQ(s->eanw->text(), GetParam().shown);
  EXPECT_EQ(QApplication::focusWidget(), s->eanw);
  EXPECT_EQ(TestDrive::count(drive.order(), "variatil"), 0);
}

// Digit-only codes become 13 characters: 12 digits get one leading zero, 8 digits get five, and 14
// digits keep their first 13. Text with letters, including exponent forms, is left as typed.
INSTANTIATE_TEST_SUITE_P(Codes, CodeEnter,
                         ::testing::Values(CodeCase{"8001234567890", "8001234567890"},
                                           CodeCase{"800123456789", "0800123456789"},
                                           CodeCase{"12345678", "0000012345678"},
                                           CodeCase{"80012345678901", "8001234567890"},
                                           CodeCase{"ABC12", "ABC12"},
                                           // No code of digits nobody typed.
                                           CodeCase{"1e308", "1e308"},
                                           CodeCase{"12E3", "12E3"}));

TEST_F(FreeReading, EveryKeyInTheCodeBoxForgetsTheCurrentArticle) {
  Modulo1.eansel = "8001234567890";
  Modulo1.artsel = 77;
  // Any keystroke clears eansel to 13 blanks and artsel to 0. The Enter that follows sets eansel
  // to the normalised "0000000000012".
  typeCode("12", false);
  EXPECT_EQ(Modulo1.eansel.str(), QString(13, ' '));
  EXPECT_EQ(Modulo1.artsel, 0);
  QTest::keyClick(s->eanw, Qt::Key_Return);
  EXPECT_EQ(Modulo1.eansel.str(), "0000000000012");
}

// ---- the quantity box ---------------------------------------------------------------

struct QtyCase {
  const char* typed;
  std::optional<double> stored;  // nothing stored when empty
  const char* message;           // "" for none
  int style;
  const char* quanwAfter;
};
std::ostream& operator<<(std::ostream& os, const QtyCase& c) { return os << '"' << c.typed << '"'; }

class QtyEnter : public FreeReading, public ::testing::WithParamInterface<QtyCase> {};

TEST_P(QtyEnter, StoresTheNumberThatPassedTheCheck) {
  const QtyCase& c = GetParam();
  typeCode("8001234567890");
  typeQty(c.typed);

  // A stored reading also clears the code box for the next scan. A refused one keeps the code so
  // only the quantity needs retyping.
  if (c.stored) {
    EXPECT_EQ(readings(), (std::vector<Reading>{{"8001234567890", *c.stored}}));
    EXPECT_EQ(s->eanw->text(), "");
  } else {
    EXPECT_TRUE(readings().empty());
    EXPECT_EQ(s->eanw->text(), "8001234567890");
  }
  ASSERT_NO_FATAL_FAILURE(expectBox(c.message, c.style));
  EXPECT_EQ(s->quanw->text(), c.quanwAfter);
  EXPECT_EQ(QApplication::focusWidget(), s->eanw);
}

// 10000 gives the excess box with style 16 and resets the quantity to "1". 999999, 0, an empty box
// and unparsable text give the bad-quantity box and leave the text (or "0") for correction.
// -999999999 is refused while -999999998 is stored.
INSTANTIATE_TEST_SUITE_P(
    Quantities, QtyEnter,
    ::testing::Values(QtyCase{"5", 5.0, "", 0, "1"},
                      QtyCase{"9999", 9999.0, "", 0, "1"},
                      QtyCase{"-3", -3.0, "", 0, "1"},
                      // The regional reading decides, and is what is stored.
                      QtyCase{"2,5", 2.5, "", 0, "1"},
                      QtyCase{"0,5", 0.5, "", 0, "1"},
                      QtyCase{"1.5", 15.0, "", 0, "1"},
                      QtyCase{"10000", std::nullopt, "ATTENZIONE !!!! Quantità eccessiva ...", 16, "1"},
                      QtyCase{"999999", std::nullopt, "ATTENZIONE ! Inserire la Q.tà corretta", 0, "999999"},
                      QtyCase{"0", std::nullopt, "ATTENZIONE ! Inserire la Q.tà corretta", 0, "0"},
                      QtyCase{"", std::nullopt, "ATTENZIONE ! Inserire la Q.tà corretta", 0, "0"},
                      QtyCase{"3x", std::nullopt, "ATTENZIONE ! Inserire la Q.tà corretta", 0, "3x"},
                      QtyCase{"12,5,3", std::nullopt, "ATTENZIONE ! Inserire la Q.tà corretta", 0, "12,5,3"},
                      QtyCase{"-999999999", std::nullopt, "ATTENZIONE ! Inserire la Q.tà corretta", 0, "-999999999"},
                      QtyCase{"-999999998", -999999998.0, "", 0, "1"}));

TEST_F(FreeReading, TappingTheQuantityEmptiesIt) {
  ASSERT_EQ(s->quanw->text(), "1");
  click(s->quanw);
  EXPECT_EQ(s->quanw->text(), "");
  EXPECT_EQ(s->quanw->backColor(), 0xFFFFu);
  EXPECT_EQ(s->eanw->backColor(), 0x80000005u);
}

TEST_F(FreeReading, TheFocusedBoxIsYellowAndANewScanReplacesAKeptCode) {
  typeCode("8001234567890");
  typeQty("0");  // refused: the code stays, the focus goes back to it
  ASSERT_EQ(QApplication::focusWidget(), s->eanw);
  EXPECT_EQ(s->eanw->backColor(), 0xFFFFu);
  EXPECT_EQ(s->quanw->backColor(), 0x80000005u);
  // The kept code is left fully selected, so the next scan's keys overwrite it in one pass.
  EXPECT_EQ(s->eanw->selectedText(), "8001234567890");
  QTest::keyClicks(s->eanw, "8000000000017");
  EXPECT_EQ(s->eanw->text(), "8000000000017");
}

// ---- Conferma -------------------------------------------------------------------

TEST_F(FreeReading, ConfermaStoresACodeTypedWithoutEnterAsTyped) {
  typeCode("12345", false);
  confirm();
  // Without Enter the code is not normalised, so it is stored blank-padded to 13 characters as
  // "12345        ".
  EXPECT_EQ(readings(), (std::vector<Reading>{{"12345        ", 1}}));
  EXPECT_EQ(drive.msg.count(), 0u);
  EXPECT_EQ(s->eanw->text(), "");
  EXPECT_EQ(s->quanw->text(), "1");
  EXPECT_EQ(s->totqw->text(), "1");
  EXPECT_EQ(QApplication::focusWidget(), s->eanw);
  // The button keeps the yellow it took with the focus.
  EXPECT_EQ(s->Command5->backColor(), 0xFFFFu);
  EXPECT_EQ(s->eanw->backColor(), 0xFFFFu);
}

// "Conferma" refuses a leading number of 0 as its own check ("0,5"), and
// otherwise stores what Enter stores, or nothing: "2,5" is 2,5 and "1.5" is 15
// on both paths, and a text that is not one plain number is refused.
struct ConfermaCase {
  const char* typed;
  std::optional<double> stored;
  const char* message;
  int style;
  const char* quanwAfter;
};
std::ostream& operator<<(std::ostream& os, const ConfermaCase& c) { return os << '"' << c.typed << '"'; }

class ConfermaQty : public FreeReading, public ::testing::WithParamInterface<ConfermaCase> {};

TEST_P(ConfermaQty, StoresWhatEnterWouldStore) {
  const ConfermaCase& c = GetParam();
  typeCode("8001234567890");
  typeQty(c.typed, false);
  // Comparing a snapshot of the whole database shows a refused Conferma writes nothing anywhere,
  // not just nothing in variatil.
  const auto before = testing_support::snapshot(*drive.order());
  confirm();
  if (c.stored)
    EXPECT_EQ(readings(), (std::vector<Reading>{{"8001234567890", *c.stored}}));
  else
    EXPECT_EQ(testing_support::snapshot(*drive.order()), before);
  ASSERT_NO_FATAL_FAILURE(expectBox(c.message, c.style));
  EXPECT_EQ(s->quanw->text(), c.quanwAfter);
}

// A const char* copy of the bad-quantity text, because the case fields are const char* and cannot
// hold the QString constant.
const char* const kBadQuantityText = "ATTENZIONE ! Inserire la Q.tà corretta";

// Unlike Enter, Conferma resets the quantity to "1" on "0,5" and on excess, but leaves it empty
// ("") for text that is not one plain number.
INSTANTIATE_TEST_SUITE_P(Quantities, ConfermaQty,
                         ::testing::Values(ConfermaCase{"2,5", 2.5, "", 0, "1"},
                                           ConfermaCase{"1.5", 15.0, "", 0, "1"},
                                           ConfermaCase{"-3", -3.0, "", 0, "1"},
                                           ConfermaCase{"-1,99", -1.99, "", 0, "1"},
                                           ConfermaCase{"9999", 9999.0, "", 0, "1"},
                                           ConfermaCase{"0,5", std::nullopt, "ATTENZIONE ! Codice o Q.tà inserite non corrette", 0, "1"},
                                           ConfermaCase{"12000", std::nullopt, "ATTENZIONE !!!! Quantità eccessiva ...", 16, "1"},
                                           ConfermaCase{"10000,5", std::nullopt, "ATTENZIONE !!!! Quantità eccessiva ...", 16, "1"},
                                           ConfermaCase{"12,5,3", std::nullopt, kBadQuantityText, 0, ""},
                                           ConfermaCase{"1e308", std::nullopt, kBadQuantityText, 0, ""},
                                           ConfermaCase{"5abc", std::nullopt, kBadQuantityText, 0, ""},
                                           ConfermaCase{"-999999999999999999", std::nullopt, kBadQuantityText, 0, ""}));

TEST_F(FreeReading, ConfermaTotalsWhatItStored) {
  typeCode("8001234567890");
  typeQty("2,5", false);
  confirm();
  typeCode("8001234567890");
  typeQty("1", false);
  confirm();
  // Totals accumulate per stored reading: 2,5 then 1 gives "3,5".
  EXPECT_EQ(s->totqw->text(), "3,5");
  EXPECT_EQ(QApplication::focusWidget(), s->eanw);
}

struct RefusedPair {
  const char* code;
  const char* qty;
};
std::ostream& operator<<(std::ostream& os, const RefusedPair& c) {
  return os << '"' << c.code << "\" x \"" << c.qty << '"';
}

class ConfermaRefuses : public FreeReading, public ::testing::WithParamInterface<RefusedPair> {};

// Both a blank or empty code and a zero, empty or non-numeric quantity give the same pair box. The
// quantity is reset to "1" and focus moves to the quantity box, not the code box.
TEST_P(ConfermaRefuses, ABlankCodeOrANoughtQuantity) {
  typeCode(GetParam().code, false);
  typeQty(GetParam().qty, false);
  confirm();
  EXPECT_TRUE(readings().empty());
  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_EQ(drive.msg.lastText(), kBadPair);
  EXPECT_EQ(drive.msg.lastStyle(), 0);
  EXPECT_EQ(s->quanw->text(), "1");
  EXPECT_EQ(QApplication::focusWidget(), s->quanw);
}

INSTANTIATE_TEST_SUITE_P(Pairs, ConfermaRefuses,
                         ::testing::Values(RefusedPair{"   ", "4"}, RefusedPair{"", "4"},
                                           RefusedPair{"8001234567890", "0"},
                                           RefusedPair{"8001234567890", ""},
                                           RefusedPair{"8001234567890", "abc"}));

// ---- plus and minus -------------------------------------------------------------

struct StepCase {
  const char* before;
  bool up;
  const char* after;
};
std::ostream& operator<<(std::ostream& os, const StepCase& c) {
  return os << '"' << c.before << '"' << (c.up ? " +1" : " -1");
}

class PlusMinus : public FreeReading, public ::testing::WithParamInterface<StepCase> {};

TEST_P(PlusMinus, StepsTheQuantityAndNeverGoesBelowOne) {
  s->quanw->setText(GetParam().before);
  click(GetParam().up ? s->Command2 : s->Command3);
  EXPECT_EQ(s->quanw->text(), GetParam().after);
}

// An empty box counts as 1, so plus gives "2" and minus stays at "1". Minus never yields less than
// 1: "0,5" and "-4" both become "1". Decimals step by one ("2,5" to "3,5"), and non-numeric text
// is left unchanged.
INSTANTIATE_TEST_SUITE_P(Steps, PlusMinus,
                         ::testing::Values(StepCase{"", true, "2"}, StepCase{"", false, "1"},
                                           StepCase{"1", false, "1"}, StepCase{"5", false, "4"},
                                           StepCase{"9", true, "10"}, StepCase{"2,5", true, "3,5"},
                                           StepCase{"0,5", false, "1"}, StepCase{"-4", false, "1"},
                                           StepCase{"abc", true, "abc"}));

// ---- totals, Annulla, Uscita -------------------------------------------------------

TEST_F(FreeReading, TheSameCodeTwiceGivesTwoRowsAndTwoAdditions) {
  // A row stored before opening is included in the total, and the same code scanned twice stays as
  // two rows: 4 + 2 + 2,5 = "8,5".
  addReading("0000000000001", 4);
  s->unload();
  open();
  typeCode("8001234567890");
  typeQty("2");
  typeCode("8001234567890");
  typeQty("2,5");
  EXPECT_EQ(readings(), (std::vector<Reading>{{"0000000000001", 4}, {"8001234567890", 2}, {"8001234567890", 2.5}}));
  EXPECT_EQ(s->totqw->text(), "8,5");
}

TEST_F(FreeReading, AnnullaEmptiesBothBoxesWithoutProposingOne) {
  typeCode("8001234567890");
  typeQty("7", false);
  click(s->Command13);
  EXPECT_EQ(s->eanw->text(), "");
  // Annulla leaves the quantity empty, unlike a stored reading, which puts "1" back.
  EXPECT_EQ(s->quanw->text(), "");
  EXPECT_EQ(Modulo1.eansel.str(), QString(13, ' '));
  EXPECT_EQ(QApplication::focusWidget(), s->eanw);
  EXPECT_TRUE(readings().empty());
}

TEST_F(FreeReading, UscitaClosesTheScreenAndTheNextOpeningStartsAfresh) {
  addReading("8001234567890", 3);
  // Exporting first puts the button into its finished state, so the reopen below can show that
  // state is reset.
  exportNow();
  ASSERT_EQ(s->Command12->text(), "ELABOR. TERMINATA");
  Modulo1.eansel = "8001234567890";
  click(s->Command1);
  EXPECT_EQ(forms::loaded<velto02a>(), nullptr);
  EXPECT_EQ(Modulo1.eansel.str(), QString(13, ' '));
  // Flushing deferred deletions makes sure the closed window is really destroyed before open()
  // shows a fresh one.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  open();
  EXPECT_EQ(s->Command12->text(), "Esporta");
  EXPECT_EQ(s->Command12->backColor(), 0x8080FFu);
  EXPECT_EQ(s->totqw->text(), "0");
}

// ---- the export -------------------------------------------------------------------

TEST_F(FreeReading, ExportWritesOneFixedLinePerReadingThenDeletesThem) {
  typeCode("8001234567890");
  typeQty("12");
  typeCode("12345", false);  // stored blank-padded, exported as digits
  typeQty("-3");
  typeCode("ABC");
  typeQty("2,5");
  typeCode("800123456789");
  typeQty("1.5");
  typeCode("8001234567890");
  typeQty("9999");
  ASSERT_EQ(readings().size(), 5u);
  // 12 − 3 + 2,5 + 15 + 9999 = 10025,5; "1.5" was read as 15.
  ASSERT_EQ(s->totqw->text(), "10025,5");
  ASSERT_FALSE(QDir(desktopFolder()).exists());  // created on the way

  exportNow();

  // Each line is a 13-character code followed by the quantity as five zero-padded digits, with a
  // leading minus when negative, and ends in CR LF. Digit-only codes are zero-padded on the left,
  // so "12345        " becomes "0000000012345". 2,5 comes out as 00003.
  EXPECT_EQ(exported(), QByteArray("800123456789000012\r\n"
                                   "0000000012345-00003\r\n"
                                   "ABC          00003\r\n"
                                   "080012345678900015\r\n"
                                   "800123456789009999\r\n"));
  EXPECT_TRUE(readings().empty());
  EXPECT_EQ(drive.msg.count(), 0u);
  EXPECT_EQ(s->Command12->text(), "ELABOR. TERMINATA");
  EXPECT_EQ(s->Command12->backColor(), 0xFFFFu);
  EXPECT_EQ(s->totqw->text(), "10025,5");  // not recomputed
  // Export leaves eansel as set by the last Enter, "8001234567890".
  EXPECT_EQ(Modulo1.eansel.str(), "8001234567890");
}

TEST_F(FreeReading, ExportKeepsACodeInExponentFormAsTyped) {
  // A seeded code that only looks like a number is written unchanged, blanks included, not
  // converted to digits.
  addReading("1e308        ", 2);
  exportNow();
  EXPECT_EQ(exported(), QByteArray("1e308        00002\r\n"));
}

TEST_F(FreeReading, ExportAgainReplacesTheFileOnlyWhenThereAreNewReadings) {
  addReading("8001234567890", 2);
  exportNow();
  const QByteArray first("800123456789000002\r\n");
  ASSERT_EQ(exported(), first);

  // With no readings left, a second export keeps the file and shows finished again. A later export
  // replaces the file's content instead of appending.
  exportNow();  // nothing new: the back office's file stays as it is
  EXPECT_EQ(exported(), first);
  EXPECT_EQ(s->Command12->text(), "ELABOR. TERMINATA");

  typeCode("8000000000017");
  typeQty("3");
  exportNow();
  EXPECT_EQ(exported(), QByteArray("800000000001700003\r\n"));
  EXPECT_TRUE(readings().empty());
}

TEST_F(FreeReading, ExportOfAnEmptyListTouchesNoFile) {
  exportNow();
  EXPECT_FALSE(QFileInfo::exists(exportFile()));
  EXPECT_EQ(s->Command12->text(), "ELABOR. TERMINATA");
  EXPECT_EQ(drive.msg.count(), 0u);

  // A file already on the desktop survives an export of an empty list byte for byte.
  ASSERT_TRUE(QDir().mkpath(desktopFolder()));
  QFile old(desktopFolder() + "/inventario.txt");
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("800123456789000002\r\n");
  old.close();
  exportNow();
  EXPECT_EQ(exported(), QByteArray("800123456789000002\r\n"));
}

// A failed write keeps every reading and says so; nothing half written is
// left for the back office.
enum class Breakage { FileIsAFolder, FolderIsAFile, DiskFull };
std::ostream& operator<<(std::ostream& os, Breakage b) {
  // Indexed by the enum's value, so this array must follow the enum's order.
  const char* names[] = {"FileIsAFolder", "FolderIsAFile", "DiskFull"};
  return os << names[int(b)];
}

class ExportFails : public FreeReading, public ::testing::WithParamInterface<Breakage> {};

TEST_P(ExportFails, KeepsEveryReadingAndSaysSo) {
  const QString file = desktopFolder() + "/inventario.txt";
  switch (GetParam()) {
    case Breakage::FileIsAFolder:
      // A folder where the export file should be makes opening the file for writing fail.
      ASSERT_TRUE(QDir().mkpath(file));
      break;
    case Breakage::FolderIsAFile: {
      ASSERT_TRUE(QDir().mkpath(drive.folder() + "/c/users/user"));
      // A plain file where the desktop folder should be makes creating the folder fail.
      QFile blocker(desktopFolder());
      ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
      break;
    }
    case Breakage::DiskFull:
      // Opens fine, fails once the buffered lines reach the disk.
      if (!QFileInfo(QStringLiteral("/dev/full")).exists()) GTEST_SKIP() << "no /dev/full";
      ASSERT_TRUE(QDir().mkpath(desktopFolder()));
      // Writes through a link to /dev/full fail with no space left, after the file has opened.
      ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), file));
      break;
  }
  typeCode("8001234567890");
  typeQty("2");
  typeCode("8000000000017");
  typeQty("3");

  exportNow();

  EXPECT_EQ(readings(), (std::vector<Reading>{{"8001234567890", 2}, {"8000000000017", 3}}));
  ASSERT_EQ(drive.msg.count(), 1u);
  EXPECT_TRUE(drive.msg.lastText().startsWith(
      "ATTENZIONE !!! Esportazione non riuscita: nessuna lettura è stata cancellata."))
      << drive.msg.lastText().toStdString();
  EXPECT_EQ(drive.msg.lastStyle(), forms::vbCritical);
  EXPECT_EQ(s->Command12->text(), "Esporta");
  if (GetParam() == Breakage::DiskFull) {
    // After the failed write nothing is left at the path, not even the link, so the retry below
    // writes a fresh file.
    ASSERT_FALSE(QFileInfo(file).isSymLink() || QFileInfo::exists(file));
  }
  if (GetParam() == Breakage::FileIsAFolder) {
    EXPECT_TRUE(QFileInfo(file).isDir());
  }

  // Once the way is clear the same readings go out, once each.
  if (GetParam() == Breakage::FolderIsAFile) {
    // Removing the obstacle is the only change, so the retry sends the same two readings kept by
    // the failure.
    ASSERT_TRUE(QFile::remove(desktopFolder()));
  } else if (GetParam() == Breakage::FileIsAFolder) {
    ASSERT_TRUE(QDir(file).removeRecursively());
  }
  drive.msg.clear();
  exportNow();
  EXPECT_EQ(drive.msg.count(), 0u);
  // Both readings appear once each in entry order, with no trace of the failed attempt.
  EXPECT_EQ(exported(), QByteArray("800123456789000002\r\n800000000001700003\r\n"));
  EXPECT_TRUE(readings().empty());
}

INSTANTIATE_TEST_SUITE_P(Breakages, ExportFails,
                         ::testing::Values(Breakage::FileIsAFolder, Breakage::FolderIsAFile,
                                           Breakage::DiskFull));

}  // namespace
