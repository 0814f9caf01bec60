#include "codes/ImportaCodici.h"

#include "codelist/CollocazioneCodici.h"
#include "core/Globali.h"

namespace {

// Travel with the code, copied as stored.
const QStringList CampiCopiati{QStringLiteral("ChA"),     QStringLiteral("ChB"),    QStringLiteral("ChC"),
                               QStringLiteral("ChD"),     QStringLiteral("CodTrasm"), QStringLiteral("CodVirt"),
                               QStringLiteral("CogUte"),  QStringLiteral("NomeUte"), QStringLiteral("Note"),
                               QStringLiteral("Contatore")};

}  // namespace

void ImportaCodici(dao::Recordset& lavoro, dao::Recordset& controllo, dao::Recordset& sorgente,
                   const std::vector<dao::Recordset::Bookmark>& righe, int16_t tipoMem, int capacita,
                   const std::function<void()>& avanza, const std::function<bool()>& interrotta,
                   EsitoImportazione& esito)
{
    // Unlike a typed code, an import into the installers' list is never allowed. Rows written
    // earlier in the same run are not seen by the presence test; a full list stops at the next row.
    const int16_t tipo = tipoMem == 1 || tipoMem == 2 ? tipoMem : int16_t(0);
    const RegoleCollocazione regole{tipo, capacita, ConteggioCapacita::AggiunteProvaPrima, false};
    PassiCollocazione passi;
    passi.voce = [&](size_t k) {
        sorgente.setBookmark(righe[k]);
        CodiceDaCollocare voce{sorgente.text(QStringLiteral("CodTrasm")), {}};
        for (int c = 1; c <= 4; ++c)
            voce.canali[c - 1] = sorgente.text(CampoCanale(c));
        return voce;
    };
    passi.scrivi = [&](dao::Recordset& riga, size_t) {
        for (const QString& campo : CampiCopiati)
            riga.setValue(campo, sorgente.value(campo));
    };
    passi.scritta = [&] { ++esito.importate; };
    passi.avanza = avanza;
    passi.interrompi = interrotta;
    const EsitoCollocazione collocazione = CollocaCodici(lavoro, controllo, righe.size(), regole, passi);
    esito.capacita = collocazione.piena;
    esito.saltati = collocazione.saltati;
}
