#include "core/CopiaBackup.h"

#include "core/Globali.h"
#include "platform/dao/Dao.h"
#include "platform/os/Files.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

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

}  // namespace

void CopiaDiBackup(const QString& destinazione)
{
    const QString dati = percorsoReale(DirDati);
    const QString meta = percorsoReale(destinazione);
    if (dentro(meta, dati))
        throw os::FileError(QStringLiteral("'%1': the backup folder lies inside the data folder '%2' and "
                                           "cannot hold a copy of it. Choose a folder outside it.")
                                .arg(QDir::toNativeSeparators(destinazione), QDir::toNativeSeparators(dati)));
    const QDir origine(dati);
    QDirIterator voci(dati, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                      QDirIterator::Subdirectories);
    QDir(meta).mkpath(QStringLiteral("."));
    while (voci.hasNext()) {
        const QFileInfo voce = voci.nextFileInfo();
        const QString copia = meta + QLatin1Char('/') + origine.relativeFilePath(voce.filePath());
        if (voce.isDir()) {
            if (!QDir().mkpath(copia))
                throw os::FileError(QStringLiteral("'%1': the folder cannot be made.").arg(QDir::toNativeSeparators(copia)));
        } else if (os::isCompanion(voce.filePath())) {
            continue;  // a journal goes with its database, which the engine copies whole
        } else if (dao::isOpen(voce.filePath()) || dao::hasJournal(voce.filePath())) {
            dao::copyDatabase(voce.filePath(), copia);
        } else {
            os::copyFile(voce.filePath(), copia);
        }
    }
}
