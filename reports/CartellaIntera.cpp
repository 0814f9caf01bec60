/*
 * Reads a written workbook back as a zip archive and checks each part its central directory lists:
 * the part is found through its local header, inflated to its stated size and checksummed, and XML
 * and .rels parts are parsed to the end. Any malformed offset or mismatch throws Cattiva, which
 * VerificaCartellaIntera turns into a FileError naming the user's destination.
 */
#include "reports/CartellaIntera.h"

#include "core/BasLingua.h"
#include "platform/os/Files.h"

#include <QDir>
#include <QXmlStreamReader>
#include <exception>
#include <zlib.h>

namespace {

class Cattiva : public std::exception {};

// Little-endian fields of the zip records.
quint32 a32(const QByteArray& dati, qsizetype pos)
{
    // Offsets read from a damaged record can point anywhere; out-of-range ones throw instead of
    // reading past the data.
    if (pos < 0 || pos + 4 > dati.size())
        throw Cattiva();
    const auto* b = reinterpret_cast<const uchar*>(dati.constData() + pos);
    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}

quint16 a16(const QByteArray& dati, qsizetype pos)
{
    if (pos < 0 || pos + 2 > dati.size())
        throw Cattiva();
    const auto* b = reinterpret_cast<const uchar*>(dati.constData() + pos);
    return quint16(b[0] | b[1] << 8);
}

constexpr quint32 FineDirectory = 0x06054b50;
constexpr quint32 VoceDirectory = 0x02014b50;
constexpr quint32 IntestazioneLocale = 0x04034b50;

QByteArray decomprimi(const QByteArray& compresso, quint16 metodo, quint32 dimensione)
{
    // Method 0 is stored data, 8 raw deflate without a zlib header (hence the negative window
    // bits); others are rejected.
    if (metodo == 0)
        return compresso;
    if (metodo != 8)
        throw Cattiva();
    QByteArray uscita(qsizetype(dimensione), Qt::Uninitialized);
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        throw Cattiva();
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compresso.constData()));
    z.avail_in = uInt(compresso.size());
    z.next_out = reinterpret_cast<Bytef*>(uscita.data());
    z.avail_out = uInt(uscita.size());
    const int esito = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    // The part must fill exactly its stated size: a short stream leaves avail_out above 0, a
    // longer one does not reach Z_STREAM_END.
    if (esito != Z_STREAM_END || z.avail_out != 0)
        throw Cattiva();
    return uscita;
}

bool xmlIntero(const QByteArray& xml)
{
    QXmlStreamReader lettore(xml);
    while (!lettore.atEnd())
        lettore.readNext();
    return !lettore.hasError();
}

// Every part listed in the directory at the end of the file, read whole and checked.
void verifica(const QByteArray& dati)
{
    // The end record is 22 bytes without its comment; scanning backwards from there also skips a
    // trailing comment.
    qsizetype fine = dati.size() - 22;
    while (fine >= 0 && a32(dati, fine) != FineDirectory)
        --fine;
    if (fine < 0)
        throw Cattiva();
    // Bytes 10 and 16 of the end record hold the entry count and the directory's offset; an empty
    // archive is rejected.
    const quint16 voci = a16(dati, fine + 10);
    qsizetype voce = a32(dati, fine + 16);
    if (voci == 0)
        throw Cattiva();
    for (quint16 n = 0; n < voci; ++n) {
        if (a32(dati, voce) != VoceDirectory)
            throw Cattiva();
        const quint16 metodo = a16(dati, voce + 10);
        const quint32 crc = a32(dati, voce + 16);
        const quint32 compressa = a32(dati, voce + 20);
        const quint32 dimensione = a32(dati, voce + 24);
        const quint16 lunghezzaNome = a16(dati, voce + 28);
        const QByteArray nome = dati.mid(voce + 46, lunghezzaNome);
        const qsizetype locale = a32(dati, voce + 42);
        if (a32(dati, locale) != IntestazioneLocale)
            throw Cattiva();
        // Data follows the 30-byte local header and its own name and extra lengths, which need not
        // match the directory's.
        const qsizetype inizio = locale + 30 + a16(dati, locale + 26) + a16(dati, locale + 28);
        if (inizio + qsizetype(compressa) > dati.size())
            throw Cattiva();
        const QByteArray parte = decomprimi(dati.mid(inizio, compressa), metodo, dimensione);
        if (crc32(0, reinterpret_cast<const Bytef*>(parte.constData()), uInt(parte.size())) != crc)
            throw Cattiva();
        if ((nome.endsWith(".xml") || nome.endsWith(".rels")) && !xmlIntero(parte))
            throw Cattiva();
        voce += 46 + lunghezzaNome + a16(dati, voce + 30) + a16(dati, voce + 32);
    }
}

}  // namespace

void VerificaCartellaIntera(const QString& scritto, const QString& destinazione)
{
    const QByteArray letta = os::readFile(scritto, destinazione);
    try {
        verifica(letta);
    } catch (const Cattiva&) {
        throw os::FileError(QStringLiteral("'%1': %2").arg(
            destinazione, msgCartellaExcelIncompleta.arg(QDir::toNativeSeparators(QDir::tempPath()))));
    }
}
