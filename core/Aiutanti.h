#pragma once
// Work over many files shared among helper processes (quorix-aiutante, beside the program), one per
// worker thread: threads of one process would wait on each other in the engine's encryption,
// processes do not. Each helper gets the job once (its kind and what it needs, named explicitly:
// a helper knows nothing of the data folder), then one request per file, each answered by one
// digit, in order. A worker asks for a few files at once, so its helper always has the next one
// at hand. A worker whose helper cannot be started does the work itself; one whose helper ends
// does the file it was on again itself, and the further ones: so an answer never says "not done"
// of a file that a helper changed before it ended.
// The file key goes to the helpers in their inherited environment, never on a command line.
//
// The caller takes the answers one by one in the order of the files, so what it reports keeps that
// order whatever worker finished first:
//   PoolAiutanti pool(std::make_unique<MioLavoro>(...), n);
//   for (int i = 0; i < n; ++i) ... pool.Esito(i) ...
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QThread;

// Over the helpers' pipes every text goes as "<bytes>:<UTF-8>".
namespace aiutanti {
QByteArray Testo(const QString& testo);
bool LeggiTesto(std::FILE* in, QString& testo);

// The helper's side of a job whose header has been read: reads requests of `campi` texts each from
// `in` and answers each at once on `out` with the digit `risposta` gives, until `in` ends.
void Rispondi(std::FILE* in, std::FILE* out, int campi, const std::function<int(const QStringList&)>& risposta);
}  // namespace aiutanti

// One kind of job, as the program's side sees it.
class LavoroAiutanti {
public:
    virtual ~LavoroAiutanti() = default;
    // Sent once to each helper: the job's kind first, then what the helper needs, as Testo()s.
    virtual QByteArray Intestazione() const = 0;
    // The request for file i, as Testo()s.
    virtual QByteArray Richiesta(int i) const = 0;
    // File i done in this process: its answer. Called from the worker threads, also for a file
    // whose helper ended while on it: the job must find a file it already changed in line.
    virtual int Esegui(int i) const = 0;
    // Answers run from 0 to Risposte() - 1.
    virtual int Risposte() const = 0;
};

class PoolAiutanti {
public:
    // Starts the job on `voci` files at once on up to `lavoratori` workers (0: one per core).
    PoolAiutanti(std::unique_ptr<const LavoroAiutanti> lavoro, int voci, int lavoratori = 0);
    ~PoolAiutanti();  // stops the workers and waits for them
    PoolAiutanti(const PoolAiutanti&) = delete;
    PoolAiutanti& operator=(const PoolAiutanti&) = delete;

    // The answer for file i, waiting for it when it is not there yet.
    int Esito(int i);
    // No further file is started; the ones in hand finish.
    void Ferma();

private:
    void Lavora();

    const std::unique_ptr<const LavoroAiutanti> lavoro_;
    const int voci_;
    std::unique_ptr<std::atomic<int>[]> esiti_;  // -1 until done, then the answer
    std::atomic<int> prossimo_{0};
    std::atomic<bool> fermata_{false};
    std::mutex mutex_;
    std::condition_variable pronto_;
    std::vector<std::unique_ptr<QThread>> lavoratori_;
};
