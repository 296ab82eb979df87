// The family diagram on screen: frames, connectors and collapse markers
// painted straight onto the window at any scale, zoomed with the wheel, the
// buttons or the keys, panned by dragging, with an overview map, a legend,
// branches folded and unfolded by their round markers, a search of persons
// by name or year and a double-clicked person handed back to the caller.
#pragma once

#include "diagram/KroDiagram.h"
#include "diagram/KroDiagramLayout.h"
#include "diagram/KroDiagramPalety.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class TKroDb;
class TFormDiagram;

// Builds the model and its layout from the options and shows them modally;
// the person whose frame was double-clicked, or 0. Zwiniete comes in as the
// collapsed branches to start from and goes out as those left on closing
// ("|" when none). Errors of the build pass on before the window shows.
qint64 PokazDiagram(TKroDb& db, const TOpcjeDiagramu& opcjeDiagramu, const TOpcjeUkladu& opcjeUkladu,
    const TPaletaDiagramu& kolory, QString& zwiniete, QWidget* wlasciciel = nullptr);

// A paint surface that leaves its painting and its mouse to the window.
class TPowierzchniaDiagramu : public QWidget {
    Q_OBJECT
public:
    TPowierzchniaDiagramu(TFormDiagram* okno, bool legenda, QWidget* rodzic);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    TFormDiagram* okno_;
    bool legenda_;
};

class TFormDiagram : public QDialog {
    Q_OBJECT
public:
    explicit TFormDiagram(QWidget* wlasciciel = nullptr);
    ~TFormDiagram() override;

    // Builds the model and the layout; errors pass on.
    void UstawWidok(TKroDb& db, const TOpcjeDiagramu& opcjeDiagramu, const TOpcjeUkladu& opcjeUkladu,
        const TPaletaDiagramu& kolory, const QString& zwiniete);

    QWidget* PanelGora;
    QLabel* LblInfo;
    QLabel* LblPodpowiedz;
    QPushButton* BtnPomniejsz;
    QPushButton* BtnPowieksz;
    QPushButton* BtnDopasuj;
    QPushButton* BtnCzytelnie;
    QPushButton* BtnRozwin;
    QPushButton* BtnZamknij;
    QWidget* PanelSzukaj;
    QLabel* LblSzukaj;
    QLineEdit* EdtSzukaj;
    QPushButton* BtnZnajdz;
    QLabel* LblWynikSzukania;
    QWidget* PanelLegenda;
    TPowierzchniaDiagramu* PbLegenda;
    TPowierzchniaDiagramu* PbRysunek;

    std::unique_ptr<TKroDiagram> Model;
    std::unique_ptr<TKroDiagramLayout> Uklad;
    std::unique_ptr<TStanGalezi> Zwiniecia;
    TPaletaDiagramu Kolory;
    TOpcjeDiagramu OpcjeDiagramu;
    TOpcjeUkladu OpcjeUkladu;
    double SkalaWidoku = 1.0;
    double PoczatekX = 0;
    double PoczatekY = 0;
    qint64 WybranaOsoba = 0;
    int32_t Wyrozniona = -1;
    bool Przeciaganie = false;
    int StartX = 0;
    int StartY = 0;
    double StartPoczatekX = 0;
    double StartPoczatekY = 0;
    QImage Mapka;
    double SkalaMapki = 0;
    bool PrzeciaganieMapki = false;

    // Search state.
    QString TekstSzukania;
    QStringList KluczeOsob;
    QList<qint64> Trafienia;
    int32_t NrTrafienia = -1;
    int32_t UkryteTrafienia = 0;
    qint64 BiezaceTrafienie = 0;

    // View.
    int PikselX(double x) const;
    int PikselY(double y) const;
    double ArkuszX(double px) const;
    double ArkuszY(double py) const;
    int WysokoscTekstu() const;
    int Zaokraglenie() const;
    int PromienZnaku() const;
    void SkalujWPunkcie(double skala, int px, int py);
    void Dopasuj();
    bool PokazOsobe(qint64 osobaId);
    int32_t RamkaOsoby(qint64 osobaId) const;

    // Overview map.
    void ZbudujMapke();
    QRect ProstokatMapki() const;
    bool MapkaWidoczna() const;
    void CentrujNaMapce(int px, int py);

    // Collapse markers.
    bool PolozenieZnaku(int32_t ramka, bool wDol, QPoint& punkt) const;
    bool ZnakPodMysza(int px, int py, int32_t& ramka, bool& wDol) const;
    bool PrzelaczZnak(qint64 osobaId, bool wDol);
    void PrzeliczUklad(qint64 kotwica);
    void OpiszRysunek();

    // Search.
    QString KluczOsoby(int32_t wezel) const;
    void ZbudujKlucze();
    bool PasujeOsoba(int32_t wezel, const QStringList& slowa) const;
    void Szukaj();
    int32_t UstawSzukanie(const QString& tekst);
    bool NastepneTrafienie();
    void OpiszSzukanie();

    // Painting and the mouse (called by the surfaces).
    void RysujRysunek(QPainter& p, const QSize& rozmiar);
    void RysujLegende(QPainter& p, const QSize& rozmiar);
    void MyszWcisnieta(QMouseEvent* e);
    void MyszRuch(QMouseEvent* e);
    void MyszPuszczona(QMouseEvent* e);
    void MyszDwuklik(QMouseEvent* e);
    void MyszKolko(QWheelEvent* e);
    bool Klawisz(QKeyEvent* e);

public slots:
    void BtnPowiekszClick();
    void BtnPomniejszClick();
    void BtnDopasujClick();
    void BtnCzytelnieClick();
    void BtnRozwinClick();
    void EdtSzukajChange();
    void BtnZnajdzClick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* obiekt, QEvent* e) override;

private:
    void RysujZnak(QPainter& p, int cx, int cy, int r, bool plus) const;
    void RysujMapke(QPainter& p, const QSize& rozmiar);
    // The sheet drawn whole at one scale, for a view zoomed far out.
    QImage obraz_;
    double obrazSkala_ = 0;
    int obrazUklad_ = -1;
    int uklady_ = 0;
    bool rysujeObraz_ = false;
    void Odswiez();
    bool pokazano_ = false;
};
