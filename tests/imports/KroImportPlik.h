// The fixture of the person-by-person import tests: a family that knows
// Tomasz Kowalski, his wife Maria and their son Jan (by his uid), and a
// GEDCOM file read into a scratch database and bound to its file that
// knows them too, with Jan's brother Józef, his wife Anna, their son Piotr
// and a lone Ewa.
#pragma once

#include "core/KroDb.h"
#include "core/KroUnions.h"
#include "imports/KroImportScratch.h"
#include "imports/KroKolejkaImportu.h"
#include "tests/RodzinaTestowa.h"

#include <QFile>

#include <memory>

class TImportPlikuTestu : public TRodzinaTestu {
protected:
    static QByteArray Ged()
    {
        return QByteArrayLiteral(
            "0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n"
            "0 @I1@ INDI\n1 NAME Jan /Kowalski/\n1 SEX M\n1 _UID uid-jan\n1 BIRT\n2 DATE 1850\n2 PLAC Kraków\n"
            "1 DEAT\n2 DATE 1920\n1 FAMC @F0@\n1 FAMS @F1@\n"
            "0 @I2@ INDI\n1 NAME Anna /Nowak/\n1 SEX F\n1 _UID uid-anna\n1 BIRT\n2 DATE 1855\n2 PLAC Lublin\n"
            "1 FAMS @F1@\n"
            "0 @I3@ INDI\n1 NAME Piotr /Kowalski/\n1 SEX M\n1 BIRT\n2 DATE 1880\n1 FAMC @F1@\n"
            "0 @I5@ INDI\n1 NAME Tomasz /Kowalski/\n1 SEX M\n1 BIRT\n2 DATE 1820\n1 FAMS @F0@\n"
            "0 @I6@ INDI\n1 NAME Maria /Nowak/\n1 SEX F\n1 BIRT\n2 DATE 1825\n1 FAMS @F0@\n"
            "0 @I7@ INDI\n1 NAME Józef /Kowalski/\n1 SEX M\n1 BIRT\n2 DATE 1853\n2 PLAC Kraków\n1 FAMC @F0@\n"
            "0 @I9@ INDI\n1 NAME Ewa /Lis/\n1 SEX F\n"
            "0 @F0@ FAM\n1 HUSB @I5@\n1 WIFE @I6@\n1 CHIL @I1@\n1 CHIL @I7@\n"
            "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1875\n2 PLAC Warszawa\n1 CHIL @I3@\n"
            "0 TRLR\n");
    }

    ~TImportPlikuTestu() override
    {
        if (brudnopis_ && brudnopis_->Db())
            OdwiazBrudnopis(brudnopis_->Db());
    }

    // The family and the scratch database.
    void Rodzina()
    {
        tomasz_ = Osoba(QStringLiteral("Tomasz"), QStringLiteral("Kowalski"), QStringLiteral("M"));
        maria_ = Osoba(QStringLiteral("Maria"), QStringLiteral("Nowak"), QStringLiteral("F"));
        jan_ = Osoba(QStringLiteral("Jan"), QStringLiteral("Kowalski"), QStringLiteral("M"));
        Zdarzenie(tomasz_, QStringLiteral("birth"), 1820);
        Zdarzenie(maria_, QStringLiteral("birth"), 1825);
        Zdarzenie(jan_, QStringLiteral("birth"), 1851);
        Wstaw(QStringLiteral("UPDATE person SET uuid = 'uid-jan' WHERE id = ?"), {ParamLiczba(jan_)});
        UstawRodzicowWTransakcji(db_, jan_, tomasz_, maria_, QStringLiteral("birth"), QStringLiteral("birth"));
        rodzice_ = ZwiazekPary(db_, tomasz_, maria_);

        plik_ = katalog_.Sciezka(QStringLiteral("kowalscy.ged"));
        QFile f(plik_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Ged());
        f.close();
        brudnopis_ = std::make_unique<TBrudnopisImportu>(
            katalog_.Sciezka(QStringLiteral("db/schema.sql")), katalog_.Sciezka(QStringLiteral("temp")));
        brudnopis_->WczytajGedcom(plik_);
        PowiazBrudnopis(brudnopis_->Db(), plik_);
        // A marriage description, which GEDCOM gives as the event's note.
        Scratch().Wykonaj(QStringLiteral("UPDATE event SET description = 'świadkowie Adam i Jerzy' WHERE union_id IS NOT NULL"));
    }
    TKroDb& Scratch() { return *brudnopis_->Db(); }
    // The scratch person of a cross-reference ("I1" or "@I1@").
    qint64 PlikOsoba(const char* xref)
    {
        const QString x = QString::fromLatin1(xref);
        return Scratch().LiczbaZ(QStringLiteral("SELECT COALESCE(MIN(id), 0) FROM person WHERE src_id IN (?, ?)"),
            {ParamTekst(x), ParamTekst(NormalizujXref(x))});
    }

    QString plik_;
    std::unique_ptr<TBrudnopisImportu> brudnopis_;
    qint64 tomasz_ = 0;
    qint64 maria_ = 0;
    qint64 jan_ = 0;
    qint64 rodzice_ = 0;
};
