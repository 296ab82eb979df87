#include "app/KroPoleceniaImportu.h"

#include "app/KroCzekanie.h"
#include "app/KroJezyk.h"
#include "app/KroMainForm.h"
#include "app/KroNapisy.h"
#include "app/KroPoleceniaRodziny.h"
#include "app/KroProgram.h"
#include "core/KroDb.h"
#include "core/KroMigrate.h"
#include "core/KroUndo.h"
#include "gedcom/KroGedExportForm.h"
#include "gedcom/KroGedImport.h"
#include "gedcom/KroGedValidate.h"
#include "gedcom/KroValidateForm.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {
const TNapis rsOtworzBaze("kropoleceniaimportu.rsotworzbaze", "Najpierw otwórz bazę.");
const TNapis rsOtworzRodzine("kropoleceniaimportu.rsotworzrodzine", "Najpierw otwórz rodzinę.");
const TNapis rsCofnijImport("kropoleceniaimportu.rscofnijimport", "Cofnij import");
const TNapis rsEksportGed("kropoleceniaimportu.rseksportged", "Eksport GEDCOM");
const TNapis rsFiltrGed("kropoleceniaimportu.rsfiltrged", "Plik GEDCOM (*.ged)|*.ged|Wszystkie pliki (*.*)|*.*");
const TNapis rsImport("kropoleceniaimportu.rsimport", "Import");
const TNapis rsBazaZawiera("kropoleceniaimportu.rsbazazawiera",
    "Baza zawiera już %d osobę.|Baza zawiera już %d osoby.|Baza zawiera już %d osób.");
const TNapis rsImportWybor("kropoleceniaimportu.rsimportwybor",
    "Tak - dopisz nowe rekordy obok istniejących\r\nNie - wyczyść bazę i zacznij od nowa\r\nAnuluj - nie importuj nic");
const TNapis rsKopiaPrzedImportemBlad("kropoleceniaimportu.rskopiaprzedimportemblad",
    "Nie udało się odłożyć kopii rodziny, więc jej nie wyczyszczono i nic nie zaimportowano:%s%s");
const TNapis rsUsuniecieStarejBlad("kropoleceniaimportu.rsusunieciestarejblad",
    "Nie udało się usunąć starego pliku bazy.\r\nZamknij program, który go otworzył, i spróbuj ponownie.");
const TNapis rsWskazGed("kropoleceniaimportu.rswskazged", "Wskaż plik GEDCOM");
const TNapis rsImportZPliku("kropoleceniaimportu.rsimportzpliku", "Import z pliku %s");
const TNapis rsUwagiImportu("kropoleceniaimportu.rsuwagiimportu", "Uwagi importu:");
const TNapis rsDalszeUwagi(
    "kropoleceniaimportu.rsdalszeuwagi", "... oraz %d dalsza uwaga|... oraz %d dalsze uwagi|... oraz %d dalszych uwag");
const TNapis rsImportZakonczony("kropoleceniaimportu.rsimportzakonczony", "Import zakończony");
const TNapis rsImportBlad("kropoleceniaimportu.rsimportblad", "Nie udało się zaimportować pliku:%s%s");
const TNapis rsRodzinaNietknieta(
    "kropoleceniaimportu.rsrodzinanietknieta", "Rodzina została taka, jaka była przed importem.");
const TNapis rsRodzinaZKopii(
    "kropoleceniaimportu.rsrodzinazkopii", "Rodzinę przywrócono z kopii odłożonej przed wyczyszczeniem:%s%s");
const TNapis rsRodzinaPrzywrocenieBlad(
    "kropoleceniaimportu.rsrodzinaprzywrocenieblad", "Nie udało się przywrócić rodziny z kopii. Kopia leży tutaj:%s%s");
const TNapis rsZgodnoscGed("kropoleceniaimportu.rszgodnoscged", "Zgodność pliku GEDCOM");
const TNapis rsNieWeszlo("kropoleceniaimportu.rsnieweszlo",
    "Znaczniki w tym pliku, których treści program nie umie nigdzie włożyć: %d (wierszy: %d). Te dane NIE weszły do "
    "bazy.\r\n\r\nPokazać raport zgodności?");
const TNapis rsPlikiPozaFolderem("kropoleceniaimportu.rsplikipozafolderem",
    "Plik GEDCOM wskazuje dokumenty poza swoim folderem (plików: %d).%sCzy program ma je odczytać, by zapisać ich "
    "rozmiar i skrót? Odpowiedz Nie, jeśli nie znasz pochodzenia pliku GEDCOM - zapisane zostaną same odnośniki.");
const TNapis rsWskazGedSprawdzenie("kropoleceniaimportu.rswskazgedsprawdzenie", "Wskaż plik GEDCOM do sprawdzenia");
const TNapis rsWczytanieBlad("kropoleceniaimportu.rswczytanieblad", "Nie udało się wczytać pliku:%s%s");
const TNapis rsNieMaCzegoCofac("kropoleceniaimportu.rsniemaczegocofac",
    "Nie ma czego cofać - od otwarcia tej rodziny nie było importu, albo ostatni został już cofnięty.");
const TNapis rsCofnacImport("kropoleceniaimportu.rscofnacimport", "Cofnąć ten import?");
const TNapis rsKiedy("kropoleceniaimportu.rskiedy", "Kiedy: %s");
const TNapis rsZniknieOsob("kropoleceniaimportu.rszniknieosob", "Zniknie osób: %d");
const TNapis rsZniknieWydarzen("kropoleceniaimportu.rsznikniewydarzen", "Zniknie wydarzeń: %d");
const TNapis rsZniknieZwiazkow("kropoleceniaimportu.rsznikniezwiazkow", "Zniknie związków: %d");
const TNapis rsWrociTresc("kropoleceniaimportu.rswrocitresc", "Wróci dawna treść zapisów: %d");
const TNapis rsCofniecieZakres("kropoleceniaimportu.rscofnieciezakres",
    "Praca zrobiona PO tym imporcie zostaje - cofnięcie zdejmuje tylko to, co import wniósł.\r\nNie cofnie się "
    "kopiowanie plików skanów na dysk.");
const TNapis rsCalaRodzinaImportem("kropoleceniaimportu.rscalarodzinaimportem",
    "UWAGA: tym importem weszła CAŁA rodzina - po cofnięciu baza zostanie pusta. Jeżeli przed importem były w niej "
    "inne osoby, wrócą tylko z kopii zapasowej.");
const TNapis rsCofnietyPusta("kropoleceniaimportu.rscofnietypusta", "Import cofnięty - baza jest znów pusta.");
const TNapis rsCofnietyStan(
    "kropoleceniaimportu.rscofnietystan", "Import cofnięty - rodzina wróciła do stanu sprzed niego.");
const TNapis rsCofniecieBlad("kropoleceniaimportu.rscofniecieblad", "Nie udało się cofnąć importu:%s%s");

const QString kKronikarium = QStringLiteral("Kronikarium");
const QString kNowaLinia = QStringLiteral("\r\n");
// The suffix of the copy kept of a family emptied for an import.
const QString kPrzyrostekImportu = QStringLiteral("przed_importem");
// The warning lines the final message of an import lists.
constexpr int kUwagWKomunikacie = 20;

// Message texts keep the CR LF breaks of their catalogue; Qt breaks on LF.
QString Linie(QString tekst)
{
    return tekst.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString Komunikat(const std::exception& e)
{
    if (const auto* k = dynamic_cast<const EKro*>(&e))
        return k->Komunikat();
    return QString::fromLocal8Bit(e.what());
}

QMessageBox::StandardButton Okno(QWidget* okno, QMessageBox::Icon ikona, const QString& tytul, const QString& tekst,
    QMessageBox::StandardButtons przyciski = QMessageBox::Ok,
    QMessageBox::StandardButton domyslny = QMessageBox::NoButton)
{
    QMessageBox m(ikona, tytul, Linie(tekst), przyciski, okno);
    if (domyslny != QMessageBox::NoButton)
        m.setDefaultButton(domyslny);
    return QMessageBox::StandardButton(m.exec());
}

qint64 LiczbaOsob(TKroDb& db)
{
    return db.Liczba(QStringLiteral("SELECT COUNT(*) FROM person"));
}
} // namespace

QString UwagiDoKomunikatu(const QStringList& uwagi)
{
    if (uwagi.isEmpty())
        return QString();
    QString tekst = kNowaLinia + rsUwagiImportu + kNowaLinia;
    for (qsizetype i = 0; i < uwagi.size() && i < kUwagWKomunikacie; ++i)
        tekst += uwagi.at(i) + kNowaLinia;
    if (uwagi.size() > kUwagWKomunikacie)
        tekst += FormatLiczby(uwagi.size() - kUwagWKomunikacie, rsDalszeUwagi);
    return tekst;
}

TPoleceniaImportu::TPoleceniaImportu(TFormGlowne* okno)
    : QObject(okno)
    , okno_(*okno)
{
    setObjectName(QStringLiteral("PoleceniaImportu"));
    okno_.PodlaczPolecenia<TPoleceniaImportu>(this,
        {
            {"MnuImportGed", &TPoleceniaImportu::MnuImportGedClick},
            {"MnuSprawdzGed", &TPoleceniaImportu::MnuSprawdzGedClick},
            {"MnuZgodnosc", &TPoleceniaImportu::MnuZgodnoscClick},
            {"MnuCofnijImport", &TPoleceniaImportu::MnuCofnijImportClick},
            {"MnuEksportGed", &TPoleceniaImportu::MnuEksportGedClick},
        });
    // The Lintar import, the person-by-person import with its queue and the
    // comparison with the family come with their importers.
    for (const char* nazwa : {"MnuImport", "MnuImportOsoby", "MnuKolejkaImportu", "MnuZestawImport"})
        if (QAction* a = okno_.Akcja(QString::fromLatin1(nazwa)))
            a->setEnabled(false);
}

QString TPoleceniaImportu::FolderRaportow() const
{
    return KatalogProgramu() + QStringLiteral("export");
}

QString TPoleceniaImportu::WybierzPlikGed(const QString& tytul)
{
    QFileDialog d(&okno_, tytul);
    d.setObjectName(QStringLiteral("OpenDialog1"));
    d.setNameFilters(FiltryDialogu(rsFiltrGed));
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return QString();
    return QFileInfo(d.selectedFiles().first()).absoluteFilePath();
}

bool TPoleceniaImportu::WyborImportu(QString& kopia)
{
    const qint64 osob = LiczbaOsob(okno_.Db);
    if (osob == 0)
        return true;
    const auto odpowiedz = Okno(&okno_, QMessageBox::Question, rsImport,
        FormatLiczby(osob, rsBazaZawiera) + kNowaLinia + kNowaLinia + rsImportWybor,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (odpowiedz == QMessageBox::Yes)
        return true;
    if (odpowiedz != QMessageBox::No)
        return false;

    // The family goes only once a verified copy of it lies in Backup/.
    try {
        TKursorCzekania kursor;
        QDir().mkpath(okno_.KatalogKopii());
        kopia = ZrobKopie(okno_.Db, okno_.KatalogKopii(), kPrzyrostekImportu);
    } catch (const std::exception& e) {
        Okno(&okno_, QMessageBox::Critical, kKronikarium,
            Formatuj(rsKopiaPrzedImportemBlad, {kNowaLinia, Komunikat(e)}));
        return false;
    }
    const QString sciezka = okno_.Db.NazwaPliku();
    okno_.FOsobaId = 0;
    okno_.Db.Zamknij();
    if (!UsunPlikRodziny(sciezka)) {
        Okno(&okno_, QMessageBox::Critical, kKronikarium, rsUsuniecieStarejBlad);
        okno_.OtworzRodzine(sciezka);
        kopia.clear();
        return false;
    }
    okno_.ZalozRodzine(sciezka);
    okno_.OtworzRodzine(sciezka);
    return true;
}

void TPoleceniaImportu::PrzywrocRodzine(const QString& kopia)
{
    const QString sciezka = okno_.Db.NazwaPliku();
    okno_.FOsobaId = 0;
    okno_.Db.Zamknij();
    if (!UsunPlikRodziny(sciezka) || !QFile::copy(kopia, sciezka)) {
        Okno(&okno_, QMessageBox::Critical, kKronikarium,
            Formatuj(rsRodzinaPrzywrocenieBlad, {kNowaLinia, QDir::toNativeSeparators(kopia)}));
        if (QFileInfo::exists(sciezka))
            okno_.OtworzRodzine(sciezka);
        return;
    }
    // A copy keeps the read-only mark of its folder's files; the family is written.
    QFile(sciezka).setPermissions(QFile(sciezka).permissions() | QFileDevice::WriteOwner);
    okno_.OtworzRodzine(sciezka);
}

void TPoleceniaImportu::MnuImportGedClick()
{
    if (!okno_.WymagajRodziny())
        return;
    const QString plik = WybierzPlikGed(rsWskazGed);
    if (plik.isEmpty())
        return;

    // The file is read before anything is asked or emptied: a file that
    // cannot be read leaves the family as it was.
    TGedImporter importer(okno_.Db);
    try {
        TKursorCzekania kursor;
        importer.Wczytaj(plik);
    } catch (const std::exception& e) {
        Okno(&okno_, QMessageBox::Critical, kKronikarium,
            Formatuj(rsImportBlad, {kNowaLinia, Komunikat(e)}) + kNowaLinia + kNowaLinia + rsRodzinaNietknieta);
        return;
    }
    QString kopia;
    try {
        if (!okno_.ZapytajOZapisBiografii() || !WyborImportu(kopia))
            return;
    } catch (const std::exception& e) {
        Okno(&okno_, QMessageBox::Critical, kKronikarium, Formatuj(rsImportBlad, {kNowaLinia, Komunikat(e)}));
        if (!kopia.isEmpty())
            PrzywrocRodzine(kopia);
        okno_.OdswiezPoImporcie();
        return;
    }

    QString raport;
    {
        TKursorCzekania kursor;
        qint64 wpis = 0;
        try {
            wpis = ZacznijImport(okno_.Db, riGedcom, Formatuj(rsImportZPliku, {QFileInfo(plik).fileName()}), plik);
            importer.PlikiPozaFolderem = [this](int ile) {
                return Okno(&okno_, QMessageBox::Question, kKronikarium,
                           Formatuj(rsPlikiPozaFolderem, {ile, kNowaLinia + kNowaLinia}),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                    == QMessageBox::Yes;
            };
            importer.Importuj();
            raport = importer.RaportImportu();
            ZakonczImport(okno_.Db, wpis, raport);
        } catch (const std::exception& e) {
            const QString blad = Komunikat(e);
            if (wpis > 0) {
                try {
                    PorzucImport(okno_.Db, wpis);
                } catch (const std::exception&) {
                    // The import's own error is the one to tell.
                }
            }
            QString tekst = Formatuj(rsImportBlad, {kNowaLinia, blad}) + kNowaLinia + kNowaLinia;
            if (kopia.isEmpty()) {
                tekst += rsRodzinaNietknieta;
            } else {
                PrzywrocRodzine(kopia);
                tekst += Formatuj(rsRodzinaZKopii, {kNowaLinia, QDir::toNativeSeparators(kopia)});
            }
            okno_.OdswiezPoImporcie();
            Okno(&okno_, QMessageBox::Critical, kKronikarium, tekst);
            return;
        }
    }

    // What of the file has no place in the family: the inventory of the
    // imported file replaces the one stored last.
    TZnacznikiPliku spis;
    TPodsumowanieZnacznikow podsumowanie;
    try {
        spis = SpisZnacznikow(&importer.Plik());
        UzupelnijMapowania(okno_.Db, spis);
        ZapiszSpisZnacznikow(okno_.Db, spis, plik);
        podsumowanie = PodsumujZnaczniki(spis, 0);
    } catch (const std::exception&) {
        // The import stands; only the compatibility question is left out.
        spis.clear();
        podsumowanie = {};
    }

    okno_.OdswiezPoImporcie();
    Okno(&okno_, QMessageBox::Information, rsImportZakonczony, raport + UwagiDoKomunikatu(importer.Uwagi()));
    if (podsumowanie.DoDecyzji > 0
        && Okno(&okno_, QMessageBox::Warning, rsZgodnoscGed,
               Formatuj(rsNieWeszlo, {podsumowanie.DoDecyzji, podsumowanie.WierszyDoDecyzji}),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            == QMessageBox::Yes)
        PokazZgodnosc(okno_.Db, spis, plik, FolderRaportow(), &okno_);
}

void TPoleceniaImportu::MnuSprawdzGedClick()
{
    if (!okno_.WymagajRodziny())
        return;
    const QString plik = WybierzPlikGed(rsWskazGedSprawdzenie);
    if (plik.isEmpty())
        return;
    try {
        SprawdzPlikGed(okno_.Db, plik, FolderRaportow(), &okno_);
    } catch (const std::exception& e) {
        Okno(&okno_, QMessageBox::Critical, rsZgodnoscGed, Formatuj(rsWczytanieBlad, {kNowaLinia, Komunikat(e)}));
    }
}

void TPoleceniaImportu::MnuZgodnoscClick()
{
    if (!okno_.WymagajRodziny())
        return;
    PokazOstatniaZgodnosc(okno_.Db, FolderRaportow(), &okno_);
}

void TPoleceniaImportu::MnuCofnijImportClick()
{
    if (!okno_.Db.Otwarta()) {
        Okno(&okno_, QMessageBox::Information, rsCofnijImport, rsOtworzRodzine);
        return;
    }
    try {
        const qint64 wpis = OstatniImportDoCofniecia(okno_.Db);
        if (wpis == 0) {
            Okno(&okno_, QMessageBox::Information, rsCofnijImport, rsNieMaCzegoCofac);
            return;
        }
        if (!okno_.ZapytajOZapisBiografii())
            return;
        const TOpisImportu opis = OpiszImport(okno_.Db, wpis);
        QString tekst = rsCofnacImport + kNowaLinia + kNowaLinia + opis.Etykieta + kNowaLinia
            + Formatuj(rsKiedy, {opis.Rozpoczeto}) + kNowaLinia + kNowaLinia;
        const QList<std::pair<qint64, const TNapis*>> liczby
            = {{opis.NoweOsoby, &rsZniknieOsob}, {opis.NoweZdarzenia, &rsZniknieWydarzen},
                {opis.NoweZwiazki, &rsZniknieZwiazkow}, {opis.Zmienione, &rsWrociTresc}};
        for (const auto& [ile, napis] : liczby)
            if (ile > 0)
                tekst += Formatuj(*napis, {ile}) + kNowaLinia;
        tekst += kNowaLinia + rsCofniecieZakres;
        const bool calaRodzina = opis.NoweOsoby > 0 && LiczbaOsob(okno_.Db) == opis.NoweOsoby;
        if (calaRodzina)
            tekst += kNowaLinia + kNowaLinia + rsCalaRodzinaImportem;
        if (Okno(&okno_, QMessageBox::Warning, rsCofnijImport, tekst, QMessageBox::Yes | QMessageBox::No,
                QMessageBox::No)
            != QMessageBox::Yes)
            return;
        {
            TKursorCzekania kursor;
            QStringList log;
            CofnijImport(okno_.Db, wpis, &log);
        }
        okno_.OdswiezPoImporcie();
        Okno(&okno_, QMessageBox::Information, rsCofnijImport, calaRodzina ? rsCofnietyPusta : rsCofnietyStan);
    } catch (const std::exception& e) {
        okno_.OdswiezPoImporcie();
        Okno(&okno_, QMessageBox::Critical, rsCofnijImport, Formatuj(rsCofniecieBlad, {kNowaLinia, Komunikat(e)}));
    }
}

void TPoleceniaImportu::MnuEksportGedClick()
{
    if (!okno_.Db.Otwarta()) {
        Okno(&okno_, QMessageBox::Information, rsEksportGed, rsOtworzBaze);
        return;
    }
    PokazEksportGed(okno_.Db, KatalogProgramu(), &okno_);
}
