// The interface language and the user's country as the places subsystem
// sees them. The shell hands them over at start (and after a language
// change); until then the language is "pl" and the country follows it.
#pragma once

#include <QString>

// Sets the interface language code and the raw setting "kraj".
void UstawJezykMiejsc(const QString& jezyk, const QString& kraj);
// The interface language code ("pl" when none was set).
QString JezykProgramuMiejsc();
// The setting "kraj" when it is two capital letters, else the default
// country of the interface language (en GB, de DE, ru RU, be BY, uk UA,
// any other PL).
QString KrajUzytkownikaMiejsc();
