#include "codelist/CollocazioneCodici.h"

#include "core/Archivi.h"

#include <QSet>

namespace {

class Collocazione {
public:
    Collocazione(dao::Recordset& lista, dao::Recordset& controllo, const RegoleCollocazione& regole,
                 const PassiCollocazione& passi)
        : lista_(lista), controllo_(controllo), regole_(regole), passi_(passi)
    {
    }

    EsitoCollocazione Colloca(size_t numero)
    {
        size_t k = 0;
        if (lista_.recordCount() > 0)
            k = RiempiLibere(numero);
        Accoda(k, numero);
        return esito_;
    }

private:
    // The free locations first; returns the first entry left for the new locations.
    size_t RiempiLibere(size_t numero)
    {
        size_t k = 0;
        for (; k < numero && !passi_.interrompi(); ++k) {
            if (Assente(k)) {
                lista_.findFirst(QStringLiteral("CodTrasm = ?"), {CodiceVuoto});
                if (lista_.noMatch())
                    break;  // this entry goes after the last location
                lista_.edit();
                Scrivi(k);
            }
            passi_.avanza();
        }
        return k;
    }

    void Accoda(size_t k, size_t numero)
    {
        int conteggio = lista_.recordCount() + 1;  // the rows the list holds after the next append
        int32_t prossimaLoc = 1;
        if (lista_.recordCount() > 0) {
            lista_.moveLast();
            prossimaLoc = lista_.value(QStringLiteral("LocMem")).toInt() + 1;
        }
        const bool provaPrima = regole_.Conteggio != ConteggioCapacita::SoloAggiunte;
        for (; k < numero && !passi_.interrompi(); ++k) {
            if (provaPrima && conteggio > regole_.Capacita) {
                esito_.piena = true;
                return;
            }
            if (!Assente(k)) {
                if (regole_.Conteggio == ConteggioCapacita::OgniVoce)
                    ++conteggio;
            } else if (conteggio > regole_.Capacita) {
                esito_.piena = true;
                return;
            } else {
                lista_.addNew();
                lista_.setValue(QStringLiteral("LocMem"), prossimaLoc++);
                Scrivi(k);
                ++conteggio;
            }
            passi_.avanza();
        }
    }

    bool Assente(size_t k)
    {
        voce_ = passi_.voce(k);
        const bool assente = CodiceAssente(controllo_, voce_.codice, voce_.canali, regole_.TipoPresenza)
                             && !(regole_.UnaVoltaPerCorsa && scritte_.contains(Impronta(voce_)));
        esito_.saltati = esito_.saltati || !assente;
        return assente;
    }

    // What makes two entries one code of the list: the code, and in a 24LC16 list its channels.
    QString Impronta(const CodiceDaCollocare& voce) const
    {
        QString impronta = voce.codice;
        if (regole_.TipoPresenza == 1)
            for (const QString& canale : voce.canali)
                impronta += QLatin1Char('/') + canale;
        return impronta;
    }

    // Writes entry k, whose presence was tested last, into the current row.
    void Scrivi(size_t k)
    {
        passi_.scrivi(lista_, k);
        lista_.setValue(QStringLiteral("DaAggior"), true);
        lista_.update();
        passi_.scritta();
        if (regole_.UnaVoltaPerCorsa)
            scritte_.insert(Impronta(voce_));
    }

    dao::Recordset& lista_;
    dao::Recordset& controllo_;
    const RegoleCollocazione& regole_;
    const PassiCollocazione& passi_;
    EsitoCollocazione esito_;
    CodiceDaCollocare voce_;  // the entry tested last
    QSet<QString> scritte_;  // what this run has written
};

}  // namespace

EsitoCollocazione CollocaCodici(dao::Recordset& lista, dao::Recordset& controllo, size_t numero,
                                const RegoleCollocazione& regole, const PassiCollocazione& passi)
{
    return Collocazione(lista, controllo, regole, passi).Colloca(numero);
}
