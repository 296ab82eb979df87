// Stand-ins for operations of the places and sources subsystems that are not
// built yet: each refuses with a message, so an upgrade stops at its step.
#include "core/KroMigrate.h"
#include "core/KroUslugiMigracji.h"

namespace {
[[noreturn]] void Brak(const char* nazwa)
{
    throw EKroMigrate(QStringLiteral("operacja %1 nie jest jeszcze dostępna").arg(QLatin1String(nazwa)));
}
} // namespace

__attribute__((weak)) void ZalozTabeleHistorii(TKroDb&) { Brak("ZalozTabeleHistorii"); }

