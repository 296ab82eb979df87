// The program folder: everything the program ships or writes is found
// relative to the folder of its executable.
#pragma once

#include <QString>

// The program folder with a trailing "/".
QString KatalogProgramu();
// A path inside the program folder, given with "/" separators ("db/schema.sql").
QString SciezkaProgramu(const QString& wzgledna);
// Makes another folder the program folder (tests use their own temporary one).
// An empty text returns to the folder of the executable.
void UstawKatalogProgramu(const QString& katalog);
