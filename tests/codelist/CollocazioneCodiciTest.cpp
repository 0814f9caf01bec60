// New codes placed in a list: free locations first, then appended up to the capacity, under each
// of the rules its callers (adding codes, the code import, the installers' import) give.
#include "codelist/CollocazioneCodici.h"
#include "codelist/ListaCodici.h"
#include "tests/support/QtPrint.h"
#include "tests/transfer/CodiciFixture.h"

namespace {

struct Caso {
    const char* nome;
    std::vector<Riga> lista;
    QStringList codici;  // the entries, all on channel A
    RegoleCollocazione regole;
    QStringList dopo;    // location:code of every row afterwards
    bool saltati, piena;
};

QStringList Sintesi(const std::vector<Riga>& righe)
{
    QStringList out;
    for (const Riga& r : righe)
        out << QStringLiteral("%1:%2%3").arg(r.loc).arg(r.cod, r.daAggior ? "*" : "");
    return out;
}

}  // namespace

TEST(CollocazioneCodici, FreeLocationsFirstThenAppendedByTheCallersCapacityRule)
{
    // Three rows, location 2 free, room for five. "1" fills location 2, "30" is present before the
    // free rows run out (never counted), "2" finds none left; after the last location come "2"
    // (new), "10" (present), "3" (new) and "30" (present).
    const std::vector<Riga> tre{{1, "10", "X   "}, {2, CodiceVuoto}, {3, "30", "X   "}};
    const QStringList voci{"1", "30", "2", "10", "3", "30"};
    using C = ConteggioCapacita;
    const std::vector<Caso> casi{
        {"adding codes: a present code takes no room", tre, voci, {2, 5, C::SoloAggiunte, true},
         {"1:10", "2:1*", "3:30", "4:2*", "5:3*"}, true, false},
        {"code import: a full list stops at the next entry, present or not", tre, voci, {2, 5, C::AggiunteProvaPrima, false},
         {"1:10", "2:1*", "3:30", "4:2*", "5:3*"}, true, true},
        {"installers' import: every entry after the last location counts", tre, voci, {2, 5, C::OgniVoce, true},
         {"1:10", "2:1*", "3:30", "4:2*"}, true, true},
        {"an empty list appends from location 1", {}, {"5", "6"}, {2, 5, C::OgniVoce, true}, {"1:5*", "2:6*"}, false, false},
        {"one code twice in a run, written once", {}, {"7", "7"}, {2, 5, C::SoloAggiunte, true}, {"1:7*"}, true, false},
        {"one code twice in a run, written twice", {}, {"7", "7"}, {2, 5, C::AggiunteProvaPrima, false}, {"1:7*", "2:7*"},
         false, false},
        {"24LC16: the same code on another channel is new", {{1, "7", " X  "}}, {"7"}, {1, 5, C::SoloAggiunte, true},
         {"1:7", "2:7*"}, false, false},
    };
    DataFolder dati;
    const QString file = dati.archivi(QStringLiteral("Dati.$$$"));
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        ScriviCodici(file, caso.lista);
        ListaCodici lista;
        lista.Apri(file, caso.regole.TipoPresenza, int16_t(caso.regole.Capacita));
        PassiCollocazione passi;
        passi.voce = [&](size_t k) { return CodiceDaCollocare{caso.codici[int(k)], {"X", " ", " ", " "}}; };
        passi.scrivi = [&](dao::Recordset& riga, size_t k) { riga.setValue("CodTrasm", caso.codici[int(k)]); };
        const EsitoCollocazione esito = CollocaCodici(*lista.RsLocMem, *lista.RsCodTrasm, caso.codici.size(), caso.regole, passi);
        EXPECT_EQ(Sintesi(LeggiCodici(*lista.DbLavoro)), caso.dopo);
        EXPECT_EQ(esito.saltati, caso.saltati);
        EXPECT_EQ(esito.piena, caso.piena);
        lista.Chiudi();
    }
}

TEST(CollocazioneCodici, AnInterruptedRunKeepsWhatItWrote)
{
    DataFolder dati;
    const QString file = dati.archivi(QStringLiteral("Dati.$$$"));
    ScriviCodici(file, {{1, CodiceVuoto}});
    ListaCodici lista;
    lista.Apri(file, 2, 1000);
    int scritte = 0;
    PassiCollocazione passi;
    passi.voce = [](size_t k) { return CodiceDaCollocare{QString::number(100 + k), {"X", " ", " ", " "}}; };
    passi.scrivi = [&](dao::Recordset& riga, size_t k) {
        riga.setValue("CodTrasm", QString::number(100 + k));
        ++scritte;
    };
    passi.interrompi = [&] { return scritte == 2; };
    const EsitoCollocazione esito = CollocaCodici(*lista.RsLocMem, *lista.RsCodTrasm, 5, {2, 1000}, passi);
    EXPECT_EQ(Sintesi(LeggiCodici(*lista.DbLavoro)), QStringList({"1:100*", "2:101*"}));
    EXPECT_FALSE(esito.piena);
    lista.Chiudi();
}
