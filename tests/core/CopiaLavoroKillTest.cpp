// A program killed at any moment while it edits and commits a working copy, and a carrying killed
// while it changes an archive file in place. After each kill the archive file opens and holds its
// old or its new rows, Backup and Old hold readable files, and the next start followed by a new
// open, edit and commit gives exactly the rows expected.
//
// The killed session runs in a child process. It kills itself at a chosen step (every write, sync,
// truncation and deletion the database engine makes, every file operation of the program: steps
// spread over the edits and the commit, chosen by a seeded generator, or every step of a change in
// place), or it is killed from here a random moment after it said it began.
#include "core/Archivi.h"
#include "core/CopiaBackup.h"
#include "core/CopiaLavoro.h"
#include "core/Globali.h"
#include "platform/dao/Dao.h"
#include "platform/os/Files.h"
#include "tests/support/DataFolder.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <vector>
#include <signal.h>
#include <sqlcipher/sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int Righe = 1000;
constexpr int RigheSulPosto = 250;  // a change in place over some 15 pages
constexpr int Lotti = 10;  // the edits: one statement, so one transaction, per 100 rows
constexpr int UccisioniAlPasso = 24;
constexpr int UccisioniNelTempo = 6;

// ---- the child's steps

long passiFatti = 0;
long fermaAlPasso = 0;  // 0: the session runs to its end
std::vector<long> scrittureDatabase;  // the steps that write into a database file itself

void passo()
{
    if (++passiFatti == fermaAlPasso)
        raise(SIGKILL);
}

// The engine's files seen through a file system that counts each change as a step; the engine's
// own file lies right after ours.
struct FileContato {
    sqlite3_file base;
    bool database;  // not a journal
    sqlite3_file* reale() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

sqlite3_vfs* vfsReale = nullptr;
sqlite3_vfs vfsContato;

sqlite3_file* reale(sqlite3_file* f) { return reinterpret_cast<FileContato*>(f)->reale(); }

const sqlite3_io_methods metodiContati = {
    1,
    [](sqlite3_file* f) { return reale(f)->pMethods->xClose(reale(f)); },
    [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return reale(f)->pMethods->xRead(reale(f), b, n, o); },
    [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
        passo();
        if (reinterpret_cast<FileContato*>(f)->database)
            scrittureDatabase.push_back(passiFatti);
        return reale(f)->pMethods->xWrite(reale(f), b, n, o);
    },
    [](sqlite3_file* f, sqlite3_int64 n) {
        passo();
        return reale(f)->pMethods->xTruncate(reale(f), n);
    },
    [](sqlite3_file* f, int flags) {
        passo();
        return reale(f)->pMethods->xSync(reale(f), flags);
    },
    [](sqlite3_file* f, sqlite3_int64* n) { return reale(f)->pMethods->xFileSize(reale(f), n); },
    [](sqlite3_file* f, int l) { return reale(f)->pMethods->xLock(reale(f), l); },
    [](sqlite3_file* f, int l) { return reale(f)->pMethods->xUnlock(reale(f), l); },
    [](sqlite3_file* f, int* r) { return reale(f)->pMethods->xCheckReservedLock(reale(f), r); },
    [](sqlite3_file* f, int op, void* a) { return reale(f)->pMethods->xFileControl(reale(f), op, a); },
    [](sqlite3_file* f) { return reale(f)->pMethods->xSectorSize(reale(f)); },
    [](sqlite3_file* f) { return reale(f)->pMethods->xDeviceCharacteristics(reale(f)); },
    nullptr, nullptr, nullptr, nullptr,  // no shared memory: journal_mode=DELETE
    nullptr, nullptr,                    // no memory-mapped reads
};

int apriContato(sqlite3_vfs*, const char* nome, sqlite3_file* f, int flags, int* uscita)
{
    auto* contato = reinterpret_cast<FileContato*>(f);
    contato->database = flags & SQLITE_OPEN_MAIN_DB;
    const int rc = vfsReale->xOpen(vfsReale, nome, contato->reale(), flags, uscita);
    f->pMethods = rc == SQLITE_OK && contato->reale()->pMethods ? &metodiContati : nullptr;
    return rc;
}

int eliminaContato(sqlite3_vfs*, const char* nome, int sync)
{
    passo();
    return vfsReale->xDelete(vfsReale, nome, sync);
}

// From here on (in the child) every change made to a file is a step; the chosen one kills.
void contaPassi(long fermaAl)
{
    fermaAlPasso = fermaAl;
    vfsReale = sqlite3_vfs_find(nullptr);
    vfsContato = *vfsReale;
    vfsContato.zName = "quorix-passi";
    vfsContato.szOsFile = int(sizeof(FileContato)) + vfsReale->szOsFile;
    vfsContato.xOpen = apriContato;
    vfsContato.xDelete = eliminaContato;
    vfsContato.pNext = nullptr;
    sqlite3_vfs_register(&vfsContato, 1);
    os::setFileGuard([](const QString&) { passo(); });
}

// ---- the session

QString codice(int base, int loc) { return QString::number(base + loc); }

// Opens installation 7, gives every row a new code in Lotti transactions and commits.
void sessione()
{
    auto copia = CopiaLavoro::Installazione(7);
    copia.Apri();
    for (int lotto = 0; lotto < Lotti; ++lotto) {
        const int da = lotto * (Righe / Lotti) + 1;
        copia.Database()->execute("UPDATE Codici SET CodTrasm = CAST(200000000 + LocMem AS TEXT) "
                                  "WHERE LocMem BETWEEN ? AND ?",
                                  {da, da + Righe / Lotti - 1});
    }
    copia.Salva();
}

// A carrying into installation 7: rows changed in place, in one transaction over many pages.
void cambioSulPosto()
{
    auto db = dao::Database::open(PercorsoArchivi(NomeDatiInstallazione(7)));
    dao::Transazione transazione(*db);
    db->execute("UPDATE Codici SET CodTrasm = CAST(200000000 + LocMem AS TEXT) WHERE LocMem <= ?", {RigheSulPosto});
    transazione.Conferma();
    db->close();
}

// The session in a child. It writes one byte as it begins and, when it lives to the end, the number
// of steps it made, then how many of them wrote into a database file and which; `lettura` is the end
// of the pipe they come through.
pid_t avviaSessione(long fermaAl, int& lettura, void (*corpo)() = sessione)
{
    int tubo[2];
    if (pipe(tubo) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(tubo[0]);
        contaPassi(fermaAl);
        const char inizio = 'i';
        if (write(tubo[1], &inizio, 1) != 1)
            _exit(3);
        try {
            corpo();
        } catch (...) {
            _exit(2);
        }
        std::vector<long> fine{passiFatti, long(scrittureDatabase.size())};
        fine.insert(fine.end(), scrittureDatabase.begin(), scrittureDatabase.end());
        const auto byte = ssize_t(fine.size() * sizeof(long));
        _exit(write(tubo[1], fine.data(), size_t(byte)) == byte ? 0 : 3);
    }
    close(tubo[1]);
    lettura = tubo[0];
    return pid;
}

class KilledCommit : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(dati.path()).mkpath("Backup");
        QDir(dati.path()).mkpath("Old");
        os::copyFile(dati.archivi("Dati.pgm"), archivio());
        dao::Database::open(archivio())
            ->execute("INSERT INTO Codici (LocMem, ChA, ChB, ChC, ChD, CodTrasm, CodVirt, CogUte, NomeUte, Note, "
                      "Contatore, DaAggior, U_Man) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                      "WHERE i < 1000) SELECT i, 'X', ' ', ' ', ' ', CAST(100000000 + i AS TEXT), ' ', 'Rossi', "
                      "'Mario', 'nota', 0, 0, ' ' FROM n");
        prima_ = DataFolder::read(archivio());
        for (int loc = 1; loc <= Righe; ++loc) {
            vecchi_ << codice(100000000, loc);
            nuovi_ << codice(200000000, loc);
            cambiati_ << codice(loc <= RigheSulPosto ? 200000000 : 100000000, loc);
        }
        rimetti();
    }

    QString archivio() const { return dati.archivi("Dati7.pgm"); }
    QString backup() const { return dati.path("Backup/Dati7.pgm"); }
    QString old() const { return dati.path("Old/Dati7.pgm"); }

    // The archive, its backup and its old copy as before the session; nothing else of it.
    void rimetti()
    {
        CopiaLavoro::EliminaCopieLavoro();
        for (const QString& file : {archivio(), backup(), old()}) {
            QFile::remove(dao::journalOf(file));
            DataFolder::write(file, prima_);
        }
    }

    // The codes of a file in location order; {"<damaged>"} when it cannot be read whole.
    static QStringList codici(const QString& file)
    {
        try {
            auto db = dao::Database::open(file);
            QStringList codici;
            auto rs = db->openRecordset("SELECT CodTrasm FROM Codici ORDER BY LocMem", {}, dao::RecordsetType::Snapshot);
            for (; !rs->eof(); rs->moveNext())
                codici << rs->text("CodTrasm");
            rs.reset();
            db->close();
            return codici;
        } catch (const std::exception& e) {
            return {QStringLiteral("<damaged> ") + QString::fromUtf8(e.what())};
        }
    }

    bool vecchioONuovo(const QStringList& c) const { return c == vecchi_ || c == nuovi_; }
    bool vecchioOCambiato(const QStringList& c) const { return c == vecchi_ || c == cambiati_; }

    // "" when the file holds exactly these codes, otherwise the first difference.
    static std::string differenza(const QString& file, const QStringList& attesi)
    {
        const QStringList c = codici(file);
        for (qsizetype i = 0; i < std::max(c.size(), attesi.size()); ++i) {
            if (c.value(i) != attesi.value(i))
                return QStringLiteral("%1/%2, row %3: '%4', expected '%5'")
                    .arg(QFileInfo(file).dir().dirName(), QFileInfo(file).fileName())
                    .arg(i + 1)
                    .arg(c.value(i), attesi.value(i))
                    .toStdString();
        }
        return {};
    }

    // The codes of a file as it stands by itself: what a copy of its bytes would hold.
    QStringList codiciDaSolo(const QString& file) const
    {
        const QString solo = dati.path("copia dei soli byte");
        os::removeIfPresent(solo);
        QFile::copy(file, solo);
        return codici(solo);
    }

    // The start: what it does before anything copies a file.
    void avvio()
    {
        AnnullaModificheInterrotte();
        CopiaLavoro::EliminaCopieLavoro();
        for (const QString& cartella : {dati.archivi(), dati.path("Backup"), dati.path("Old")})
            for (const QString& nome : QDir(cartella).entryList(QDir::Files))
                EXPECT_TRUE(nome == "Dati7.pgm" || !(nome.startsWith("Dati7.pgm") || nome.startsWith("Dati.$$$")))
                    << "left after the start: " << nome.toStdString();
    }

    // A new session on installation 7 holding `base`: opening, an edit, SALVA.
    void apriModificaSalva(const QStringList& base)
    {
        auto copia = CopiaLavoro::Installazione(7);
        ASSERT_TRUE(copia.Apri());
        copia.Database()->execute("UPDATE Codici SET CodTrasm = '999999999' WHERE LocMem <= 5");
        copia.Salva();
        QStringList attesi = base;
        for (int i = 0; i < 5; ++i)
            attesi[i] = QStringLiteral("999999999");
        EXPECT_EQ(differenza(archivio(), attesi), "");
        EXPECT_EQ(differenza(backup(), attesi), "");
        EXPECT_EQ(differenza(old(), base), "");
    }

    // What a kill left, then the next start and a new session on it.
    void verifica(const std::string& quando)
    {
        SCOPED_TRACE(quando);
        const QStringList base = codici(archivio());
        ASSERT_TRUE(vecchioONuovo(base)) << base.value(0).toStdString();
        EXPECT_TRUE(vecchioONuovo(codici(backup()))) << codici(backup()).value(0).toStdString();
        EXPECT_TRUE(vecchioONuovo(codici(old()))) << codici(old()).value(0).toStdString();
        avvio();
        apriModificaSalva(base);
        rimetti();
    }

    // The steps of a child that nothing kills, with those that write into the database file itself,
    // once it has given the new rows; the files then go back as before.
    std::pair<long, std::vector<long>> sessioneIntera(void (*sessione)(), const QStringList& attesi)
    {
        int lettura = -1;
        const pid_t pid = avviaSessione(0, lettura, sessione);
        char inizio = 0;
        long passi = 0, scritture = 0;
        std::vector<long> passiScrittura;
        if (pid > 0 && read(lettura, &inizio, 1) == 1 && read(lettura, &passi, sizeof passi) == ssize_t(sizeof passi)
            && read(lettura, &scritture, sizeof scritture) == ssize_t(sizeof scritture)) {
            passiScrittura.resize(size_t(scritture));
            const auto byte = ssize_t(passiScrittura.size() * sizeof(long));
            if (read(lettura, passiScrittura.data(), size_t(byte)) != byte)
                passiScrittura.clear();
        }
        close(lettura);
        int stato = 0;
        waitpid(pid, &stato, 0);
        EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0);
        EXPECT_EQ(differenza(archivio(), attesi), "");
        rimetti();
        return {passi, passiScrittura};
    }

    DataFolder dati;
    QByteArray prima_;
    QStringList vecchi_, nuovi_;
    QStringList cambiati_;  // after the change in place
};

}  // namespace

TEST_F(KilledCommit, AKillAtAnyStepOrMomentLeavesWholeFilesAndANextSessionThatGivesExactlyItsRows)
{
    // A whole session: its steps and its length.
    int lettura = -1;
    pid_t pid = avviaSessione(0, lettura);
    ASSERT_GT(pid, 0);
    char inizio = 0;
    ASSERT_EQ(read(lettura, &inizio, 1), 1);
    QElapsedTimer durata;
    durata.start();
    long passi = 0;
    ASSERT_EQ(read(lettura, &passi, sizeof passi), ssize_t(sizeof passi));
    const qint64 microsecondi = std::max<qint64>(durata.nsecsElapsed() / 1000, 1);
    close(lettura);
    int stato = 0;
    waitpid(pid, &stato, 0);
    ASSERT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0);
    ASSERT_GT(passi, UccisioniAlPasso);
    EXPECT_EQ(differenza(archivio(), nuovi_), "");
    rimetti();

    std::mt19937 generatore(20261212);
    const long tratto = passi / UccisioniAlPasso;
    for (int i = 0; i < UccisioniAlPasso; ++i) {
        const long fermaAl = i * tratto + 1 + long(generatore() % tratto);
        pid = avviaSessione(fermaAl, lettura);
        ASSERT_GT(pid, 0);
        waitpid(pid, &stato, 0);
        close(lettura);
        EXPECT_TRUE(WIFSIGNALED(stato) && WTERMSIG(stato) == SIGKILL) << "step " << fermaAl;
        verifica("killed at step " + std::to_string(fermaAl) + " of " + std::to_string(passi));
    }
    for (int i = 0; i < UccisioniNelTempo; ++i) {
        const auto ritardo = useconds_t(generatore() % microsecondi);
        pid = avviaSessione(0, lettura);
        ASSERT_GT(pid, 0);
        ASSERT_EQ(read(lettura, &inizio, 1), 1);
        usleep(ritardo);  // the moment of the kill, not a wait for anything
        kill(pid, SIGKILL);
        waitpid(pid, &stato, 0);
        close(lettura);
        verifica("killed " + std::to_string(ritardo) + " µs after it began");
    }
}

// A carrying changes an installation's file in place; a kill in its commit leaves the file half
// changed, whole only through its journal. Neither the program running on (an opening and SALVA,
// the backup copy of the data folder) nor the next start may copy it half changed: every copy and
// the archive hold exactly the old or exactly the new rows.
TEST_F(KilledCommit, AChangeInPlaceKilledAtAnyStepIsNeverCopiedHalfDone)
{
    const auto [passi, scrittureNelFile] = sessioneIntera(cambioSulPosto, cambiati_);
    ASSERT_GT(scrittureNelFile.size(), 10u);
    // Every step that writes into the file itself (each leaves another mix of pages), and steps
    // spread over the journal's writes and syncs before them and the end of the commit after them.
    std::vector<long> uccisioni = scrittureNelFile;
    for (long fermaAl = 1; fermaAl < scrittureNelFile.front(); fermaAl += 10)
        uccisioni.push_back(fermaAl);
    for (long fermaAl = scrittureNelFile.back() + 1; fermaAl <= passi; ++fermaAl)
        uccisioni.push_back(fermaAl);
    const QString giornale = dao::journalOf(archivio());
    const TempDir altrove;
    const QString copiaDati = altrove.file("copia di backup");
    int misti = 0;
    for (const long fermaAl : uccisioni) {
        SCOPED_TRACE("killed at step " + std::to_string(fermaAl) + " of " + std::to_string(passi));
        int lettura = -1;
        const pid_t pid = avviaSessione(fermaAl, lettura, cambioSulPosto);
        ASSERT_GT(pid, 0);
        int stato = 0;
        waitpid(pid, &stato, 0);
        close(lettura);
        ASSERT_TRUE(WIFSIGNALED(stato) && WTERMSIG(stato) == SIGKILL);
        const QByteArray file = DataFolder::read(archivio());
        const std::optional<QByteArray> lasciato =
            QFileInfo::exists(giornale) ? std::optional(DataFolder::read(giornale)) : std::nullopt;
        const auto rimettiUccisione = [&] {
            rimetti();
            DataFolder::write(archivio(), file);
            if (lasciato)
                DataFolder::write(giornale, *lasciato);
        };
        misti += !vecchioOCambiato(codiciDaSolo(archivio()));
        // What the engine makes of the file with its journal, from a copy of both.
        const QString prova = dati.path("prova.pgm");
        os::removeIfPresent(prova);
        QFile::copy(archivio(), prova);
        if (lasciato)
            DataFolder::write(dao::journalOf(prova), *lasciato);
        const QStringList base = codici(prova);
        ASSERT_TRUE(vecchioOCambiato(base)) << base.value(0).toStdString();

        // The program runs on: an opening and SALVA of the installation...
        apriModificaSalva(base);
        rimettiUccisione();
        // ... the backup copy of the data folder...
        CopiaDiBackup(copiaDati);
        EXPECT_EQ(differenza(copiaDati + "/Archivi/Dati7.pgm", base), "");
        EXPECT_FALSE(QFileInfo::exists(copiaDati + "/Archivi/Dati7.pgm-journal"));
        QDir(copiaDati).removeRecursively();
        rimettiUccisione();
        // ... or the next start, after which the file is whole by itself.
        avvio();
        EXPECT_EQ(codiciDaSolo(archivio()), base);
        apriModificaSalva(base);
        rimetti();
    }
    EXPECT_GT(misti, 0);  // some kills did leave the file half changed
}
