/*
 * Shared helpers for the program's windows: message boxes, the wording of caught errors,
 * file-dialog filters and layout, small widget makers and a snapshot of a window's input fields.
 * The box functions all end in Komunikat, which settles the caption and the line ends. A failure
 * inside Bezpiecznie goes through TekstBiezacegoBledu to TekstBledu, which picks the words, and
 * comes back to be shown in such a box. StanPol and OdrzucicZmiany serve unsaved edits, but
 * neither calls the other: comparing two snapshots is left to the caller.
 */
#include "app/KroOkna.h"

#include "core/KroBlad.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTextEdit>
#include <QTreeView>
#include <QWidget>

#include <algorithm>

#include <new>

const TNapis rsProgram("kronikarium.rsprogram", "Kronikarium");

namespace {
// A translation has to keep the %s, or the error's own text disappears from the message.
const TNapis rsBladProgramu("krookna.rsbladprogramu", "Błąd w programie: %s");
const TNapis rsBrakPamieci("krookna.rsbrakpamieci", "Zabrakło pamięci, by dokończyć tę czynność.");
const TNapis rsNieznanyBlad("krookna.rsnieznanyblad", "Nieznany błąd w programie.");
const TNapis rsOdrzucicZmiany(
    "krookna.rsodrzucic", "Zmiany w tym oknie nie są zapisane.\r\nZamknąć je i odrzucić zmiany?");

const QString kSzary = QStringLiteral("color: grey");
} // namespace

QString Linie(QString tekst)
{
    // Pairs go first: replacing lone carriage returns before them would turn one CRLF into two
    // line feeds. "a\r\nb\rc" becomes "a\nb\nc".
    tekst.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    tekst.replace(u'\r', u'\n');
    return tekst;
}

QMessageBox::StandardButton Komunikat(QWidget* okno, QMessageBox::Icon ikona, const QString& tytul,
    const QString& tekst, QMessageBox::StandardButtons przyciski, QMessageBox::StandardButton domyslny)
{
    const QString naglowek = tytul.isEmpty() ? rsProgram.Tekst() : tytul;
    const QString tresc = Linie(tekst);
    // QMessageBox's own functions choose the default button and the answer
    // to a closed box; they are kept.
    switch (ikona) {
    case QMessageBox::Warning:
        return QMessageBox::warning(okno, naglowek, tresc, przyciski, domyslny);
    case QMessageBox::Critical:
        return QMessageBox::critical(okno, naglowek, tresc, przyciski, domyslny);
    case QMessageBox::Question:
        return QMessageBox::question(okno, naglowek, tresc, przyciski, domyslny);
    // QMessageBox::NoIcon also lands here and is shown as information.
    default:
        return QMessageBox::information(okno, naglowek, tresc, przyciski, domyslny);
    }
}

QMessageBox::StandardButton Informacja(QWidget* okno, const QString& tytul, const QString& tekst,
    QMessageBox::StandardButtons przyciski, QMessageBox::StandardButton domyslny)
{
    return Komunikat(okno, QMessageBox::Information, tytul, tekst, przyciski, domyslny);
}

QMessageBox::StandardButton Ostrzezenie(QWidget* okno, const QString& tytul, const QString& tekst,
    QMessageBox::StandardButtons przyciski, QMessageBox::StandardButton domyslny)
{
    return Komunikat(okno, QMessageBox::Warning, tytul, tekst, przyciski, domyslny);
}

QMessageBox::StandardButton Blad(QWidget* okno, const QString& tytul, const QString& tekst,
    QMessageBox::StandardButtons przyciski, QMessageBox::StandardButton domyslny)
{
    return Komunikat(okno, QMessageBox::Critical, tytul, tekst, przyciski, domyslny);
}

QMessageBox::StandardButton Pytanie(QWidget* okno, const QString& tytul, const QString& tekst,
    QMessageBox::StandardButtons przyciski, QMessageBox::StandardButton domyslny)
{
    return Komunikat(okno, QMessageBox::Question, tytul, tekst, przyciski, domyslny);
}

bool PytanieTakNie(QWidget* okno, const QString& tytul, const QString& tekst, QMessageBox::Icon ikona,
    QMessageBox::StandardButton domyslny)
{
    // Only a click on Yes gives true; No and a box closed with Escape both count as refusal.
    return Komunikat(okno, ikona, tytul, tekst, QMessageBox::Yes | QMessageBox::No, domyslny) == QMessageBox::Yes;
}

QString TekstBledu(const std::exception& e)
{
    // The program's own exceptions carry a message ready for the user, so they are tried before
    // the general wording, which would present them as a program error.
    if (const auto* nasz = dynamic_cast<const EKro*>(&e))
        return nasz->Komunikat();
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return rsBrakPamieci;
    // Formatuj does not scan inserted arguments again, so a percent sign inside what() is shown as
    // it stands.
    return Formatuj(rsBladProgramu, {QString::fromLocal8Bit(e.what())});
}

QString TekstBledu(std::exception_ptr blad)
{
    // Rethrowing is the way to reach the object behind an exception_ptr. A null pointer throws
    // nothing and ends, like an exception not derived from std::exception, in the unknown-error
    // text.
    try {
        if (blad)
            std::rethrow_exception(blad);
    } catch (const std::exception& e) {
        return TekstBledu(e);
    } catch (...) {
    }
    return rsNieznanyBlad;
}

QString TekstBiezacegoBledu()
{
    // Must run inside a catch block: elsewhere current_exception() is null and the answer is the
    // unknown-error text.
    return TekstBledu(std::current_exception());
}

bool Bezpiecznie(QWidget* okno, const std::function<void()>& praca, const QString& tytul, QMessageBox::Icon ikona)
{
    QString tekst;
    try {
        praca();
        return true;
    } catch (...) {
        // The text is taken while the exception is still being handled; after the handler it could
        // no longer be read. An empty praca throws too and is reported the same way.
        tekst = TekstBiezacegoBledu();
    }
    // The box is shown outside the handler: its own event loop may run
    // other slots.
    Komunikat(okno, ikona, tytul, tekst);
    return false;
}

QStringList FiltryDialogu(const QString& filtr)
{
    const QStringList czesci = filtr.split(u'|');
    QStringList wynik;
    // Labels and patterns alternate, and a last label without a pattern is dropped. "Obrazy
    // (*.jpg)|*.jpg; *.png|Wszystkie|*.*" gives "Obrazy (*.jpg *.png)" and "Wszystkie (*)".
    for (qsizetype i = 0; i + 1 < czesci.size(); i += 2) {
        QString etykieta = czesci.at(i).trimmed();
        const qsizetype nawias = etykieta.lastIndexOf(u'(');
        // A bracket closing the label is cut, since the patterns are appended in brackets below; a
        // label that is nothing but a bracket stays.
        if (nawias > 0 && etykieta.endsWith(u')'))
            etykieta = etykieta.left(nawias).trimmed();
        QStringList wzory = czesci.at(i + 1).split(u';', Qt::SkipEmptyParts);
        for (QString& w : wzory) {
            w = w.trimmed();
            // As a Qt wildcard "*.*" asks for a dot in the name, so files without an extension
            // would be hidden.
            if (w == u"*.*")
                w = QStringLiteral("*");
        }
        wynik << etykieta + QStringLiteral(" (") + wzory.join(u' ') + u')';
    }
    return wynik;
}

QString FiltrDialogu(const QString& filtr)
{
    return FiltryDialogu(filtr).join(QStringLiteral(";;"));
}

void UlozDialogPliku(QFileDialog& dialog, bool najnowszeNajpierw)
{
    dialog.setViewMode(QFileDialog::Detail);
    const QRect ekran = dialog.screen() ? dialog.screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    // On the fallback area of 1024 x 768 this gives 921 x 614.
    const int szerokosc = std::min(1000, ekran.width() * 9 / 10);
    dialog.resize(szerokosc, std::min(620, ekran.height() * 8 / 10));
    // Qt's own dialog names its detail view so; a native dialog has no such child.
    auto* widok = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!widok)
        return; // a dialog of the desktop lays itself out
    const QFontMetrics miara(widok->font());
    int nazwa = 0;
    // The names are measured in the directory set at this moment, so the caller chooses it before
    // this call.
    for (const QString& plik : QDir(dialog.directory()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        nazwa = std::max(nazwa, miara.horizontalAdvance(plik));
    const int rozmiar = miara.horizontalAdvance(QStringLiteral("999.9 MiB")) + 24;
    const int data = miara.horizontalAdvance(
                         QLocale().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58)), QLocale::ShortFormat))
        + 32;
    // The places list on the left gives way when the names need its room.
    const int zapas = 48;
    int boczny = 150;
    // With a width of 1000, rozmiar 90 and data 150, 562 pixels remain beside the places list. A
    // widest name of 514 just fits; at 515 boczny drops to 0 and naNazwe grows to 712.
    if (szerokosc - boczny - rozmiar - data - zapas < nazwa + 48)
        boczny = 0;
    // Never below 240, because std::clamp below needs its upper bound to be no smaller than its
    // lower one.
    const int naNazwe = std::max(240, szerokosc - boczny - rozmiar - data - zapas);
    QHeaderView* naglowek = widok->header();
    naglowek->setStretchLastSection(false);
    naglowek->resizeSection(0, std::clamp(nazwa + 48, 240, naNazwe));
    naglowek->resizeSection(1, rozmiar);
    // The file model's columns are name, size, type and date; the type gives its room to the
    // names.
    naglowek->hideSection(2);
    naglowek->resizeSection(3, data);
    if (auto* podzial = dialog.findChild<QSplitter*>(QStringLiteral("splitter")))
        podzial->setSizes({boczny, szerokosc - boczny});
    if (najnowszeNajpierw)
        widok->sortByColumn(3, Qt::DescendingOrder);
}

QPushButton* Przycisk(const QString& tekst, QWidget* rodzic, int szerokosc, int wysokosc, const QString& nazwa)
{
    auto* b = new QPushButton(tekst, rodzic);
    if (!nazwa.isEmpty())
        b->setObjectName(nazwa);
    // Otherwise a button in a dialog could become the default one and be pressed by Enter.
    b->setAutoDefault(false);
    // szerokosc is only a lower bound: a longer translated text widens the button instead of being
    // cut.
    b->setMinimumSize(qMax(szerokosc, b->sizeHint().width()), wysokosc);
    return b;
}

QLabel* Szary(QLabel* etykieta)
{
    // Replaces whatever style sheet the label had.
    etykieta->setStyleSheet(kSzary);
    return etykieta;
}

QLabel* Szary(const QString& tekst, QWidget* rodzic, const QString& nazwa)
{
    auto* l = new QLabel(tekst, rodzic);
    if (!nazwa.isEmpty())
        l->setObjectName(nazwa);
    return Szary(l);
}

QString StanPol(const QWidget* okno)
{
    QStringList stan;
    // Children in the order of their creation; the line edit of an editable
    // combo box counts with the box. The controls inside lists and grids are
    // the rows' (they come and go as the rows are drawn anew).
    auto wWidoku = [okno](const QWidget* w) {
        // The walk starts at the parent, so a list or grid itself is not taken as lying inside
        // one.
        for (const QWidget* r = w->parentWidget(); r && r != okno; r = r->parentWidget())
            if (qobject_cast<const QAbstractItemView*>(r))
                return true;
        return false;
    };
    // okno must not be null. Fields created or removed between two snapshots change the result as
    // well as edited ones.
    for (const QWidget* w : okno->findChildren<QWidget*>()) {
        if (wWidoku(w))
            continue;
        if (const auto* e = qobject_cast<const QLineEdit*>(w))
            stan << QStringLiteral("e:") + e->text();
        else if (const auto* c = qobject_cast<const QComboBox*>(w))
            stan << QStringLiteral("c:%1:").arg(c->currentIndex()) + c->currentText();
        else if (const auto* t = qobject_cast<const QPlainTextEdit*>(w))
            stan << QStringLiteral("t:") + t->toPlainText();
        else if (const auto* t2 = qobject_cast<const QTextEdit*>(w))
            stan << QStringLiteral("t:") + t2->toPlainText();
        else if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && b->isCheckable())
            stan << (b->isChecked() ? QStringLiteral("b:1") : QStringLiteral("b:0"));
        else if (const auto* s = qobject_cast<const QAbstractSpinBox*>(w))
            stan << QStringLiteral("s:") + s->text();
    }
    // The separator is a control character unlikely to be typed, so text moved from one field to
    // the next still changes the result.
    return stan.join(QChar(0x1F));
}

bool OdrzucicZmiany(QWidget* okno)
{
    // No is the default, so a hasty Enter keeps the edits. Without a window the caption is empty
    // and Komunikat puts the program's name there.
    return PytanieTakNie(
        okno, okno ? okno->windowTitle() : QString(), rsOdrzucicZmiany, QMessageBox::Question, QMessageBox::No);
}
