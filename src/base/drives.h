#pragma once
// Drive letters on a machine that has none. The program speaks Windows paths
// ("c:\dorn\vimbo.mdb", "\vimbo\dati.mdb"); each drive letter is a folder.
#include <QString>

namespace drives {

// The current drive as the drive list reports it: "c:" unless the environment
// variable SHOPFLOOR_DRIVE names another letter.
QString currentDrive();

// The folder that stands for drive `letter`: SHOPFLOOR_DRIVE_<L> if set, else
// $XDG_DATA_HOME/shopfloor/<l> (default ~/.local/share/shopfloor/<l>).
QString driveFolder(QChar letter);

// Maps a program path to a local one: "X:\a\b" and "\a\b" (current drive) go
// into the drive's folder, each component matched ignoring case against what
// exists, trailing blanks ignored. Any other path is returned as it is.
QString localPath(const QString& programPath);

// Tests point drives at folders of their own; an empty folder drops the
// override. `setCurrentDrive("")` goes back to the environment.
void setDriveFolder(QChar letter, const QString& folder);
void setCurrentDrive(const QString& drive);
void resetOverrides();

}  // namespace drives
