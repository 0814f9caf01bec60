#include "transfer/ImportaManutentori.h"

#include "codelist/CodiceAssente.h"
#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "link/SessioneProgresso.h"
#include "platform/os/Files.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/MsgBox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>

namespace {

const QString PerLocMem = QStringLiteral("SELECT * FROM Codici ORDER BY LocMem");

struct VoceManutentore {
    QString codice;  // decimal, without blanks
    Canali canali;
    QString CogUte, NomeUte, Note, CodVirt;
};

QString canale(const dao::Recordset& rs, int c)
{
    return rs.text(CampoCanale(c)) == QLatin1String("X") ? QStringLiteral("X") : QStringLiteral(" ");
}

// The entries of the installers' list: one per row, or for a 24LC16 list one per channel on.
std::vector<VoceManutentore> VociManutentori(dao::Recordset& sorgente, int16_t tipoMem)
{
    std::vector<VoceManutentore> voci;
    for (sorgente.moveFirst(); !sorgente.eof(); sorgente.moveNext()) {
        const double valore = ValNumero(sorgente.text(QStringLiteral("CodTrasm")));
        if (!(valore > 0))
            continue;  // not a code: nothing to import
        VoceManutentore voce{QString::number(qint64(valore)), {}, sorgente.text(QStringLiteral("CogUte")),
                             sorgente.text(QStringLiteral("NomeUte")), sorgente.text(QStringLiteral("Note")),
                             sorgente.text(QStringLiteral("CodVirt"))};
        for (int c = 1; c <= 4; ++c)
            voce.canali[c - 1] = canale(sorgente, c);
        if (tipoMem != 1) {
            voci.push_back(voce);
        } else {
            for (int c = 1; c <= 4; ++c) {
                if (voce.canali[c - 1] != QLatin1String("X"))
                    continue;
                VoceManutentore una = voce;
                una.canali.fill(QStringLiteral(" "));
                una.canali[c - 1] = QStringLiteral("X");
                voci.push_back(una);
            }
        }
        QCoreApplication::processEvents();
    }
    return voci;
}

void scriviVoce(dao::Recordset& rs, const VoceManutentore& voce)
{
    for (int c = 1; c <= 4; ++c)
        rs.setValue(CampoCanale(c), voce.canali[c - 1]);
    rs.setValue(QStringLiteral("CodTrasm"), voce.codice);
    rs.setValue(QStringLiteral("DaAggior"), true);
    rs.setValue(QStringLiteral("U_Man"), QStringLiteral("X"));
    rs.setValue(QStringLiteral("CogUte"), voce.CogUte);
    rs.setValue(QStringLiteral("NomeUte"), voce.NomeUte);
    rs.setValue(QStringLiteral("Note"), voce.Note);
    rs.setValue(QStringLiteral("CodVirt"), voce.CodVirt);
    rs.update();
}

class Importazione {
public:
    Importazione(ListaCodici& lista, dao::Recordset& destinazione, SessioneProgresso& sessione)
        : lista_(lista), dest_(destinazione), sessione_(sessione)
    {
    }

    // Imports the entries; true when some were already in the list.
    bool Importa(const std::vector<VoceManutentore>& voci)
    {
        sessione_.Inizia(int(voci.size()));
        size_t k = 0;
        if (dest_.recordCount() > 0) {
            for (; k < voci.size(); ++k) {
                if (assente(voci[k])) {
                    dest_.findFirst(QStringLiteral("CodTrasm = ?"), {CodiceVuoto});
                    if (dest_.noMatch())
                        break;  // this entry goes after the last location
                    dest_.edit();
                    scrivi(voci[k]);
                }
                sessione_.Avanza();
            }
        }
        // Every remaining entry counts against the capacity, a skipped one too.
        int prossima = dest_.recordCount() + 1;
        for (int posizione = prossima; k < voci.size(); ++k, ++posizione) {
            if (posizione > lista_.MaxLoc) {
                ui::MsgBox(msgMemoriaPiena, ui::Buttons::OK, ui::Icon::Exclamation);
                break;
            }
            if (assente(voci[k])) {
                dest_.addNew();
                dest_.setValue(QStringLiteral("LocMem"), prossima++);
                scrivi(voci[k]);
            }
            sessione_.Avanza();
        }
        return saltate_;
    }

private:
    QString chiave(const VoceManutentore& v) const
    {
        return lista_.TipoMem == 1 ? v.codice + '/' + v.canali[0] + v.canali[1] + v.canali[2] + v.canali[3] : v.codice;
    }
    bool assente(const VoceManutentore& v)
    {
        const bool si = CodiceAssente(*lista_.RsCodTrasm, v.codice, v.canali, lista_.TipoMem) && !aggiunte_.contains(chiave(v));
        saltate_ = saltate_ || !si;
        return si;
    }
    void scrivi(const VoceManutentore& v)
    {
        scriviVoce(dest_, v);
        aggiunte_.insert(chiave(v));
    }

    ListaCodici& lista_;
    dao::Recordset& dest_;
    SessioneProgresso& sessione_;
    QSet<QString> aggiunte_;  // what this import has written
    bool saltate_ = false;
};

void ImportaManutentori(ui::ChildWindow& finestra, ListaCodici& lista, dao::Recordset& sorgente, dao::Recordset& destinazione)
{
    bool saltate = false;
    try {
        SessioneProgresso sessione(&finestra, capAggiuntaManutentori, {.fermabile = false});
        const auto voci = VociManutentori(sorgente, lista.TipoMem);
        dao::Transazione transazione(*lista.DbLavoro);
        saltate = Importazione(lista, destinazione, sessione).Importa(voci);
        transazione.Conferma();
    } catch (const dao::DaoError& e) {
        ui::MsgBox(e.description());
        return;
    }
    QCoreApplication::processEvents();
    if (saltate)
        ui::MsgBox(msgCodiciGiaRegistrati, ui::Buttons::OK, ui::Icon::Exclamation);
    else
        ui::MsgBox(msgManutentoriAggiunti, ui::Buttons::OK, ui::Icon::Information);
}

}  // namespace

void cmdImpMan_Click(ui::ChildWindow& finestra, GrigliaCodici& griglia, ListaCodici& lista)
{
    if (lista.LocazioniLibere() <= 0) {
        ui::MsgBox(msgNessunaLocazione, ui::Buttons::OK, ui::Icon::Exclamation);
        return;
    }
    const QString file = PercorsoArchivi(QStringLiteral("DatiMan.pgm"));
    if (!QFileInfo::exists(file)) {
        ui::MsgBox(msgListaManutentoriAssente, ui::Buttons::OK, ui::Icon::Exclamation);
        return;
    }
    try {
        auto DbManutentori = dao::Database::open(file);
        auto RsManutentori = DbManutentori->openRecordset(PerLocMem, {}, dao::RecordsetType::Snapshot);
        if (RsManutentori->recordCount() == 0) {
            RsManutentori.reset();
            DbManutentori->close();
            ui::MsgBox(msgListaManutentoriAssente, ui::Buttons::OK, ui::Icon::Exclamation);
            return;
        }
        auto RsDestinazione = lista.DbLavoro->openRecordset(PerLocMem);
        griglia.ColonnaCopiata = false;
        ImportaManutentori(finestra, lista, *RsManutentori, *RsDestinazione);
        RsDestinazione.reset();
        RsManutentori.reset();
        DbManutentori->close();
    } catch (const dao::DaoError& e) {
        ui::MsgBox(e.description());  // DatiMan.pgm could not be read: nothing was imported
        return;
    }
    griglia.Aggiorna();
}
