#include "codes/ImportaCodici.h"

#include "codelist/CodiceAssente.h"
#include "core/Archivi.h"
#include "core/Globali.h"

namespace {

// Travel with the code, copied as stored.
const QStringList CampiCopiati{QStringLiteral("ChA"),     QStringLiteral("ChB"),    QStringLiteral("ChC"),
                               QStringLiteral("ChD"),     QStringLiteral("CodTrasm"), QStringLiteral("CodVirt"),
                               QStringLiteral("CogUte"),  QStringLiteral("NomeUte"), QStringLiteral("Note"),
                               QStringLiteral("Contatore")};

bool Assente(dao::Recordset& controllo, const dao::Recordset& sorgente, int16_t tipoMem)
{
    Canali canali;
    for (int c = 1; c <= 4; ++c)
        canali[c - 1] = sorgente.text(CampoCanale(c));
    // Unlike a typed code, an import into the installers' list is never allowed.
    const int16_t tipo = tipoMem == 1 || tipoMem == 2 ? tipoMem : int16_t(0);
    return CodiceAssente(controllo, sorgente.text(QStringLiteral("CodTrasm")), canali, tipo);
}

void CopiaRiga(dao::Recordset& lavoro, const dao::Recordset& sorgente)
{
    for (const QString& campo : CampiCopiati)
        lavoro.setValue(campo, sorgente.value(campo));
    lavoro.setValue(QStringLiteral("DaAggior"), true);
    lavoro.update();
}

}  // namespace

void ImportaCodici(dao::Recordset& lavoro, dao::Recordset& controllo, dao::Recordset& sorgente,
                   const std::vector<dao::Recordset::Bookmark>& righe, int16_t tipoMem, int capacita,
                   const std::function<void()>& avanza, EsitoImportazione& esito)
{
    size_t k = 0;
    // Free locations first, in location order.
    if (lavoro.recordCount() > 0) {
        for (; k < righe.size() && !Interrompi; ++k) {
            sorgente.setBookmark(righe[k]);
            if (Assente(controllo, sorgente, tipoMem)) {
                lavoro.findFirst(QStringLiteral("CodTrasm = ?"), {CodiceVuoto});
                if (lavoro.noMatch())
                    break;  // this row goes after the last location
                lavoro.edit();
                CopiaRiga(lavoro, sorgente);
                ++esito.importate;
            } else {
                esito.saltati = true;
            }
            avanza();
        }
    }
    // Then after the last location; the capacity counts every row of the list, free ones included.
    int prossimoConteggio = 1;
    int prossimaLoc = 1;
    if (lavoro.recordCount() > 0) {
        lavoro.moveLast();
        prossimoConteggio = lavoro.recordCount() + 1;
        prossimaLoc = lavoro.value(QStringLiteral("LocMem")).toInt() + 1;
    }
    for (; k < righe.size() && !Interrompi; ++k) {
        if (prossimoConteggio > capacita) {
            esito.capacita = true;
            return;
        }
        sorgente.setBookmark(righe[k]);
        if (Assente(controllo, sorgente, tipoMem)) {
            lavoro.addNew();
            lavoro.setValue(QStringLiteral("LocMem"), prossimaLoc++);
            CopiaRiga(lavoro, sorgente);
            ++esito.importate;
            ++prossimoConteggio;
        } else {
            esito.saltati = true;
        }
        avanza();
    }
}
