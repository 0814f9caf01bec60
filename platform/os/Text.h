#pragma once
// Text files of the program are UTF-8; a file that is not valid UTF-8 was written on the old
// system and is read as Windows-1252.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace os {

QString decodeText(const QByteArray& bytes);

// The lines of a text, split at CR LF, a lone CR or a lone LF; the end of the last line needs none.
QStringList textLines(const QString& text);

}  // namespace os
