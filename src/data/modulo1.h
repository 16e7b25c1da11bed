#pragma once
// What every screen shares: the database paths found at start-up, the store
// logged in, the choices made on the menus, the document being posted. Screens
// hand choices to one another through these; nothing saves them.
#include <QString>
#include <cstdint>

#include "base/fixedtext.h"

struct Modulo1State {
  // Database paths.
  QString unita;   // current drive, "c:"
  QString dbdati;  // data database
  QString dbord;   // order database
  QString dbconf;  // what the posting screens open
  // The order and posting paths the store's side had when "ALTRI" pointed
  // them at the data database; the supplier menu's exit gives them back.
  struct {
    QString dbord, dbconf;
    bool held = false;  // the supplier side has the paths
  } negozio;
  // Leaving the supplier side, however it is left: the store's paths back.
  void pathsToStore() {
    if (!negozio.held) return;
    dbord = negozio.dbord;
    dbconf = negozio.dbconf;
    negozio.held = false;
  }

  // Login and choices.
  int16_t utente = 0;
  int16_t clisel = 0;
  FixedText<35> nomcli;
  int32_t fatcli = 0;
  int16_t gruppo = 0;
  FixedText<1> repsel;
  int16_t forsel = 0;
  FixedText<45> nomfor;
  int16_t numope = 0;

  // Current article and grid row.
  FixedText<13> eansel;
  int32_t artsel = 0;
  int16_t rigsel = 0;

  // A count whose code could not be taken into the list, waiting for the
  // missing-article prompt's answer: "SI" files it under its code, "NO" drops
  // it. Blank code when none is waiting.
  FixedText<13> eanins;
  int32_t artins = 0;  // the code's article when the EAN table knows one
  QString quanins;     // the quantity confirmed with it; empty when none was

  // Document being posted.
  FixedText<12> tipdoc;
  FixedText<2> serie;
  FixedText<2> listino;
  int32_t annodoc = 0;
  qint64 numdoc = 0;
  qint64 numrig = 0;

  // List queries and the amount formatter.
  QString sqlsel;
  QString sqlcond;
  QString sqlord;
  FixedText<4> verso;
  QString przstr;

  // Kept here for the order entry's result grid, alive for the whole run.
  int32_t rigtot = 0;
  int16_t rigpos = 0;

  // The shelf-label sequence: the number the last marked label took.
  int16_t numtaglia = 0;

  // The database of the till a pre-receipt was last sent to.
  QString dbcassa;
};

inline Modulo1State Modulo1;
