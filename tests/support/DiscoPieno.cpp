#include "tests/support/DiscoPieno.h"
#include "tests/support/SpazioProprio.h"

#include "platform/Causa.h"
#include "platform/Error.h"
#include "platform/dao/Dao.h"
#include "platform/os/Files.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>
#include <sqlcipher/sqlite3.h>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <stdexcept>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

void scriviTutto(int fd, const QByteArray& testo)
{
    qsizetype fatto = 0;
    while (fatto < testo.size()) {
        const ssize_t n = write(fd, testo.constData() + fatto, size_t(testo.size() - fatto));
        if (n <= 0)
            _exit(3);
        fatto += n;
    }
}

// Files cannot grow past `byte` (the caller ignores SIGXFSZ: a write is then refused, not killed).
void limita(rlim_t byte, rlimit* prima)
{
    rlimit limite{};
    getrlimit(RLIMIT_FSIZE, &limite);
    if (prima)
        *prima = limite;
    limite.rlim_cur = byte;
    setrlimit(RLIMIT_FSIZE, &limite);
}

}  // namespace

namespace {

constexpr unsigned LimiteFiglioSecondi = 30;

// Runs `operazione` in a child process once `prepara` has set the child up (false: it could not).
EsitoFiglio inFiglio(const std::function<bool()>& prepara, const std::function<void()>& operazione)
{
    int tubo[2];
    if (pipe(tubo) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        // A child that hangs (a lock some other thread held at the fork) ends, and the test fails.
        alarm(LimiteFiglioSecondi);
        close(tubo[0]);
        if (!prepara()) {
            scriviTutto(tubo[1], "!");
            _exit(0);
        }
        QByteArray esito = "+";
        try {
            operazione();
        } catch (const std::exception& e) {
            esito = "-" + platform::Descrizione(e).toUtf8();
        }
        scriviTutto(tubo[1], esito);
        _exit(0);
    }
    close(tubo[1]);
    QByteArray letto;
    char buffer[4096];
    ssize_t n;
    while ((n = read(tubo[0], buffer, sizeof buffer)) > 0)
        letto.append(buffer, n);
    close(tubo[0]);
    int stato = 0;
    waitpid(pid, &stato, 0);
    EsitoFiglio esito;
    esito.preparato = !letto.startsWith('!');
    esito.finito = WIFEXITED(stato) && WEXITSTATUS(stato) == 0 && esito.preparato && !letto.isEmpty();
    esito.riuscito = letto.startsWith('+');
    esito.errore = QString::fromUtf8(letto.mid(1));
    return esito;
}

bool scriviFile(const char* path, const char* testo)
{
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const size_t lunghezza = std::strlen(testo);
    const bool scritto = write(fd, testo, lunghezza) == ssize_t(lunghezza);
    close(fd);
    return scritto;
}

QByteArray opzioniDisco(size_t byte) { return "size=" + QByteArray::number(qulonglong(byte)) + ",mode=0700"; }

// A child process enters a mount namespace of its own, where its mounts go and nobody else sees them
// (they go with it): root, who may mount, enters one alone, and nothing mounted there passes back
// to the system's; any other user enters it inside a user namespace of its own, where it is root
// (its own user outside). Made before the fork: a child of a process with threads must not allocate.
class SpazioProprio {
public:
    SpazioProprio()
        : uid_("0 " + QByteArray::number(getuid()) + " 1"), gid_("0 " + QByteArray::number(getgid()) + " 1")
    {
    }

    bool entra() const
    {
        if (unshare(CLONE_NEWNS) == 0)
            return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && scriviFile("/proc/self/setgroups", "deny")
               && scriviFile("/proc/self/uid_map", uid_.constData()) && scriviFile("/proc/self/gid_map", gid_.constData());
    }

private:
    QByteArray uid_, gid_;
};

// A mount made in a user namespace keeps the flags of the one it shows (nosuid, nodev...): a
// remount must repeat them.
unsigned long flagsBloccati(const QByteArray& cartella)
{
    struct statvfs info {};
    if (statvfs(cartella.constData(), &info) != 0)
        return 0;
    const std::pair<unsigned long, unsigned long> flags[] = {{ST_NOSUID, MS_NOSUID}, {ST_NODEV, MS_NODEV},
                                                             {ST_NOEXEC, MS_NOEXEC}, {ST_NOATIME, MS_NOATIME},
                                                             {ST_NODIRATIME, MS_NODIRATIME}, {ST_RELATIME, MS_RELATIME}};
    unsigned long bloccati = 0;
    for (const auto& [st, ms] : flags)
        if (info.f_flag & st)
            bloccati |= ms;
    return bloccati;
}

}  // namespace

EsitoFiglio InFiglioConLimite(rlim_t byte, const std::function<void()>& operazione)
{
    return inFiglio(
        [byte] {
            std::signal(SIGXFSZ, SIG_IGN);
            limita(byte, nullptr);
            return true;
        },
        operazione);
}

EsitoFiglio SenzaPrivilegi(const std::function<void()>& operazione)
{
    constexpr uid_t nessuno = 65534;
    return inFiglio([] { return geteuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(nessuno) == 0 && setuid(nessuno) == 0); },
                    operazione);
}

EsitoFiglio SuDiscoPiccolo(const QString& cartella, size_t byte, const std::function<void(const SpazioLiberato&)>& operazione)
{
    const QByteArray percorso = QFile::encodeName(cartella);
    const SpazioLiberato libera = [percorso](size_t piu) {
        if (mount(nullptr, percorso.constData(), nullptr, MS_REMOUNT, opzioniDisco(piu).constData()) != 0)
            throw std::runtime_error("the small disk cannot be made larger");
    };
    const SpazioProprio spazio;
    const QByteArray opzioni = opzioniDisco(byte);
    return inFiglio([&] { return spazio.entra() && mount("tmpfs", percorso.constData(), "tmpfs", 0, opzioni.constData()) == 0; },
                    [&] { operazione(libera); });
}

namespace {

// The folder mounted over itself, then that mount made read-only (false, with nothing left mounted,
// when the system refuses). Made only when asked: a file already open for writing stays on the
// mount it was opened on (a mount with files open for writing cannot be made read-only).
bool montaSolaLettura(const QByteArray& percorso)
{
    const unsigned long flags = MS_REMOUNT | MS_BIND | MS_RDONLY | flagsBloccati(percorso);
    if (mount(percorso.constData(), percorso.constData(), nullptr, MS_BIND, nullptr) != 0)
        return false;
    if (mount(nullptr, percorso.constData(), nullptr, flags, nullptr) == 0)
        return true;
    const int causa = errno;
    umount2(percorso.constData(), MNT_DETACH);
    errno = causa;
    return false;
}

const char* const InSpazioProprio = "QUORIX_TEST_IN_SPAZIO_PROPRIO";
constexpr int SpazioNonConcesso = 77;
// A test run again that hangs ends (the alarm stays across the new start), and its test fails.
constexpr unsigned LimiteRipetizioneSecondi = 120;

}  // namespace

EsitoFiglio SuCartellaMontata(const QString& cartella,
                              const std::function<void(const RendiSolaLettura&, const RendiSolaLettura&)>& operazione)
{
    const QByteArray percorso = QFile::encodeName(cartella);
    const RendiSolaLettura blocca = [percorso] {
        if (!montaSolaLettura(percorso))
            throw std::runtime_error(std::string("the folder cannot be made read-only: ") + std::strerror(errno));
    };
    const RendiSolaLettura sblocca = [percorso] {
        const unsigned long flags = MS_REMOUNT | MS_BIND | flagsBloccati(percorso);
        if (mount(nullptr, percorso.constData(), nullptr, flags, nullptr) != 0)
            throw std::runtime_error(std::string("the folder cannot be made writable again: ") + std::strerror(errno));
    };
    const SpazioProprio spazio;
    return inFiglio([&] { return spazio.entra(); }, [&] { operazione(blocca, sblocca); });
}

bool RipetutoInSpazioProprio()
{
    if (qEnvironmentVariableIsSet(InSpazioProprio))
        return false;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QByteArray filtro = QByteArray("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    // Everything the child needs is made before the fork (a child of a process with threads must
    // not allocate): the arguments, the environment with the mark, the namespaces' maps.
    char programma[] = "/proc/self/exe";
    char* argomenti[] = {programma, const_cast<char*>(filtro.constData()), nullptr};
    QByteArray marca = QByteArray(InSpazioProprio) + "=1";
    std::vector<char*> ambiente{marca.data()};
    for (char** voce = environ; *voce; ++voce)
        ambiente.push_back(*voce);
    ambiente.push_back(nullptr);
    const SpazioProprio spazio;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (!spazio.entra())
            _exit(SpazioNonConcesso);
        alarm(LimiteRipetizioneSecondi);
        execve(programma, argomenti, ambiente.data());
        _exit(SpazioNonConcesso);
    }
    if (pid < 0)
        return false;
    int stato = 0;
    while (waitpid(pid, &stato, 0) < 0)
        if (errno != EINTR)
            return false;
    if (WIFEXITED(stato) && WEXITSTATUS(stato) == SpazioNonConcesso)
        return false;
    EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0)
        << "the test failed in its own namespaces (its output is above): "
        << (WIFSIGNALED(stato) ? "signal " + std::to_string(WTERMSIG(stato)) : "exit " + std::to_string(WEXITSTATUS(stato)));
    return true;
}

SolaLetturaMontata::SolaLetturaMontata(const QString& cartella) : cartella_(QFile::encodeName(cartella))
{
    montata_ = qEnvironmentVariableIsSet(InSpazioProprio) && montaSolaLettura(cartella_);
}

SolaLetturaMontata::~SolaLetturaMontata()
{
    if (montata_)
        umount2(cartella_.constData(), MNT_DETACH);
}

LimiteDimensioneFile::LimiteDimensioneFile(rlim_t byte) : segnale_(std::signal(SIGXFSZ, SIG_IGN))
{
    limita(byte, &prima_);
}

LimiteDimensioneFile::~LimiteDimensioneFile()
{
    setrlimit(RLIMIT_FSIZE, &prima_);
    std::signal(SIGXFSZ, segnale_);
}

QString FileTroppoGrande() { return platform::TestoCausa(platform::Causa::DiscoPieno); }

namespace {

// The one disk that fills up or fails at a step (tests run one at a time).
struct Riempimento {
    QStringList prefissi;  // the path as the test names it, and as the system resolves it
    int volta = 1;
    bool soloPercorso = false;  // the disk fails for these files alone, instead of filling up
    int viste = 0;
    bool ultimaCorrispondeva = false;
    bool giunto = false;        // the step came
    std::optional<LimiteDimensioneFile> limite;
};
Riempimento* riempimento = nullptr;

// True when the change is refused: a write to one of the files on a disk that failed for them.
bool cambio(const QString& file)
{
    Riempimento& r = *riempimento;
    const bool corrisponde = std::any_of(r.prefissi.begin(), r.prefissi.end(),
                                         [&](const QString& prefisso) { return file.startsWith(prefisso); });
    if (corrisponde && !r.ultimaCorrispondeva)
        ++r.viste;
    r.ultimaCorrispondeva = corrisponde;
    if (corrisponde && r.viste == r.volta && !r.giunto) {
        r.giunto = true;
        if (!r.soloPercorso)
            r.limite.emplace(0);
    }
    return corrisponde && r.giunto && r.soloPercorso;
}

bool cambio(int fd)
{
    char percorso[4096];
    const ssize_t n = readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), percorso, sizeof percorso);
    return n > 0 && cambio(QFile::decodeName(QByteArray(percorso, int(n))));
}

// A write the failed disk refuses, as a disk that fails at those sectors refuses it.
ssize_t rifiutata()
{
    errno = EIO;
    return -1;
}

// The engine's writes, seen through its own system-call table.
sqlite3_vfs* motore() { return sqlite3_vfs_find(nullptr); }
sqlite3_syscall_ptr scritturaReale = nullptr, pScritturaReale = nullptr, pScrittura64Reale = nullptr,
                    eliminaReale = nullptr;

// A journal deleted: the engine's change has ended, the next one counts anew.
int elimina(const char* file)
{
    riempimento->ultimaCorrispondeva = false;
    return reinterpret_cast<int (*)(const char*)>(eliminaReale)(file);
}

ssize_t scrittura(int fd, const void* dati, size_t n)
{
    if (cambio(fd))
        return rifiutata();
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(scritturaReale)(fd, dati, n);
}
ssize_t pScrittura(int fd, const void* dati, size_t n, off_t dove)
{
    if (cambio(fd))
        return rifiutata();
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off_t)>(pScritturaReale)(fd, dati, n, dove);
}
ssize_t pScrittura64(int fd, const void* dati, size_t n, off64_t dove)
{
    if (cambio(fd))
        return rifiutata();
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off64_t)>(pScrittura64Reale)(fd, dati, n, dove);
}

void sostituisci(const char* nome, sqlite3_syscall_ptr& reale, sqlite3_syscall_ptr nostra)
{
    reale = motore()->xGetSystemCall(motore(), nome);
    if (reale)
        motore()->xSetSystemCall(motore(), nome, nostra);
}

void ripristina(const char* nome, sqlite3_syscall_ptr reale)
{
    if (reale)
        motore()->xSetSystemCall(motore(), nome, reale);
}

QString risolto(const QString& percorso)
{
    const QFileInfo info(percorso);
    const QString cartella = QFileInfo(info.absolutePath()).canonicalFilePath();
    return cartella.isEmpty() ? info.absoluteFilePath() : QDir(cartella).filePath(info.fileName());
}

}  // namespace

namespace {

void osservaCambi(const QString& percorso, int volta, bool soloPercorso)
{
    riempimento = new Riempimento;
    riempimento->prefissi = {QFileInfo(percorso).absoluteFilePath(), risolto(percorso)};
    riempimento->volta = volta;
    riempimento->soloPercorso = soloPercorso;
    sostituisci("write", scritturaReale, reinterpret_cast<sqlite3_syscall_ptr>(scrittura));
    sostituisci("pwrite", pScritturaReale, reinterpret_cast<sqlite3_syscall_ptr>(pScrittura));
    sostituisci("pwrite64", pScrittura64Reale, reinterpret_cast<sqlite3_syscall_ptr>(pScrittura64));
    sostituisci("unlink", eliminaReale, reinterpret_cast<sqlite3_syscall_ptr>(elimina));
    os::setFileGuard([](const QString& file) { cambio(file); });
}

void smettiDiOsservare()
{
    dao::guardFileOperations();
    ripristina("write", scritturaReale);
    ripristina("pwrite", pScritturaReale);
    ripristina("pwrite64", pScrittura64Reale);
    ripristina("unlink", eliminaReale);
    delete riempimento;
    riempimento = nullptr;
}

}  // namespace

DiscoCheSiRiempie::DiscoCheSiRiempie(const QString& percorso, int volta) { osservaCambi(percorso, volta, false); }
DiscoCheSiRiempie::~DiscoCheSiRiempie() { smettiDiOsservare(); }
bool DiscoCheSiRiempie::pieno() const { return riempimento->limite.has_value(); }

DiscoCheSiGuasta::DiscoCheSiGuasta(const QString& percorso, int volta) { osservaCambi(percorso, volta, true); }
DiscoCheSiGuasta::~DiscoCheSiGuasta() { smettiDiOsservare(); }
bool DiscoCheSiGuasta::guasto() const { return riempimento->giunto; }

namespace {

// The one folder sync that fails (tests run one at a time).
struct SyncGuasta {
    QStringList prefissi;  // the path as the test names it, and as the system resolves it
    int fallite = 0;
};
SyncGuasta* syncGuasta = nullptr;
sqlite3_syscall_ptr apriCartellaReale = nullptr;

// The engine opens the folder of `file` to sync it: after deleting `file`, or after making it (a
// sync whose failure the engine ignores). Once the file is gone, it gets a descriptor that cannot be
// synced: the read end of a pipe, which the system refuses to sync.
int apriCartella(const char* file, int* fd)
{
    const QString percorso = QFile::decodeName(file);
    const bool diQuelFile = std::any_of(syncGuasta->prefissi.begin(), syncGuasta->prefissi.end(),
                                        [&](const QString& prefisso) { return percorso.startsWith(prefisso); });
    if (!diQuelFile || QFileInfo::exists(percorso))
        return reinterpret_cast<int (*)(const char*, int*)>(apriCartellaReale)(file, fd);
    int tubo[2];
    if (pipe2(tubo, O_CLOEXEC) != 0)
        return SQLITE_CANTOPEN;
    close(tubo[1]);
    *fd = tubo[0];
    ++syncGuasta->fallite;
    return SQLITE_OK;
}

}  // namespace

SyncCartellaMotoreGuasta::SyncCartellaMotoreGuasta(const QString& percorso)
{
    syncGuasta = new SyncGuasta;
    syncGuasta->prefissi = {QFileInfo(percorso).absoluteFilePath(), risolto(percorso)};
    sostituisci("openDirectory", apriCartellaReale, reinterpret_cast<sqlite3_syscall_ptr>(apriCartella));
}

SyncCartellaMotoreGuasta::~SyncCartellaMotoreGuasta()
{
    ripristina("openDirectory", apriCartellaReale);
    delete syncGuasta;
    syncGuasta = nullptr;
}

int SyncCartellaMotoreGuasta::fallite() const { return syncGuasta->fallite; }

PassoSulDiscoGuasto::PassoSulDiscoGuasto(os::DiskStep guasto, const QString& nome, const QString& errore, int volta)
{
    os::setDiskObserver([guasto, nome, errore, volta, giunto = giunto_, viste = 0](os::DiskStep passo, const QString& percorso) mutable {
        if (passo == guasto && percorso.endsWith(u'/' + nome) && ++viste == volta) {
            *giunto = true;
            throw os::FileError(errore);
        }
    });
}

PassoSulDiscoGuasto::~PassoSulDiscoGuasto() { os::setDiskObserver({}); }
