#include "core/BasLingua.h"
#include "platform/Causa.h"
#include "platform/os/FileLock.h"
#include "platform/os/Files.h"
#include "tests/support/DiscoPieno.h"
#include "tests/support/Immutabile.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

void write(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

using Operazione = std::pair<const char*, std::function<void()>>;

// Each way a file is put in place at `dir`/target, from `dir`/src: copied, written, made.
std::vector<Operazione> messeAlPosto(const TempDir& dir)
{
    return {
        {"copy", [&dir] { os::copyFile(dir.file("src"), dir.file("target")); }},
        {"write", [&dir] { os::writeFileAtomic(dir.file("target"), read(dir.file("src"))); }},
        {"make", [&dir] { os::makeFileAtomic(dir.file("target"), [&dir](const QString& t) { write(t, read(dir.file("src"))); }); }},
    };
}

}  // namespace

TEST(Files, CopiesReplaceTheTarget)
{
    TempDir dir;
    write(dir.file("a"), "new contents");
    write(dir.file("b"), "old, longer contents of the target");
    os::copyFile(dir.file("a"), dir.file("b"));
    EXPECT_EQ(read(dir.file("b")), "new contents");
    EXPECT_EQ(read(dir.file("a")), "new contents");
}

TEST(Files, FailedCopyNamesTheMissingSourceAndLeavesTheTarget)
{
    TempDir dir;
    write(dir.file("b"), "kept");
    try {
        os::copyFile(dir.file("missing.pgm"), dir.file("b"));
        ADD_FAILURE() << "no error for a missing source";
    } catch (const os::FileError& e) {
        EXPECT_TRUE(e.description().contains("missing.pgm")) << e.what();
    }
    EXPECT_EQ(read(dir.file("b")), "kept");
}

// A journal left by a stopped program belongs to the file it was made for: whatever takes that
// file's place, or deletes it, takes the journal with it.
TEST(Files, AFilePutInPlaceOrDeletedTakesTheOldFilesJournalsWithIt)
{
    const std::pair<const char*, std::function<void(const TempDir&)>> operations[] = {
        {"copy", [](const TempDir& d) { os::copyFile(d.file("src"), d.file("Dati.$$$")); }},
        {"move", [](const TempDir& d) { os::moveFile(d.file("src"), d.file("Dati.$$$")); }},
        {"write", [](const TempDir& d) { os::writeFileAtomic(d.file("Dati.$$$"), "new"); }},
        {"remove", [](const TempDir& d) { os::removeIfPresent(d.file("Dati.$$$")); }},
    };
    for (const auto& [name, operation] : operations) {
        TempDir dir;
        write(dir.file("src"), "new");
        write(dir.file("Dati.$$$"), "old");
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            write(dir.file(QStringLiteral("Dati.$$$") + QLatin1String(suffix)), "stale");
        write(dir.file("Dati1.pgm-journal"), "another file's");
        operation(dir);
        const QStringList left = entries(dir.path());
        EXPECT_FALSE(left.contains("Dati.$$$-journal") || left.contains("Dati.$$$-wal") || left.contains("Dati.$$$-shm"))
            << name << ": " << left.join(' ').toStdString();
        EXPECT_TRUE(left.contains("Dati1.pgm-journal")) << name;
    }
}

// Only the program's own temporary files go, with their journals (one left alone too): a copy the
// user made beside a file, under whatever name, stays.
TEST(Files, OnlyTheTemporaryFilesOfInterruptedReplacementsAreRemoved)
{
    TempDir dir;
    const QStringList temporary{"Dati12.pgm.quorix-tmp.AbCdEf", "Dati12.pgm.quorix-tmp.AbCdEf-journal",
                                "Setup.ini.quorix-tmp.qwErty", "Key.$$$.quorix-tmp.ZZzzYY",
                                "Dati2.pgm.quorix-tmp.WmZdLj-journal", ".hidden.quorix-tmp.abcdef"};
    const QStringList users{"LstInstall.pgm.backup", "Dati0.pgm.luglio", "Setup.ini.backup", "Dati.pgm.giugno",
                            "LstInstall.pgm.bak", "Dati12.pgm.AbCdEf", "Idprog.reg.qwErty", "notes.backup",
                            "Dati12.pgm.quorix-tmp.AbCdEf.txt", "Dati12.pgm.quorix-tmp.abc", "Dati12.pgm.quorix-tmp.123456",
                            "Dati12.pgm.giugno-journal"};
    const QStringList program{"Dati12.pgm", "Dati.$$$", "Idprog.reg", "Log.txt"};
    for (const QString& name : temporary + users + program)
        write(dir.file(name), "x");
    os::removeUnfinishedReplacements(dir.path());
    QStringList expected = users + program;
    expected.sort();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

// The temporary file of a replacement has a name that is the program's own, beside its target,
// under any name the target has (the longest the folder takes too).
TEST(Files, ATemporaryFileIsNamedAsTheProgramsOwn)
{
    TempDir dir;
    for (const QString& nome : {QStringLiteral("Dati.pgm"), QStringLiteral("Setup.ini"), QString(125, u'è') + ".pgm"}) {
        SCOPED_TRACE(nome.size());
        QString temporaneo;
        os::makeFileAtomic(dir.file(nome), [&](const QString& temporary) {
            temporaneo = temporary;
            write(temporary, "made");
        });
        EXPECT_EQ(QFileInfo(temporaneo).absolutePath(), QFileInfo(dir.file(nome)).absolutePath());
        EXPECT_TRUE(os::isTemporary(temporaneo)) << temporaneo.toStdString();
        EXPECT_TRUE(os::isTemporary(temporaneo + "-journal"));
        EXPECT_FALSE(os::isTemporary(dir.file(nome)));
    }
}

// One temporary file that cannot go (immutable) keeps none of the others: it alone stays, named in
// the error with its cause.
TEST(Files, ATemporaryFileThatCannotGoIsNamedAndTheOthersStillGo)
{
    TempDir dir;
    for (const char* name : {"Dati3.pgm.quorix-tmp.AbCdEf", "Dati4.pgm.quorix-tmp.GhIjKl", "Setup.ini.quorix-tmp.qwErty"})
        write(dir.file(name), "x");
    const Immutabile tenuto(dir.file("Dati4.pgm.quorix-tmp.GhIjKl"));
    if (!tenuto.immutabile())
        GTEST_SKIP() << "the system lets no file be made immutable here";
    try {
        os::removeUnfinishedReplacements(dir.path());
        ADD_FAILURE() << "no error";
    } catch (const os::FileError& e) {
        EXPECT_TRUE(e.description().startsWith("'" + QDir::toNativeSeparators(dir.file("Dati4.pgm.quorix-tmp.GhIjKl")) + "': "))
            << e.description().toStdString();
    }
    EXPECT_EQ(entries(dir.path()), QStringList{"Dati4.pgm.quorix-tmp.GhIjKl"});
}

TEST(Files, AtomicCopyIntoAMissingFolderFailsNamingTheTarget)
{
    TempDir dir;
    write(dir.file("a"), "x");
    try {
        os::copyFile(dir.file("a"), dir.file("nowhere/b"));
        ADD_FAILURE() << "no error";
    } catch (const os::FileError& e) {
        EXPECT_TRUE(e.description().contains("nowhere/b")) << e.what();
    }
}

TEST(Files, AtomicWritesLeaveNoTemporaryFileBehind)
{
    TempDir dir;
    os::writeFileAtomic(dir.file("Setup.ini"), "first");
    os::writeFileAtomic(dir.file("Setup.ini"), "second");
    write(dir.file("src"), "third");
    os::copyFile(dir.file("src"), dir.file("Setup.ini"));
    EXPECT_EQ(read(dir.file("Setup.ini")), "third");
    EXPECT_EQ(entries(dir.path()), QStringList({"Setup.ini", "src"}));
}

TEST(Files, AtomicReplacementKeepsTheTargetsPermissions)
{
    TempDir dir;
    write(dir.file("f"), "old");
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    QFile::setPermissions(dir.file("f"), ownerOnly);
    os::writeFileAtomic(dir.file("f"), "new");
    const auto ownerGroupOther = QFileDevice::Permissions(0x7077);
    EXPECT_EQ(QFileInfo(dir.file("f")).permissions() & ownerGroupOther, ownerOnly);
}

// A disk that fills up while the new file is written: the write comes up short, the next one is
// refused. Nothing cut off is ever put in place: the operation fails naming the target and the
// system's reason, the target keeps its old bytes and no temporary file is left.
TEST(Files, AReplacementThatDoesNotReachTheDiskWholeFailsAndLeavesTheTarget)
{
    const QByteArray nuovo(100000, 'n');
    const struct {
        const char* caso;
        rlim_t limite;
        std::function<void(const TempDir&)> operazione;
    } casi[] = {
        {"copy, a short write", 32768, [](const TempDir& d) { os::copyFile(d.file("src"), d.file("Dati1.pgm")); }},
        {"copy, refused at a full buffer", 65536,
         [](const TempDir& d) { os::copyFile(d.file("src"), d.file("Dati1.pgm")); }},
        {"private copy without its own sync", 32768,
         [](const TempDir& d) { os::copyFile(d.file("src"), d.file("Dati1.pgm"), {.ownerOnly = true, .deferSync = true}); }},
        {"write", 32768, [&](const TempDir& d) { os::writeFileAtomic(d.file("Dati1.pgm"), nuovo); }},
    };
    for (const auto& c : casi) {
        TempDir dir;
        write(dir.file("src"), nuovo);
        write(dir.file("Dati1.pgm"), "the old file, which stays");
        const EsitoFiglio esito = InFiglioConLimite(c.limite, [&] { c.operazione(dir); });
        ASSERT_TRUE(esito.finito) << c.caso;
        EXPECT_FALSE(esito.riuscito) << c.caso;
        EXPECT_TRUE(esito.errore.contains(dir.file("Dati1.pgm")) && esito.errore.contains(FileTroppoGrande()))
            << c.caso << ": " << esito.errore.toStdString();
        EXPECT_EQ(read(dir.file("Dati1.pgm")), "the old file, which stays") << c.caso;
        EXPECT_EQ(entries(dir.path()), QStringList({"Dati1.pgm", "src"})) << c.caso;

        EXPECT_TRUE(InFiglioConLimite(200000, [&] { c.operazione(dir); }).riuscito) << c.caso;
        EXPECT_EQ(read(dir.file("Dati1.pgm")), nuovo) << c.caso;
    }
}

TEST(Files, APrivateCopyIsForItsOwnerOnlyWhateverStoodThere)
{
    TempDir dir;
    write(dir.file("src"), "x");
    write(dir.file("shared"), "old");
    QFile::setPermissions(dir.file("shared"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    const auto ownerGroupOther = QFileDevice::Permissions(0x7077);
    for (const char* target : {"shared", "new"}) {
        os::copyFile(dir.file("src"), dir.file(target), {.ownerOnly = true, .deferSync = true});
        EXPECT_EQ(QFileInfo(dir.file(target)).permissions() & ownerGroupOther, ownerOnly) << target;
    }
}

TEST(Files, ADeferredSyncPutsTheFolderOnDiskOrNamesIt)
{
    TempDir dir;
    os::DeferredSync sync(dir.path());
    write(dir.file("src"), "x");
    os::copyFile(dir.file("src"), dir.file("copy"), {.deferSync = true});
    EXPECT_NO_THROW(sync.sync());
    try {
        os::DeferredSync missing(dir.file("missing"));
        ADD_FAILURE() << "no error for a missing folder";
    } catch (const os::FileError& e) {
        EXPECT_TRUE(e.description().contains(dir.file("missing"))) << e.what();
    }
}

TEST(Files, RemoveIfPresent)
{
    TempDir dir;
    write(dir.file("Dati.$$$"), "x");
    os::removeIfPresent(dir.file("Dati.$$$"));
    EXPECT_FALSE(QFileInfo::exists(dir.file("Dati.$$$")));
    EXPECT_NO_THROW(os::removeIfPresent(dir.file("Dati.$$$")));
}

// Only a name that surely is not there counts as deleted: none at all, or one under a file where a
// folder should be. A file in a folder that may not be searched cannot be looked up: it stays, and
// its deletion fails naming it with the cause, instead of being called gone.
TEST(Files, AFileThatCannotBeLookedUpIsNotCalledGone)
{
    ImpostaLingua(1);
    TempDir dir;
    write(dir.file("Chiusa/Dati.pgm"), "x");
    write(dir.file("UnFile"), "x");
    QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7755));
    QFile::setPermissions(dir.file("Chiusa"), QFileDevice::Permissions(0x6666));  // read and write, no search
    const struct {
        const char* caso;
        QString file;
        QString errore;  // "" = no failure
    } casi[] = {
        {"a name not there", dir.file("Manca.pgm"), {}},
        {"a name under a file", dir.file("UnFile/Dati.pgm"), {}},
        {"a file in a folder that may not be searched", dir.file("Chiusa/Dati.pgm"),
         "'" + dir.file("Chiusa/Dati.pgm") + "': " + platform::TestoCausa(platform::Causa::Permesso)},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        const EsitoFiglio esito = SenzaPrivilegi([&] { os::removeIfPresent(c.file); });
        ASSERT_TRUE(esito.preparato && esito.finito);
        EXPECT_EQ(esito.riuscito, c.errore.isEmpty());
        EXPECT_EQ(esito.errore, c.errore);
    }
    QFile::setPermissions(dir.file("Chiusa"), QFileDevice::Permissions(0x7700));
    EXPECT_TRUE(QFileInfo::exists(dir.file("Chiusa/Dati.pgm")));
}

// The data folder's lock and a folder's removal, refused, are told in the user's language: the
// folder missing or read-only, without the system's English.
TEST(Files, ARefusedLockOrFolderRemovalIsToldInTheUsersLanguage)
{
    ImpostaLingua(4);
    TempDir dir;
    write(dir.file("Dati/Vecchia/Setup.ini"), "x");
    const QString manca = dir.file("Manca/Quorix.lock"), lock = dir.file("Dati/Quorix.lock"),
                  vecchia = dir.file("Dati/Vecchia");
    const QString schreibgeschuetzt = "die Datei oder ihr Ordner ist schreibgeschützt";
    const struct {
        const char* caso;
        bool solaLettura;
        std::function<void()> operazione;
        QString atteso;
    } casi[] = {
        {"the lock in a missing folder", false, [&] { os::FileLock::take(manca); },
         "'" + manca + "': Datei oder Ordner nicht gefunden"},
        {"the lock in a read-only folder", true, [&] { os::FileLock::take(lock); }, "'" + lock + "': " + schreibgeschuetzt},
        {"a folder removed on a read-only disk", true, [&] { os::removeFolder(vecchia); },
         "'" + vecchia + "': " + schreibgeschuetzt},
    };
    for (const auto& c : casi) {
        const EsitoFiglio esito = SuCartellaMontata(dir.file("Dati"), [&](const RendiSolaLettura& blocca, const RendiSolaLettura&) {
            if (c.solaLettura)
                blocca();
            c.operazione();
        });
        if (!esito.preparato)
            GTEST_SKIP() << "the system allows no user namespaces";
        ASSERT_TRUE(esito.finito) << c.caso;
        EXPECT_EQ(esito.errore, c.atteso) << c.caso;
    }
    EXPECT_TRUE(QFileInfo::exists(dir.file("Dati/Vecchia/Setup.ini")));
    ImpostaLingua(1);
}

TEST(Files, CopyFolderCopiesTheTreeOverAnExistingOne)
{
    TempDir dir;
    write(dir.file("data/Setup.ini"), "setup");
    write(dir.file("data/Archivi/Virtuali/LstVirt.pgm"), "keys");
    write(dir.file("copy/Setup.ini"), "older");
    write(dir.file("copy/Other.txt"), "stays");
    os::copyFolder(dir.file("data"), dir.file("copy"));
    EXPECT_EQ(read(dir.file("copy/Setup.ini")), "setup");
    EXPECT_EQ(read(dir.file("copy/Archivi/Virtuali/LstVirt.pgm")), "keys");
    EXPECT_EQ(read(dir.file("copy/Other.txt")), "stays");
}

TEST(Files, GuardSeesEveryPathTouched)
{
    TempDir dir;
    write(dir.file("a"), "x");
    QStringList seen;
    os::setFileGuard([&](const QString& path) { seen << QFileInfo(path).fileName(); });
    os::copyFile(dir.file("a"), dir.file("b"));
    os::removeIfPresent(dir.file("b"));
    os::setFileGuard({});
    EXPECT_EQ(seen, QStringList({"a", "b", "b"}));
}

TEST(Files, MoveReplacesTheTarget)
{
    TempDir dir;
    write(dir.file("Setup.tmp"), "new");
    write(dir.file("Setup.ini"), "old");
    os::moveFile(dir.file("Setup.tmp"), dir.file("Setup.ini"));
    EXPECT_EQ(entries(dir.path()), QStringList({"Setup.ini"}));
    EXPECT_EQ(read(dir.file("Setup.ini")), "new");
    EXPECT_THROW(os::moveFile(dir.file("Setup.tmp"), dir.file("Setup.ini")), os::FileError);
}

// Any name the file system takes for a file, the save takes: the temporary file beside it, which
// adds its letters to the name, stays within the limit on a name too (255 bytes here, in letters
// of two bytes as well), and leaves nothing behind.
TEST(Files, ASaveUnderTheLongestNameTheFolderTakesIsMade)
{
    TempDir dir;
    write(dir.file("src"), "copied");
    for (const QString& nome : {QString(250, u'x') + ".xlsx", QString(125, u'è') + ".xlsx"}) {
        SCOPED_TRACE(nome.size());
        ASSERT_EQ(QFile::encodeName(nome).size(), 255);
        const QString target = dir.file(nome);
        os::writeFileAtomic(target, "written");
        EXPECT_EQ(read(target), "written");
        os::copyFile(dir.file("src"), target);
        EXPECT_EQ(read(target), "copied");
        EXPECT_EQ(entries(dir.path()), QStringList({"src", nome}));
        QFile::remove(target);
    }
}

// Every file put in place is on disk with its name: the file is synced before the rename and its
// folder after it, as the last step, whichever way the file was made.
TEST(Files, AFileIsSyncedBeforeTheRenameThatPutsItInPlaceAndItsFolderAfter)
{
    TempDir dir;
    write(dir.file("src"), "x");
    for (const auto& [nome, operazione] : messeAlPosto(dir)) {
        QStringList passi;
        os::setDiskObserver([&](os::DiskStep step, const QString& path) {
            passi << (step == os::DiskStep::Renamed ? "renamed " : "synced ") + path;
        });
        operazione();
        os::setDiskObserver({});
        EXPECT_EQ(passi, QStringList({"synced " + dir.file("target"), "renamed " + dir.file("target"), "synced " + dir.path()}))
            << nome;
    }
}

// A failure after the rename, at the step that follows it (here a test's observer of that step,
// as a disk that reports an error only when its folder is synced), leaves the file in place: every
// operation that puts one there says so the same way.
TEST(Files, AFailureOnceTheFileIsInPlaceSaysThatItIsInPlace)
{
    TempDir dir;
    write(dir.file("src"), "new");
    std::vector<Operazione> operazioni = messeAlPosto(dir);
    operazioni.emplace_back("move", [&] {
        os::copyFile(dir.file("src"), dir.file("moved"));
        os::moveFile(dir.file("moved"), dir.file("target"));
    });
    for (const auto& [nome, operazione] : operazioni) {
        for (const os::DiskStep fallito : {os::DiskStep::Renamed, os::DiskStep::FolderSynced}) {
            if (qstrcmp(nome, "move") == 0 && fallito == os::DiskStep::FolderSynced)
                continue;  // its caller syncs the folder
            SCOPED_TRACE(std::string(nome) + (fallito == os::DiskStep::Renamed ? " renamed" : " synced"));
            write(dir.file("target"), "old");
            os::setDiskObserver([&](os::DiskStep step, const QString& path) {
                if (step == fallito && path != dir.file("moved"))
                    throw os::FileError("'" + dir.file("target") + "': guasto");
            });
            EXPECT_THROW(operazione(), os::FileReplacedError);
            os::setDiskObserver({});
            EXPECT_EQ(read(dir.file("target")), "new");
            EXPECT_EQ(entries(dir.path()), QStringList({"src", "target"}));
        }
    }
}

// A file where a folder should be, or a folder where a file should be, is said as such in the
// user's language, naming it: never a cause read from a call that did not fail ("Success"), nor the
// system's English.
TEST(Files, AFolderWhereAFileShouldBeIsSaidAsSuch)
{
    ImpostaLingua(3);
    TempDir dir;
    const QString cartella = dir.file("Dati1.txt"), xlsx = dir.file("Cartella.xlsx"), dati2 = dir.file("Dati2.pgm");
    QDir().mkpath(cartella);
    write(dati2, "x");
    write(dati2 + "-journal/nota.txt", "di chi lavora");
    const struct {
        const char* caso;
        std::function<void()> operazione;
        QString nominato;
    } casi[] = {
        {"a folder read", [&] { os::readFile(cartella); }, cartella},
        {"a folder read for the file the user knows", [&] { os::readFile(cartella, xlsx); }, xlsx},
        {"a folder written", [&] { os::writeFileAtomic(cartella, "x"); }, cartella},
        {"a folder copied", [&] { os::copyFile(cartella, dir.file("Copia.txt")); }, cartella},
        {"a file deleted with a folder of files at its journal's name", [&] { os::removeIfPresent(dati2); },
         dati2 + "-journal"},
    };
    for (const auto& c : casi) {
        try {
            c.operazione();
            ADD_FAILURE() << "no error: " << c.caso;
        } catch (const os::FileError& e) {
            EXPECT_EQ(e.description(), "'" + c.nominato + "': un dossier se trouve à la place du fichier") << c.caso;
        }
    }
    EXPECT_FALSE(QFileInfo::exists(dir.file("Copia.txt")));
    EXPECT_EQ(read(dati2 + "-journal/nota.txt"), "di chi lavora");
    ImpostaLingua(1);
}

// A disk that fails under a file the program reads (here the system's own input/output error on a
// read it cannot do) is said in the user's language, naming the file; the copy's target stays as it was.
TEST(Files, ADiskThatFailsUnderAReadIsSaidInTheUsersLanguage)
{
    ImpostaLingua(4);
    TempDir dir;
    write(dir.file("Dati1.pgm"), "kept");
    const QString guasto = QStringLiteral("/proc/self/mem");  // address 0 is never mapped: EIO
    const QString atteso = "'" + guasto + "': der Datenträger antwortet mit einem Ein-/Ausgabefehler: der Datenträger "
                                          "ist möglicherweise defekt oder getrennt";
    for (const auto& leggi : {std::function<void()>([&] { os::readFile(guasto); }),
                              std::function<void()>([&] { os::copyFile(guasto, dir.file("Dati1.pgm")); })}) {
        try {
            leggi();
            ADD_FAILURE() << "no error";
        } catch (const os::FileError& e) {
            EXPECT_EQ(e.description(), atteso);
        }
    }
    EXPECT_EQ(read(dir.file("Dati1.pgm")), "kept");
    EXPECT_EQ(entries(dir.path()), QStringList{"Dati1.pgm"});
    ImpostaLingua(1);
}
