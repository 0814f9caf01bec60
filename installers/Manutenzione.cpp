#include "installers/Manutenzione.h"

#include "core/Conversioni.h"
#include "core/Globali.h"
#include "core/Setup.h"
#include "platform/dao/Dao.h"
#include "platform/os/Clock.h"

#include <cmath>
#include <limits>

namespace {

int32_t contaGiorni(const QString& data)
{
    const double mese = ValoreNumerico(data.mid(0, 2));
    const double giorno = ValoreNumerico(data.mid(3, 2));
    const double anno = ValoreNumerico(data.right(4));
    return static_cast<int32_t>(std::nearbyint(anno * 365 + (mese - 1) * 30 + giorno));
}

// GIORNI as a 16-bit number (halves to even); a value outside that range reads as 0.
int16_t giorniSetup()
{
    const double valore = std::nearbyint(ValoreNumerico(LeggiSetup(QStringLiteral("GIORNI"))));
    if (valore < std::numeric_limits<int16_t>::min() || valore > std::numeric_limits<int16_t>::max())
        return 0;
    return static_cast<int16_t>(valore);
}

}  // namespace

int32_t GiorniTraDate(const QString& primaData, const QString& secondaData)
{
    return contaGiorni(secondaData) - contaGiorni(primaData);
}

bool ScadutaManut(const QString& dataMod, int16_t giorni)
{
    const QString oggi = os::clock().today().toString(QStringLiteral("MM-dd-yyyy"));
    return GiorniTraDate(InvertiData2(dataMod), oggi) > giorni;
}

namespace {

// Marks every row under the days `giorni` gives (asked only when there is a row); true when one is
// due. A row it cannot rewrite is left as it was; a file that takes no mark throws.
bool marcaInstallazioni(const std::function<int16_t()>& giorni)
{
    const auto rs = DbInstall->openRecordset(QStringLiteral("SELECT * FROM Installazioni"));
    if (rs->eof())
        return false;
    const int16_t limite = giorni();
    bool scadute = false;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        // A Null DataMod reads as "", which is always due.
        const bool scaduta = ScadutaManut(rs->text(QStringLiteral("DataMod")), limite);
        scadute = scadute || scaduta;
        const QString marca = scaduta ? QStringLiteral("X") : QStringLiteral(" ");
        if (rs->text(QStringLiteral("Manut")) == marca)
            continue;
        try {
            rs->edit();
            rs->setValue(QStringLiteral("Manut"), marca);
            rs->update();
        } catch (const dao::DaoError& e) {
            if (e.forUser())
                throw;  // the file, not the row: no mark can be written
            if (rs->editing())
                rs->cancelUpdate();
        }
    }
    return scadute;
}

// One transaction for the whole scan, and a row is written only when its mark changes: a scan of
// thousands of installations at start, at a change of date or on OK must not hold the window. It
// takes the archive's write lock before it reads, so that it waits for another program's write
// (the engine would not wait once the scan had read), and its rows are the ones it then marks; it
// nests in a transaction another part of the program may hold open. The recordset closes before
// the transaction ends.
void scansione(const std::function<int16_t()>& giorni, const std::function<void()>& primaDellaConferma)
{
    if (!DbInstall || DbInstall->isClosed()) {
        if (primaDellaConferma)
            primaDellaConferma();
        return;
    }
    dao::Transazione transazione(*DbInstall, dao::Transazione::Blocco::Scrittura);
    const bool scadute = marcaInstallazioni(giorni);
    if (primaDellaConferma)
        primaDellaConferma();
    transazione.Conferma();
    if (scadute)
        ManutScaduta = true;
}

}  // namespace

void VerificaManutenzioni()
{
    scansione(giorniSetup, {});
}

void VerificaManutenzioniConGiorni(int16_t giorni, const std::function<void()>& primaDellaConferma)
{
    scansione([giorni] { return giorni; }, primaDellaConferma);
}
