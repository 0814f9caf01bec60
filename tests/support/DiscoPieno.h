#pragma once
// A full disk without root: a child process whose files cannot grow past a size (RLIMIT_FSIZE, with
// SIGXFSZ ignored). A write there comes up short and the next one fails with EFBIG, as on a disk
// that fills up while a file is written. The limit touches nothing of the test's own process.
//
//   const EsitoFiglio esito = InFiglioConLimite(4096, [&] { os::copyFile(a, b); });
//   EXPECT_TRUE(esito.errore.contains(FileTroppoGrande()));
#include "platform/os/Files.h"

#include <QString>
#include <functional>
#include <memory>
#include <sys/resource.h>

struct EsitoFiglio {
    bool preparato = true;  // the child could set the disk up (SuDiscoPiccolo: the system allows it)
    bool finito = false;    // the child ran to its end (with or without an error)
    bool riuscito = false;
    QString errore;         // the description of the error the operation threw
};

EsitoFiglio InFiglioConLimite(rlim_t byte, const std::function<void()>& operazione);

// A real small disk without root: a tmpfs of `byte` bytes mounted on `cartella` for a child process
// alone (in a mount namespace of its own, inside a user namespace of its own unless it runs as root:
// nobody else sees it), where `operazione` runs. Its argument gives the disk more room, as a user
// who frees space does. Where the system allows no such namespace the child cannot mount it:
// `preparato` is then false and nothing ran.
//
//   const EsitoFiglio esito = SuDiscoPiccolo(home, 8192, [&](const SpazioLiberato& libera) { ...; libera(1 << 24); ... });
using SpazioLiberato = std::function<void(size_t byte)>;
EsitoFiglio SuDiscoPiccolo(const QString& cartella, size_t byte, const std::function<void(const SpazioLiberato&)>& operazione);

// A folder that becomes read-only under a running program, without root: `operazione` runs in a
// child process (in namespaces of its own, as SuDiscoPiccolo); its first argument mounts
// `cartella` over itself read-only, for that child alone, as a disk remounted read-only after an
// error; its second makes that mount writable again. Where the system allows no such namespace
// `preparato` is false and nothing ran.
//
//   const EsitoFiglio esito = SuCartellaMontata(archivi, [&](const RendiSolaLettura& blocca, const RendiSolaLettura& sblocca) { ...; blocca(); ... });
using RendiSolaLettura = std::function<void()>;
EsitoFiglio SuCartellaMontata(const QString& cartella,
                              const std::function<void(const RendiSolaLettura& blocca, const RendiSolaLettura& sblocca)>& operazione);

// `operazione` run in a child process as a user whom permissions stop (nobody's user and group when
// the test runs as root, whom they do not stop; the test's own user otherwise).
EsitoFiglio SenzaPrivilegi(const std::function<void()>& operazione);

// The same limit on this process while the object lives, for a test that drives windows (which a
// child process cannot show): the limit applies to every file the test writes meanwhile.
class LimiteDimensioneFile {
public:
    explicit LimiteDimensioneFile(rlim_t byte);
    ~LimiteDimensioneFile();
    LimiteDimensioneFile(const LimiteDimensioneFile&) = delete;
    LimiteDimensioneFile& operator=(const LimiteDimensioneFile&) = delete;

private:
    rlimit prima_{};
    void (*segnale_)(int) = nullptr;
};

// A disk that fills up at a chosen step of the program, in this process (for a test that drives
// windows): from the `volta`-th change that the program makes to files whose path begins with
// `percorso` (the database engine writing into such a file or its journal, or a file operation of
// the program naming one: a copy, a move, a deletion; changes one after another count as one, up to
// the end of the engine's change), no
// file can grow any more (a limit of 0 bytes), until the object goes, as when the user frees space.
//
//   { DiscoCheSiRiempie disco(dati.archivi("LstInstall.pgm"), 2); salva->click(); EXPECT_TRUE(disco.pieno()); }
class DiscoCheSiRiempie {
public:
    explicit DiscoCheSiRiempie(const QString& percorso, int volta = 1);
    ~DiscoCheSiRiempie();
    DiscoCheSiRiempie(const DiscoCheSiRiempie&) = delete;
    DiscoCheSiRiempie& operator=(const DiscoCheSiRiempie&) = delete;
    bool pieno() const;  // the step came
};

// A disk that fails under the files whose path begins with `percorso` alone, at a chosen step: from
// the `volta`-th change the database engine makes to such a file (counted as DiscoCheSiRiempie
// counts), every write the engine makes to one of them fails with an input/output error, as on
// sectors that went bad, until the object goes. Every other file is written as usual.
//
//   { DiscoCheSiGuasta disco(dati.archivi("LstInstall.pgm"), 2); salva->click(); EXPECT_TRUE(disco.guasto()); }
class DiscoCheSiGuasta {
public:
    explicit DiscoCheSiGuasta(const QString& percorso, int volta = 1);
    ~DiscoCheSiGuasta();
    DiscoCheSiGuasta(const DiscoCheSiGuasta&) = delete;
    DiscoCheSiGuasta& operator=(const DiscoCheSiGuasta&) = delete;
    bool guasto() const;  // the step came
};

// A disk that reports an error at one step of putting a file in place, in this process: the
// `volta`-th file named `nome` (its name alone, or its name with the folders above it:
// "Backup/Dati3.pgm") that the program brings to `passo` fails there with `errore`, as the
// program's own file operations report it, until the object goes.
class PassoSulDiscoGuasto {
public:
    PassoSulDiscoGuasto(os::DiskStep passo, const QString& nome, const QString& errore, int volta);
    ~PassoSulDiscoGuasto();
    PassoSulDiscoGuasto(const PassoSulDiscoGuasto&) = delete;
    PassoSulDiscoGuasto& operator=(const PassoSulDiscoGuasto&) = delete;
    bool giunto() const { return *giunto_; }  // the file came to the step and failed

private:
    std::shared_ptr<bool> giunto_ = std::make_shared<bool>(false);
};

// An error only at the sync of the folder after the rename: the file is in place.
//
//   { SyncDopoRinominaGuasta disco("Setup.ini", errore); ok->click(); EXPECT_TRUE(disco.giunto()); }
class SyncDopoRinominaGuasta : public PassoSulDiscoGuasto {
public:
    SyncDopoRinominaGuasta(const QString& nome, const QString& errore, int volta = 1)
        : PassoSulDiscoGuasto(os::DiskStep::Renamed, nome, errore, volta)
    {
    }
};

// An error at the sync of the file written whole, before its rename: the file is not put in place.
//
//   { SyncFileGuasta disco("Dati0.pgm", errore); programma.avvia(); EXPECT_TRUE(disco.giunto()); }
class SyncFileGuasta : public PassoSulDiscoGuasto {
public:
    SyncFileGuasta(const QString& nome, const QString& errore, int volta = 1)
        : PassoSulDiscoGuasto(os::DiskStep::FileSynced, nome, errore, volta)
    {
    }
};

// A disk that reports an error at the database engine's sync of a folder after it deleted a
// journal, in this process: while the object lives, each time the engine has deleted the journal
// of a file whose path begins with `percorso`, the sync of its folder that follows fails (the
// engine has ended the commit or the rollback by then). Any other sync is made as usual.
//
//   { SyncCartellaMotoreGuasta disco(dati.archivi("Dati7.pgm")); salva->click(); EXPECT_EQ(disco.fallite(), 1); }
class SyncCartellaMotoreGuasta {
public:
    explicit SyncCartellaMotoreGuasta(const QString& percorso);
    ~SyncCartellaMotoreGuasta();
    SyncCartellaMotoreGuasta(const SyncCartellaMotoreGuasta&) = delete;
    SyncCartellaMotoreGuasta& operator=(const SyncCartellaMotoreGuasta&) = delete;
    int fallite() const;  // the syncs that failed so far
};

// What the user is told of a file that outgrew the limit: a full disk, in the user's language.
QString FileTroppoGrande();
