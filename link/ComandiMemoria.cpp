/*
 * Builds hex request strings for the memory and exchanges them through Comunicazione's InviaPac;
 * with no Comunicazione every reply is empty. Writes start with "03" and reads with "02", followed
 * by a 4-digit address and 12 data digits. scriviBlocco and leggiBlocco count the tries and ask
 * the caller's DomandaBlocco after failures. The header, location, raw-address, receiver-key and
 * PIN commands are all built on these two helpers.
 */
#include "link/ComandiMemoria.h"

#include "core/BasLingua.h"
#include "core/Globali.h"
#include "link/FormatoMemoria.h"
#include "link/frmCom.h"

#include <functional>

namespace {

// Shown by the header write instead of a language text.
const QString ErroreScritturaTestata = QStringLiteral("Si è verificato un errore in scrittura alla locazione ");

QString scambia(const QString& richiesta)
{
    return Comunicazione ? Comunicazione->InviaPac(richiesta) : QString();
}

QString indirizzo4(const QString& addr)
{
    return addr.toUpper().rightJustified(4, QLatin1Char('0'));
}

// A write is done when the reply echoes the address and the data. The first box comes after two
// unacceptable replies or at once after an empty one; Retry gives three more exchanges. False
// when the user gave the block up (Ignore or Abort).
bool scriviBlocco(const QString& richiesta, const QString& testoErrore, const DomandaBlocco& domanda)
{
    // Trace: two unacceptable replies take c from 1 to 3 and stop the loop for the box. An empty
    // reply sets c to 4, then 5, so the box comes at once. After Retry c restarts at 0, giving
    // three exchanges.
    int c = 1;
    for (;;) {
        bool fatto = false;
        do {
            const QString risposta = scambia(richiesta);
            if (risposta.isEmpty())
                c = 4;
            else if (risposta.right(16) == richiesta.right(16))
                fatto = true;
            ++c;
        } while (c < 3 && !fatto);
        if (fatto)
            return true;
        if (domanda(testoErrore) != SceltaBlocco::Riprova)
            return false;
        c = 0;
    }
}

// Three tries (fewer after an empty reply) before each box; the out value changes only on success.
bool leggiBlocco(const QString& richiesta, const std::function<bool(const QString&)>& accettabile,
                 const QString& testoErrore, QString& dati, const DomandaBlocco& domanda)
{
    for (;;) {
        // i runs from 1 to 3 for three tries; an empty reply jumps it past 3. Each Retry starts
        // three new tries.
        int i = 1;
        do {
            const QString risposta = scambia(richiesta);
            if (risposta.isEmpty()) {
                i = 4;
            } else if (accettabile(risposta)) {
                // Only the last 12 digits, the block's 6 data bytes, reach the caller.
                dati = risposta.right(12);
                return true;
            }
            ++i;
        } while (i <= 3);
        if (domanda(testoErrore) != SceltaBlocco::Riprova)
            return false;
    }
}

bool risposta0A(const QString& risposta)
{
    return risposta.startsWith(QLatin1String("0A"));
}

}  // namespace

bool ScriviIdPalm(int32_t id)
{
    const QString numero = Long2Hex8(id);
    const QString richiesta = QStringLiteral("03") + IndNumeroInst + numero + QStringLiteral("0000");
    // No question is asked here: at most three exchanges, and an empty reply ends the attempt at
    // once.
    for (int prova = 0; prova < 3; ++prova) {
        const QString risposta = scambia(richiesta);
        if (risposta.isEmpty())
            return false;
        // The reply must start with "0B", echo the address in characters 2 to 5 and the number in
        // characters 6 to 13.
        if (risposta.startsWith(QLatin1String("0B")) && risposta.mid(2, 4) == IndNumeroInst
            && risposta.mid(6, 8) == numero)
            return true;
    }
    return false;
}

bool ScriviTestata(int16_t numCod, int16_t numLoc, const QString& strip, const DomandaBlocco& domanda)
{
    // Both blocks are attempted even when the first is given up; the result is true only when both
    // were written. Strip digits 0 to 3 go with the header fields, and digits 4 to 15 go to the
    // second block.
    const bool primo = scriviBlocco(QStringLiteral("03") + IndTestata + Int2Hex4(numLoc) + Int2Hex4(numCod) + strip.left(4),
                                    ErroreScritturaTestata + IndTestata, domanda);
    const bool secondo = scriviBlocco(QStringLiteral("03") + IndTestata2 + strip.mid(4, 12),
                                      ErroreScritturaTestata + IndTestata2, domanda);
    return primo && secondo;
}

bool ScriviLoc(int32_t loc, int32_t code, const QString& chA, const QString& chB, const QString& chC,
               const QString& chD, int32_t contatore, int16_t TipoMem, const DomandaBlocco& domanda)
{
    // Only the exact text "X" switches a channel on.
    const auto acceso = [](const QString& ch) { return ch == QLatin1String("X"); };
    return scriviBlocco(QStringLiteral("03") + Loc2Ind(loc)
                            + CreaRecordLoc(code, acceso(chA), acceso(chB), acceso(chC), acceso(chD), contatore, TipoMem),
                        msgErroreScrittura + QString::number(loc), domanda);
}

bool ScriviInd(const QString& addr, const QString& data, const DomandaBlocco& domanda)
{
    return scriviBlocco(QStringLiteral("03") + indirizzo4(addr) + data, msgErroreScrittura + addr, domanda);
}

bool LeggiLoc(int32_t loc, QString& rec, const DomandaBlocco& domanda)
{
    // The read request carries 12 zero digits as data. A reply counts only when it starts with
    // "0A" and its address maps back to this same location.
    return leggiBlocco(QStringLiteral("02") + Loc2Ind(loc) + QString(12, QLatin1Char('0')),
                       [loc](const QString& r) { return risposta0A(r) && Ind2Loc(r.mid(2, 4)) == loc; },
                       msgErroreLettura + QString::number(loc), rec, domanda);
}

bool LeggiInd(const QString& addr, QString& data, const DomandaBlocco& domanda)
{
    // Upper-cased and padded to 4 digits so the reply's address can be compared directly; for
    // example "f8" becomes "00F8".
    const QString indirizzo = indirizzo4(addr);
    return leggiBlocco(QStringLiteral("02") + indirizzo + QString(12, QLatin1Char('0')),
                       [&indirizzo](const QString& r) { return risposta0A(r) && r.mid(2, 4) == indirizzo; },
                       msgErroreLettura + addr, data, domanda);
}

QString LeggiTastiRx(const DomandaBlocco& domanda)
{
    QString marca;
    LeggiInd(IndTastiRx, marca, domanda);
    // Only the last 4 digits of the block are compared with the disabled mark.
    return marca.right(4) == MarcaTastiRxDisabilitati.right(4) ? QStringLiteral("X") : QString();
}

bool ScriviTastiRx(const QString& flag, const DomandaBlocco& domanda)
{
    return ScriviInd(IndTastiRx, flag == QLatin1String("X") ? MarcaTastiRxDisabilitati : MarcaTastiRxAbilitati, domanda);
}

QString LeggiPinPalm(const DomandaBlocco& domanda)
{
    QString primo;
    QString secondo;
    // The second block is read only after the first succeeds.
    if (!LeggiInd(IndPin, primo, domanda) || !LeggiInd(IndPin2, secondo, domanda))
        return QString();
    // The two blocks give 24 digits, of which the first 16 are kept.
    return (primo + secondo).left(16);
}
