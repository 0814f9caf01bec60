/*
 * Reads and writes the data folder's settings. Setup.ini is kept as text lines matched by "KEY=".
 * Impost.reg and Idprog.reg are 128-byte record files holding little-endian integers. Files are
 * written through the atomic writer, and a short record or a value out of range throws a file
 * error naming the path. Installation numbers come from Idprog.reg, skipping numbers already in
 * use; the printer is stored by both name and index, so the choice survives a change in the
 * printer list.
 */
#include "core/Setup.h"

#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/Conversioni.h"
#include "core/Globali.h"
#include "platform/dao/Dao.h"
#include "platform/os/Files.h"
#include "platform/os/Text.h"
#include "platform/printer/Printers.h"
#include "platform/ui/MsgBox.h"

#include <QFileInfo>
#include <QUrl>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

constexpr qsizetype lunghezzaRecord = 128;
constexpr int numeroCampiObbl = 9;

QString fileSetup() { return DirDati + QStringLiteral("/Setup.ini"); }
QString fileImpost() { return DirDati + QStringLiteral("/Archivi/Impost.reg"); }
QString fileIdProg() { return DirDati + QStringLiteral("/Archivi/Idprog.reg"); }

// Impost.reg is read before the language texts are filled.
[[noreturn]] void fileDanneggiato(const QString& path)
{
    throw os::FileError(QStringLiteral("'%1': %2").arg(path, TestoLingua(msgFileDanneggiato)));
}

QStringList righeSetup()
{
    return os::textLines(os::decodeText(ContenutoSetup()));
}

void scriviRigheSetup(const QString& path, const QStringList& righe)
{
    // Every line ends in CR LF, the last one included.
    os::writeFileAtomic(path, (righe.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

// Record n (from 1) of a 128-byte record file; the file must hold at least `bytes` of it.
QByteArray record(const QByteArray& contents, int n, qsizetype bytes, const QString& path)
{
    // For example, record 3 starts at byte 256, so reading its 2 bytes needs a file of at least
    // 258 bytes.
    const qsizetype inizio = (n - 1) * lunghezzaRecord;
    if (contents.size() < inizio + bytes)
        fileDanneggiato(path);
    return contents.mid(inizio, bytes);
}

}  // namespace

void CreaSetup()
{
    if (QFileInfo::exists(fileSetup()))
        return;
    const QString riga = QStringLiteral("'") + QString(52, u'-');
    // PRN defaults to the current printer's index and DIRLAVORO to the folder being set up; LINGUA
    // is left empty, which LinguaMemorizzata reads as 0.
    scriviRigheSetup(fileSetup(), {
        riga,
        QStringLiteral("' SETUP DI CONFIGURAZIONE PER QUORIX"),
        riga,
        QStringLiteral("COM=1"),
        QStringLiteral("GIORNI=100"),
        QStringLiteral("NOTI=SI"),
        QStringLiteral("LINGUA="),
        QStringLiteral("PRN=%1").arg(IndiceStampanteDefault()),
        QStringLiteral("DIRLAVORO=") + DirDati,
    });
}

QString LeggiSetup(const QString& key)
{
    const QString cerca = key + u'=';
    for (const QString& riga : righeSetup()) {
        if (riga.contains(cerca))
            return riga.section(u'=', 1).trimmed();
    }
    return {};
}

int16_t LeggiSetupIntero(const QString& key)
{
    // For example "2.5" rounds to 2 under the default round-to-even mode, and "99999" is clamped
    // to 32767, so the cast never receives a value outside 16 bits.
    const double valore = std::nearbyint(ValoreNumerico(LeggiSetup(key)));
    constexpr double minimo = std::numeric_limits<int16_t>::min();
    constexpr double massimo = std::numeric_limits<int16_t>::max();
    return static_cast<int16_t>(std::clamp(valore, minimo, massimo));
}

void ScriviSetup(const QString& key, const QString& text)
{
    ScriviSetup({{key, text}});
}

void ScriviSetup(const QList<RigaSetup>& nuove)
{
    QStringList righe = righeSetup();
    for (const RigaSetup& nuova : nuove) {
        const QString cerca = nuova.key + u'=';
        bool cambiato = false;
        // Every matching line is replaced, not only the first, so duplicate lines all get the new
        // text.
        for (QString& riga : righe) {
            if (riga.contains(cerca)) {
                riga = nuova.text;
                cambiato = true;
            }
        }
        if (!cambiato)
            righe << nuova.text;  // a file missing the key gets its line: the setting is stored, not dropped
    }
    scriviRigheSetup(fileSetup(), righe);
}

QByteArray ContenutoSetup() { return os::readFile(fileSetup()); }

void RipristinaSetup(const QByteArray& contenuto) { os::writeFileAtomic(fileSetup(), contenuto); }

int32_t LeggiIdProg()
{
    const QString path = fileIdProg();
    // The number is the first 4 bytes of record 1, little-endian; a file shorter than 4 bytes
    // throws.
    const QByteArray numero = record(os::readFile(path), 1, 4, path);
    const int32_t valore = qFromLittleEndian<int32_t>(numero.constData());
    if (valore < 1)
        fileDanneggiato(path);  // installation numbers are positive
    return valore;
}

void ScriviIdProg(int32_t numero)
{
    // A whole zeroed 128-byte record, with the number in its first 4 bytes.
    QByteArray contents(lunghezzaRecord, '\0');
    qToLittleEndian(numero, contents.data());
    os::writeFileAtomic(fileIdProg(), contents);
}

int16_t NuovoIdInst()
{
    int32_t numero = LeggiIdProg();
    const QSet<int32_t> usati = NumeriInstallazioneUsati();
    // For example, stored 5 with 5 and 6 in use gives 7; Idprog.reg is not written here.
    while (usati.contains(numero))
        ++numero;
    // Checked after the skipping, since numbers in use can push a stored number past the 16-bit
    // range.
    if (numero > std::numeric_limits<int16_t>::max())
        throw std::overflow_error("Overflow");
    return static_cast<int16_t>(numero);
}

void IncIdProg(int32_t usato)
{
    // For example, stored 7 with 9 used writes 10, and stored 12 with 9 used writes 13; the int32
    // maximum is refused so that numero + 1 cannot overflow.
    const int32_t numero = std::max(LeggiIdProg(), usato);
    if (numero == std::numeric_limits<int32_t>::max())
        throw std::overflow_error("Overflow");
    ScriviIdProg(numero + 1);
}

int16_t IndiceStampanteDefault()
{
    return static_cast<int16_t>(printer::currentIndex());
}

bool StampanteValida(int16_t i)
{
    return i < printer::catalogue().deviceNames().size();
}

// The chosen printer's name, kept beside PRN: an index alone points at another printer once one is
// added before it or removed. Percent-encoded, so that no "=" of a name reads as another key.
namespace {

const QString chiaveStampante = QStringLiteral("STAMPANTE");

QString StampanteScelta()
{
    // Percent-encoding is undone; a missing key gives an empty name.
    return QUrl::fromPercentEncoding(LeggiSetup(chiaveStampante).toUtf8());
}

RigaSetup rigaNomeStampante(const QString& nome)
{
    return {chiaveStampante, chiaveStampante + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(nome))};
}

RigaSetup rigaIndiceStampante(int16_t indice)
{
    return {QStringLiteral("PRN"), QStringLiteral("PRN=%1").arg(indice)};
}

}  // namespace

void ScriviStampanteScelta(int16_t indice, const QString& nome)
{
    ScriviSetup({rigaNomeStampante(nome), rigaIndiceStampante(indice)});
}

void VerificaStampante()
{
    const QStringList nomi = printer::catalogue().deviceNames();
    const QString scelta = StampanteScelta();
    const int16_t letto = LeggiSetupIntero(QStringLiteral("PRN"));
    // The name comes first: a chosen printer now third in the list gives Stampante 2 whatever PRN
    // says. PRN alone is used only when no name is stored.
    if (nomi.contains(scelta))
        Stampante = static_cast<int16_t>(nomi.indexOf(scelta));
    else if (scelta.isEmpty() && letto > -1 && StampanteValida(letto))
        Stampante = letto;  // a file of an older program: the index alone
    else
        Stampante = IndiceStampanteDefault();
    if (Stampante == -1)
        return;  // no printer installed: PRN and the name stay for when one is
    QList<RigaSetup> righe;
    // PRN is rewritten only when it differs, and the name only when none was stored, so a setting
    // that already matches writes nothing.
    if (Stampante != letto)
        righe << rigaIndiceStampante(Stampante);
    if (scelta.isEmpty())
        righe << rigaNomeStampante(nomi.at(Stampante));
    if (!righe.isEmpty())
        os::putInPlaceNoted([&] { ScriviSetup(righe); });
    if (!scelta.isEmpty() && !nomi.contains(scelta))  // the name stays: the printer is used again once it is back
        ui::MsgBox(msgStampanteSceltaAssente.arg(scelta, nomi.at(Stampante)), ui::Buttons::OK, ui::Icon::Exclamation);
    printer::setCurrent(Stampante);
}

void CaricaCampiObbl()
{
    const QString path = fileImpost();
    // Without the file the defaults apply and nothing is written.
    if (!QFileInfo::exists(path)) {
        CampiObbl = CampiObblPredefiniti;
        return;
    }
    const QByteArray contents = os::readFile(path);
    FlagsCampiObbl flags;
    for (int n = 1; n <= numeroCampiObbl; ++n) {
        // Flag n is the first 2 bytes of record n, for example the seventh at byte 768. A value
        // other than 0 or 1 throws before CampiObbl is changed.
        flags[n - 1] = qFromLittleEndian<int16_t>(record(contents, n, 2, path).constData());
        if (flags[n - 1] != 0 && flags[n - 1] != 1)
            fileDanneggiato(path);
    }
    CampiObbl = flags;
}

void ScriviCampiObbl(const FlagsCampiObbl& flags)
{
    // Written as records are: each flag in its own 2 bytes, the rest of an existing file kept;
    // a new file ends with the last flag (8 × 128 + 2 bytes).
    const QString path = fileImpost();
    QByteArray contents = QFileInfo::exists(path) ? os::readFile(path) : QByteArray();
    const qsizetype fine = (numeroCampiObbl - 1) * lunghezzaRecord + 2;
    if (contents.size() < fine)
        contents.append(fine - contents.size(), '\0');
    // Only the 2 bytes at the start of each record are overwritten, for example flag 9 at byte
    // 1024; the padding and any longer tail are kept.
    for (int i = 0; i < numeroCampiObbl; ++i)
        qToLittleEndian(flags[i], contents.data() + i * lunghezzaRecord);
    os::writeFileAtomic(path, contents);
}

int16_t LinguaMemorizzata()
{
    const int16_t lingua = LeggiSetupIntero(QStringLiteral("LINGUA"));
    // Values outside 1 to 4, including a clamped 32767 or -32768, become 0.
    return lingua >= 1 && lingua <= 4 ? lingua : 0;
}
