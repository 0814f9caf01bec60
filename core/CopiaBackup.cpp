#include "core/CopiaBackup.h"

#include "core/BasLingua.h"
#include "core/Globali.h"
#include "platform/Causa.h"
#include "platform/dao/Dao.h"
#include "platform/os/Files.h"
#include "platform/os/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <optional>

namespace {

// The new copy inside the backup folder, made whole there before its files take their places.
const QString NuovaCopia = QStringLiteral(".CopiaBackup.tmp");

// The path of the folder with links resolved, as far as the folder exists.
QString percorsoReale(const QString& cartella)
{
    const QString reale = QFileInfo(cartella).canonicalFilePath();
    return reale.isEmpty() ? QDir::cleanPath(QDir(cartella).absolutePath()) : reale;
}

bool dentro(const QString& cartella, const QString& contenitore)
{
    const QString conSeparatore = contenitore.endsWith(QLatin1Char('/')) ? contenitore : contenitore + QLatin1Char('/');  // the root has it
    return cartella == contenitore || cartella.startsWith(conSeparatore);
}

// A folder of the copy, made or taken over (an earlier copy's) for its owner only before anything
// is copied into it.
void cartellaPrivata(const QString& cartella)
{
    os::createPrivateFolder(cartella);
    if (!QFile::setPermissions(cartella, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        throw os::FileError(QStringLiteral("'%1': %2").arg(QDir::toNativeSeparators(cartella), msgCartellaNonPrivata));
}

// A journal goes with its database, which the engine copies whole.
bool daCopiare(const QFileInfo& voce)
{
    return !voce.isDir() && !os::isCompanion(voce.filePath());
}

// The program's scratch, which nobody restores: a working copy (*.$$$, which its window may drop at
// any moment) and the temporary file of a replacement that a stop cut off, with its journal; each
// with whatever a folder standing at its name holds (a folder left out takes its files with it).
// Such a file is never opened either: the engine would roll its journal back in the data folder, or
// fail where the folder is read-only.
bool scratch(const QString& relativo)
{
    const QStringList parti = relativo.split(QLatin1Char('/'));
    return std::any_of(parti.cbegin(), parti.cend(), [](const QString& parte) {
        return parte.endsWith(QLatin1String(".$$$")) || os::isTemporary(parte);
    });
}

// Copies one file of the data folder; false when the file vanished meanwhile. A link is copied as
// the file it names, whose journal lies beside that file.
bool copiaFile(const QFileInfo& voce, const QString& copia)
{
    const QString file = voce.isSymLink() ? voce.canonicalFilePath() : voce.filePath();
    try {
        if (dao::isOpen(file) || dao::hasJournal(file)) {
            dao::copyDatabase(file, copia);
            QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner);
        } else {
            os::copyFile(file, copia, {.ownerOnly = true, .deferSync = true});
        }
        return true;
    } catch (const std::exception&) {
        if (QFileInfo::exists(voce.filePath()))
            throw;
        return false;
    }
}

// The file that says the copy in `cartella` is incomplete, under its name in each language (a copy
// cut off in a session of another language is marked too).
QString segnoIncompleta(const QString& cartella, const QString& testo)
{
    return cartella + QLatin1Char('/') + testo + QStringLiteral(".txt");
}

QStringList segniIncompleta(const QString& cartella)
{
    QStringList segni;
    for (const LinguaVoce& voce : TabellaLingua()) {
        if (voce.variabile == &msgCopiaBackupIncompleta) {
            for (int16_t lingua = 1; lingua <= 4; ++lingua)
                segni << segnoIncompleta(cartella, voce.testo(lingua));
        }
    }
    return segni;
}

// The data folder as the copy reads it: the files and folders to copy, folders before what they
// hold, and what it leaves out, each "'path': cause". `interrotta`: the user stopped the reading.
struct Lettura {
    QList<QFileInfo> voci;
    QStringList nonCopiati;
    bool interrotta = false;
};

// What the copy may not read, as "'path': cause"; none for a folder or a regular file it can read.
// Only a folder or a regular file is ever opened: a pipe would hold the copy forever, a device
// (/dev/zero) fill the backup disk, and so would what the system shows of itself (/proc/kcore).
// A database open here is read through the program's own opening of it.
std::optional<QString> illeggibile(const QFileInfo& voce)
{
    const QString nome = QStringLiteral("'%1': ").arg(QDir::toNativeSeparators(voce.filePath()));
    if (!voce.isDir() && !voce.isFile())
        return nome + msgNeFileNeCartella;
    if (os::isSystemView(voce.filePath()))
        return nome + msgVistaDiSistema;
    if (dao::isOpen(voce.filePath()))
        return {};
    try {
        os::checkReadable(voce.filePath());
    } catch (const os::FileError& e) {
        return e.description();
    }
    return {};
}

// Why a link is left out; none when it is followed. `aperte` are the real paths of the data
// folder, the backup folder and every folder the reading has entered on its way to the link: a
// folder holding one of them would hold the link itself (its copy would never end) or the backup
// folder (the copy would copy itself). What lies in the backup folder (outside the data folder) is
// an earlier copy's: its copy would nest that copy in the new one.
std::optional<QString> esclusione(const QFileInfo& collegamento, const QStringList& aperte, const QString& dati,
                                  const QString& meta)
{
    if (!collegamento.exists())
        return msgCollegamentoInesistente.arg(QDir::toNativeSeparators(collegamento.symLinkTarget()));
    const QString reale = collegamento.canonicalFilePath();
    if (collegamento.isDir()
        && std::any_of(aperte.cbegin(), aperte.cend(), [&](const QString& aperta) { return dentro(aperta, reale); }))
        return msgCollegamentoCiclico.arg(QDir::toNativeSeparators(reale));
    if (dentro(reale, meta) && !dentro(reale, dati))
        return msgCollegamentoA.arg(QStringLiteral("'%1': %2").arg(QDir::toNativeSeparators(reale), msgNellaCartellaBackup));
    if (const std::optional<QString> causa = illeggibile(QFileInfo(reale)))
        return msgCollegamentoA.arg(*causa);
    return {};
}

// What of the entry `voce` is left out, as "'path': cause"; none when it is copied.
std::optional<QString> nonCopiato(const QFileInfo& voce, const QStringList& aperte, const QString& dati, const QString& meta)
{
    if (!voce.isSymLink())
        return illeggibile(voce);
    if (const std::optional<QString> causa = esclusione(voce, aperte, dati, meta))
        return QStringLiteral("'%1': %2").arg(QDir::toNativeSeparators(voce.filePath()), *causa);
    return {};
}

// The real paths of the data folder and the backup folder, and the data folder that the copy's
// relative paths start from.
struct Cartelle {
    QString dati, meta;
    QDir origine;
};

// Reads `cartella` and what it holds, following links, less the program's scratch, asking
// `interrotta` after each entry. The lock file is not data, and is never opened here: on some file
// systems closing any opening of it lets the program's own lock go.
void leggiCartella(const QString& cartella, const Cartelle& c, QStringList& aperte, const CopiaInterrotta& interrotta,
                   Lettura& lettura)
{
    const QFileInfoList voci =
        QDir(cartella).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& voce : voci) {
        if (interrotta && interrotta()) {
            lettura.interrotta = true;
            return;
        }
        const QString relativo = c.origine.relativeFilePath(voce.filePath());
        if (relativo == FileBloccoDati || scratch(relativo))
            continue;
        if (const std::optional<QString> escluso = nonCopiato(voce, aperte, c.dati, c.meta)) {
            lettura.nonCopiati << *escluso;
            continue;
        }
        lettura.voci << voce;
        if (voce.isDir()) {
            aperte << voce.canonicalFilePath();
            leggiCartella(voce.filePath(), c, aperte, interrotta, lettura);
            aperte.removeLast();
            if (lettura.interrotta)
                return;
        }
    }
}

Lettura leggiDati(const QString& dati, const QString& meta, const CopiaInterrotta& interrotta = {})
{
    Lettura lettura;
    QStringList aperte{dati, meta};
    leggiCartella(dati, {dati, meta, QDir(dati)}, aperte, interrotta, lettura);
    return lettura;
}

// Why the copy was not made, naming the file at fault. A file inside the backup folder is not named
// when the disk is full: the user would take it for a fault of the earlier copy there, while the
// cause is the folder's. The backup folder itself (one that cannot be made), a file of the data
// folder and a file of the backup folder with a fault of its own (a folder at its name) are named.
QString causaCopia(const QString& errore, const QString& meta, const QString& dati)
{
    static const QRegularExpression fileNominato(QStringLiteral("^'([^']*)': "));
    const QRegularExpressionMatch nominato = fileNominato.match(errore);
    if (nominato.hasMatch()) {
        const QString file = QDir::fromNativeSeparators(nominato.captured(1));
        const QString causa = errore.mid(nominato.capturedLength());
        if (file != meta && dentro(file, meta) && !dentro(file, dati)
            && causa.startsWith(platform::TestoCausa(platform::Causa::DiscoPieno)))
            return causa;
    }
    return errore;
}

// True when the backup folder holds an earlier copy: a file that the copy would put in its place.
bool copiaPrecedente(const QString& meta, const QString& dati, const QList<QFileInfo>& voci)
{
    const QDir origine(dati);
    return std::any_of(voci.cbegin(), voci.cend(), [&](const QFileInfo& voce) {
        return daCopiare(voce) && QFileInfo::exists(meta + QLatin1Char('/') + origine.relativeFilePath(voce.filePath()));
    });
}

// The failure told as the user sees it: the copy was not made, why, and what the backup folder
// holds now: a copy that the mark there says is incomplete, or the earlier copy as it was; of a
// folder without a copy there is nothing to tell. `voci`: the data folder as the copy read it.
QString copiaNonFatta(const QString& errore, const QString& meta, const QString& dati, const QList<QFileInfo>& voci)
{
    const QString nonFatta = msgCopiaBackupNonFatta.arg(causaCopia(errore, meta, dati));
    const QStringList segni = segniIncompleta(meta);
    const auto segno = std::find_if(segni.cbegin(), segni.cend(), [](const QString& s) { return QFileInfo::exists(s); });
    const QString cartella = QDir::toNativeSeparators(meta);
    if (segno != segni.cend())
        return nonFatta + QStringLiteral("\r\n") + msgCopiaPrecedenteIncompleta.arg(cartella, QDir::toNativeSeparators(*segno));
    if (copiaPrecedente(meta, dati, voci))
        return nonFatta + QStringLiteral("\r\n") + msgCopiaPrecedenteInvariata.arg(cartella);
    return nonFatta;
}

// The mark that the copy in a folder is incomplete, and whether it was there already: left by a
// copy killed while its files took their places, it stays until a copy is whole there.
struct Segno {
    QString percorso;
    bool precedente = false;
};

// Takes back the mark this copy made, while nothing of the earlier copy has been replaced.
void ritiraSegno(const Segno& segno)
{
    if (segno.precedente)
        return;
    try {
        os::removeIfPresent(segno.percorso);
    } catch (const platform::Error&) {
        // the mark stays, and the box says what it says
    }
}

// Marks the copy in `meta` incomplete and puts the mark on disk with the whole new copy. A failure
// takes back the mark it made: nothing of the earlier copy has been replaced yet.
Segno marcaIncompleta(const QString& meta, os::DeferredSync& sync)
{
    const QString incompleta = TestoLingua(msgCopiaBackupIncompleta);
    const QString percorso = segnoIncompleta(meta, incompleta);
    const Segno segno{percorso, QFileInfo::exists(percorso)};
    try {
        os::writeFileAtomic(segno.percorso, (incompleta + QStringLiteral("\r\n")).toUtf8(), {.ownerOnly = true, .deferSync = true});
        sync.sync();
    } catch (const platform::Error&) {
        ritiraSegno(segno);
        throw;
    }
    return segno;
}

// Removes the marks, in every language, from a copy whole in its place; what could not go, for the
// user to remove (empty when none stays).
QString togliSegni(const QString& meta)
{
    QStringList rimasti;
    for (const QString& segno : segniIncompleta(meta)) {
        try {
            os::removeIfPresent(segno);
        } catch (const platform::Error& e) {
            rimasti << e.description();
        }
    }
    return rimasti.join(QStringLiteral("; "));
}

// The new copy, whole in `nuova`, takes the places of the earlier copy's files. Its folders come
// first, as none of the earlier copy's files changes there; the mark comes only then, just before
// the first file of the earlier copy goes (a first file that cannot take its place replaced
// nothing: the mark goes again), and goes once every file is in place. Returns what togliSegni
// could not remove.
QString mettiAlPosto(const QString& nuova, const QString& meta, const QStringList& cartelle, const QStringList& copiati,
                     os::DeferredSync& sync)
{
    for (const QString& cartella : cartelle)
        cartellaPrivata(meta + QLatin1Char('/') + cartella);
    const Segno segno = marcaIncompleta(meta, sync);
    for (qsizetype i = 0; i < copiati.size(); ++i) {
        try {
            os::moveFile(nuova + QLatin1Char('/') + copiati[i], meta + QLatin1Char('/') + copiati[i]);
        } catch (const os::FileReplacedError&) {
            throw;
        } catch (const platform::Error&) {
            if (i == 0)
                ritiraSegno(segno);
            throw;
        }
    }
    sync.sync();
    return togliSegni(meta);
}

}  // namespace

EsitoBackup CopiaDiBackup(const QString& destinazione, const AvanzamentoCopia& avanzamento, const CopiaInterrotta& interrotta)
{
    const QString dati = percorsoReale(DirDati);
    const QString meta = percorsoReale(destinazione);
    if (dentro(meta, dati))
        throw os::FileError(QStringLiteral("'%1': %2").arg(QDir::toNativeSeparators(destinazione),
                                                          msgBackupNellaCartellaDati.arg(QDir::toNativeSeparators(dati))));
    const QString nuova = meta + QLatin1Char('/') + NuovaCopia;
    const auto scarta = qScopeGuard([&] {
        try {
            os::removeFolder(nuova);
        } catch (const os::FileError&) {
            // the next copy removes it
        }
    });
    std::optional<Lettura> lettura;
    try {
        os::createPrivateFolder(meta);  // an existing folder is the user's choice and keeps its permissions
        os::removeFolder(nuova);        // what a copy killed before its end left
        try {
            os::removeUnfinishedReplacements(meta);  // the temporary file of its mark
        } catch (const os::FileError&) {
            // a leftover that cannot go is no copy's: the next copy tries again
        }
        const QDir origine(dati);
        lettura = leggiDati(dati, meta, interrotta);
        if (lettura->interrotta)
            return {};
        const int totale = int(std::count_if(lettura->voci.cbegin(), lettura->voci.cend(), daCopiare));
        if (avanzamento)
            avanzamento(0, totale);
        os::DeferredSync sync(meta);
        cartellaPrivata(nuova);
        QStringList cartelle, copiati;
        int fatti = 0;
        for (const QFileInfo& voce : lettura->voci) {
            const QString relativo = origine.relativeFilePath(voce.filePath());
            if (voce.isDir()) {
                cartellaPrivata(nuova + QLatin1Char('/') + relativo);
                cartelle << relativo;
            } else if (daCopiare(voce)) {
                if (copiaFile(voce, nuova + QLatin1Char('/') + relativo))
                    copiati << relativo;
                if (avanzamento)
                    avanzamento(++fatti, totale);
                if (interrotta && interrotta())
                    return {};
            }
        }
        const QString segnoRimasto = mettiAlPosto(nuova, meta, cartelle, copiati, sync);
        return {.fatta = true, .nonCopiati = lettura->nonCopiati, .segnoRimasto = segnoRimasto};
    } catch (const platform::Error& e) {
        // The user knows the backup folder, not the folder the new copy was made in.
        const QList<QFileInfo> voci = lettura ? lettura->voci : leggiDati(dati, meta).voci;
        throw os::FileError(copiaNonFatta(QString(e.description()).replace(nuova, meta), meta, dati, voci));
    }
}
