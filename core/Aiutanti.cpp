#include "core/Aiutanti.h"

#include "platform/os/Folders.h"

#include <QProcess>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace aiutanti {

QByteArray Testo(const QString& testo)
{
    const QByteArray utf8 = testo.toUtf8();
    return QByteArray::number(utf8.size()) + ':' + utf8;
}

bool LeggiTesto(std::FILE* in, QString& testo)
{
    unsigned long lunghezza = 0;
    if (std::fscanf(in, "%lu:", &lunghezza) != 1 || lunghezza > 1u << 20)
        return false;
    QByteArray utf8(static_cast<qsizetype>(lunghezza), Qt::Uninitialized);
    if (std::fread(utf8.data(), 1, lunghezza, in) != lunghezza)
        return false;
    testo = QString::fromUtf8(utf8);
    return true;
}

void Rispondi(std::FILE* in, std::FILE* out, int campi, const std::function<int(const QStringList&)>& risposta)
{
    QStringList richiesta(campi);
    for (;;) {
        for (QString& campo : richiesta)
            if (!LeggiTesto(in, campo))
                return;
        std::fputc('0' + risposta(richiesta), out);
        std::fflush(out);
    }
}

}  // namespace aiutanti

namespace {

QString Programma() { return os::programFolder() + QStringLiteral("/quorix-aiutante"); }

// A helper never outlives the program: killed with it, it leaves a change it had under way to be
// rolled back by the next start, which it would otherwise go on making under that start's clean-up.
// (The signal comes when the thread that started the helper ends: its worker, which waits for the
// helper first.)
void LegaAlProgramma(QProcess& helper)
{
    const pid_t programma = ::getpid();
    helper.setChildProcessModifier([programma] {
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != programma)
            ::_exit(127);  // the program has already ended
    });
}

// One worker's hands: its helper process while it runs, else the worker itself.
class Esecutore {
public:
    explicit Esecutore(const LavoroAiutanti& lavoro) : lavoro_(lavoro)
    {
        helper_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        LegaAlProgramma(helper_);
        helper_.start(Programma(), {});
        aiutato_ = helper_.waitForStarted();
        if (aiutato_)
            helper_.write(lavoro_.Intestazione());
    }
    ~Esecutore()
    {
        helper_.closeWriteChannel();  // the helper ends at the end of its input
        if (!helper_.waitForFinished())
            helper_.kill();
    }
    Esecutore(const Esecutore&) = delete;
    Esecutore& operator=(const Esecutore&) = delete;

    void Chiedi(int i)
    {
        if (aiutato_)
            helper_.write(lavoro_.Richiesta(i));
    }
    // The answer for the next file asked.
    int Risposta(int i)
    {
        if (!aiutato_)
            return lavoro_.Esegui(i);
        char risposta = 0;
        if ((helper_.bytesAvailable() > 0 || helper_.waitForReadyRead(-1)) && helper_.getChar(&risposta)) {
            const int esito = risposta - '0';
            if (esito >= 0 && esito < lavoro_.Risposte())
                return esito;
        }
        // The helper ended or garbled its answer: it may have ended before the file or after
        // changing it. The worker looks at the file itself (a change already made finds the file
        // in line, a change cut off is rolled back when the file is opened).
        aiutato_ = false;
        helper_.kill();
        helper_.waitForFinished();
        return lavoro_.Esegui(i);
    }

private:
    const LavoroAiutanti& lavoro_;
    QProcess helper_;
    bool aiutato_ = false;  // the helper answers
};

}  // namespace

PoolAiutanti::PoolAiutanti(std::unique_ptr<const LavoroAiutanti> lavoro, int voci, int lavoratori)
    : lavoro_(std::move(lavoro)), voci_(voci), esiti_(std::make_unique<std::atomic<int>[]>(static_cast<size_t>(voci)))
{
    for (int i = 0; i < voci_; ++i)
        esiti_[i] = -1;
    if (lavoratori <= 0)
        lavoratori = std::max(1, QThread::idealThreadCount());
    lavoratori = std::min(lavoratori, std::max(1, voci_));
    // QThreads: a QProcess needs the event dispatcher they bring.
    for (int t = 0; t < lavoratori; ++t) {
        lavoratori_.emplace_back(QThread::create([this] { Lavora(); }));
        lavoratori_.back()->start();
    }
}

PoolAiutanti::~PoolAiutanti()
{
    Ferma();
    for (const auto& t : lavoratori_)
        t->wait();
}

void PoolAiutanti::Ferma() { fermata_ = true; }

void PoolAiutanti::Lavora()
{
    constexpr int InVolo = 4;  // files a worker asks for at once
    Esecutore esecutore(*lavoro_);
    while (!fermata_) {
        const int primo = prossimo_.fetch_add(InVolo);
        const int fine = std::min(primo + InVolo, voci_);
        if (primo >= fine)
            return;
        for (int i = primo; i < fine; ++i)
            esecutore.Chiedi(i);
        for (int i = primo; i < fine; ++i) {
            const int esito = esecutore.Risposta(i);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                esiti_[i] = esito;
            }
            pronto_.notify_all();
        }
    }
}

int PoolAiutanti::Esito(int i)
{
    std::unique_lock<std::mutex> lock(mutex_);
    pronto_.wait(lock, [&] { return esiti_[i] >= 0; });
    return esiti_[i].load();
}
