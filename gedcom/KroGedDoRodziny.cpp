#include "gedcom/KroGedDoRodziny.h"

#include "app/KroNapisy.h"
#include "core/KroDb.h"
#include "core/KroMigrate.h"
#include "core/KroRodzina.h"
#include "core/KroUndo.h"

#include <QDir>
#include <QFileInfo>

const char* const kPrzyrostekKopiiImportu = "przed_importem";

namespace {

const TNapis rsImportZPliku("krogeddorodziny.rsimportzpliku", "Import z pliku %s");

class TPrzebieg {
public:
    TPrzebieg(TKroDb& db, const QString& plik, const TPytaniaImportuGed& pytania)
        : db_(db)
        , plik_(plik)
        , p_(pytania)
        , importer_(db)
    {
        if (p_.PoEtapieImportera)
            importer_.PoEtapie = p_.PoEtapieImportera;
        importer_.PlikiPozaFolderem = p_.PlikiPozaFolderem;
        // One record's tree at a time: a large file is never held whole.
        importer_.Strumieniowo = true;
        importer_.SpisWPierwszymPrzejsciu = true;
    }

    TWynikImportuGed Wykonaj();

private:
    void WCzekaniu(const std::function<void()>& praca) const
    {
        if (p_.WCzekaniu)
            p_.WCzekaniu(praca);
        else
            praca();
    }
    void Etap(TEtapImportuGed etap) const
    {
        if (p_.PoEtapie)
            p_.PoEtapie(etap);
    }
    void OtworzRodzine(const QString& sciezka) const
    {
        if (p_.OtworzRodzine)
            p_.OtworzRodzine(sciezka);
        else
            OtworzRodzineDoPracy(db_, sciezka, TPytaniaOtwarcia());
    }
    // The import with its journal batch into the family open in db now.
    void ImportujWPartii();
    void Wyczysc(const QString& sciezka);
    // The tag inventory of the file, made while its records are there;
    // SpisZnacznikowPliku stores it after the import.
    void SporzadzSpis();
    void SpisZnacznikowPliku();

    TKroDb& db_;
    const QString plik_;
    const TPytaniaImportuGed& p_;
    TGedImporter importer_;
    TWynikImportuGed w_;
    bool spisGotowy_ = false;
};

void TPrzebieg::ImportujWPartii()
{
    TPartiaImportu partia(db_, riGedcom, Formatuj(rsImportZPliku, {QFileInfo(plik_).fileName()}), plik_);
    importer_.Importuj();
    Etap(egZaimportowany);
    w_.Raport = importer_.RaportImportu();
    partia.Zakoncz(w_.Raport);
    Etap(egPartia);
}

// The new family is made beside the old one and filled there, the old one
// held locked meanwhile; only the complete new file is renamed into its
// place. db is left closed; a failure opens the old family again.
void TPrzebieg::Wyczysc(const QString& sciezka)
{
    const QString obok = PlikObokRodziny(sciezka);
    WFazieImportu(fiImport, [&] {
        UsunPlikObokRodziny(sciezka);
        UtworzRodzine(obok, p_.Skrypt);
    });
    Etap(egNowyPlik);

    ImportujObokRodziny(db_, sciezka, obok, [&] { ImportujWPartii(); }, [&](const QString& p) { OtworzRodzine(p); });
    w_.Wyczyszczono = true;
    Etap(egPodmieniony);
}

void TPrzebieg::SporzadzSpis()
{
    try {
        w_.Spis = importer_.SpisZnacznikowPliku();
        spisGotowy_ = true;
    } catch (const std::exception&) {
        w_.Spis.clear();
    }
}

void TPrzebieg::SpisZnacznikowPliku()
{
    // What of the file has no place in the family: the inventory of the
    // imported file replaces the one stored last.
    if (!spisGotowy_) {
        w_.Spis.clear();
        w_.Podsumowanie = {};
        return;
    }
    try {
        UzupelnijMapowania(db_, w_.Spis);
        ZapiszSpisZnacznikow(db_, w_.Spis, plik_);
        w_.Podsumowanie = PodsumujZnaczniki(w_.Spis, 0);
        Etap(egSpis);
    } catch (const std::exception&) {
        // The import stands; only the compatibility question is left out.
        w_.Spis.clear();
        w_.Podsumowanie = {};
    }
}

TWynikImportuGed TPrzebieg::Wykonaj()
{
    // The file is read before anything is asked or emptied: a file that
    // cannot be read leaves the family as it was.
    WFazieImportu(fiWczytanie, [&] { WCzekaniu([&] { importer_.Wczytaj(plik_); }); });
    Etap(egWczytany);
    SporzadzSpis();
    importer_.ZwolnijPlikPoRekordach = true;

    TWyborImportu wybor = wiDopisz;
    WFazieImportu(fiImport, [&] {
        if (p_.PrzedZmiana && !p_.PrzedZmiana()) {
            wybor = wiAnuluj;
            return;
        }
        const qint64 osob = db_.Liczba(QStringLiteral("SELECT COUNT(*) FROM person"));
        if (osob > 0 && p_.Wybor)
            wybor = p_.Wybor(osob);
    });
    if (wybor == wiAnuluj) {
        w_.Spis.clear();
        return w_;
    }

    if (wybor == wiWyczysc) {
        const QString sciezka = db_.NazwaPliku();
        // The family goes only once a verified copy of it lies in the copies folder.
        WFazieImportu(fiKopia, [&] {
            WCzekaniu([&] {
                QDir().mkpath(p_.KatalogKopii);
                w_.Kopia = ZrobKopie(db_, p_.KatalogKopii, QString::fromLatin1(kPrzyrostekKopiiImportu));
            });
        });
        Etap(egKopia);
        WCzekaniu([&] { Wyczysc(sciezka); });
        WFazieImportu(fiOtwarcie, [&] { OtworzRodzine(sciezka); });
        Etap(egOtwarty);
    } else {
        WFazieImportu(fiImport, [&] { WCzekaniu([&] { ImportujWPartii(); }); });
    }
    w_.Zaimportowano = true;
    w_.Uwagi = importer_.Uwagi();
    w_.UwagiPominiete = importer_.UwagiPominiete();
    w_.Liczniki = importer_.Liczniki();
    SpisZnacznikowPliku();
    return w_;
}

} // namespace

TWynikImportuGed ImportujGedDoRodziny(TKroDb& db, const QString& plik, const TPytaniaImportuGed& pytania)
{
    TPrzebieg przebieg(db, plik, pytania);
    return przebieg.Wykonaj();
}

QString KomunikatImportu(const std::exception& e)
{
    if (const auto* k = dynamic_cast<const EKro*>(&e))
        return k->Komunikat();
    return QString::fromLocal8Bit(e.what());
}

void ImportujObokRodziny(TKroDb& db, const QString& sciezka, const QString& obok, const std::function<void()>& importuj,
    const std::function<void(const QString&)>& otworz)
{
    TKroDb straz;
    straz.Wylaczny = true;
    const auto wrocDoStarej = [&] {
        db.Zamknij();
        straz.Zamknij();
        UsunPlikObokRodziny(sciezka);
        try {
            otworz(sciezka);
        } catch (const std::exception&) {
            // The import's own error is the one to tell; the old family is
            // whole in its place.
        }
    };
    try {
        db.Zamknij();
        straz.Otworz(sciezka);
        // The importer writes through the same wrapper, now on the new file.
        db.Otworz(obok);
        importuj();
        db.Zamknij();
    } catch (const std::exception& e) {
        const QString blad = KomunikatImportu(e);
        wrocDoStarej();
        throw EKroGedDoRodziny(fiImport, blad);
    }
    straz.Zamknij();
    try {
        PodmienPlikRodziny(obok, sciezka);
    } catch (const std::exception& e) {
        const QString blad = KomunikatImportu(e);
        wrocDoStarej();
        throw EKroGedDoRodziny(fiPodmiana, blad);
    }
}
