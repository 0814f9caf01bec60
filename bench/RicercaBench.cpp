// The searches across an archive of 5,000 installations of 1,000 codes each, from OK to the counts
// shown: the transmitter code beside the same scan over plain SQLite files in one thread, a user's
// surname that every installation holds, and one that none holds beside the NOCASE comparison.
#include "bench/ArchivioBench.h"
#include "bench/Bench.h"
#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "core/Setup.h"
#include "platform/dao/Dao.h"
#include "platform/os/Files.h"
#include "view/frmRicCodice.h"
#include "view/frmRicGlb.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <sqlcipher/sqlite3.h>

namespace {

constexpr int Installazioni = 5000;
constexpr int CodiciPerInstallazione = 1000;
constexpr int OgniQuante = 50;  // one installation in 50 holds the searched code
const QString Cercato = QStringLiteral("123456789");

bool HaIlCodice(int id) { return id % OgniQuante == 0; }

QString CodiceDellaRiga(int loc, bool conCercato)
{
    return conCercato && loc == CodiciPerInstallazione / 2 ? Cercato : QString::number(100000 + loc * 7);
}

// A code file of 1,000 codes, with or without the searched one.
void CreaCodici(const QString& path, bool conCercato)
{
    bench::CreaCodici(path, CodiciPerInstallazione, [&](int loc) { return CodiceDellaRiga(loc, conCercato); })->close();
}

// The same list in a plain SQLite file.
void CreaCodiciSemplici(const QString& path, bool conCercato)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, "CREATE TABLE Codici (LocMem INTEGER, ChA TEXT, ChB TEXT, ChC TEXT, ChD TEXT, CodTrasm TEXT, "
                     "CodVirt TEXT, CogUte TEXT, NomeUte TEXT, Note TEXT, Contatore INTEGER, DaAggior INTEGER, "
                     "CHG TEXT, CodiceCHG TEXT, U_Man TEXT); BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Codici VALUES (?, 'X', ' ', ' ', ' ', ?, ' ', 'Rossi', 'Mario', '', 0, 0, ' ', '', ' ')",
                       -1, &st, nullptr);
    for (int loc = 1; loc <= CodiciPerInstallazione; ++loc) {
        const QByteArray codice = CodiceDellaRiga(loc, conCercato).toUtf8();
        sqlite3_bind_int(st, 1, loc);
        sqlite3_bind_text(st, 2, codice.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

QString Semplice(int id) { return PercorsoArchivi(QStringLiteral("Plain%1.db").arg(id)); }

// The archive: LstInstall.pgm with the installations, each code file copied from one of two lists.
void PreparaArchivio(const QString& cartella)
{
    bench::ArchivioVuoto(cartella);
    const QString conCodice = PercorsoArchivi(QStringLiteral("ConCodice.tmp"));
    const QString senzaCodice = PercorsoArchivi(QStringLiteral("SenzaCodice.tmp"));
    const QString sempliceCon = PercorsoArchivi(QStringLiteral("ConCodice.db"));
    const QString sempliceSenza = PercorsoArchivi(QStringLiteral("SenzaCodice.db"));
    CreaCodici(conCodice, true);
    CreaCodici(senzaCodice, false);
    CreaCodiciSemplici(sempliceCon, true);
    CreaCodiciSemplici(sempliceSenza, false);
    dao::Transazione t(*DbInstall);
    for (int id = 1; id <= Installazioni; ++id) {
        DbInstall->execute(QStringLiteral("INSERT INTO Installazioni (ID, Nome, TipoMem, DataMod, Manut) "
                                          "VALUES (?, 'BENCH', 2, '01-01-2020', ' ')"),
                           {id});
        os::copyFile(HaIlCodice(id) ? conCodice : senzaCodice, PercorsoArchivi(NomeDatiInstallazione(id)));
        os::copyFile(HaIlCodice(id) ? sempliceCon : sempliceSenza, Semplice(id));
    }
    t.Conferma();
}

// One thread, one plain file after the other, one query each: the number of files holding the code.
int ScansioneSemplice()
{
    const QByteArray codice = Cercato.toUtf8();
    int trovate = 0;
    for (int id = 1; id <= Installazioni; ++id) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(Semplice(id).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT 1 FROM Codici WHERE CodTrasm = ? COLLATE NOCASE LIMIT 1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, codice.constData(), -1, SQLITE_STATIC);
        trovate += sqlite3_step(st) == SQLITE_ROW;
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    return trovate;
}

}  // namespace

QUORIX_BENCH(CodeSearch)
{
    QTemporaryDir cartella;
    PreparaArchivio(cartella.path());
    const QString atteso = capInstTrovate + QString::number(Installazioni / OgniQuante);
    QPointer<frmRicCodice> finestra = new frmRicCodice;
    finestra->Show();
    finestra->txtCodice->setText(Cercato);
    const double nostra = bench::median(3, [&] {
        finestra->cmdOk->click();
        if (finestra->lblInstallazioni->text() != atteso)
            qFatal("the search found %s", qPrintable(finestra->lblInstallazioni->text()));
    });
    const double semplice = bench::median(3, [] {
        if (ScansioneSemplice() != Installazioni / OgniQuante)
            qFatal("the plain scan found a wrong count");
    });
    bench::report(QStringLiteral("code search over 5,000 installations of 1,000 codes, OK to counts"), nostra * 1000,
                  semplice * 1000, QStringLiteral("ms"), QStringLiteral("plain SQLite, one thread"));
    // The same reading of the encrypted files without the window: in this process on one thread,
    // then by one helper process and by one per core.
    QStringList percorsi;
    for (int id = 1; id <= Installazioni; ++id)
        percorsi << PercorsoArchivi(NomeDatiInstallazione(id));
    const CriterioRicerca criterio{0, Cercato, {}};
    const double unThread = bench::median(1, [&] {
        for (const QString& percorso : percorsi)
            CercaNelFile(percorso, criterio);
    });
    bench::report(QStringLiteral("the encrypted files read in this process, one thread"), unThread * 1000,
                  QStringLiteral("ms"));
    for (const int lavoratori : {1, 0}) {
        const double lettura = bench::median(1, [&] {
            ScansioneCodici scansione(percorsi, criterio, lavoratori);
            for (int i = 0; i < percorsi.size(); ++i)
                scansione.Esito(i);
        });
        bench::report(lavoratori == 1 ? QStringLiteral("the encrypted files read by one helper process")
                                      : QStringLiteral("the encrypted files read by one helper per core"),
                      lettura * 1000, QStringLiteral("ms"));
    }
    finestra->Unload();
    // The user-text search for a surname every installation holds: each one is listed in RICERCA.
    QPointer<frmRicGlb> testi = new frmRicGlb;
    testi->Show();
    testi->txtCodice->setText(QStringLiteral("ROSSI"));
    testi->chkCognome->setChecked(true);
    const QString tutte = capInstTrovate + QString::number(Installazioni);
    const double utente = bench::median(3, [&] {
        testi->cmdOk->click();
        if (testi->lblInstallazioni->text() != tutte)
            qFatal("the user-text search found %s", qPrintable(testi->lblInstallazioni->text()));
    });
    bench::report(QStringLiteral("user-text search \"ROSSI\" (5,000 matches), OK to counts"), utente * 1000,
                  QStringLiteral("ms"));
    testi->Unload();
    // A surname no installation holds, so every row is compared: the comparison in every alphabet
    // beside the engine's NOCASE (A to Z only), over the same 500 files in this process.
    const QStringList cinquecento = percorsi.mid(0, 500);
    const CriterioRicerca assente{2, QStringLiteral("ROSSINI"), {QStringLiteral("CogUte")}};
    const auto scorri = [&](const std::function<bool(dao::Database&)>& contiene) {
        for (const QString& percorso : cinquecento) {
            auto db = dao::Database::open(percorso);
            if (contiene(*db))
                qFatal("an absent surname was found");
            db->close();
        }
    };
    const double piegato = bench::median(5, [&] { scorri([&](dao::Database& db) { return ContieneValore(db, assente); }); });
    const double nocase = bench::median(5, [&] {
        scorri([&](dao::Database& db) {
            return !db.scalar(QStringLiteral("SELECT 1 FROM Codici WHERE CogUte = ? COLLATE NOCASE LIMIT 1"), {assente.valore})
                        .isNull();
        });
    });
    bench::report(QStringLiteral("user-text search, absent surname, 500 installations"), piegato * 1000,
                  nocase * 1000, QStringLiteral("ms"), QStringLiteral("NOCASE comparison"));
    DbInstall->close();
    DbInstall.reset();
}
