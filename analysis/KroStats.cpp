#include "analysis/KroStats.h"

#include "app/KroNapisy.h"

namespace {
const TNapis rsRocznicaUrodzin("krostats.rsrocznicaurodzin", "%d. rocznica urodzin: %s (%d)");
const TNapis rsRocznicaSlubu("krostats.rsrocznicaslubu", "%d. rocznica ślubu: %s (%d)");
const TNapis rsRocznicaSmierci("krostats.rsrocznicasmierci", "%d. rocznica śmierci: %s (%d)");
} // namespace

QString TekstRocznicy(const TRocznica& r)
{
    const TNapis& wzor = r.Rodzaj == 1 ? rsRocznicaSlubu : r.Rodzaj == 2 ? rsRocznicaSmierci : rsRocznicaUrodzin;
    return Formatuj(wzor, {r.Ktora, r.Opis, r.Rok});
}
