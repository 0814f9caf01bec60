#pragma once
// Another program holding an archive file for a moment: the sqlcipher shell with a transaction
// open on it (BEGIN EXCLUSIVE), as a user looking into the file or a backup tool holds it. The
// constructor returns once the shell holds the file; rilascia() lets it go, at once or after a
// pause that the shell itself waits (so the test can be inside the program's own wait meanwhile).
// AttesaBreve shortens the program's wait for a held file (QUORIX_BUSY_TIMEOUT_MS) for the
// databases opened while it lives.
//
//   AttesaBreve attesa;  // before the program opens the file
//   FileTenuto tenuto(archivio);
//   ... the program reports the file in use ...
//   tenuto.rilascia();
#include <QProcess>
#include <QString>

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
    // `cambio`: a statement the shell runs in its transaction (its journal then stands beside the file).
    explicit FileTenuto(const QString& file, const QString& cambio = {});
    ~FileTenuto();  // releases the file and waits for the shell to end
    FileTenuto(const FileTenuto&) = delete;
    FileTenuto& operator=(const FileTenuto&) = delete;

    bool tiene() const { return tiene_; }  // the shell took the file (false: see errore())
    QString errore() const { return errore_; }
    // The shell commits `dopoMs` after this call and ends; the file is free again then.
    void rilascia(int dopoMs = 0);
    // Waits for the shell to end (the file is free).
    void attendiFine();

private:
    QProcess shell_;
    bool tiene_ = false;
    bool rilasciato_ = false;
    QString errore_;
};
