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
    return cartella == contenitore || cartella.startsWith(contenitore + QLatin1Char('/'));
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
// hold, and the links left out, each with its cause.
struct Lettura {
    QList<QFileInfo> voci;
    QStringList nonCopiati;
};

// Why a link is left out; none when it is followed. `aperte` are the real paths of the data
// folder, the backup folder and every folder the reading has entered on its way to the link: a
// folder holding one of them would hold the link itself (its copy would never end) or the backup
// folder (the copy would copy itself).
std::optional<QString> esclusione(const QFileInfo& collegamento, const QStringList& aperte)
{
    if (!collegamento.exists())
        return msgCollegamentoInesistente.arg(QDir::toNativeSeparators(collegamento.symLinkTarget()));
    const QString reale = collegamento.canonicalFilePath();
    if (collegamento.isDir()
        && std::any_of(aperte.cbegin(), aperte.cend(), [&](const QString& aperta) { return dentro(aperta, reale); }))
        return msgCollegamentoCiclico.arg(QDir::toNativeSeparators(reale));
    return {};
}

// Reads `cartella` and what it holds, following links, less the program's scratch. The lock file
// is not data, and is never opened here: on some file systems closing any opening of it lets the
// program's own lock go.
void leggiCartella(const QString& cartella, const QDir& origine, QStringList& aperte, Lettura& lettura)
{
    const QFileInfoList voci =
        QDir(cartella).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& voce : voci) {
        const QString relativo = origine.relativeFilePath(voce.filePath());
        if (relativo == FileBloccoDati || scratch(relativo))
            continue;
        const std::optional<QString> causa = voce.isSymLink() ? esclusione(voce, aperte) : std::nullopt;
        if (causa) {
            lettura.nonCopiati << QStringLiteral("'%1': %2").arg(QDir::toNativeSeparators(voce.filePath()), *causa);
            continue;
        }
        lettura.voci << voce;
        if (voce.isDir()) {
            aperte << voce.canonicalFilePath();
            leggiCartella(voce.filePath(), origine, aperte, lettura);
            aperte.removeLast();
        }
    }
}

Lettura leggiDati(const QString& dati, const QString& meta)
{
    Lettura lettura;
    QStringList aperte{dati, meta};
    leggiCartella(dati, QDir(dati), aperte, lettura);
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
bool copiaPrecedente(const QString& meta, const QString& dati)
{
    const QDir origine(dati);
    const QList<QFileInfo> voci = leggiDati(dati, meta).voci;
    return std::any_of(voci.cbegin(), voci.cend(), [&](const QFileInfo& voce) {
        return daCopiare(voce) && QFileInfo::exists(meta + QLatin1Char('/') + origine.relativeFilePath(voce.filePath()));
    });
}

// The failure told as the user sees it: the copy was not made, why, and what the backup folder
// holds now: a copy that the mark there says is incomplete, or the earlier copy as it was; of a
// folder without a copy there is nothing to tell.
QString copiaNonFatta(const QString& errore, const QString& meta, const QString& dati)
{
    const QString nonFatta = msgCopiaBackupNonFatta.arg(causaCopia(errore, meta, dati));
    const QStringList segni = segniIncompleta(meta);
    const auto segno = std::find_if(segni.cbegin(), segni.cend(), [](const QString& s) { return QFileInfo::exists(s); });
    const QString cartella = QDir::toNativeSeparators(meta);
    if (segno != segni.cend())
        return nonFatta + QStringLiteral("\r\n") + msgCopiaPrecedenteIncompleta.arg(cartella, QDir::toNativeSeparators(*segno));
    if (copiaPrecedente(meta, dati))
        return nonFatta + QStringLiteral("\r\n") + msgCopiaPrecedenteInvariata.arg(cartella);
    return nonFatta;
}

// Marks the copy in `meta` incomplete and puts the mark on disk with the whole new copy. A failure
// takes back the mark it made: nothing of the earlier copy has been replaced yet.
void marcaIncompleta(const QString& meta, os::DeferredSync& sync)
{
    const QString incompleta = TestoLingua(msgCopiaBackupIncompleta);
    const QString segno = segnoIncompleta(meta, incompleta);
    const bool giaMarcata = QFileInfo::exists(segno);  // by a copy killed while its files took their places
    try {
        os::writeFileAtomic(segno, (incompleta + QStringLiteral("\r\n")).toUtf8(), {.ownerOnly = true, .deferSync = true});
        sync.sync();
    } catch (const platform::Error&) {
        if (!giaMarcata) {
            try {
                os::removeIfPresent(segno);
            } catch (const platform::Error&) {
                // the mark stays, and the box says what it says
            }
        }
        throw;
    }
}

// The new copy, whole in `nuova`, takes the places of the earlier copy's files. Its folders come
// first, as none of the earlier copy's files changes there; the mark comes only then, just before
// the first file of the earlier copy goes, and goes once every file is in place.
void mettiAlPosto(const QString& nuova, const QString& meta, const QStringList& cartelle, const QStringList& copiati,
                  os::DeferredSync& sync)
{
    for (const QString& cartella : cartelle)
        cartellaPrivata(meta + QLatin1Char('/') + cartella);
    marcaIncompleta(meta, sync);
    for (const QString& file : copiati)
        os::moveFile(nuova + QLatin1Char('/') + file, meta + QLatin1Char('/') + file);
    sync.sync();
    for (const QString& segno : segniIncompleta(meta))
        os::removeIfPresent(segno);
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
    try {
        os::createPrivateFolder(meta);  // an existing folder is the user's choice and keeps its permissions
        os::removeFolder(nuova);        // what a copy killed before its end left
        try {
            os::removeUnfinishedReplacements(meta);  // the temporary file of its mark
        } catch (const os::FileError&) {
            // a leftover that cannot go is no copy's: the next copy tries again
        }
        const QDir origine(dati);
        const Lettura lettura = leggiDati(dati, meta);
        const int totale = int(std::count_if(lettura.voci.cbegin(), lettura.voci.cend(), daCopiare));
        if (avanzamento)
            avanzamento(0, totale);
        os::DeferredSync sync(meta);
        cartellaPrivata(nuova);
        QStringList cartelle, copiati;
        int fatti = 0;
        for (const QFileInfo& voce : lettura.voci) {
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
        mettiAlPosto(nuova, meta, cartelle, copiati, sync);
        return {.fatta = true, .nonCopiati = lettura.nonCopiati};
    } catch (const platform::Error& e) {
        // The user knows the backup folder, not the folder the new copy was made in.
        throw os::FileError(copiaNonFatta(QString(e.description()).replace(nuova, meta), meta, dati));
    }
}
