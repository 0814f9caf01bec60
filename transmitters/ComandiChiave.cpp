/*
 * Builds each key request as an 18-character hex string and sends it through the link's transport,
 * retrying until a reply passes that request's own test. It then reads fixed positions of the
 * reply: the echoed command and operands at the start, the value in characters 8 to 15 and "04" in
 * characters 16 and 17. A failed exchange comes back as -1, "-1", "" or false and is never shown;
 * of these procedures only UsaCodKey logs, through LogErrorKey into ErrorKey.pgm. The label is
 * held in four 4-character blocks, one block per exchange.
 */
#include "transmitters/ComandiChiave.h"

#include "core/Archivi.h"
#include "core/Globali.h"
#include "link/frmCom.h"
#include "platform/os/Clock.h"
#include "platform/os/Files.h"

#include <QDate>
#include <QFile>
#include <QTime>
#include <cerrno>
#include <functional>

namespace {

using Accetta = std::function<bool(const QString&)>;

QString invia(const QString& richiesta)
{
    // With no transport the empty string counts as no reply, so every exchange ends at once.
    return Comunicazione ? Comunicazione->InviaPac(richiesta) : QString();
}

// Up to three sends; a send that gets no reply at all ends the exchange at once.
QString scambio(const QString& richiesta, const Accetta& accetta)
{
    // Three replies that fail the test also give "", so callers cannot tell them from silence.
    for (int invio = 0; invio < 3; ++invio) {
        const QString risposta = invia(richiesta);
        if (risposta.isEmpty())
            return QString();
        if (accetta(risposta))
            return risposta;
    }
    return QString();
}

// Pads with '0' to 18 characters: "0502" becomes "0502" followed by 14 zeros.
QString richiesta(const QString& testa) { return testa + QString(18 - testa.size(), QLatin1Char('0')); }

// Negatives come out in two's complement: 255 gives "000000FF", -1 gives "FFFFFFFF".
QString hex8(int32_t value) { return QStringLiteral("%1").arg(uint32_t(value), 8, 16, QLatin1Char('0')).toUpper(); }

bool risposta04(const QString& r, const QString& testa) { return r.startsWith(testa) && r.mid(16, 2) == "04"; }

// Bytes 4 to 7 as one number below 2^31; a reply beyond that carries no usable value.
int32_t valore(const QString& r)
{
    bool ok = false;
    const quint32 v = r.mid(8, 8).toUInt(&ok, 16);
    // Example: characters 8 to 15 "0000002A" give 42; "80000000" gives -1.
    return ok && v <= 0x7FFFFFFFu ? int32_t(v) : -1;
}

int32_t leggiCodice(const char* sub)
{
    // The accepted reply must also have '0' at character 8, so a code read here is below
    // 0x10000000.
    const QString testa = QStringLiteral("0D") + QLatin1String(sub);
    const QString r = scambio(richiesta(QStringLiteral("05") + QLatin1String(sub)),
                              [&](const QString& r) { return risposta04(r, testa) && r.at(8) == QLatin1Char('0'); });
    return r.isEmpty() ? -1 : valore(r);
}

// Blocks 1 to 4 give the addresses "0760", "0764", "0768" and "076C".
QString indirizzoBlocco(int16_t n) { return QStringLiteral("07") + QStringLiteral("6%1").arg(4 * (n - 1), 1, 16).toUpper(); }

QString leggiMem(const QString& indirizzo)
{
    const QString r = scambio(richiesta(QStringLiteral("0504") + indirizzo),
                              [&](const QString& r) { return risposta04(r, QStringLiteral("0D04") + indirizzo); });
    return r.isEmpty() ? QStringLiteral("-1") : r.mid(8, 8);
}

QString dataOraLog()
{
    const auto& c = os::clock();
    return c.today().toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(" - ") +
           c.timeOfDay().toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace

QString EtichettaVergine() { return QString(16, QChar(0xFF)); }

int32_t LeggiIdKey()
{
    // The reply that means no key: accepted as it stands, so it ends the retries and gives 0.
    const QString nessuna = QStringLiteral("0D80") + QString(14, QLatin1Char('0'));
    const QString r = scambio(richiesta(QStringLiteral("0502")), [&](const QString& r) {
        return risposta04(r, QStringLiteral("0D02")) || r == nessuna;
    });
    if (r.isEmpty())
        return -1;
    return r == nessuna ? 0 : valore(r);
}

int32_t LeggiCodInizioKey() { return leggiCodice("00"); }
int32_t LeggiCodFineKey() { return leggiCodice("01"); }

void LeggiContatoriKey(int32_t& primo, int32_t& secondo)
{
    const QString r = scambio(richiesta(QStringLiteral("0503")),
                              [](const QString& r) { return risposta04(r, QStringLiteral("0D03")); });
    if (r.isEmpty()) {
        primo = secondo = -1;
        return;
    }
    const auto contatore = [](const QString& digits) {
        // "FFFF" reads as 0, and so do digits that are not hex, through toUInt's failure.
        return digits.compare(QLatin1String("FFFF"), Qt::CaseInsensitive) == 0 ? 0 : int32_t(digits.toUInt(nullptr, 16));
    };
    primo = contatore(r.mid(8, 4));
    secondo = contatore(r.mid(12, 4));
}

QString LeggiBloccoEtichetta(int16_t n)
{
    const QString indirizzo = indirizzoBlocco(n);
    const QString r = scambio(richiesta(QStringLiteral("0504") + indirizzo), [&](const QString& r) {
        // Unlike leggiMem, this test does not require "04" at characters 16 and 17.
        return r.startsWith(QStringLiteral("0D04") + indirizzo);
    });
    if (r.isEmpty())
        return QString();
    QString testo;
    // Each pair of hex digits becomes one character: "41422020" gives "AB  ".
    for (int i = 0; i < 4; ++i)
        testo += QChar(r.mid(8 + 2 * i, 2).toUInt(nullptr, 16));
    return testo;
}

QString LeggiEtichettaKey()
{
    QString etichetta;
    for (int16_t n = 1; n <= 4; ++n) {
        etichetta += LeggiBloccoEtichetta(n);
        // Only a failed first block stops the loop; a later failed block adds nothing and the
        // label comes back shorter than 16 characters.
        if (etichetta.isEmpty())
            break;
    }
    return etichetta;
}

bool ScriviBloccoEtichetta(const QString& testo, int16_t n)
{
    const QString indirizzo = indirizzoBlocco(n);
    QString dati;
    for (int i = 0; i < 4; ++i)
        dati += QStringLiteral("%1").arg(testo.at(i).unicode() & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    const QString eco = QStringLiteral("0D05") + indirizzo + dati;
    // 4+4+8+2 characters already make 18, so no padding; the key must echo both the address and
    // the data.
    return !scambio(QStringLiteral("0505") + indirizzo + dati + QStringLiteral("04"),
                    [&](const QString& r) { return r.startsWith(eco); })
                .isEmpty();
}

QString PulisciTesto(const QString& testo)
{
    QString pulito = testo;
    for (QChar& c : pulito)
        if (c.unicode() < 32 || c.unicode() > 126)
            c = QLatin1Char(' ');
    return pulito;
}

bool ScriviEtichettaKey(QString& etichetta)
{
    // Example: "Ab\tc" becomes "Ab c" followed by 12 blanks; etichetta keeps this text even when a
    // write below fails.
    etichetta = (PulisciTesto(etichetta) + QString(16, QLatin1Char(' '))).left(16);
    // Blocks are written in order and the first failure stops the loop, leaving the earlier blocks
    // written.
    for (int16_t n = 1; n <= 4; ++n)
        if (!ScriviBloccoEtichetta(etichetta.mid(4 * (n - 1), 4), n))
            return false;
    return true;
}

bool EtichettaSeKey(QString& etichetta, int32_t id)
{
    // 0 (no key) and -1 (no valid reply) are no key's ID: they match nothing, not even themselves.
    const int32_t letto = LeggiIdKey();
    if (letto <= 0 || letto != id)
        return false;
    return ScriviEtichettaKey(etichetta);
}

QString StatoCodKey(int32_t codice)
{
    const QString cod = hex8(codice);
    const QString r = scambio(QStringLiteral("05080000") + cod + QStringLiteral("04"), [&](const QString& r) {
        return r.startsWith(QStringLiteral("0D08")) && r.mid(8, 8) == cod && r.mid(16, 2) == "04";
    });
    // Character 7 of the reply holds the state digit; characters 4 to 6 are not checked.
    return r.isEmpty() ? QString() : r.mid(7, 1);
}

bool UsaCodKey(int32_t codice)
{
    const QString cod = hex8(codice);
    const QString req = QStringLiteral("05060000") + cod + QStringLiteral("04");
    // Built once, so every log line of one call carries the same time.
    const QString testa = dataOraLog() + QStringLiteral(" RIS. KEY Cod ") + QString::number(codice) + QStringLiteral(" - ");
    for (int invio = 0; invio < 3; ++invio) {
        const QString r = invia(req);
        if (r.isEmpty()) {
            LogErrorKey(testa + QStringLiteral("Nessuna risposta"));
            return false;
        }
        // Only state '1' with the code echoed succeeds; any other reply is logged whole and the
        // request sent again.
        if (r.startsWith(QStringLiteral("0D08")) && r.at(7) == QLatin1Char('1') && r.mid(8, 8) == cod &&
            r.mid(16, 2) == "04")
            return true;
        LogErrorKey(testa + r);
    }
    return false;
}

void LogErrorKey(const QString& riga)
{
    QFile f(PercorsoArchivi(QStringLiteral("ErrorKey.pgm")));
    if (!f.open(QIODevice::Append))
        os::failWithSystemError(f.fileName(), errno);
    // Each line is appended in UTF-8 and ends with CRLF; the file is opened again on every call.
    f.write(riga.toUtf8() + "\r\n");
}

QString LeggiMemKey(const QString& indirizzo) { return leggiMem(indirizzo); }
QString LeggiMemKey2(const QString& indirizzo) { return leggiMem(indirizzo); }
