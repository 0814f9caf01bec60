#include "tests/support/DiscoPieno.h"

#include "platform/Error.h"

#include <QByteArray>
#include <csignal>
#include <cstring>
#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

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

EsitoFiglio InFiglioConLimite(rlim_t byte, const std::function<void()>& operazione)
{
    int tubo[2];
    if (pipe(tubo) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(tubo[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        limita(byte, nullptr);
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
    esito.finito = WIFEXITED(stato) && WEXITSTATUS(stato) == 0 && !letto.isEmpty();
    esito.riuscito = letto.startsWith('+');
    esito.errore = QString::fromUtf8(letto.mid(1));
    return esito;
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

QString FileTroppoGrande() { return QString::fromLocal8Bit(std::strerror(EFBIG)); }
