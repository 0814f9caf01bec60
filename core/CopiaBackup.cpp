#include "core/CopiaBackup.h"

#include "core/BasLingua.h"
#include "core/Globali.h"
#include "platform/dao/Dao.h"
#include "platform/os/Files.h"
#include "platform/os/Folders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// The folder's path with links resolved, as far as the folder exists.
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

}  // namespace

void CopiaDiBackup(const QString& destinazione, const AvanzamentoCopia& avanzamento)
{
    const QString dati = percorsoReale(DirDati);
    const QString meta = percorsoReale(destinazione);
    if (dentro(meta, dati))
        throw os::FileError(QStringLiteral("'%1': the backup folder lies inside the data folder '%2' and "
                                           "cannot hold a copy of it. Choose a folder outside it.")
                                .arg(QDir::toNativeSeparators(destinazione), QDir::toNativeSeparators(dati)));
    os::createPrivateFolder(meta);  // an existing folder is the user's choice and keeps its permissions
    const QDir origine(dati);
    QList<QFileInfo> voci;
    QDirIterator it(dati, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        voci << it.nextFileInfo();
    const auto daCopiare = [](const QFileInfo& v) { return !v.isDir() && !os::isCompanion(v.filePath()); };
    const int totale = int(std::count_if(voci.cbegin(), voci.cend(), daCopiare));
    if (avanzamento)
        avanzamento(0, totale);
    os::DeferredSync sync(meta);
    int fatti = 0;
    for (const QFileInfo& voce : voci) {
        const QString copia = meta + QLatin1Char('/') + origine.relativeFilePath(voce.filePath());
        if (voce.isDir()) {
            cartellaPrivata(copia);
            continue;
        }
        if (os::isCompanion(voce.filePath()))
            continue;  // a journal goes with its database, which the engine copies whole
        if (dao::isOpen(voce.filePath()) || dao::hasJournal(voce.filePath())) {
            dao::copyDatabase(voce.filePath(), copia);
            QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner);
        } else {
            os::copyFile(voce.filePath(), copia, {.ownerOnly = true, .deferSync = true});
        }
        if (avanzamento)
            avanzamento(++fatti, totale);
    }
    sync.sync();
}
