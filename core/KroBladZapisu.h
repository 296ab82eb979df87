// Why a file could not be written, in the program's words: the system's
// error code (errno, read right after the failing call) turned into a
// sentence a user can act on ("no space left on the device", ...). Qt
// reports a failed buffered write or commit as "Unknown error"; the code
// still tells.
#pragma once

#include <QString>

class QFileDevice;

// The current errno, to be read right after the call that failed.
int KodBleduSystemu();
// The reason for the error code; the device's own text only when the code
// is none the program words itself and that text says something, else a
// general sentence with the code. A code of 0 on a file whose folder has no
// free space left is taken as a full device.
QString OpisBleduZapisu(const QFileDevice& plik, int kodSystemu);
QString OpisBleduSystemu(int kodSystemu);
