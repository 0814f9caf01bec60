// SALVA of the installers' list (200 codes) carried into an archive of 5,000 installations of
// 1,000 codes each, half of them holding the list's codes as installers' rows. Each SALVA changes
// one surname and replaces one code of the list, so every holding installation has a row
// rewritten, a row emptied and a code placed into it: one read and one transaction per file.
#include "bench/ArchivioBench.h"
#include "bench/Bench.h"
#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "installers/frmLstMan.h"
#include "platform/os/Files.h"
#include "platform/ui/MsgBoxScript.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int Installazioni = 5000;
constexpr int CodiciPerInstallazione = 1000;
constexpr int CodiciManutentori = 200;
constexpr int Giri = 5;

bool HaIManutentori(int id) { return id % 2 == 1; }

// The list's code n (from 1); the last one changes at every SALVA.
QString CodiceManutentore(int n, int giro) { return QString::number(n < CodiciManutentori ? 500000 + n : 700000 + giro); }

// The installers' list as it stands before SALVA number `giro` (0: as the installations hold it).
void ScriviLista(const QString& path, int giro)
{
    os::removeIfPresent(path);
    auto db = bench::CreaCodici(path, CodiciManutentori, [giro](int n) { return CodiceManutentore(n, giro); });
    db->execute(QStringLiteral("UPDATE Codici SET CogUte = ? WHERE LocMem = 1"), {QStringLiteral("Giro %1").arg(giro)});
    db->close();
}

// 1,000 codes; with the installers' rows, the list's 200 codes first.
void CreaCodici(const QString& path, bool manutentori)
{
    auto db = bench::CreaCodici(path, CodiciPerInstallazione, [](int loc) { return QString::number(100000 + loc * 7); });
    if (manutentori) {
        dao::Transazione t(*db);
        for (int n = 1; n <= CodiciManutentori; ++n)
            db->execute(QStringLiteral("UPDATE Codici SET CodTrasm = ?, CogUte = ?, U_Man = 'X' WHERE LocMem = ?"),
                        {CodiceManutentore(n, 0), n == 1 ? QStringLiteral("Giro 0") : QStringLiteral("Rossi"), n});
        t.Conferma();
    }
    db->close();
}

void PreparaArchivio(const QString& cartella)
{
    bench::ArchivioVuoto(cartella);
    QDir(DirDati).mkpath(QStringLiteral("Backup"));
    QDir(DirDati).mkpath(QStringLiteral("Old"));
    CreaTemplateDati(PercorsoArchivi(QStringLiteral("Dati.pgm")));
    const QString con = PercorsoArchivi(QStringLiteral("ConManutentori.tmp"));
    const QString senza = PercorsoArchivi(QStringLiteral("SenzaManutentori.tmp"));
    CreaCodici(con, true);
    CreaCodici(senza, false);
    dao::Transazione t(*DbInstall);
    for (int id = 1; id <= Installazioni; ++id) {
        DbInstall->execute(QStringLiteral("INSERT INTO Installazioni (ID, Nome, TipoMem, DataMod, Manut) "
                                          "VALUES (?, ?, 2, '01-01-2020', ' ')"),
                           {id, QStringLiteral("Impianto %1").arg(id)});
        os::copyFile(HaIManutentori(id) ? con : senza, PercorsoArchivi(NomeDatiInstallazione(id)));
    }
    t.Conferma();
}

}  // namespace

QUORIX_BENCH(InstallersListSalvaCarrying)
{
    QTemporaryDir cartella;
    PreparaArchivio(cartella.path());
    std::vector<double> tempi;
    for (int giro = 1; giro <= Giri; ++giro) {
        ScriviLista(PercorsoArchivi(QStringLiteral("DatiMan.pgm")), giro);
        ui::MsgBoxScript risposte;
        risposte.expect(ui::Answer::OK, msgInstAggiornate);
        frmLstMan* finestra = frmLstMan::Mostra();
        finestra->tmrLoad.fire();
        QElapsedTimer tempo;
        tempo.start();
        finestra->cmdSalva->click();
        tempi.push_back(double(tempo.nsecsElapsed()) / 1e9);
        if (frmLstMan::Aperta() || risposte.shown().size() != 1) {
            std::printf("  SALVA did not end with every installation updated: nothing measured\n");
            return;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::sort(tempi.begin(), tempi.end());
    const double mediana = tempi[tempi.size() / 2];
    bench::report(QStringLiteral("SALVA carried into 5,000 installations (median)"), mediana, QStringLiteral("s"));
    bench::report(QStringLiteral("  fastest of %1").arg(Giri), tempi.front(), QStringLiteral("s"));
    bench::report(QStringLiteral("  slowest of %1").arg(Giri), tempi.back(), QStringLiteral("s"));
    bench::report(QStringLiteral("per installation (median)"), mediana / Installazioni * 1000, QStringLiteral("ms"));
    bench::report(QStringLiteral("per installation holding installers' rows"), mediana / (Installazioni / 2) * 1000,
                  QStringLiteral("ms"));
    DbInstall->close();
    DbInstall.reset();
}
