/*
 * Shows a tool window of letter keys that puts foreign letters into a field of the form it belongs
 * to. An alphabet is passed around as its index in the static table Alfabety. PokazKlawiature
 * keeps at most one window, in otwarta, and a click on a key runs WstawTekst to find the target
 * field. The shortcut and the memory of the last text field work only once
 * ZainstalujSkrotKlawiatury has run. WybierzAlfabety saves which alphabets are offered, and
 * WybraneAlfabety reads that back for the next window.
 */
#include "app/KroKlawiaturaForm.h"

#include "app/KroJezyk.h"
#include "app/KroNapisy.h"
#include "app/KroUstawienia.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>

namespace {

const TNapis rsKlawiatura("kroklawiaturaform.rsklawiatura", "Klawiatura");
const TNapis rsWielkie("kroklawiaturaform.rswielkie", "Wielkie litery");
const TNapis rsWpiszLitere("kroklawiaturaform.rswpiszlitere", "Wpisz „%s” w pole z kursorem");
const TNapis rsWyborTytul("kroklawiaturaform.rswybortytul", "Klawiatury obcych języków");
const TNapis rsWyborOpis("kroklawiaturaform.rswyboropis",
    "Zaznacz alfabety, które mają być na liście klawiatury. Okno formy w danym języku i tak pokaże jego alfabet.");
const TNapis rsWszystkie("kroklawiaturaform.rswszystkie", "Wszystkie");
const TNapis rsZadne("kroklawiaturaform.rszadne", "Żadne");
const TNapis rsOk("kroklawiaturaform.rsok", "OK");
const TNapis rsAnuluj("kroklawiaturaform.rsanuluj", "Anuluj");

const TNapis rsAlfPolski("kroklawiaturaform.rsalfpolski", "Polski");
const TNapis rsAlfKaszubski("kroklawiaturaform.rsalfkaszubski", "Kaszubski");
const TNapis rsAlfSlaski("kroklawiaturaform.rsalfslaski", "Śląski");
const TNapis rsAlfRosyjski("kroklawiaturaform.rsalfrosyjski", "Rosyjski");
const TNapis rsAlfUkrainski("kroklawiaturaform.rsalfukrainski", "Ukraiński");
const TNapis rsAlfBialoruski("kroklawiaturaform.rsalfbialoruski", "Białoruski");
const TNapis rsAlfDawny("kroklawiaturaform.rsalfdawny", "Rosyjski - dawna pisownia (przed 1918)");
const TNapis rsAlfSerbskiCyr("kroklawiaturaform.rsalfserbskicyr", "Serbski i macedoński (cyrylica)");
const TNapis rsAlfBulgarski("kroklawiaturaform.rsalfbulgarski", "Bułgarski");
const TNapis rsAlfGrecki("kroklawiaturaform.rsalfgrecki", "Grecki");
const TNapis rsAlfNiemiecki("kroklawiaturaform.rsalfniemiecki", "Niemiecki");
const TNapis rsAlfCzeski("kroklawiaturaform.rsalfczeski", "Czeski i słowacki");
const TNapis rsAlfLitewski("kroklawiaturaform.rsalflitewski", "Litewski i łotewski");
const TNapis rsAlfFrancuski("kroklawiaturaform.rsalffrancuski", "Francuski");
const TNapis rsAlfWegierski("kroklawiaturaform.rsalfwegierski", "Węgierski");
const TNapis rsAlfLacina("kroklawiaturaform.rsalflacina", "Łacina i inne");
const TNapis rsAlfHiszpanski("kroklawiaturaform.rsalfhiszpanski", "Hiszpański i portugalski");
const TNapis rsAlfSkandynawski("kroklawiaturaform.rsalfskandynawski", "Skandynawskie (duński, norweski, szwedzki)");
const TNapis rsAlfRumunski("kroklawiaturaform.rsalfrumunski", "Rumuński");
const TNapis rsAlfChorwacki("kroklawiaturaform.rsalfchorwacki", "Chorwacki, serbski i słoweński (łacinka)");
const TNapis rsAlfTurecki("kroklawiaturaform.rsalfturecki", "Turecki");
const TNapis rsAlfWloski("kroklawiaturaform.rsalfwloski", "Włoski");
const TNapis rsAlfNiderlandzki("kroklawiaturaform.rsalfniderlandzki", "Niderlandzki");

// Kod goes into the settings, so changing it drops the alphabet from saved choices. Litery is
// split at blanks, one key per part. Jezyki is a lower-case comma list without blanks, since
// AlfabetJezyka searches it as text.
struct TAlfabet {
    const char* Kod;
    const TNapis* Nazwa;
    const char* Litery;
    const char* Jezyki;
};

// IleAlfabetow has to match the number of rows: a spare element would have a null Nazwa, which
// NazwaAlfabetu dereferences.
const TAlfabet Alfabety[IleAlfabetow] = {
    {"pl", &rsAlfPolski, "ą ć ę ł ń ó ś ź ż", "pl"},
    {"csb", &rsAlfKaszubski, "ą ã é ë ł ń ò ó ô ù ż", "csb"},
    {"szl", &rsAlfSlaski, "ã ć ł ń ŏ ō ô õ ś ź ż ů ř š č ž", "szl"},
    {"ru", &rsAlfRosyjski, "а б в г д е ё ж з и й к л м н о п р с т у ф х ц ч ш щ ъ ы ь э ю я", "ru"},
    {"ua", &rsAlfUkrainski, "а б в г ґ д е є ж з и і ї й к л м н о п р с т у ф х ц ч ш щ ь ю я ʼ", "ua,uk"},
    {"be", &rsAlfBialoruski, "а б в г ґ д е ё ж з і й к л м н о п р с т у ў ф х ц ч ш ы ь э ю я ʼ", "be"},
    {"ru-old", &rsAlfDawny, "і ѣ ѳ ѵ ъ ї", ""},
    {"sr-cyr", &rsAlfSerbskiCyr, "а б в г д ђ е ж з и ј к л љ м н њ о п р с т ћ у ф х ц ч џ ш ѓ ѕ ќ", "sr,mk"},
    {"bg", &rsAlfBulgarski, "а б в г д е ж з и й к л м н о п р с т у ф х ц ч ш щ ъ ь ю я", "bg"},
    {"el", &rsAlfGrecki, "α β γ δ ε ζ η θ ι κ λ μ ν ξ ο π ρ σ ς τ υ φ χ ψ ω ά έ ή ί ό ύ ώ", "el,grc"},
    {"de", &rsAlfNiemiecki, "ä ö ü ß", "de"},
    {"cs", &rsAlfCzeski, "á č ď é ě í ň ó ř š ť ú ů ý ž ä ĺ ľ ô ŕ", "cs,sk"},
    {"lt", &rsAlfLitewski, "ą č ę ė į š ų ū ž ā ē ģ ī ķ ļ ņ", "lt,lv"},
    {"fr", &rsAlfFrancuski, "à â æ ç é è ê ë î ï ô œ ù û ü ÿ", "fr"},
    {"hu", &rsAlfWegierski, "á é í ó ö ő ú ü ű", "hu"},
    {"la", &rsAlfLacina, "æ œ ā ē ī ō ū ă ĕ ĭ ŏ ŭ", "la"},
    {"es", &rsAlfHiszpanski, "á é í ó ú ü ñ ¿ ¡ à â ê ô ã õ ç", "es,pt"},
    {"sv", &rsAlfSkandynawski, "å ä ö æ ø", "da,no,nb,nn,sv"},
    {"ro", &rsAlfRumunski, "ă â î ș ț", "ro"},
    {"hr", &rsAlfChorwacki, "č ć đ š ž", "hr,bs,sl"},
    {"tr", &rsAlfTurecki, "ç ğ ı ö ş ü", "tr"},
    {"it", &rsAlfWloski, "à è é ì ò ù", "it"},
    {"nl", &rsAlfNiderlandzki, "á é í ó ú ë ï ĳ", "nl"},
};

bool WZakresie(int nr)
{
    return nr >= 0 && nr < IleAlfabetow;
}

// The process-wide state of the keyboard.
QPointer<TFormKlawiatura> otwarta;
// An index into the table, not a combo row; -1 until a choice is changed. Both values outlive the
// window, so the next keyboard can start from them, but they are not saved in the settings.
int ostatniAlfabet = -1;
bool ostatnieWielkie = false;

bool JestPolemTekstu(const QWidget* w)
{
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w))
        return true;
    if (const auto* t = qobject_cast<const QTextEdit*>(w))
        return !t->isReadOnly();
    if (const auto* c = qobject_cast<const QComboBox*>(w))
        return c->isEditable();
    return false;
}

// Ctrl+Shift+K and the memory of the last text field.
class TSkrotKlawiatury : public QObject {
public:
    QPointer<QWidget> OstatniePole;

    bool eventFilter(QObject* obiekt, QEvent* zdarzenie) override
    {
        if (zdarzenie->type() != QEvent::KeyPress || !obiekt->isWidgetType())
            return false;
        const auto* klawisz = static_cast<QKeyEvent*>(zdarzenie);
        const Qt::KeyboardModifiers m = klawisz->modifiers();
        // Windows reports AltGr as Ctrl+Alt, so a press with Alt is left to the keyboard layout.
        if (klawisz->key() != Qt::Key_K || !(m & Qt::ControlModifier) || !(m & Qt::ShiftModifier)
            || (m & Qt::AltModifier))
            return false;
        QWidget* okno = static_cast<QWidget*>(obiekt)->window();
        if (QWidget* aktywne = QApplication::activeWindow())
            okno = aktywne;
        // With the keyboard itself active, the shortcut stands for its form, so PokazKlawiature
        // finds the window already open there and closes it.
        if (auto* k = qobject_cast<TFormKlawiatura*>(okno))
            okno = k->Formularz;
        if (!okno)
            return false;
        PokazKlawiature(okno, QString());
        return true;
    }
};

TSkrotKlawiatury* skrot = nullptr;

} // namespace

// Gives -1 when no alphabet lists the code. Commas on both sides force a whole match: "uk" becomes
// ",uk,", found in ",ua,uk," at index 4, while "u" finds nothing.
int AlfabetJezyka(const QString& jezyk)
{
    const QString kod = jezyk.trimmed().toLower();
    // An empty code would give the key ",,", which is exactly what the empty Jezyki of "ru-old"
    // turns into.
    if (kod.isEmpty())
        return -1;
    const QString klucz = QLatin1Char(',') + kod + QLatin1Char(',');
    for (int i = 0; i < IleAlfabetow; ++i)
        if ((QLatin1Char(',') + QString::fromUtf8(Alfabety[i].Jezyki) + QLatin1Char(',')).contains(klucz))
            return i;
    return -1;
}

QString NazwaAlfabetu(int nr)
{
    return WZakresie(nr) ? Alfabety[nr].Nazwa->Tekst() : QString();
}
QString KodAlfabetu(int nr)
{
    return WZakresie(nr) ? QString::fromUtf8(Alfabety[nr].Kod) : QString();
}
QString LiteryAlfabetu(int nr)
{
    return WZakresie(nr) ? QString::fromUtf8(Alfabety[nr].Litery) : QString();
}

namespace {

// All alphabets by their names, letter case ignored, in the order of the
// interface language.
QList<int> AlfabetyWedlugNazw()
{
    QList<int> wszystkie;
    for (int i = 0; i < IleAlfabetow; ++i)
        wszystkie.append(i);
    // The names are translated, so they are sorted by the rules of the interface language; plain
    // code order would put "Śląski" after "Włoski".
    QCollator porzadek {QLocale(JezykProgramu().isEmpty() ? QStringLiteral("pl") : JezykProgramu())};
    porzadek.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(wszystkie.begin(), wszystkie.end(),
        [&porzadek](int a, int b) { return porzadek.compare(NazwaAlfabetu(a), NazwaAlfabetu(b)) < 0; });
    return wszystkie;
}

} // namespace

// The setting is "*" for all, or a comma list of codes. Unknown codes are skipped, and "-" matches
// none, which gives an empty list. The order comes from the names, not from the setting.
QList<int> WybraneAlfabety()
{
    const QList<int> wszystkie = AlfabetyWedlugNazw();
    const QString ustawienie = CzytajUstawienie(QString::fromLatin1(UstKlawiatury), QStringLiteral("*")).trimmed();
    if (ustawienie == QLatin1String("*"))
        return wszystkie;
    QStringList kody;
    for (const QString& k : ustawienie.split(QLatin1Char(',')))
        kody.append(k.trimmed());
    QList<int> wynik;
    for (int i : wszystkie)
        if (kody.contains(KodAlfabetu(i)))
            wynik.append(i);
    return wynik;
}

// "ß" uppercases to "SS", which is longer, so the key keeps the small letter; "ą" becomes "Ą".
QString WielkaLiteraKlawisza(const QString& litera)
{
    const QString wielka = litera.toUpper();
    return wielka.size() == litera.size() ? wielka : litera;
}

// The starting row is the requested alphabet, else the one last used, else the first that is not
// the interface language's own, else row 0. A Polish interface with nothing remembered therefore
// starts on another alphabet if one is listed. An empty list leaves row -1 and no keys.
TFormKlawiatura::TFormKlawiatura(QWidget* formularz, int alfabet)
    : QWidget(formularz, Qt::Tool)
    , Formularz(formularz)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(rsKlawiatura);
    CbAlfabet = new QComboBox(this);
    CbAlfabet->setGeometry(8, 8, 230, 23);
    // NoFocus here, on the checkbox and on the keys keeps a click from moving the keyboard focus
    // to them.
    CbAlfabet->setFocusPolicy(Qt::NoFocus);
    CbAlfabet->setMaxVisibleItems(24);
    ChkWielkie = new QCheckBox(rsWielkie, this);
    ChkWielkie->setGeometry(248, 10, 120, 19);
    ChkWielkie->setFocusPolicy(Qt::NoFocus);
    PanelKlawiszy = new QWidget(this);
    PanelKlawiszy->setGeometry(8, 40, 360, 30);

    // This Alfabety is the member: table indexes parallel to the combo rows. A requested alphabet
    // outside the user's choice is added at the end, for this window only.
    Alfabety = WybraneAlfabety();
    if (WZakresie(alfabet) && !Alfabety.contains(alfabet))
        Alfabety.append(alfabet);
    for (int a : Alfabety)
        CbAlfabet->addItem(NazwaAlfabetu(a));
    int wiersz = Alfabety.indexOf(alfabet);
    if (wiersz < 0 && ostatniAlfabet >= 0)
        wiersz = Alfabety.indexOf(ostatniAlfabet);
    if (wiersz < 0) {
        const QString jezyk = JezykProgramu().isEmpty() ? QStringLiteral("pl") : JezykProgramu();
        const int wlasny = AlfabetJezyka(jezyk);
        if (wlasny >= 0)
            for (int i = 0; i < Alfabety.size() && wiersz < 0; ++i)
                if (Alfabety.at(i) != wlasny)
                    wiersz = i;
    }
    if (wiersz < 0 && !Alfabety.isEmpty())
        wiersz = 0;
    CbAlfabet->setCurrentIndex(wiersz);
    ChkWielkie->setChecked(ostatnieWielkie);
    // Connected after the starting values are set, so opening the window neither alters the
    // remembered choice nor builds the keys twice.
    connect(CbAlfabet, &QComboBox::currentIndexChanged, this, &TFormKlawiatura::ZmianaWyboru);
    connect(ChkWielkie, &QCheckBox::toggled, this, &TFormKlawiatura::ZmianaWyboru);
    BudujKlawisze();
}

void TFormKlawiatura::ZmianaWyboru()
{
    const int wiersz = CbAlfabet->currentIndex();
    if (wiersz >= 0 && wiersz < Alfabety.size())
        ostatniAlfabet = Alfabety.at(wiersz);
    ostatnieWielkie = ChkWielkie->isChecked();
    BudujKlawisze();
}

void TFormKlawiatura::BudujKlawisze()
{
    // Deleting at once works because a rebuild starts from the constructor, the combo or the
    // checkbox; started from a key's click it would destroy the sender during its own signal.
    qDeleteAll(PanelKlawiszy->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly));
    const int wiersz = CbAlfabet->currentIndex();
    const QString litery = wiersz >= 0 && wiersz < Alfabety.size() ? LiteryAlfabetu(Alfabety.at(wiersz)) : QString();
    int i = 0;
    for (QString litera : litery.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (ChkWielkie->isChecked())
            litera = WielkaLiteraKlawisza(litera);
        auto* b = new QToolButton(PanelKlawiszy);
        b->setFocusPolicy(Qt::NoFocus);
        b->setGeometry(30 * (i % 12), 30 * (i / 12), 30, 30);
        b->setText(litera);
        QFont f = b->font();
        f.setPointSize(11);
        b->setFont(f);
        b->setToolTip(Formatuj(rsWpiszLitere, {litera}));
        connect(b, &QToolButton::clicked, this, [this, litera] {
            WstawTekst(litera);
            if (Formularz && Formularz->isEnabled())
                Formularz->activateWindow();
        });
        // A child added to a parent that is already visible stays hidden until it is shown.
        b->show();
        ++i;
    }
    // Rounds up to full rows of twelve, at least one: 33 letters give (33 + 11) / 12 = 3, so the
    // panel is 90 high and the window 40 + 90 + 8 = 138.
    const int wiersze = (std::max(i, 1) + 11) / 12;
    PanelKlawiszy->setFixedHeight(30 * wiersze);
    setFixedSize(376, PanelKlawiszy->y() + 30 * wiersze + 8);
}

QStringList TFormKlawiatura::Klawisze() const
{
    QStringList wynik;
    for (const QToolButton* b : PanelKlawiszy->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
        wynik.append(b->text());
    return wynik;
}

// Tries the form's focused widget first. If that is neither a text field nor a table, it falls
// back to the remembered field, provided that field lies in the same form. A table is then swapped
// for the editor of its current cell. The result is false when the target takes no text.
bool TFormKlawiatura::WstawTekst(const QString& tekst)
{
    if (!Formularz)
        return false;
    QWidget* cel = Formularz->focusWidget();
    auto* siatka = qobject_cast<QAbstractItemView*>(cel);
    if (!JestPolemTekstu(cel) && !qobject_cast<QTableView*>(cel) && skrot && skrot->OstatniePole
        && skrot->OstatniePole->window() == Formularz) {
        cel = skrot->OstatniePole;
        // A cell editor left behind by its grid: the grid is the target.
        for (QWidget* w = cel->parentWidget(); w; w = w->parentWidget())
            if (auto* t = qobject_cast<QTableView*>(w)) {
                // Text put into a hidden cell editor would not reach the cell, so the nearest
                // table above it becomes the target and opens an editor again.
                if (!cel->isVisible())
                    cel = t;
                break;
            }
        if (cel->focusPolicy() != Qt::NoFocus)
            cel->setFocus();
    }
    siatka = qobject_cast<QTableView*>(cel);
    // Skipped when the focus is already in an open cell editor: cel is then the line edit itself,
    // and the letter goes in at its caret.
    if (siatka && siatka->editTriggers() != QAbstractItemView::NoEditTriggers && siatka->currentIndex().isValid()) {
        const QModelIndex nr = siatka->currentIndex();
        if (!siatka->isPersistentEditorOpen(nr))
            siatka->edit(nr);
        QLineEdit* edytor = nullptr;
        // edit() returns no editor, so the visible line edit is searched for. If the cell uses
        // another kind of editor, cel stays the table and the result is false.
        for (QLineEdit* e : siatka->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                edytor = e;
        if (edytor) {
            // Opening an editor selects the whole text of the cell, and insert would replace it;
            // with the caret at the end the letter is added instead.
            edytor->deselect();
            edytor->end(false);
            cel = edytor;
        }
    }
    if (auto* e = qobject_cast<QLineEdit*>(cel)) {
        e->insert(tekst);
        return true;
    }
    if (auto* c = qobject_cast<QComboBox*>(cel); c && c->isEditable()) {
        c->lineEdit()->insert(tekst);
        return true;
    }
    if (auto* p = qobject_cast<QPlainTextEdit*>(cel)) {
        p->insertPlainText(tekst);
        return true;
    }
    if (auto* t = qobject_cast<QTextEdit*>(cel); t && !t->isReadOnly()) {
        t->insertPlainText(tekst);
        return true;
    }
    return false;
}

TFormKlawiatura* OtwartaKlawiatura()
{
    return otwarta;
}

void ZamknijKlawiature()
{
    if (otwarta) {
        otwarta->hide();
        delete otwarta.data();
    }
}

// Acts as a toggle: a call for a window whose keyboard is visible closes it, whatever language is
// asked for. A keyboard of another window is replaced.
void PokazKlawiature(QWidget* okno, const QString& jezyk)
{
    if (!okno)
        return;
    okno = okno->window();
    if (otwarta && otwarta->Formularz == okno && otwarta->isVisible()) {
        ZamknijKlawiature();
        return;
    }
    ZamknijKlawiature();
    auto* k = new TFormKlawiatura(okno, AlfabetJezyka(jezyk));
    otwarta = k;
    const QScreen* ekran = okno->screen() ? okno->screen() : QGuiApplication::primaryScreen();
    const QRect obszar = ekran ? ekran->availableGeometry() : QRect(0, 0, 1920, 1080);
    const QRect o = okno->frameGeometry();
    const int w = k->width(), h = k->height();
    // Tries below the form, then above it, then the bottom of the screen. For a screen 1080 high,
    // a form at 100 that is 900 high and a keyboard of 138: 1004 + 138 is past 1080, 100 - 138 - 4
    // = -42 is off the top, so y becomes 1080 - 138 - 8 = 934.
    int x = o.left(), y = o.top() + o.height() + 4;
    if (y + h > obszar.top() + obszar.height())
        y = o.top() - h - 4;
    if (y < obszar.top())
        y = obszar.top() + obszar.height() - h - 8;
    if (x + w > obszar.left() + obszar.width())
        x = obszar.left() + obszar.width() - w - 8;
    if (x < obszar.left())
        x = obszar.left();
    k->move(x, y);
    // Has to be set before show, which acts on it; the form then stays the active window while the
    // keyboard appears.
    k->setAttribute(Qt::WA_ShowWithoutActivating);
    k->show();
    if (okno->isEnabled()) {
        okno->activateWindow();
        okno->raise();
    }
}

// Runs modally and returns true only after OK has saved the choice; cancelling leaves the setting
// and an open keyboard as they were.
bool WybierzAlfabety(QWidget* wlasciciel)
{
    QDialog okno(wlasciciel ? wlasciciel : QApplication::activeWindow());
    okno.setWindowTitle(rsWyborTytul);
    okno.setFixedSize(440, 440);
    auto* opis = new QLabel(rsWyborOpis, &okno);
    opis->setWordWrap(true);
    // A longer translation of the description takes more lines: the list
    // starts below it.
    const int wysokoscOpisu = std::max(34, opis->heightForWidth(420));
    opis->setGeometry(10, 10, 420, wysokoscOpisu);
    auto* lista = new QListWidget(&okno);
    const int gornaListy = 16 + wysokoscOpisu;
    lista->setGeometry(10, gornaListy, 420, 390 - gornaListy);
    const QList<int> wybrane = WybraneAlfabety();
    for (int a : AlfabetyWedlugNazw()) {
        auto* element = new QListWidgetItem(NazwaAlfabetu(a), lista);
        element->setData(Qt::UserRole, a);
        element->setFlags(element->flags() | Qt::ItemIsUserCheckable);
        element->setCheckState(wybrane.contains(a) ? Qt::Checked : Qt::Unchecked);
    }
    auto zaznacz = [lista](Qt::CheckState stan) {
        for (int i = 0; i < lista->count(); ++i)
            lista->item(i)->setCheckState(stan);
    };
    auto* wszystkieBtn = new QPushButton(rsWszystkie, &okno);
    wszystkieBtn->setGeometry(10, 400, 100, 28);
    QObject::connect(wszystkieBtn, &QPushButton::clicked, &okno, [zaznacz] { zaznacz(Qt::Checked); });
    auto* zadneBtn = new QPushButton(rsZadne, &okno);
    zadneBtn->setGeometry(116, 400, 100, 28);
    QObject::connect(zadneBtn, &QPushButton::clicked, &okno, [zaznacz] { zaznacz(Qt::Unchecked); });
    auto* okBtn = new QPushButton(rsOk, &okno);
    okBtn->setGeometry(224, 400, 100, 28);
    okBtn->setDefault(true);
    QObject::connect(okBtn, &QPushButton::clicked, &okno, &QDialog::accept);
    auto* anulujBtn = new QPushButton(rsAnuluj, &okno);
    anulujBtn->setGeometry(330, 400, 100, 28);
    QObject::connect(anulujBtn, &QPushButton::clicked, &okno, &QDialog::reject);
    // A focused button with autoDefault on would take over Enter; switching it off leaves Enter to
    // OK.
    for (auto* b : {wszystkieBtn, zadneBtn, anulujBtn})
        b->setAutoDefault(false);
    if (okno.exec() != QDialog::Accepted)
        return false;
    QStringList kody;
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->checkState() == Qt::Checked)
            kody.append(KodAlfabetu(lista->item(i)->data(Qt::UserRole).toInt()));
    // "-" records that nothing is ticked. With everything ticked the codes are still listed one by
    // one, not as "*", so an alphabet added to the table later starts unticked.
    ZapiszUstawienie(
        QString::fromLatin1(UstKlawiatury), kody.isEmpty() ? QStringLiteral("-") : kody.join(QLatin1Char(',')));
    ZamknijKlawiature();
    return true;
}

void ZainstalujSkrotKlawiatury()
{
    if (skrot)
        return;
    skrot = new TSkrotKlawiatury;
    skrot->setParent(qApp);
    qApp->installEventFilter(skrot);
    // Widgets that take no text, and the null sent when the program loses focus, leave the
    // remembered field unchanged. That lets WstawTekst find it after a click on a button of the
    // form.
    QObject::connect(qApp, &QApplication::focusChanged, skrot, [](QWidget*, QWidget* nowy) {
        if (nowy && JestPolemTekstu(nowy) && nowy != skrot->OstatniePole)
            skrot->OstatniePole = nowy;
    });
    QObject::connect(skrot, &QObject::destroyed, [] { skrot = nullptr; });
}
