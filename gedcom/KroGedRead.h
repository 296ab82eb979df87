// The GEDCOM reader: a file in any supported character set becomes a tree
// of nodes, one per logical line, with CONC/CONT continuations joined into
// the values, the header facts read and non-fatal problems collected as
// warnings in the order they were met.
//
// The tree is stored compactly: every node of one file lives in one array
// of the file, values and cross-references are slices of the decoded UTF-8
// text (or of a second buffer for values that had to be rewritten), tags are
// interned once per file and each node's sub-lines are a run of one shared
// index array. Nodes are read-only once the file is loaded.
#pragma once

#include "core/KroBlad.h"
#include "gedcom/KroGedKodowanie.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

KRO_WYJATEK(EKroGedRead, EKro);

class TGedNode;
struct TMagazynGed;
struct TParserGed;

// The direct sub-lines of one node, in file order. A light view: the nodes
// stay owned by their tree and live as long as the file.
class TPodwezlyGed {
public:
    int Liczba() const { return int(liczba_); }
    bool Pusty() const { return liczba_ == 0; }
    // The sub-line at a 0-based index; nullptr outside 0..Liczba()-1.
    const TGedNode* Wezel(int indeks) const;
    const TGedNode* operator[](int indeks) const { return Wezel(indeks); }

    class Iterator {
    public:
        Iterator(const TPodwezlyGed* lista, int i)
            : lista_(lista)
            , i_(i)
        {
        }
        const TGedNode* operator*() const { return lista_->Wezel(i_); }
        Iterator& operator++()
        {
            ++i_;
            return *this;
        }
        bool operator!=(const Iterator& inny) const { return i_ != inny.i_; }

    private:
        const TPodwezlyGed* lista_;
        int i_;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, Liczba()); }

private:
    friend class TGedNode;
    const TMagazynGed* mag_ = nullptr;
    const std::uint32_t* indeksy_ = nullptr;
    std::uint32_t liczba_ = 0;
};

// One line of a GEDCOM file.
class TGedNode {
public:
    // A node of its own, outside any file, with an empty list of sub-lines.
    TGedNode(int poziom, const QString& xref, const QString& tag, const QString& wartosc);
    ~TGedNode();
    TGedNode(const TGedNode&) = delete;
    TGedNode& operator=(const TGedNode&) = delete;

    // The tag as written, upper-cased in ASCII; "ROOT" for the root.
    const QString& Tag() const;
    // The cross-reference without its @ signs; empty when the line has none.
    QString Xref() const;
    // The value with @@ reduced, a pointer stripped and continuations joined.
    QString Wartosc() const;
    // The same value as UTF-8 bytes, without a copy; valid while the file lives.
    QByteArrayView WartoscUtf8() const;
    QByteArrayView XrefUtf8() const;
    // 0 to 99; -1 for the root.
    int Poziom() const { return int(tagPoziom_ >> 24) - 1; }

    TPodwezlyGed Podwezly() const;
    // The direct sub-line at a 0-based index; nullptr outside the list.
    const TGedNode* Podwezel(int indeks) const;
    // The first direct sub-line whose tag equals the text exactly; nullptr when none.
    const TGedNode* ZnajdzPodwezel(const QString& tag) const;
    // The value of the first direct sub-line with that tag; empty when none.
    QString WartoscPodwezla(const QString& tag) const;
    // How many direct sub-lines have that tag.
    int LiczbaPodwezlow(const QString& tag) const;

private:
    friend struct TMagazynGed;
    friend struct TParserGed;
    friend class TGedFile;
    friend class TCzytnikGed;
    TGedNode() = default;

    const TMagazynGed* mag_ = nullptr;
    std::uint32_t wartOd_ = 0;
    std::uint32_t wartDl_ = 0; // the top bit marks a value kept in the second buffer
    std::uint32_t xrefOd_ = 0;
    std::uint32_t xrefDl_ = 0;
    std::uint32_t tagPoziom_ = 0; // the tag's index (24 bits) and the level plus one (8 bits)
    // Where the count of sub-lines stands in the file's index array, their
    // indexes after it; 0 (a shared zero count) for a node without sub-lines.
    std::uint32_t dzieciOd_ = 0;

    std::uint32_t TagIndeks() const { return tagPoziom_ & 0xFFFFFFu; }
    void Ustaw(int poziom, std::uint32_t tag) { tagPoziom_ = (std::uint32_t(poziom + 1) << 24) | tag; }
};

// An ordered list of nodes. An owning list frees its nodes with itself; a
// list without ownership only refers to them.
class TListaWezlowGed {
public:
    explicit TListaWezlowGed(bool wlasnosc = false)
        : wlasnosc_(wlasnosc)
    {
    }
    ~TListaWezlowGed();
    TListaWezlowGed(TListaWezlowGed&& inna) noexcept;
    TListaWezlowGed& operator=(TListaWezlowGed&& inna) noexcept;
    TListaWezlowGed(const TListaWezlowGed&) = delete;
    TListaWezlowGed& operator=(const TListaWezlowGed&) = delete;

    int Liczba() const { return int(wezly_.size()); }
    bool Pusty() const { return wezly_.empty(); }
    bool Wlasnosc() const { return wlasnosc_; }
    // The node at a 0-based index; nullptr outside the list.
    const TGedNode* Wezel(int indeks) const;
    const TGedNode* operator[](int indeks) const { return Wezel(indeks); }
    // Appends a node; an owning list takes it over.
    void Dodaj(const TGedNode* wezel) { wezly_.push_back(wezel); }

    auto begin() const { return wezly_.begin(); }
    auto end() const { return wezly_.end(); }

private:
    std::vector<const TGedNode*> wezly_;
    bool wlasnosc_;
};

// One loaded GEDCOM file.
class TGedFile {
public:
    TGedFile();
    ~TGedFile();
    TGedFile(const TGedFile&) = delete;
    TGedFile& operator=(const TGedFile&) = delete;

    // Loads and parses a file. Raises EKroGedRead for a missing file, an
    // empty file and a file without a level-0 HEAD record.
    void Wczytaj(const QString& nazwaPliku);
    // The same for bytes already in memory; the name is only quoted in messages.
    void WczytajBajty(const QByteArray& bajty, const QString& nazwaPliku);
    // Lets go of the tree and the text (the root is left without records);
    // the header facts and the warnings stay.
    void Zwolnij();

    // The root: level -1, tag "ROOT"; its sub-lines are the level-0 records.
    const TGedNode* Korzen() const;
    // The character set used for decoding, as shown to the user.
    const QString& Kodowanie() const { return kodowanie_; }
    // HEAD / GEDC / VERS; empty when absent.
    const QString& Wersja() const { return wersja_; }
    // HEAD / SOUR with its NAME, joined by a space and trimmed.
    const QString& SystemZrodlowy() const { return systemZrodlowy_; }
    // Warnings in the order the problems were met.
    const QStringList& Ostrzezenia() const { return ostrzezenia_; }

    // The level-0 records with exactly that tag, in file order (the list
    // does not own them).
    TListaWezlowGed Rekordy(const QString& tag) const;

private:
    std::unique_ptr<TMagazynGed> mag_;
    QString kodowanie_;
    QString wersja_;
    QString systemZrodlowy_;
    QStringList ostrzezenia_;
};

// The same file read one level-0 record at a time, for files too large to
// hold as a tree: Wczytaj decodes the text and goes through every line once,
// so the header facts and every warning (the same ones, in the same order,
// with the same line numbers as TGedFile's) are known after it, and lists
// the records with their tags and cross-references. Rekord then parses one
// record again on demand; only that record's nodes are held, until the next
// call. The decoded text stays in memory while the reader lives.
class TCzytnikGed {
public:
    TCzytnikGed();
    ~TCzytnikGed();
    TCzytnikGed(const TCzytnikGed&) = delete;
    TCzytnikGed& operator=(const TCzytnikGed&) = delete;

    // Raise EKroGedRead as TGedFile's do. Each record is shown to kazdy (when
    // given) as it is met in the first pass, before the next one is read.
    void Wczytaj(const QString& nazwaPliku, const std::function<void(const TGedNode*)>& kazdy = {});
    void WczytajBajty(
        const QByteArray& bajty, const QString& nazwaPliku, const std::function<void(const TGedNode*)>& kazdy = {});
    // Lets go of the text and the list of records; the facts and warnings stay.
    void Zwolnij();

    const QString& Kodowanie() const { return kodowanie_; }
    const QString& Wersja() const { return wersja_; }
    const QString& SystemZrodlowy() const { return systemZrodlowy_; }
    const QStringList& Ostrzezenia() const { return ostrzezenia_; }

    int LiczbaRekordow() const { return int(rekordy_.size()); }
    // The tag and cross-reference of a record (0-based, file order).
    const QString& Tag(int rekord) const;
    QString Xref(int rekord) const;
    QByteArrayView XrefUtf8(int rekord) const;
    // The record parsed again: a level-0 node, valid until the next call (or
    // Zwolnij); nullptr outside 0..LiczbaRekordow()-1.
    const TGedNode* Rekord(int rekord);

private:
    struct TRekord {
        std::uint32_t Od; // where its level-0 line begins in the text
        std::uint32_t Wiersz; // the number of lines before it
        std::uint32_t Tag; // index into the reader's tag table
        std::uint32_t XrefOd, XrefDl;
    };
    void Czytaj(const QByteArray& bajty, const QString& nazwaPliku, const std::function<void(const TGedNode*)>& kazdy);

    std::unique_ptr<TMagazynGed> mag_;
    std::unique_ptr<TParserGed> parser_;
    std::vector<TRekord> rekordy_;
    QStringList odrzucone_; // warnings of a record parsed again, already told once
    QString kodowanie_;
    QString wersja_;
    QString systemZrodlowy_;
    QStringList ostrzezenia_;
};

// Internal steps, reachable for tests.
namespace KroGedRead {
// The decoders themselves (gedcom/KroGedKodowanie.h), under the names the
// reader has always given them.
using KroGedKodowanie::DekodujAnsel;
using KroGedKodowanie::DekodujCp1250;
using KroGedKodowanie::DekodujCp1250Tabela;
using KroGedKodowanie::NaprawUtf8;
} // namespace KroGedRead
