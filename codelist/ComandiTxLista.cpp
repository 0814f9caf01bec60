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
        .carryFatto =
            [&lista, &griglia](int16_t modo, int32_t codice) {
                lista.Modificato = true;
                lista.RsCodTrasm->requery();
                if (modo == 1)
                    lista.RsCodTrasm->findFirst(QStringLiteral("CodTrasm = ?"), {QString::number(codice)});
                const int riga = griglia.currentIndex().row();
                griglia.Ridisegna();
                griglia.setCurrentIndex(griglia.model()->index(riga, GrigliaCodici::colCodTrasm));
            },
        .ridisegna = [&griglia] { griglia.Ridisegna(); },
    });
}
