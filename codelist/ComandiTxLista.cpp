#include "codelist/ComandiTxLista.h"

#include "codelist/GrigliaCodici.h"
#include "codelist/ListaCodici.h"

std::unique_ptr<ComandiTx> ComandiTxPerLista(ui::ChildWindow& finestra, ListaCodici& lista, GrigliaCodici& griglia,
                                             bool vista)
{
    return std::make_unique<ComandiTx>(OspiteTx{
        .finestra = &finestra,
        .vista = vista,
        .rigaCorrente =
            [&lista, &griglia] {
                lista.RsLocMem->setAbsolutePosition(std::max(0, griglia.currentIndex().row()));
                return lista.RsLocMem.get();
            },
        .perCodice = [&lista] { return lista.RsCodTrasm.get(); },
        .copiaLavoro = [&lista] { return lista.DbLavoro.get(); },
        .tipoMem = [&lista] { return lista.TipoMem; },
        .segnaModificato = [&lista] { lista.Modificato = true; },
        // A carrying changes the working copy behind the recordsets: the row they hold would keep
        // its old values for the window's next command (a replacement, the printout, a click).
        .aggiorna =
            [&griglia] {
                griglia.Aggiorna(false);
                griglia.dbgrdDati_CambioRiga();
            },
        .carryFatto =
            [&lista, &griglia](int16_t modo, int32_t codice) {
                if (modo == 1)
                    lista.RsCodTrasm->findFirst(QStringLiteral("CodTrasm = ?"), {QString::number(codice)});
                griglia.setCurrentIndex(griglia.model()->index(griglia.currentIndex().row(), GrigliaCodici::colCodTrasm));
            },
    });
}
