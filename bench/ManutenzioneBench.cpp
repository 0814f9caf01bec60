// The maintenance scan over an archive of 2,000 installations: the run at start or on a change
// of date (half the marks change) and a run that finds every mark already right.
#include "bench/Bench.h"
#include "core/Archivi.h"
#include "core/Globali.h"
#include "core/Setup.h"
#include "installers/Manutenzione.h"
#include "platform/dao/Dao.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>

namespace {

constexpr int Installazioni = 2000;

// Half the installations written 400 days ago, half 10 days ago; every mark blank.
void preparaArchivio(const QString& cartella)
{
    DirDati = cartella;
    QDir(DirDati).mkpath(QStringLiteral("Archivi"));
    CreaSetup();
    CreaTemplateInstal(PercorsoArchivi(QStringLiteral("LstInstall.pgm")));
    AggiornaLstInstall();
    DbInstall = dao::Database::open(PercorsoArchivi(QStringLiteral("LstInstall.pgm")));
    const QDate oggi = QDate::currentDate();
    DbInstall->execute(QStringLiteral("BEGIN"));
    for (int id = 1; id <= Installazioni; ++id)
        DbInstall->execute(QStringLiteral("INSERT INTO Installazioni (ID, Nome, DataMod, Manut) VALUES (?, 'BENCH', ?, ' ')"),
                           {id, oggi.addDays(id % 2 ? -400 : -10).toString(QStringLiteral("dd-MM-yyyy"))});
    DbInstall->execute(QStringLiteral("COMMIT"));
}

}  // namespace

QUORIX_BENCH(MaintenanceScan)
{
    QTemporaryDir cartella;
    preparaArchivio(cartella.path());
    // GIORNI alternating between 100 and 1000: each scan turns the marks of half the rows.
    bool breve = false;
    const double conCambi = bench::median(5, [&] {
        breve = !breve;
        ScriviSetup(QStringLiteral("GIORNI"), breve ? QStringLiteral("GIORNI=100") : QStringLiteral("GIORNI=1000"));
        VerificaManutenzioni();
    });
    bench::report(QStringLiteral("scan of 2,000 installations, 1,000 marks change"), conCambi * 1000, QStringLiteral("ms"));
    const double senzaCambi = bench::median(5, [] { VerificaManutenzioni(); });
    bench::report(QStringLiteral("scan of 2,000 installations, no mark changes"), senzaCambi * 1000, QStringLiteral("ms"));
    DbInstall->close();
    DbInstall.reset();
}
