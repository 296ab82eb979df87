#include "core/KroRodzina.h"

#include "app/KroNapisy.h"
#include "core/KroDb.h"
#include "core/KroDziennik.h"
#include "core/KroIdRodziny.h"
#include "core/KroStore.h"
#include "core/KroUstawieniaRodziny.h"
#include "persons/KroImiona.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

const TNapis rsBazaNowsza("krorodzina.rsbazanowsza",
    "Baza pochodzi z nowszej wersji programu (schemat %d, ten program rozumie %d).\r\nZaktualizuj program - "
    "starsza wersja mogłaby uszkodzić dane.");
const TNapis rsBazaNieOtwarta("krorodzina.rsbazanieotwarta",
    "Baza w starszym formacie nie została otwarta.\r\nProgram pracuje tylko na bazie w bieżącym schemacie.");
const TNapis rsPodmianaBlad("krorodzina.rspodmianablad", "Nie udało się postawić pliku %s na miejscu rodziny %s.");

const TNapis rsEtapZamkniecie("krorodzina.rsetapzamkniecie", "zamknięcie poprzedniej rodziny");
const TNapis rsEtapOtwarcie("krorodzina.rsetapotwarcie", "otwarcie pliku z blokadą");
const TNapis rsEtapKontrola("krorodzina.rsetapkontrola", "kontrola pliku (lista osób czytana w tym czasie)");
const TNapis rsEtapSchemat("krorodzina.rsetapschemat", "wersja schematu");
const TNapis rsEtapPrzerwane("krorodzina.rsetapprzerwane", "przerwane przebiegi dziennika");
const TNapis rsEtapChmura("krorodzina.rsetapchmura", "folder chmury");
const TNapis rsEtapOkresy("krorodzina.rsetapokresy", "okresy do dziś");
const TNapis rsEtapImiona("krorodzina.rsetapimiona", "słownik imion");
const TNapis rsEtapDziennik("krorodzina.rsetapdziennik", "czyszczenie i wyzwalacze dziennika");
const TNapis rsEtapLista("krorodzina.rsetaplista", "lista osób");

const QString kPrzyrostekObok = QStringLiteral(".import");
const QString kDziennik = QStringLiteral("-journal");

// Times each step and tells the callback.
class TEtapy {
public:
    explicit TEtapy(const TPytaniaOtwarcia& pytania)
        : pytania_(pytania)
    {
        zegar_.start();
    }
    void Po(TEtapOtwarcia etap)
    {
        const double sekundy = zegar_.nsecsElapsed() / 1e9;
        if (pytania_.PoEtapie)
            pytania_.PoEtapie(etap, sekundy);
        zegar_.start();
    }

private:
    const TPytaniaOtwarcia& pytania_;
    QElapsedTimer zegar_;
};

// The schema check and, on consent, the upgrade; false when the file is current.
bool PodniesSchemat(TKroDb& db, const TPytaniaOtwarcia& pytania)
{
    const TStanSchematu stan = StanSchematu(db);
    if (stan == ssBiezacy)
        return false;
    const int wersja = WersjaSchematu(db);
    if (stan == ssNowszy)
        throw EKroRodzina(Formatuj(rsBazaNowsza, {wersja, kWersjaSchematu}));
    if (!pytania.ZgodaNaPodniesienie || !pytania.ZgodaNaPodniesienie(wersja, kWersjaSchematu))
        throw EKroRodzina(rsBazaNieOtwarta);
    // The trial on a copy, the verified copy, every step and the check; any
    // failure leaves the file as it was.
    TAktualizacja wynik;
    const auto praca = [&] { wynik = AktualizujRodzine(db, pytania.KatalogKopii); };
    if (pytania.WCzekaniu)
        pytania.WCzekaniu(praca);
    else
        praca();
    if (pytania.PoPodniesieniu)
        pytania.PoPodniesieniu(wynik);
    return true;
}

void OstrzezenieChmury(TKroDb& db, const QString& sciezka, const TPytaniaOtwarcia& pytania)
{
    if (!pytania.OstrzezenieChmury)
        return;
    const QString usluga = FolderChmury(sciezka);
    if (usluga.isEmpty())
        return;
    const QString pelna = QFileInfo(sciezka).absoluteFilePath();
    if (CzytajUstawienieRodziny(&db, KluczeRodziny::OstrzezenieChmuryPominiete) == pelna)
        return;
    if (pytania.OstrzezenieChmury(usluga, pelna))
        ZapiszUstawienieRodziny(&db, KluczeRodziny::OstrzezenieChmuryPominiete, pelna);
}

} // namespace

QString NazwaEtapuOtwarcia(TEtapOtwarcia etap)
{
    static const TNapis* const nazwy[kEtapowOtwarcia] = {&rsEtapZamkniecie, &rsEtapOtwarcie, &rsEtapKontrola,
        &rsEtapSchemat, &rsEtapPrzerwane, &rsEtapChmura, &rsEtapOkresy, &rsEtapImiona, &rsEtapDziennik, &rsEtapLista};
    return etap >= 0 && etap < kEtapowOtwarcia ? nazwy[etap]->Tekst() : QString();
}

TOtwarcieRodziny OtworzRodzineDoPracy(TKroDb& db, const QString& sciezka, const TPytaniaOtwarcia& pytania)
{
    TOtwieranieRodziny otwieranie(db, sciezka, pytania);
    otwieranie.Dokoncz();
    return std::move(otwieranie.Wynik());
}

TOtwieranieRodziny::TOtwieranieRodziny(TKroDb& db, const QString& sciezka, const TPytaniaOtwarcia& pytania)
    : db_(db)
    , sciezka_(sciezka)
    , pytania_(pytania)
{
    zegar_.start();
    const auto po = [this](TEtapOtwarcia etap) {
        if (pytania_.PoEtapie)
            pytania_.PoEtapie(etap, zegar_.nsecsElapsed() / 1e9);
        zegar_.start();
    };
    db.Zamknij();
    po(eoZamkniecie);
    try {
        // The file is locked (a family open elsewhere is busy) and checked:
        // a file that is no family or fails its check is closed again.
        db.Otworz(sciezka);
        po(eoOtwarcie);
        // While the check reads the file, the list of a current family is
        // read: nothing is written before the check has passed, and the
        // steps up to the list change no person or name.
        kontrola_ = std::make_unique<TKontrolaPliku>(db);
        try {
            if (StanSchematu(db) == ssBiezacy) {
                CzytajListe();
                wczytana_ = true;
            }
        } catch (const std::exception&) {
            // The check says what is wrong with the file; otherwise the
            // list is read again in its place.
            wynik_.Indeks.Wyczysc();
            wynik_.Osoby.clear();
        }
    } catch (...) {
        kontrola_.reset();
        db.Zamknij();
        throw;
    }
}

TOtwieranieRodziny::~TOtwieranieRodziny() = default;

void TOtwieranieRodziny::CzytajListe()
{
    // A large family's list without its texts, off the stored order; the
    // index in memory is then built when the search needs it.
    if (TIndeksOsob::CzytajPorzadek(db_, wynik_.Osoby))
        return;
    wynik_.Indeks.Zbuduj(db_);
    wynik_.Osoby = wynik_.Indeks.Cala();
}

bool TOtwieranieRodziny::KontrolaTrwa() const
{
    return kontrola_ && kontrola_->Trwa();
}

void TOtwieranieRodziny::Dokoncz()
{
    if (dokonczone_)
        return;
    dokonczone_ = true;
    TKroDb& db = db_;
    try {
        if (kontrola_) {
            kontrola_->Zakoncz();
            kontrola_.reset();
        }
        // The time of the check counts from the first half's list on.
        if (pytania_.PoEtapie)
            pytania_.PoEtapie(eoKontrola, zegar_.nsecsElapsed() / 1e9);
        TEtapy etapy(pytania_);
        wynik_.Podniesiona = PodniesSchemat(db, pytania_);
        // A family made before it kept its identity gets one now, and a copy
        // of a family still at its old place gets its own (the media trash
        // is found by it).
        UstalIdRodzinyPrzyOtwarciu(db);
        etapy.Po(eoSchemat);
        ZamknijPrzerwanePrzebiegi(db);
        UsunPlikObokRodziny(sciezka_);
        etapy.Po(eoPrzerwane);
        OstrzezenieChmury(db, sciezka_, pytania_);
        etapy.Po(eoChmura);
        PrzedluzOkresyDoDzis(&db);
        etapy.Po(eoOkresy);
        WczytajSlownikImion(&db);
        etapy.Po(eoImiona);
        WyczyscDziennikAuto(db);
        ZalozDziennik(db);
        etapy.Po(eoDziennik);
        if (!wczytana_)
            CzytajListe();
        etapy.Po(eoLista);
    } catch (...) {
        kontrola_.reset();
        db.Zamknij();
        throw;
    }
}

QString PlikObokRodziny(const QString& sciezka)
{
    return sciezka + kPrzyrostekObok;
}

void UsunPlikObokRodziny(const QString& sciezka)
{
    const QString obok = PlikObokRodziny(sciezka);
    for (const QString& plik :
        {obok, obok + kDziennik, obok + QStringLiteral(".nowa"), obok + QStringLiteral(".nowa") + kDziennik})
        if (QFileInfo::exists(plik) || QFileInfo(plik).isSymLink())
            QFile::remove(plik);
}

void PodmienPlikRodziny(const QString& nowy, const QString& sciezka)
{
    // The old family was closed, so its journal holds no transaction; one
    // left beside the new file would be taken for the new file's.
    QFile::remove(sciezka + kDziennik);
    if (std::rename(QFile::encodeName(nowy).constData(), QFile::encodeName(sciezka).constData()) != 0)
        throw EKroRodzina(
            Formatuj(rsPodmianaBlad, {QDir::toNativeSeparators(nowy), QDir::toNativeSeparators(sciezka)}));
    QFile::remove(nowy + kDziennik);
    // The new name reaches the disk with the folder; the file's bytes already have.
    try {
        SynchronizujPlik(QFileInfo(sciezka).absolutePath());
    } catch (const EKro&) {
    }
}
