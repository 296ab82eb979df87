/*
 * Creates, opens, renames and copies the database file of a family. The commands put their
 * questions first (which file, whether to go on, what to do with an unsaved biography) and touch
 * the connection or the disk only afterwards. Where a file is replaced, the order is copy, close,
 * delete, create, open; a rename closes, moves the file with its SQLite side files and opens it
 * again. The helpers report a failure by an exception or a false result, which the command turns
 * into its own message, and OtworzPonownie leads back to the family that was open before.
 */
#include "app/KroPoleceniaRodziny.h"

#include "analysis/KroNastepnyKrok.h"
#include "app/KroCzekanie.h"
#include "app/KroMainForm.h"
#include "app/KroNapisy.h"
#include "app/KroOkna.h"
#include "app/KroProgram.h"
#include "app/KroUstawienia.h"
#include "core/KroDb.h"
#include "core/KroMigrate.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

#include <cstdio>

namespace {
const TNapis rsFiltrRodziny(
    "kropoleceniarodziny.rsfiltrrodziny", "Rodzina Kronikarium (*.db)|*.db|Wszystkie pliki (*.*)|*.*");
const TNapis rsOtworzRodzine("kropoleceniarodziny.rsotworzrodzine", "Najpierw otwórz rodzinę.");
const TNapis rsNowaRodzina("kropoleceniarodziny.rsnowarodzina", "Nowa rodzina");
const TNapis rsPlikIstnieje(
    "kropoleceniarodziny.rsplikistnieje", "Plik %s już istnieje.%s%sUsunąć go i założyć pustą rodzinę?");
const TNapis rsUsuniecieIstnBlad("kropoleceniarodziny.rsusuniecieistnblad",
    "Nie udało się usunąć istniejącego pliku rodziny.\r\nZamknij program, który go otworzył, i spróbuj ponownie.");
const TNapis rsKopiaIstnBlad("kropoleceniarodziny.rskopiaistnblad",
    "Nie udało się odłożyć kopii istniejącego pliku, więc pozostał nietknięty:%s%s");
const TNapis rsUtworzonoRodzine("kropoleceniarodziny.rsutworzonorodzine",
    "Utworzono pustą rodzinę:%s%s%s%sWczytaj dane poleceniem Plik > Importuj.");
const TNapis rsKopiaPoprzedniego(
    "kropoleceniarodziny.rskopiapoprzedniego", "Poprzedni plik o tej nazwie odłożono jako kopię:%s%s");
const TNapis rsUtworzenieBlad("kropoleceniarodziny.rsutworzenieblad", "Nie udało się utworzyć rodziny:%s%s");
const TNapis rsWybierzPlikRodziny("kropoleceniarodziny.rswybierzplikrodziny", "Wybierz plik rodziny");
const TNapis rsOtwarcieRodzinyBlad("kropoleceniarodziny.rsotwarcierodzinyblad", "Nie udało się otworzyć rodziny:%s%s");
const TNapis rsBrakPlikuRodziny("kropoleceniarodziny.rsbrakplikurodziny", "Nie ma pliku rodziny: %s");
const TNapis rsZmienNazweTytul("kropoleceniarodziny.rszmiennazwetytul", "Zmień nazwę rodziny");
const TNapis rsZmienNazwePytanie(
    "kropoleceniarodziny.rszmiennazwepytanie", "Nowa nazwa rodziny (nazwa pliku, bez .db):");
const TNapis rsNazwaRodzinyZla("kropoleceniarodziny.rsnazwarodzinyzla",
    "Tej nazwy nie da się użyć jako nazwy pliku. Nie może być pusta, kończyć się kropką ani zawierać znaków "
    "\\ / : * ? \" < > |.");
const TNapis rsNazwaRodzinyZajeta(
    "kropoleceniarodziny.rsnazwarodzinyzajeta", "Rodzina o nazwie „%s\" już jest w tym katalogu.");
const TNapis rsNazwaRodzinyBlad(
    "kropoleceniarodziny.rsnazwarodzinyblad", "Nie udało się zmienić nazwy pliku %s. Rodzina została pod dawną nazwą.");
const TNapis rsNazwaRodzinyZmieniona("kropoleceniarodziny.rsnazwarodzinyzmieniona",
    "Rodzina nazywa się teraz „%s\". Kopie zapisane wcześniej zostają w katalogu %s pod dawną nazwą.");
const TNapis rsZapiszRodzine("kropoleceniarodziny.rszapiszrodzine", "Zapisz rodzinę");
const TNapis rsKopiaBlad("kropoleceniarodziny.rskopiablad", "Nie udało się zapisać kopii rodziny:%s%s");
const TNapis rsKopiaZapisana("kropoleceniarodziny.rskopiazapisana", "Zapisano kopię rodziny:%s%s");
const TNapis rsBrakKopii("kropoleceniarodziny.rsbrakkopii",
    "Nie ma jeszcze żadnej kopii rodziny.\r\n\r\nKopie powstają poleceniem Plik > Zapisz kopię rodziny, a także "
    "samoczynnie, zanim program podniesie rodzinę do nowszego formatu.\r\nProgram odkłada je tutaj:\r\n%s");
const TNapis rsWybierzKopie("kropoleceniarodziny.rswybierzkopie", "Wybierz kopię rodziny");
const TNapis rsFiltrKopii("kropoleceniarodziny.rsfiltrkopii", "Kopia rodziny (*%s)|*%s|Wszystkie pliki (*.*)|*.*");
const TNapis rsPrzejscieNaKopie("kropoleceniarodziny.rsprzejscienakopie",
    "Program przejdzie na plik kopii:%s%s%s%sOd tej chwili zmiany będą zapisywane w kopii, a nie w rodzinie "
    "otwartej do tej pory. Otworzyć kopię?");
const TNapis rsOtworzKopie("kropoleceniarodziny.rsotworzkopie", "Otwórz kopię rodziny");
const TNapis rsOtwarcieKopiiBlad(
    "kropoleceniarodziny.rsotwarciekopiiblad", "Nie udało się otworzyć kopii rodziny:%s%s");
const TNapis rsKopiaNiezgodna(
    "kropoleceniarodziny.rskopianiezgodna", "Kopia pliku %s różni się od niego po zapisie, więc została usunięta.");
const TNapis rsKopiaNieZapisana("kropoleceniarodziny.rskopianiezapisana", "Nie udało się zapisać kopii pliku %s: %s");

// Fills those %s of the messages that stand for a line break, so the values must follow the order
// of the text: rsUtworzonoRodzine takes a break, the path and two more breaks.
const QString kNowaLinia = QStringLiteral("\n");
// The suffix of the copy kept of a file that a new family replaces.
const QString kPrzyrostekZastapionej = QStringLiteral("przed_nowa_rodzina");


// The window's file dialog for one command; the chosen path, empty on cancel.
// Copies are told apart by their dates: newest first.
QString WybierzPlik(TFormGlowne& okno, bool zapis, const QString& tytul, const QString& filtr, const QString& nazwa,
    const QString& folder, bool kopie = false)
{
    QFileDialog d(&okno, tytul, folder);
    d.setObjectName(zapis ? QStringLiteral("SaveDialog1") : QStringLiteral("OpenDialog1"));
    d.setNameFilters(FiltryDialogu(filtr));
    if (zapis) {
        // Qt's own overwrite question stays on.
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setFileMode(QFileDialog::AnyFile);
        // A name typed without an extension gets one: "nowak" comes back as "nowak.db".
        d.setDefaultSuffix(QStringLiteral("db"));
    } else {
        d.setAcceptMode(QFileDialog::AcceptOpen);
        d.setFileMode(QFileDialog::ExistingFile);
    }
    if (!nazwa.isEmpty())
        d.selectFile(nazwa);
    UlozDialogPliku(d, kopie);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return QString();
    return QFileInfo(d.selectedFiles().first()).absoluteFilePath();
}

// The SHA-256 of a file's contents, read through the device and not loaded whole. An empty result
// means that the file couldn't be opened or read; it can't be mistaken for a digest, since even a
// file of zero bytes has one of 32 bytes.
QByteArray SkrotPliku(const QString& plik)
{
    QFile f(plik);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f))
        return {};
    return h.result();
}

// A byte copy, written under a temporary name, synced, compared with the
// original and only then given its name.
QString KopiaBajtowa(const QString& plik, const QString& folder, const QString& przyrostek)
{
    const QString rozszerzenie = QFileInfo(plik).suffix();
    // The copy keeps the extension of its original: "spis.txt" passes ".txt" to NazwaKopii, and a
    // name without an extension passes an empty string instead of a lone dot.
    const QString kopia
        = NazwaKopii(plik, folder, przyrostek, rozszerzenie.isEmpty() ? QString() : u'.' + rozszerzenie);
    const QString robocza = kopia + QStringLiteral(".tmp");
    // QFile::copy doesn't overwrite, so a temporary file left by an interrupted run would make the
    // copy fail.
    QFile::remove(robocza);
    QFile zrodlo(plik);
    if (!zrodlo.copy(robocza))
        throw EKroPoleceniaRodziny(
            Formatuj(rsKopiaNieZapisana, {QDir::toNativeSeparators(plik), zrodlo.errorString()}));
    try {
        // When the sync fails, the temporary file goes and the error travels on unchanged.
        SynchronizujPlik(robocza);
    } catch (...) {
        QFile::remove(robocza);
        throw;
    }
    const QByteArray oryginal = SkrotPliku(plik);
    // The test for an empty digest is needed: if neither file could be read, the two empty results
    // would be equal and pass for a match.
    if (oryginal.isEmpty() || oryginal != SkrotPliku(robocza)) {
        QFile::remove(robocza);
        throw EKroPoleceniaRodziny(Formatuj(rsKopiaNiezgodna, {QDir::toNativeSeparators(plik)}));
    }
    // QFile::rename doesn't replace a file either. If the name has been taken in the meantime,
    // that file stays as it is and the new copy is given up.
    if (!QFile::rename(robocza, kopia)) {
        QFile::remove(robocza);
        throw EKroPoleceniaRodziny(
            Formatuj(rsKopiaNieZapisana, {QDir::toNativeSeparators(plik), QDir::toNativeSeparators(kopia)}));
    }
    return kopia;
}

// Moves a file to a new name without ever replacing another file: the one
// case where the new name is taken is a change of letter case on a file
// system that does not tell case apart, where both names are this file.
bool PrzeniesPlik(const QString& z, const QString& na)
{
    // For example "Nowak.db" to "nowak.db": where letter case doesn't count, the new name already
    // exists and is the same file, so the move goes on. If it belongs to another file, the answer
    // is false and nothing has moved.
    if (QFileInfo::exists(na)) {
        if (!TenSamPlik(z, na))
            return false;
        // On some systems std::rename replaces its target without asking, so it may run only after
        // TenSamPlik has said yes.
        return std::rename(QFile::encodeName(z).constData(), QFile::encodeName(na).constData()) == 0;
    }
    return QFile::rename(z, na);
}
} // namespace

// Compares the paths after links and ".." are resolved. A missing file has an empty canonical
// path, so it equals nothing, not even itself; without that test two missing files would count as
// one. Callers must therefore ask before they move or delete the file.
bool TenSamPlik(const QString& a, const QString& b)
{
    const QString ka = QFileInfo(a).canonicalFilePath();
    return !ka.isEmpty() && ka == QFileInfo(b).canonicalFilePath();
}

// Chooses between two ways of copying. A file that opens and passes SprawdzPlikRodziny is copied
// through its connection by ZrobKopie; one that fails with an EKro is taken for something other
// than a family and copied byte by byte. A busy database is neither: its error goes to the caller
// and no copy is made.
QString KopiaPliku(const QString& plik, const QString& folder, const QString& przyrostek)
{
    QDir().mkpath(folder);
    {
        // The connection lives only in this block, so it is gone before KopiaBajtowa reads the
        // file.
        TKroDb db;
        bool rodzina = false;
        try {
            db.Otworz(plik);
            SprawdzPlikRodziny(db);
            // Reached only when both calls above have passed.
            rodzina = true;
        } catch (const EKroDbZajeta&) {
            // Open in another program: what is on the disk may be half a write.
            throw;
        } catch (const EKro&) {
        }
        // Stands outside the try, so a failed ZrobKopie reaches the caller and doesn't fall back
        // to a byte copy of a database.
        if (rodzina)
            return ZrobKopie(db, folder, przyrostek);
    }
    return KopiaBajtowa(plik, folder, przyrostek);
}

TPoleceniaRodziny::TPoleceniaRodziny(TFormGlowne* okno)
    : QObject(okno)
    , okno_(*okno)
{
    setObjectName(QStringLiteral("PoleceniaRodziny"));
    // Must come before the line for MnuZapiszRodzine below: this call enables the items it takes
    // and would undo that item's disabling.
    okno_.PodlaczPolecenia<TPoleceniaRodziny>(this,
        {
            {"MnuNowaBaza", &TPoleceniaRodziny::MnuNowaBazaClick},
            {"MnuOtworz", &TPoleceniaRodziny::MnuOtworzClick},
            {"MnuZmienNazwe", &TPoleceniaRodziny::MnuZmienNazweClick},
            {"MnuZapiszRodzine", &TPoleceniaRodziny::MnuZapiszRodzineClick},
            {"MnuZapiszKopie", &TPoleceniaRodziny::MnuZapiszKopieClick},
            {"MnuOtworzKopie", &TPoleceniaRodziny::MnuOtworzKopieClick},
        });
    // Saving a part of the family comes with its window.
    if (QAction* a = okno_.Akcja(QStringLiteral("MnuZapiszRodzine")))
        a->setEnabled(bool(OknaGlowne().ZapisRodziny));
}

// The way back after a failed command, fit to be called at any stage of it. It does nothing when
// no family was open before (an empty path), when one is still open or when the file is gone. If
// the opening fails, the user gets a message and the caller no exception.
void TPoleceniaRodziny::OtworzPonownie(const QString& sciezka)
{
    if (sciezka.isEmpty() || okno_.Db.Otwarta() || !QFileInfo::exists(sciezka))
        return;
    try {
        okno_.OtworzRodzine(sciezka);
    } catch (const std::exception& e) {
        Komunikat(
            &okno_, QMessageBox::Critical, rsProgram, Formatuj(rsOtwarcieRodzinyBlad, {kNowaLinia, TekstBledu(e)}));
    }
}

void TPoleceniaRodziny::MnuNowaBazaClick()
{
    Bezpiecznie(&okno_, [&] {
        const QString wybrany = WybierzPlik(okno_, true, rsNowaRodzina, rsFiltrRodziny,
            QStringLiteral("genealogia_nowa.db"), KatalogProgramu() + QStringLiteral("db"));
        if (wybrany.isEmpty())
            return;
        // Covers a name that comes from the dialog without an extension, so that the test for an
        // existing file below looks at the name that will really be used.
        QString sciezka = wybrany;
        if (QFileInfo(sciezka).suffix().isEmpty())
            sciezka += QStringLiteral(".db");
        // Taken before anything is closed, because OtworzPonownie needs the path afterwards. Empty
        // means that there is no family to go back to.
        const QString zapamietana = okno_.Db.Otwarta() ? okno_.Db.NazwaPliku() : QString();

        QString kopia;
        if (QFileInfo::exists(sciezka)) {
            if (!PytanieTakNie(&okno_, rsNowaRodzina,
                    Formatuj(rsPlikIstnieje, {QFileInfo(sciezka).fileName(), kNowaLinia, kNowaLinia}),
                    QMessageBox::Warning))
                return;
            // A false answer ends the command here, with the existing file and the open family
            // untouched.
            if (!okno_.ZapytajOZapisBiografii())
                return;
            // The file goes only once a verified copy of it lies in Backup/.
            const bool otwarta = !zapamietana.isEmpty() && TenSamPlik(sciezka, zapamietana);
            // The family that is open now is copied through the connection it already has; any
            // other file goes through KopiaPliku. If this step fails, nothing has been closed or
            // deleted yet, so a message is enough.
            try {
                TKursorCzekania kursor;
                kopia = otwarta ? ZrobKopie(okno_.Db, okno_.KatalogKopii(), kPrzyrostekZastapionej)
                                : KopiaPliku(sciezka, okno_.KatalogKopii(), kPrzyrostekZastapionej);
            } catch (const std::exception& e) {
                Komunikat(
                    &okno_, QMessageBox::Critical, rsProgram, Formatuj(rsKopiaIstnBlad, {kNowaLinia, TekstBledu(e)}));
                return;
            }
            // An open database has to be closed before its file is deleted, as Windows refuses to
            // delete a file in use. When another file is being replaced, the open family stays
            // open, and OtworzPonownie below then has nothing to do.
            if (otwarta)
                okno_.Db.Zamknij();
            if (!UsunPlikRodziny(sciezka)) {
                Komunikat(&okno_, QMessageBox::Critical, rsProgram, rsUsuniecieIstnBlad);
                OtworzPonownie(zapamietana);
                return;
            }
        } else if (!okno_.ZapytajOZapisBiografii()) {
            // No file is replaced here, but the program still leaves the current family, so the
            // biography question is put on this path too.
            return;
        }

        try {
            // Creating and opening are two steps under one handler, so a failure of either is
            // reported as a family that couldn't be created.
            okno_.ZalozRodzine(sciezka);
            okno_.OtworzRodzine(sciezka);
        } catch (const std::exception& e) {
            Komunikat(
                &okno_, QMessageBox::Critical, rsProgram, Formatuj(rsUtworzenieBlad, {kNowaLinia, TekstBledu(e)}));
            // Has an effect only if the former family was closed on the way; if it is still open,
            // the call returns at once.
            OtworzPonownie(zapamietana);
            return;
        }
        QString tekst = Formatuj(
            rsUtworzonoRodzine, {kNowaLinia, QDir::toNativeSeparators(okno_.Db.NazwaPliku()), kNowaLinia, kNowaLinia});
        // An empty kopia means that no earlier file was replaced, and the message then says
        // nothing about a copy.
        if (!kopia.isEmpty())
            tekst += kNowaLinia + kNowaLinia
                + Formatuj(rsKopiaPoprzedniego, {kNowaLinia, QDir::toNativeSeparators(kopia)});
        Komunikat(&okno_, QMessageBox::Information, rsProgram, tekst);
    });
}

void TPoleceniaRodziny::MnuOtworzClick()
{
    Bezpiecznie(&okno_, [&] {
        // A cancel in the dialog or at the biography question leaves the open family as it is,
        // since nothing is closed before OtworzRodzine.
        const QString sciezka = WybierzPlik(
            okno_, false, rsWybierzPlikRodziny, rsFiltrRodziny, QString(), KatalogProgramu() + QStringLiteral("db"));
        if (sciezka.isEmpty() || !okno_.ZapytajOZapisBiografii())
            return;
        try {
            // A file gone since the dialog is not made anew as an empty one.
            if (!QFileInfo::exists(sciezka))
                throw EKroPoleceniaRodziny(Formatuj(rsBrakPlikuRodziny, {QDir::toNativeSeparators(sciezka)}));
            okno_.OtworzRodzine(sciezka);
        } catch (const std::exception& e) {
            Komunikat(
                &okno_, QMessageBox::Critical, rsProgram, Formatuj(rsOtwarcieRodzinyBlad, {kNowaLinia, TekstBledu(e)}));
        }
    });
}

void TPoleceniaRodziny::MnuZmienNazweClick()
{
    Bezpiecznie(&okno_, [&] {
        if (!okno_.Db.Otwarta()) {
            Komunikat(&okno_, QMessageBox::Warning, rsZmienNazweTytul, rsOtworzRodzine);
            return;
        }
        // The path is kept here because it is needed after the connection is closed.
        const QString stara = okno_.Db.NazwaPliku();
        const QFileInfo plik(stara);
        // Only the last extension is split off: "nowak.2.db" gives "nowak.2" here and "db" below,
        // so the inner dot stays in the name that the user edits.
        const QString biezaca = plik.completeBaseName();
        QInputDialog d(&okno_);
        d.setObjectName(QStringLiteral("ZmianaNazwy"));
        d.setWindowTitle(rsZmienNazweTytul);
        d.setLabelText(rsZmienNazwePytanie);
        d.setInputMode(QInputDialog::TextInput);
        d.setTextValue(biezaca);
        if (d.exec() != QDialog::Accepted)
            return;
        // Spaces at the ends don't count, so "nowak " for "nowak" is no change and ends the
        // command quietly.
        const QString nowa = d.textValue().trimmed();
        if (nowa == biezaca)
            return;
        // Checked before the name becomes part of a path: a slash in it would lead to another
        // folder.
        if (!PoprawnaNazwaRodziny(nowa)) {
            Komunikat(&okno_, QMessageBox::Critical, rsZmienNazweTytul, rsNazwaRodzinyZla);
            return;
        }
        const QString rozszerzenie = plik.suffix();
        // The file stays in its folder and keeps its extension: "nowak.2.db" renamed to "kowal"
        // becomes "kowal.db".
        const QString nowaSciezka = plik.dir().filePath(rozszerzenie.isEmpty() ? nowa : nowa + u'.' + rozszerzenie);
        // A name taken by another file is refused, also one that differs only in
        // letter case: on this file system it may be another family. Only the
        // family's own file under a name of another case may be renamed over.
        if (QFileInfo::exists(nowaSciezka) && !TenSamPlik(nowaSciezka, stara)) {
            Komunikat(&okno_, QMessageBox::Critical, rsZmienNazweTytul, Formatuj(rsNazwaRodzinyZajeta, {nowa}));
            return;
        }
        if (!okno_.ZapytajOZapisBiografii())
            return;
        // Must be found out before the move, because TenSamPlik says no once the old path is gone.
        const bool domyslna = TenSamPlik(stara, okno_.SciezkaRodziny(false));
        // Closed before the move, so that SQLite finishes with the file and its side files under
        // the old name and Windows lets it be renamed.
        okno_.Db.Zamknij();

        // On a failure the family is still under its old name and is opened from there again.
        if (!PrzeniesPlik(stara, nowaSciezka)) {
            Komunikat(&okno_, QMessageBox::Critical, rsZmienNazweTytul,
                Formatuj(rsNazwaRodzinyBlad, {QDir::toNativeSeparators(stara)}));
            OtworzPonownie(stara);
            return;
        }
        // SQLite finds these files by the name of the database, so "nowak.db-wal" has to become
        // "kowal.db-wal"; under the old name, changes not yet in the main file would be lost to
        // the renamed family. After an ordinary close there is often none to move.
        for (const char* przyrostek : {"-journal", "-wal", "-shm"}) {
            const QString z = stara + QLatin1String(przyrostek);
            const QString na = nowaSciezka + QLatin1String(przyrostek);
            if (QFileInfo::exists(z)) {
                // A failed side file is left where it is.
                std::rename(QFile::encodeName(z).constData(), QFile::encodeName(na).constData());
            } else if (QFileInfo::exists(na) && !TenSamPlik(z, na)) {
                // Left over from a file of the new name that is gone: SQLite
                // would roll it into the renamed family.
                QFile::remove(na);
            }
        }
        // The setting follows the rename only if it pointed to this very file; otherwise the
        // program would switch its default to a family that was merely open. It is written after
        // the move, so a failed rename leaves it with a name that still exists.
        if (domyslna)
            ZapiszUstawienie(QString::fromLatin1(UstRodzina), nowa);
        // If the opening fails, the rename stands: the file, and the setting if it was changed,
        // keep the new name, and the old path no longer exists to go back to.
        try {
            okno_.OtworzRodzine(nowaSciezka);
        } catch (const std::exception& e) {
            Komunikat(&okno_, QMessageBox::Critical, rsZmienNazweTytul,
                Formatuj(rsOtwarcieRodzinyBlad, {kNowaLinia, TekstBledu(e)}));
            return;
        }
        Komunikat(&okno_, QMessageBox::Information, rsZmienNazweTytul,
            Formatuj(rsNazwaRodzinyZmieniona, {nowa, QDir::toNativeSeparators(QStringLiteral("Backup/"))}));
    });
}

void TPoleceniaRodziny::MnuZapiszRodzineClick()
{
    Bezpiecznie(&okno_, [&] {
        if (!okno_.Db.Otwarta()) {
            Komunikat(&okno_, QMessageBox::Warning, rsZapiszRodzine, rsOtworzRodzine);
            return;
        }
        // Tested here as well as in the constructor, since the slot is public and can be called
        // without its menu item. The biography question comes only when there is a window to show.
        if (!OknaGlowne().ZapisRodziny || !okno_.ZapytajOZapisBiografii())
            return;
        OknaGlowne().ZapisRodziny(
            okno_.Db, KatalogProgramu(), SciezkaProgramu(QStringLiteral("db/schema.sql")), okno_.FOsobaId, &okno_);
    });
}

void TPoleceniaRodziny::MnuZapiszKopieClick()
{
    Bezpiecznie(&okno_, [&] {
        if (!okno_.Db.Otwarta()) {
            Komunikat(&okno_, QMessageBox::Warning, rsProgram, rsOtworzRodzine);
            return;
        }
        if (!okno_.ZapytajOZapisBiografii())
            return;
        QString kopia;
        try {
            TKursorCzekania kursor;
            // The empty suffix marks an ordinary copy, unlike the one made before a family is
            // replaced.
            kopia = ZrobKopie(okno_.Db, okno_.KatalogKopii(), QString());
        } catch (const std::exception& e) {
            Komunikat(&okno_, QMessageBox::Critical, rsProgram, Formatuj(rsKopiaBlad, {kNowaLinia, TekstBledu(e)}));
            return;
        }
        // The next-step panel reminds of a copy a month after this date.
        ZapiszDateKopii(okno_.Db, QDate::currentDate());
        // Comes after the date is stored, so that the panel is built from the new one. The date
        // itself is written only once the copy exists; a failed copy doesn't move it, and the
        // finished copy still holds the date from before.
        okno_.OdswiezPanelKroku();
        Komunikat(&okno_, QMessageBox::Information, rsProgram,
            Formatuj(rsKopiaZapisana, {kNowaLinia, QDir::toNativeSeparators(kopia)}));
    });
}

void TPoleceniaRodziny::MnuOtworzKopieClick()
{
    Bezpiecznie(&okno_, [&] {
        // One slash at the end is taken off, so "Backup/" is tested, shown and given to the dialog
        // as "Backup".
        QString folder = okno_.KatalogKopii();
        if (folder.endsWith(u'/'))
            folder.chop(1);
        // A missing folder is taken to mean that no copy has been made yet, and the message names
        // the place where copies will appear.
        if (!QFileInfo(folder).isDir()) {
            Komunikat(
                &okno_, QMessageBox::Information, rsProgram, Formatuj(rsBrakKopii, {QDir::toNativeSeparators(folder)}));
            return;
        }
        // Goes into the filter twice, once for the label and once for the pattern: "Kopia rodziny
        // (*.bdb)|*.bdb", followed by the choice of all files.
        const QString bdb = QStringLiteral(".bdb");
        const QString sciezka
            = WybierzPlik(okno_, false, rsWybierzKopie, Formatuj(rsFiltrKopii, {bdb, bdb}), QString(), folder, true);
        if (sciezka.isEmpty())
            return;
        // The copy is opened where it lies and isn't put back over the former file, so later
        // changes go into the copy itself. This is why consent is asked for before anything else
        // happens.
        if (!PytanieTakNie(&okno_, rsOtworzKopie,
                Formatuj(rsPrzejscieNaKopie, {kNowaLinia, QFileInfo(sciezka).fileName(), kNowaLinia, kNowaLinia}),
                QMessageBox::Question))
            return;
        // Asked while the former family is still the open one, before OtworzRodzine turns to the
        // copy.
        if (!okno_.ZapytajOZapisBiografii())
            return;
        try {
            if (!QFileInfo::exists(sciezka))
                throw EKroPoleceniaRodziny(Formatuj(rsBrakPlikuRodziny, {QDir::toNativeSeparators(sciezka)}));
            okno_.OtworzRodzine(sciezka);
        } catch (const std::exception& e) {
            Komunikat(
                &okno_, QMessageBox::Critical, rsProgram, Formatuj(rsOtwarcieKopiiBlad, {kNowaLinia, TekstBledu(e)}));
        }
    });
}
