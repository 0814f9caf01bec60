// Carrying a programmed transmitter into an archive of 5,000 installations (half of them 24LC64)
// of 1,000 codes each: one replacement whose old code 50 installations hold, and the clearing of
// one programmed virtual code that 50 installations mark.
#include "bench/ArchivioBench.h"
#include "bench/Bench.h"
#include "platform/os/Files.h"
#include "transmitters/RiportoTx.h"

#include <QTemporaryDir>

namespace {

constexpr int Installazioni = 5000;
constexpr int CodiciPerInstallazione = 1000;
constexpr int OgniQuante = 50;  // one 24LC64 installation in 50 holds the two codes
constexpr int32_t Vecchio = 5550001;
constexpr int32_t Nuovo = 5550003;
constexpr int32_t Virtuale = 5550002;

bool HaICodici(int id) { return id % (2 * OgniQuante) == 0; }
bool E24LC64(int id) { return id % 2 == 0; }

// The archive: every code file copied from one of two lists, the one with the codes holding the
// old code and the virtual code (marked) in the middle.
void PreparaArchivio(const QString& cartella)
{
    bench::ArchivioVuoto(cartella);
    const QString conCodici = PercorsoArchivi(QStringLiteral("ConCodici.tmp"));
    const QString senzaCodici = PercorsoArchivi(QStringLiteral("SenzaCodici.tmp"));
    const auto codice = [](int loc) { return QString::number(100000 + loc * 7); };
    bench::CreaCodici(senzaCodici, CodiciPerInstallazione, codice)->close();
    auto db = bench::CreaCodici(conCodici, CodiciPerInstallazione, codice);
    db->execute(QStringLiteral("UPDATE Codici SET CodTrasm = ? WHERE LocMem = 500"), {QString::number(Vecchio)});
    db->execute(QStringLiteral("UPDATE Codici SET CodTrasm = ?, CodVirt = 'X' WHERE LocMem = 501"), {QString::number(Virtuale)});
    db->close();
    dao::Transazione t(*DbInstall);
    for (int id = 1; id <= Installazioni; ++id) {
        DbInstall->execute(QStringLiteral("INSERT INTO Installazioni (ID, Nome, TipoMem, DataMod, Manut) "
                                          "VALUES (?, 'BENCH', ?, '01-01-2020', ' ')"),
                           {id, E24LC64(id) ? 2 : 1});
        os::copyFile(HaICodici(id) ? conCodici : senzaCodici, PercorsoArchivi(NomeDatiInstallazione(id)));
    }
    t.Conferma();
}

// The virtual code marked again in the installations that hold it (untimed, between runs).
void SegnaDiNuovo()
{
    for (int id = 1; id <= Installazioni; ++id)
        if (HaICodici(id))
            dao::Database::open(PercorsoArchivi(NomeDatiInstallazione(id)))
                ->execute(QStringLiteral("UPDATE Codici SET CodVirt = 'X' WHERE CodTrasm = ?"), {QString::number(Virtuale)});
}

}  // namespace

QUORIX_BENCH(TransmitterCarrying)
{
    QTemporaryDir cartella;
    PreparaArchivio(cartella.path());
    bool avanti = false;  // each run puts back what the previous one replaced
    const double sostituzione = bench::median(5, [&] {
        avanti = !avanti;
        SostituisciInTutte(avanti ? Nuovo : Vecchio, avanti ? Vecchio : Nuovo);
    });
    bench::report(QStringLiteral("replacement over 5,000 installations (2,500 24LC64)"), sostituzione, QStringLiteral("s"));
    bench::report(QStringLiteral("  per installation"), sostituzione * 1e6 / Installazioni, QStringLiteral("us"));
    const double virtuale = bench::median(5, [] { TogliCodVirt(Virtuale); }, SegnaDiNuovo);
    bench::report(QStringLiteral("virtual mark cleared over 5,000 installations"), virtuale, QStringLiteral("s"));
    bench::report(QStringLiteral("  per installation"), virtuale * 1e6 / Installazioni, QStringLiteral("us"));
    DbInstall->close();
    DbInstall.reset();
}
