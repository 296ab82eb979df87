#include "places/KroKatalogiHistorii.h"

#include "app/KroNapisy.h"

namespace {

const TNapis rsKrajGb("krokatalogihistorii.rskrajgb", "Wielka Brytania");
const TNapis rsKrajIe("krokatalogihistorii.rskrajie", "Irlandia");
const TNapis rsKrajUs("krokatalogihistorii.rskrajus", "Stany Zjednoczone");
const TNapis rsKrajDe("krokatalogihistorii.rskrajde", "Niemcy");
const TNapis rsKrajRu("krokatalogihistorii.rskrajru", "Rosja");
const TNapis rsKrajBy("krokatalogihistorii.rskrajby", "Białoruś");
const TNapis rsKrajUa("krokatalogihistorii.rskrajua", "Ukraina");
const TNapis rsKrajPl("krokatalogihistorii.rskrajpl", "Polska");

} // namespace

QString NazwaKraju(const QString& kod)
{
    const QString k = kod.toUpper();
    if (k == QLatin1String("GB"))
        return rsKrajGb;
    if (k == QLatin1String("IE"))
        return rsKrajIe;
    if (k == QLatin1String("US"))
        return rsKrajUs;
    if (k == QLatin1String("DE"))
        return rsKrajDe;
    if (k == QLatin1String("RU"))
        return rsKrajRu;
    if (k == QLatin1String("BY"))
        return rsKrajBy;
    if (k == QLatin1String("UA"))
        return rsKrajUa;
    if (k == QLatin1String("PL"))
        return rsKrajPl;
    return kod;
}

QString AliasyKraju(const QString& kod)
{
    const QString k = kod.toUpper();
    if (k == QLatin1String("GB"))
        return QStringLiteral("|wielka brytania|zjednoczone królestwo|united kingdom|great britain|england|anglia|"
                              "scotland|szkocja|wales|walia|großbritannien|vereinigtes königreich|великобритания|"
                              "вялікабрытанія|велика британія|");
    if (k == QLatin1String("IE"))
        return QStringLiteral("|irlandia|ireland|éire|irland|ирландия|ірландыя|ірландія|");
    if (k == QLatin1String("US"))
        return QStringLiteral("|stany zjednoczone|usa|united states|united states of america|vereinigte staaten|"
                              "сша|зша|");
    if (k == QLatin1String("DE"))
        return QStringLiteral("|niemcy|germany|deutschland|deutsches reich|rzesza niemiecka|cesarstwo niemieckie|"
                              "german empire|prusy|królestwo pruskie|prussia|preußen|германия|германія|німеччина|"
                              "królestwo prus|kingdom of prussia|königreich preußen|niemcy pod okupacją aliantów|"
                              "allied-occupied germany|alliiert besetztes deutschland|");
    if (k == QLatin1String("RU"))
        return QStringLiteral("|rosja|russia|russland|imperium rosyjskie|russian empire|russisches kaiserreich|zsrr|"
                              "ussr|soviet union|sowjetunion|россия|российская империя|ссср|расія|расея|росія|");
    if (k == QLatin1String("BY"))
        return QStringLiteral("|białoruś|belarus|weißrussland|беларусь|білорусь|бсрр|бсср|");
    if (k == QLatin1String("UA"))
        return QStringLiteral("|ukraina|ukraine|україна|украина|украіна|");
    if (k == QLatin1String("PL"))
        return QStringLiteral("|polska|poland|polen|польша|польшча|польща|");
    return QString();
}

bool PasujeDoKraju(const QString& tekst, const QString& kod)
{
    const QString t = tekst.trimmed().toLower();
    if (t.isEmpty())
        return false;
    return AliasyKraju(kod).contains(QLatin1Char('|') + t + QLatin1Char('|'));
}

bool JestNazwaKraju(const QString& tekst, const QString& kod)
{
    return PasujeDoKraju(tekst, kod);
}
