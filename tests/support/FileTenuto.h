#pragma once
// Another program holding an archive file: the sqlcipher shell with the file open, as a user looking
// into the file or a backup tool holds it. By default it holds a transaction of its own
// (BEGIN EXCLUSIVE); it may instead have a write under way that others may still read beside
// (BEGIN and a change, not committed), a read under way that keeps others from writing, or only
// the file open. The constructor returns once the shell holds the file; rilascia() lets it go, at
// once or after a pause that the shell itself waits (so the test can be inside the program's own
// wait meanwhile). AttesaBreve shortens the program's wait for a held file (QUORIX_BUSY_TIMEOUT_MS)
// for the databases opened while it lives.
//
//   AttesaBreve attesa;  // before the program opens the file
//   FileTenuto tenuto(archivio);
//   ... the program reports the file in use ...
//   tenuto.rilascia();
#include <QProcess>
#include <QString>
#include <functional>

class AttesaBreve {
public:
    explicit AttesaBreve(int millisecondi = 300);
    ~AttesaBreve();
    AttesaBreve(const AttesaBreve&) = delete;
    AttesaBreve& operator=(const AttesaBreve&) = delete;

private:
    QByteArray prima_;
};

class FileTenuto {
public:
    enum class Presa {
        Esclusiva,  // BEGIN EXCLUSIVE, then `cambio`: nobody else reads or writes
        Scrittura,  // BEGIN and `cambio`: a write under way, the file still readable by others
        Lettura,    // BEGIN and a read: others may read, but not write
        Aperta,     // no transaction: the file open, read once
    };

    // `cambio`: a statement the shell runs in its transaction (its journal then stands beside the file).
    explicit FileTenuto(const QString& file, const QString& cambio = {}, Presa presa = Presa::Esclusiva);
    ~FileTenuto();  // releases the file and waits for the shell to end
    FileTenuto(const FileTenuto&) = delete;
    FileTenuto& operator=(const FileTenuto&) = delete;

    bool tiene() const { return tiene_; }  // the shell took the file (false: see errore())
    QString errore() const { return errore_; }
    // The shell commits `dopoMs` after this call; the file is free again then, unless `poi`, which
    // the shell runs right after the commit, takes it again. The shell stays open.
    void rilascia(int dopoMs = 0, const QString& poi = {});
    // Runs statements in the shell, on the file it keeps open, and returns what they printed.
    QString esegui(const QString& sql);
    // Ends the shell and waits for it (the file is free).
    void attendiFine();
    // Everything the shell printed since it took the file, its errors included.
    QString uscita() const { return QString::fromLocal8Bit(uscita_); }

private:
    // Reads the shell's output up to the line `segno`; false when it did not come in time.
    bool leggiFinoA(const QByteArray& segno);

    QProcess shell_;
    Presa presa_;
    bool tiene_ = false;
    bool rilasciato_ = false;
    QString errore_;
    QByteArray uscita_;
    int segni_ = 0;
};

// Another program that changes a file each time this program lets go of every lock on it (the
// database engine unlocking the whole file), while the object lives: a change that another program
// may commit between two steps of this program's on the file. `cambio(n)` is the statement that
// the shell, which keeps the file open, runs for the n-th (from 1; none without `cambio`); the
// engine's locks are seen through its own system-call table, which also counts this program's tries
// that another program's lock refused and can make the other program act at one of them.
class CambioAlRilascio {
public:
    CambioAlRilascio(FileTenuto& shell, const QString& file, std::function<QString(int n)> cambio);
    ~CambioAlRilascio();
    CambioAlRilascio(const CambioAlRilascio&) = delete;
    CambioAlRilascio& operator=(const CambioAlRilascio&) = delete;
    int volte() const;    // the changes made so far
    int rifiuti() const;  // this program's tries to lock the file that another program's lock refused
    // `azione` (the shell letting go, or holding the file otherwise) runs at this program's n-th
    // refused try (from 1), before the engine hears of the refusal: this program is then waiting
    // for the file, however loaded the machine, and tries again after the first pause of its wait.
    void alRifiuto(int n, std::function<void()> azione);
};
