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

// One transaction for the whole scan, and a row is written only when its mark changes: a scan of
// thousands of installations at start, at a change of date or on OK must not hold the window. A
// savepoint, not BEGIN: it nests in a transaction another part of the program may hold open.
void VerificaManutenzioni()
{
    if (!DbInstall || DbInstall->isClosed())
        return;
    std::unique_ptr<dao::Recordset> rs;
    bool aperta = false;
    try {
        rs = DbInstall->openRecordset(QStringLiteral("SELECT * FROM Installazioni"));
        if (rs->eof())
            return;
        const int16_t giorni = giorniSetup();
        DbInstall->execute(QStringLiteral("SAVEPOINT scansione_manutenzioni"));
        aperta = true;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            // A Null DataMod reads as "", which is always due.
            const bool scaduta = ScadutaManut(rs->text(QStringLiteral("DataMod")), giorni);
            if (scaduta)
                ManutScaduta = true;
            const QString marca = scaduta ? QStringLiteral("X") : QStringLiteral(" ");
            if (rs->text(QStringLiteral("Manut")) == marca)
                continue;
            try {
                rs->edit();
                rs->setValue(QStringLiteral("Manut"), marca);
                rs->update();
            } catch (const std::exception&) {
                if (rs->editing())
                    rs->cancelUpdate();
            }
        }
        aperta = false;
        DbInstall->execute(QStringLiteral("RELEASE scansione_manutenzioni"));
    } catch (const std::exception&) {
        // Setup.ini or the archive unreadable: the marks stay as the last scan left them.
        if (aperta) {
            try {
                DbInstall->execute(QStringLiteral("ROLLBACK TO scansione_manutenzioni"));
                DbInstall->execute(QStringLiteral("RELEASE scansione_manutenzioni"));
            } catch (const std::exception&) {
                // the archive went away meanwhile
            }
        }
    }
}
