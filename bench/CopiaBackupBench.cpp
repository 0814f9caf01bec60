// The backup copy (menu Installazioni) of a data folder of 1,000 installations of 1,000 codes each,
// every code file with its copy in Backup, beside a plain recursive copy of the same folder
// followed by one sync of the file system.
#include "bench/ArchivioBench.h"
#include "bench/Bench.h"
#include "core/CopiaBackup.h"
#include "link/SessioneProgresso.h"
#include "platform/os/Files.h"

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <unistd.h>

namespace {

// The number of installation files built and copied, and the figure shown in the report's label.
constexpr int Installazioni = 1000;
constexpr int Giri = 3;

// One code file of 1,000 codes is built once and copied to every installation's data file and to
// its Backup copy, so 1,000 installations cost 1,000 file copies rather than 1,000 database
// builds.
void PreparaArchivio(const QString& cartella)
{
    bench::ArchivioVuoto(cartella);
    QDir(DirDati).mkpath(QStringLiteral("Backup"));
    QDir(DirDati).mkpath(QStringLiteral("Old"));
    const QString codici = PercorsoArchivi(QStringLiteral("Codici.tmp"));
    bench::CreaCodici(codici, 1000, [](int loc) { return QString::number(100000 + loc * 7); })->close();
    for (int id = 1; id <= Installazioni; ++id) {
        QFile::copy(codici, PercorsoArchivi(NomeDatiInstallazione(id)));
        QFile::copy(codici, PercorsoDati(QStringLiteral("Backup/") + NomeDatiInstallazione(id)));
    }
    // The source file is removed so the folder being copied holds only the installations' files.
    os::removeIfPresent(codici);
    ::sync();  // the copies below start from a folder on disk
}

}  // namespace

QUORIX_BENCH(BackupCopyOfTheDataFolder)
{
    QTemporaryDir cartella;
    QTemporaryDir copie;
    PreparaArchivio(cartella.path());
    // Each run writes into its own numbered folder under `copie`; the three medians share the
    // counter, so the runs go to folders 0 to 8.
    int giro = 0;
    const auto destinazione = [&] { return copie.filePath(QString::number(giro)); };
    // Runs untimed after each run: it deletes that run's copy and moves on to the next folder, so
    // no run finds an existing destination.
    const auto svuota = [&] {
        QDir(destinazione()).removeRecursively();
        ++giro;
    };
    const double nostra = bench::median(Giri, [&] { CopiaDiBackup(destinazione()); }, svuota);
    const double semplice = bench::median(
        Giri,
        [&] {
            // The reference copies the whole data folder recursively and then syncs once.
            std::filesystem::copy(QFile::encodeName(DirDati).toStdString(), QFile::encodeName(destinazione()).toStdString(),
                                  std::filesystem::copy_options::recursive);
            ::sync();
        },
        svuota);
    const double conProgresso = bench::median(
        Giri,
        [&] {
            // The session is built inside the timed work, so the cost of its window is part of the
            // figure.
            SessioneProgresso sessione(nullptr, capMenuBackup, {.fermabile = false, .propria = true});
            CopiaDiBackup(destinazione(), [&](int fatti, int totale) {
                // A call with 0 done starts the session with the total; every later call advances
                // it one step.
                if (fatti == 0)
                    sessione.Inizia(totale);
                else
                    sessione.Avanza();
            });
        },
        svuota);
    bench::report(QStringLiteral("backup copy, %1 installations").arg(Installazioni), nostra, semplice, QStringLiteral("s"),
                  QStringLiteral("plain copy and one sync"));
    bench::report(QStringLiteral("  with its progress window"), conProgresso, semplice, QStringLiteral("s"),
                  QStringLiteral("plain copy and one sync"));
    // Closes the list opened by ArchivioVuoto before the temporary folder is deleted at scope end.
    DbInstall->close();
    DbInstall.reset();
}
