// The language text table: completeness and form of every text in the four languages.
#include "core/BasLingua.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Language numbers as ImpostaLingua and LinguaVoce::testo take them; Lingue lists them in that
// order for every loop over all four.
constexpr int16_t Italiano = 1, Inglese = 2, Francese = 3, Tedesco = 4;
constexpr std::array<int16_t, 4> Lingue{Italiano, Inglese, Francese, Tedesco};

// The two texts that German leaves as the previous language set them.
bool TedescoNonImposta(const QString& nome)
{
    return nome == "capPv" || nome == "capObblProvincia";
}

QString Nome(const LinguaVoce& voce)
{
    // Table names are Latin-1 C strings; each test turns them into QString keys through here.
    return QString::fromLatin1(voce.nome);
}

// Maps each table name to its variable's current value, so two calls compare the whole state the
// last ImpostaLingua left.
QHash<QString, QString> Istantanea()
{
    QHash<QString, QString> testi;
    for (const LinguaVoce& voce : TabellaLingua())
        testi.insert(Nome(voce), *voce.variabile);
    return testi;
}

int Righe(const QString& testo)
{
    // Counts only CR LF pairs as breaks: a text with none is one line, one pair makes two; a lone
    // CR or LF is caught by the Latin-1 test instead.
    return int(testo.count("\r\n")) + 1;
}

} // namespace

TEST(LinguaTabella, HoldsEveryNameOnceWithTheCountsByPrefix)
{
    QHash<QString, int> perPrefisso;
    QSet<QString> nomi;
    // Distinct variable pointers show that no two entries write into the same text.
    QSet<const QString*> variabili;
    for (const LinguaVoce& voce : TabellaLingua()) {
        nomi.insert(Nome(voce));
        variabili.insert(voce.variabile);
        ++perPrefisso[Nome(voce).left(3)];
    }
    // The four prefix counts sum to 445 (208 + 209 + 9 + 19), so with exactly four prefixes found,
    // every entry starts with one of them.
    EXPECT_EQ(TabellaLingua().size(), 445);
    EXPECT_EQ(nomi.size(), 445);
    EXPECT_EQ(variabili.size(), 445);
    EXPECT_EQ(perPrefisso.value("cap"), 208);
    EXPECT_EQ(perPrefisso.value("msg"), 209);
    EXPECT_EQ(perPrefisso.value("txt"), 9);
    EXPECT_EQ(perPrefisso.value("nom"), 19);
    EXPECT_EQ(perPrefisso.size(), 4);
}

TEST(LinguaTabella, EveryLanguageFillsEveryTextWithANonEmptyText)
{
    for (int16_t lingua : Lingue) {
        // After filling, each variable must equal that language's text, which ties the table's
        // per-language texts to what ImpostaLingua writes.
        ImpostaLingua(lingua);
        int impostati = 0;
        for (const LinguaVoce& voce : TabellaLingua()) {
            const QString testo = voce.testo(lingua);
            // German's two null texts are skipped and not counted, hence 443 rather than 445 for
            // German.
            if (lingua == Tedesco && TedescoNonImposta(Nome(voce))) {
                EXPECT_TRUE(testo.isNull()) << voce.nome;
                continue;
            }
            ++impostati;
            EXPECT_FALSE(testo.isEmpty()) << voce.nome << " in language " << lingua;
            EXPECT_EQ(*voce.variabile, testo) << voce.nome << " in language " << lingua;
        }
        EXPECT_EQ(impostati, lingua == Tedesco ? 443 : 445);
    }
}

TEST(LinguaTabella, TextsKeepToLatin1AndBreakLinesOnlyWithCrLf)
{
    for (const LinguaVoce& voce : TabellaLingua()) {
        for (int16_t lingua : Lingue) {
            const QString testo = voce.testo(lingua);
            for (QChar c : testo)
                EXPECT_LE(c.unicode(), 0xFF) << voce.nome << " in language " << lingua;
            // Pairs are removed first, so any CR or LF still present is a break outside a CR LF
            // pair.
            const QString senzaCrLf = QString(testo).remove("\r\n");
            EXPECT_FALSE(senzaCrLf.contains('\r') || senzaCrLf.contains('\n'))
                << voce.nome << " in language " << lingua;
        }
    }
}

TEST(LinguaTabella, MultiLineTextsHaveTheSameLinesInEveryLanguage)
{
    int dueRighe = 0;
    QStringList treRighe;
    for (const LinguaVoce& voce : TabellaLingua()) {
        // The Italian count is the reference; the two null German texts have no lines to compare.
        const int righe = Righe(voce.testo(Italiano));
        if (righe == 2)
            ++dueRighe;
        if (righe == 3)
            treRighe << Nome(voce);
        for (int16_t lingua : {Inglese, Francese, Tedesco}) {
            if (voce.testo(lingua).isNull())
                continue;
            EXPECT_EQ(Righe(voce.testo(lingua)), righe) << voce.nome << " in language " << lingua;
        }
    }
    // Besides equality across languages, the counts pin 35 two-line texts and exactly one
    // three-line text.
    EXPECT_EQ(dueRighe, 35);
    EXPECT_EQ(treRighe, QStringList{"msgScritturaAnnullata"});
}

TEST(LinguaTabella, AccessKeysOfTheItalianTextStandInEveryLanguage)
{
    // Translations that came without an access key and are kept as they were given.
    const QSet<QPair<QString, int16_t>> senzaTasto{
        {"capMenuListaManutentori", Francese}, {"capMenuIstruzioniPalmare", Inglese},
        {"capMenuIstruzioniSoftware", Inglese}, {"capMenuDisabilitaPassDb", Francese},
        {"capConverte64", Tedesco}, {"capStampa", Tedesco}, {"capImportaManutentori", Tedesco},
    };
    QSet<QPair<QString, int16_t>> trovatiSenzaTasto;
    for (const LinguaVoce& voce : TabellaLingua()) {
        // An ampersand marks the access key.
        const bool italianoHaTasto = voce.testo(Italiano).contains('&');
        for (int16_t lingua : Lingue) {
            const QString testo = voce.testo(lingua);
            if (testo.isNull())
                continue;
            const auto tasti = testo.count('&');
            EXPECT_LE(tasti, 1) << voce.nome << " in language " << lingua;
            if (tasti == 1) {
                // A key is allowed only where Italian has one, and it must precede a non-space
                // character, so a trailing or spaced '&' fails.
                EXPECT_TRUE(italianoHaTasto) << voce.nome << " in language " << lingua;
                const auto dopo = testo.indexOf('&') + 1;
                EXPECT_TRUE(dopo < testo.size() && !testo.at(dopo).isSpace()) << voce.nome;
            } else if (italianoHaTasto) {
                // Comparing the whole set makes both an unlisted dropped key and a listed
                // translation that gained one fail.
                trovatiSenzaTasto.insert({Nome(voce), lingua});
            }
        }
    }
    EXPECT_EQ(trovatiSenzaTasto, senzaTasto);
}

TEST(LinguaTabella, MessagesInTwoHalvesComeInPairs)
{
    QSet<QString> nomi;
    for (const LinguaVoce& voce : TabellaLingua())
        nomi.insert(Nome(voce));
    QStringList coppie;
    for (const QString& nome : nomi) {
        // Day and month names end in digits too, so nom entries are excluded from the halves
        // check.
        if (nome.startsWith("nom") || !(nome.endsWith('1') || nome.endsWith('2')))
            continue;
        const QString base = nome.chopped(1);
        EXPECT_TRUE(nomi.contains(base + '1') && nomi.contains(base + '2')) << nome.toStdString();
        // Only the '1' half records the base, so each pair appears once; QSet order is
        // unspecified, hence the sort.
        if (nome.endsWith('1'))
            coppie << base;
    }
    coppie.sort();
    EXPECT_EQ(coppie, (QStringList{"capAvvisoRimozione", "msgCodiceGiaPresente", "msgCodiceNonPrenotato",
                                   "msgCodiciVirtualiEsauriti", "msgFileEsiste", "msgNuovoIdCoincidenti",
                                   "msgProgrammaVirtuale", "msgSostituisciCodice"}));
}

TEST(LinguaImposta, GermanLeavesTheProvinceTextsAsThePreviousLanguageSetThem)
{
    struct Caso { int16_t prima; QString pv; QString obblProvincia; };
    const Caso casi[] = {
        {Italiano, "Pv", "Provincia"}, {Inglese, "Rg", "Region"}, {Francese, "PV", "Province"},
    };
    for (const Caso& caso : casi) {
        // Each earlier language fills the two province texts; German then must leave them, while
        // capMenuFile shows German was applied.
        ImpostaLingua(caso.prima);
        ImpostaLingua(Tedesco);
        EXPECT_EQ(capPv, caso.pv);
        EXPECT_EQ(capObblProvincia, caso.obblProvincia);
        EXPECT_EQ(capMenuFile, "&Datei");
    }

    // German as the first language filled: the two stay empty.
    capPv.clear();
    capObblProvincia.clear();
    ImpostaLingua(Tedesco);
    EXPECT_TRUE(capPv.isEmpty());
    EXPECT_TRUE(capObblProvincia.isEmpty());
}

TEST(LinguaImposta, NumbersOtherThanTheFourLanguagesChangeNothing)
{
    ImpostaLingua(Francese);
    const auto prima = Istantanea();
    // Zero, five, negatives and the int16_t extremes all fall outside 1 to 4.
    for (int16_t lingua : {int16_t(0), int16_t(5), int16_t(-1), std::numeric_limits<int16_t>::min(),
                           std::numeric_limits<int16_t>::max()}) {
        ImpostaLingua(lingua);
        EXPECT_EQ(Istantanea(), prima) << "language " << lingua;
    }
    // Setting French again must reproduce the snapshot, so filling is repeatable.
    ImpostaLingua(Francese);
    EXPECT_EQ(Istantanea(), prima);
}

TEST(LinguaImposta, FillsTheGivenWordingOfEachLanguage)
{
    // Points at the global text variable so it is read after ImpostaLingua fills it.
    struct Caso { int16_t lingua; const QString* testo; QString atteso; };
    // Expected values keep exact spacing, CR LF breaks and Latin-1 accents such as è, ° and ä.
    const Caso casi[] = {
        {Italiano, &capMenuFile, "&File"},
        {Francese, &capMenuFile, "&Fichier"},
        {Tedesco, &capMenuImpostaStampante, "&Drucker einrichten"},
        {Italiano, &capSostituzioneTx, " Sostituzione         &TX"},
        {Inglese, &capLocazioneN, "Location Nr°: "},
        {Tedesco, &capLocazioneN, "Speicherplatz- Nr."},
        {Italiano, &msgErroreLettura, "Si è verificato un errore in lettura alla locazione "},
        {Inglese, &msgMemoriaTipoErrato, "Wrong memory type inserted in the Palm!\r\nInsert this type of memory"},
        {Italiano, &msgScritturaAnnullata,
         "Operazione di scrittura annullata!\r\nAttenzione: la memoria del palmare non è utilizzabile!!\r\n"
         "Ripetere l'operazione di scrittura appena possibile!"},
        {Francese, &msgFileEsiste2, "' existe déjà!\r\nÉcrire dessus ?"},
        {Tedesco, &msgFileNonTrovato, "File nicht gefunden"},
        {Tedesco, &nomMese3, "März"},
        {Inglese, &nomGiorno1, "Sunday"},
        {Italiano, &nomGiorno2, "Lunedì"},
    };
    for (const Caso& caso : casi) {
        ImpostaLingua(caso.lingua);
        EXPECT_EQ(*caso.testo, caso.atteso) << "language " << caso.lingua;
    }
}
