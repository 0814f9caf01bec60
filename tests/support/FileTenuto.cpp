/*
 * Implements the helpers declared beside it. AttesaBreve sets QUORIX_BUSY_TIMEOUT_MS for its
 * lifetime and puts back what was there. FileTenuto drives an sqlcipher shell through its standard
 * input, ending each batch with a numbered SELECT whose printed line marks where that batch's
 * output stops. CambioAlRilascio swaps the default engine's fcntl in its system-call table for
 * fcntlOsservato, which reaches its state through the single file-scope pointer `rilascio`, so
 * only the most recent CambioAlRilascio is observed.
 */
#include "tests/support/FileTenuto.h"

#include "platform/dao/Dao.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <sqlcipher/sqlite3.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QStandardPaths>

AttesaBreve::AttesaBreve(int millisecondi) : prima_(qgetenv("QUORIX_BUSY_TIMEOUT_MS"))
{
    qputenv("QUORIX_BUSY_TIMEOUT_MS", QByteArray::number(millisecondi));
}

AttesaBreve::~AttesaBreve()
{
    // A null value means the variable was unset before, as opposed to set to an empty string, so
    // the prior state comes back exactly.
    if (prima_.isNull())
        qunsetenv("QUORIX_BUSY_TIMEOUT_MS");
    else
        qputenv("QUORIX_BUSY_TIMEOUT_MS", prima_);
}

FileTenuto::FileTenuto(const QString& file, const QString& cambio, Presa presa) : presa_(presa)
{
    if (QStandardPaths::findExecutable("sqlcipher").isEmpty()) {
        errore_ = "the sqlcipher shell is not installed: scripts/setup.sh installs it";
        return;
    }
    // Indexed by int(presa) in enum order; Aperta gets no BEGIN. The SELECT that follows checks
    // the key and, after BEGIN, takes the read lock that Lettura holds.
    static const char* const inizio[] = {"BEGIN EXCLUSIVE;", "BEGIN;", "BEGIN;", ""};
    // The shell's own wait: its COMMIT may meet the program reading the file for a moment.
    const QString prelude = QStringLiteral("PRAGMA key = \"%1\";\n.timeout 10000\n%2\nSELECT count(*) FROM sqlite_master;\n%3")
                                .arg(QString::fromLatin1(dao::rawKeyLiteral()), QLatin1String(inizio[int(presa)]), cambio);
    shell_.setProcessChannelMode(QProcess::MergedChannels);
    shell_.start("sqlcipher", {file});
    // Any "Error" in the prelude's output counts as not holding the file.
    tiene_ = shell_.waitForStarted(10000) && !esegui(prelude).contains("Error");
    if (!tiene_)
        errore_ = "the sqlcipher shell did not take the file: " + uscita();
    // Cleared so that uscita() shows only what came after the file was taken.
    uscita_.clear();
}

FileTenuto::~FileTenuto()
{
    rilascia();
    attendiFine();
}

void FileTenuto::rilascia(int dopoMs, const QString& poi)
{
    if (rilasciato_ || shell_.state() == QProcess::NotRunning)
        return;
    rilasciato_ = true;
    // Aperta has no transaction to commit; the flag still makes later calls return at once.
    if (presa_ == Presa::Aperta)
        return;
    // The pause runs inside the shell, so the test goes on meanwhile: dopoMs 1500 becomes "sleep
    // 1.500".
    shell_.write(".shell sleep " + QByteArray::number(dopoMs / 1000.0, 'f', 3) + "\nCOMMIT;\n" + poi.toUtf8() + "\n");
    shell_.waitForBytesWritten(5000);
}

QString FileTenuto::esegui(const QString& sql)
{
    // The third call prints the line "fatto 3"; the newline that leggiFinoA also requires keeps
    // "fatto 1" from matching "fatto 12".
    const QByteArray segno = "fatto " + QByteArray::number(++segni_);
    const qsizetype da = uscita_.size();
    shell_.write(sql.toUtf8() + "\nSELECT '" + segno + "';\n");
    shell_.waitForBytesWritten(5000);
    if (!leggiFinoA(segno))
        return QStringLiteral("Error: the shell did not answer: ") + QString::fromLocal8Bit(uscita_.mid(da));
    const QByteArray risposta = uscita_.mid(da);
    return QString::fromLocal8Bit(risposta.left(risposta.lastIndexOf(segno)));
}

bool FileTenuto::leggiFinoA(const QByteArray& segno)
{
    // A single 10-second deadline covers the whole wait, not each read.
    const QDeadlineTimer scadenza(10000);
    while (!uscita_.contains(segno + '\n')) {
        if (!shell_.waitForReadyRead(int(scadenza.remainingTime())))
            return false;
        uscita_ += shell_.readAll();
    }
    return true;
}

void FileTenuto::attendiFine()
{
    if (shell_.state() == QProcess::NotRunning)
        return;
    shell_.closeWriteChannel();
    if (!shell_.waitForFinished(10000))
        shell_.kill();
    uscita_ += shell_.readAll();
}

namespace {

struct Rilascio {
    FileTenuto& shell;
    QString file;
    std::function<QString(int)> cambio;
    int volte = 0;
    int rifiuti = 0;
    bool inCorso = false;
    int rifiutoConAzione = 0;  // the refusal after which `azione` runs (0: none)
    std::function<void()> azione{};
};
Rilascio* rilascio = nullptr;
sqlite3_syscall_ptr fcntlReale = nullptr;

sqlite3_vfs* motore() { return sqlite3_vfs_find(nullptr); }

QString percorsoDi(int fd)
{
    char percorso[4096];
    // readlink does not end the buffer with a NUL, so only its n bytes are used; the result is
    // compared with the canonical path kept by the constructor.
    const ssize_t n = readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), percorso, sizeof percorso);
    return n > 0 ? QFile::decodeName(QByteArray(percorso, int(n))) : QString();
}

// The engine calls fcntl with a pointer (its locks) or an int as the third argument, never more:
// the one word passed on as it came serves both.
int fcntlOsservato(int fd, int comando, ...)
{
    va_list argomenti;
    va_start(argomenti, comando);
    void* argomento = va_arg(argomenti, void*);
    va_end(argomenti);
    const int esito = reinterpret_cast<int (*)(int, int, ...)>(fcntlReale)(fd, comando, argomento);
    // Saved because percorsoDi and the hooks may change errno.
    const int errore = errno;  // the engine reads it after a refusal
    const auto* blocco = static_cast<const struct flock*>(argomento);
    // Calls made while a hook is running pass straight through, uncounted.
    if (comando != F_SETLK || rilascio->inCorso || percorsoDi(fd) != rilascio->file) {
        errno = errore;
        return esito;
    }
    // A failed F_SETLK means another process's lock refused this try.
    if (esito != 0) {
        if (++rilascio->rifiuti == rilascio->rifiutoConAzione) {
            rilascio->inCorso = true;
            rilascio->azione();
            rilascio->inCorso = false;
        }
    } else if (rilascio->cambio && blocco->l_type == F_UNLCK && blocco->l_start == 0 && blocco->l_len == 0) {
        rilascio->inCorso = true;
        rilascio->shell.esegui(rilascio->cambio(++rilascio->volte));
        rilascio->inCorso = false;
    }
    errno = errore;
    return esito;
}

}  // namespace

CambioAlRilascio::CambioAlRilascio(FileTenuto& shell, const QString& file, std::function<QString(int)> cambio)
{
    rilascio = new Rilascio{shell, QFileInfo(file).canonicalFilePath(), std::move(cambio)};
    fcntlReale = motore()->xGetSystemCall(motore(), "fcntl");
    motore()->xSetSystemCall(motore(), "fcntl", reinterpret_cast<sqlite3_syscall_ptr>(fcntlOsservato));
}

CambioAlRilascio::~CambioAlRilascio()
{
    // Puts back the original entry before the state it points to is freed.
    motore()->xSetSystemCall(motore(), "fcntl", fcntlReale);
    delete rilascio;
    rilascio = nullptr;
}

int CambioAlRilascio::volte() const { return rilascio->volte; }

int CambioAlRilascio::rifiuti() const { return rilascio->rifiuti; }

void CambioAlRilascio::alRifiuto(int n, std::function<void()> azione)
{
    rilascio->rifiutoConAzione = n;
    rilascio->azione = std::move(azione);
}
