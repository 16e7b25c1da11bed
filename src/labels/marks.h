#pragma once
// Shelf-label marks in the data database's `codean`: the back office prints a
// label for every EAN row whose `flagean` is "S", `neti` labels of it, and
// orders them by `taglia`, the number the row took when it was marked.
#include <QString>
#include <cstdint>
#include <vector>

#include "db/database.h"

namespace labels {

// The highest number a label can take.
constexpr int kLastTaglia = 32767;

// The sequence as the marking screen's opening finds it: the highest
// `taglia` stored, marked or not, brought within the sequence's range;
// `current` when no row has one.
int16_t storedSequence(db::Database& d, int16_t current);

// How many EAN rows are marked.
qlonglong markedCount(db::Database& d);

// The rows a marking of `ean` writes, in order: the first EAN row of the
// EAN's own article when a lookup has chosen an article (`lookedUp` not 0),
// then the EAN's row (the same row twice when they are one). None when the
// EAN has no row. `article` learns the EAN's article.
std::vector<qlonglong> rowsToMark(db::Database& d, const QString& ean, qlonglong lookedUp, qlonglong& article);

// Marks each row in turn for `count` labels with the next number of
// `sequence`. All of them or none: false, with nothing written, when the
// sequence has no room for them; on a failure the sequence stays as it was.
bool mark(db::Database& d, const std::vector<qlonglong>& rows, double count, int16_t& sequence);

// Clears every mark, whoever made it, in one transaction; the other fields
// of the rows keep their values. Returns the number of rows cleared.
int clearMarks(db::Database& d);

}  // namespace labels
