#pragma once
// Text files of the program are UTF-8; a file that is not valid UTF-8 was written on the old
// system and is read as Windows-1252.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace os {

enum class Encoding { Utf8, Windows1252 };

// The text of a file's bytes; `encoding`, when given, receives the encoding they were read in.
QString decodeText(const QByteArray& bytes, Encoding* encoding = nullptr);

// The bytes of a text in `encoding`, read back as the same text by decodeText. A text that
// Windows-1252 cannot hold is written in UTF-8, so that no character is lost.
QByteArray encodeText(const QString& text, Encoding encoding);

// The lines of a text, split at CR LF, a lone CR or a lone LF; the end of the last line needs none.
QStringList textLines(const QString& text);

}  // namespace os
