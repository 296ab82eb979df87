// libFuzzer target of the GEDCOM reader: any bytes are read as a file; the
// reader must neither crash nor hang, and the tree it builds must hold
// together (levels one deeper than the parent, values valid UTF-8).
#include "gedcom/KroGedRead.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Sprawdz(const TGedNode* w, int glebokosc)
{
    if (glebokosc > 101)
        std::abort();
    QByteArray wartosc(w->WartoscUtf8().data(), w->WartoscUtf8().size());
    QByteArray xref(w->XrefUtf8().data(), w->XrefUtf8().size());
    if (KroGedRead::NaprawUtf8(wartosc) != 0 || KroGedRead::NaprawUtf8(xref) != 0 || w->Tag().isEmpty()) {
        std::fprintf(stderr, "broken node: level %d tag [%s] xref [%s] value [%s]\n", w->Poziom(),
            w->Tag().toUtf8().constData(), w->XrefUtf8().toByteArray().toHex().constData(),
            w->WartoscUtf8().toByteArray().toHex().constData());
        std::abort();
    }
    const TPodwezlyGed pod = w->Podwezly();
    for (int i = 0; i < pod.Liczba(); ++i) {
        const TGedNode* d = pod.Wezel(i);
        if (!d || d->Poziom() != w->Poziom() + 1)
            std::abort();
        Sprawdz(d, glebokosc + 1);
    }
    if (pod.Wezel(pod.Liczba()) != nullptr || w->Podwezel(-1) != nullptr)
        std::abort();
    (void)w->ZnajdzPodwezel(QStringLiteral("NAME"));
    (void)w->LiczbaPodwezlow(QStringLiteral("CONC"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dane, std::size_t rozmiar)
{
    TGedFile plik;
    try {
        plik.WczytajBajty(
            QByteArray(reinterpret_cast<const char*>(dane), qsizetype(rozmiar)), QStringLiteral("fuzz.ged"));
    } catch (const EKroGedRead&) {
    }
    if (plik.Korzen()->Poziom() != -1 || plik.Korzen()->Tag() != QLatin1String("ROOT"))
        std::abort();
    Sprawdz(plik.Korzen(), 0);
    (void)plik.Rekordy(QStringLiteral("INDI"));
    return 0;
}
