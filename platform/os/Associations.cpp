/*
 * Finds the MIME type the extension gives a file name, then asks xdg-mime for that type's default
 * desktop entry, answering "" whenever any step fails.
 */
#include "platform/os/Associations.h"

#include <QMimeDatabase>
#include <QProcess>

namespace os {

QString defaultApplicationFor(const QString& extension)
{
    // ".pdf" becomes "file.pdf", matched on its extension alone and never on contents.
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(QStringLiteral("file") + extension, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return {};
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type.name()});
    if (!query.waitForFinished(10000)) {
        query.kill();  // no answer in time counts as no application
        query.waitForFinished();
        return {};
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return {};
    return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
}

}  // namespace os
