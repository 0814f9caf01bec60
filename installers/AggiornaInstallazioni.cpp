#include "installers/AggiornaInstallazioni.h"

#include "core/Aiutanti.h"
#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "link/frmProgress.h"
#include "link/SessioneProgresso.h"
#include "platform/os/Files.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Protetto.h"
#include "transmitters/RiportoTx.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProgressBar>
#include <QScopeGuard>

QString PercorsoNoAgg() { return PercorsoArchivi(QStringLiteral("NoAgg.txt")); }

namespace {

// A small file of the carrying's, written whole; one that took its place before its folder's sync
// failed is written (the disk's error goes to the log).
void ScriviSulPosto(const QString& percorso, const QByteArray& contenuto)
{
    os::putInPlaceNoted([&] { os::writeFileAtomic(percorso, contenuto); });
}

}  // namespace

QString PercorsoSegnoAggiornamento() { return PercorsoArchivi(QStringLiteral("AggMan.inf")); }

void SegnaAggiornamento()
{
    try {
        ScriviSulPosto(PercorsoSegnoAggiornamento(), {});
    } catch (const std::exception& e) {
        qWarning("the mark of the carrying was not made: %s", qUtf8Printable(platform::Descrizione(e)));
    }
}

void TogliSegnoAggiornamento()
{
    try {
        os::removeIfPresent(PercorsoSegnoAggiornamento());
    } catch (const std::exception& e) {
        qWarning("the mark of the carrying stays: %s", qUtf8Printable(platform::Descrizione(e)));
    }
}

bool AggiornamentoInterrotto() { return QFileInfo(PercorsoSegnoAggiornamento()).isFile(); }

namespace {

struct Installazione {
    QString file;
    int16_t tipoMem;
    QString riga;  // its line in NoAgg.txt: "<ID> - <Nome>"
};

std::vector<Installazione> Installazioni()
{
    auto rs = ArchivioInstallazioni().openRecordset(QStringLiteral("SELECT ID, Nome, TipoMem FROM Installazioni ORDER BY ID"),
                                                    {}, dao::RecordsetType::Snapshot);
    std::vector<Installazione> installazioni;
    for (; !rs->eof(); rs->moveNext()) {
        const int32_t id = rs->value(0).toInt();
        installazioni.push_back({PercorsoArchivi(NomeDatiInstallazione(id)), int16_t(rs->value(2).toInt()),
                                 QString::number(id) + QStringLiteral(" - ") + rs->text(QStringLiteral("Nome"))});
    }
    return installazioni;
}

// The helpers' job: the list's path, then per installation its file and memory type, answered
// "1" when it is fully in line.
class LavoroAggiornamento : public LavoroAiutanti {
public:
    LavoroAggiornamento(const std::vector<Installazione>& installazioni, const ElencoManutentori& lista)
        : installazioni_(installazioni), lista_(lista)
    {
    }
    QByteArray Intestazione() const override
    {
        return aiutanti::Testo(LavoroManutentori) + aiutanti::Testo(PercorsoArchivi(QStringLiteral("DatiMan.pgm")));
    }
    QByteArray Richiesta(int i) const override
    {
        const Installazione& installazione = installazioni_.at(size_t(i));
        return aiutanti::Testo(installazione.file) + aiutanti::Testo(QString::number(installazione.tipoMem));
    }
    int Esegui(int i) const override
    {
        const Installazione& installazione = installazioni_.at(size_t(i));
        return AggiornaFileInstallazione(installazione.file, installazione.tipoMem, lista_) ? 1 : 0;
    }
    int Risposte() const override { return 2; }

private:
    const std::vector<Installazione>& installazioni_;
    const ElencoManutentori& lista_;
};

// The bar follows the installations; window events run at most every 50 ms, so that drawing the
// bar does not slow a run of thousands of small files.
class Avanzamento {
public:
    Avanzamento(SessioneProgresso& sessione, int voci) : sessione_(sessione), voci_(voci)
    {
        sessione_.Inizia(voci);
        orologio_.start();
    }
    void Fatte(int fatte)
    {
        if (fatte < voci_ && !orologio_.hasExpired(50))
            return;
        sessione_.Finestra().BarCom->setValue(fatte - 1);
        sessione_.Avanza();
        orologio_.restart();
    }

private:
    SessioneProgresso& sessione_;
    int voci_;
    QElapsedTimer orologio_;
};

// A step before the first installation is visited: its error also says that the list is saved
// but no installation was updated with it.
template <typename Passo>
auto PrimaDelleInstallazioni(Passo passo)
{
    try {
        return passo();
    } catch (const std::exception& e) {
        throw platform::Error(ui::TestoErrore(e) + QStringLiteral("\r\n") + msgNessunaInstAggiornata);
    }
}

// The report of the installations not updated, written once they have all been visited: its
// error also says how the carrying went, which has then taken place.
void ScriviNonAggiornate(const QString& nonAggiornate)
{
    try {
        ScriviSulPosto(PercorsoNoAgg(), nonAggiornate.toUtf8());
    } catch (const std::exception& e) {
        const QString esito = nonAggiornate.isEmpty() ? msgInstAggiornate : msgInstNonAggiornate;
        throw platform::Error(ui::TestoErrore(e) + QStringLiteral("\r\n") + esito);
    }
}

}  // namespace

EsitoAggiornamento AggiornaInstallazioni(ui::ChildWindow& finestra)
{
    // A programmed transmitter whose carrying was cut off goes first: the list just saved may still
    // hold its old code, which the carrying would bring back into the installations.
    if (!PrimaDelleInstallazioni([&] { return CompletaTxInSospeso({.diciCompletati = false, .finestra = &finestra}).manutentori; }))
        throw platform::Error(msgNessunaInstAggiornata);
    const std::vector<RigaCodice> righeLista = PrimaDelleInstallazioni([] {
        auto dbMan = dao::Database::open(PercorsoArchivi(QStringLiteral("DatiMan.pgm")));
        auto righe = ElencoManutentori::Leggi(*dbMan);
        dbMan->close();
        return righe;
    });
    finestra.setFormEnabled(false);  // and so it stays: the caller decides what follows
    SessioneProgresso sessione(&finestra, capAggiornamentoInst, {.fermabile = false});
    QCoreApplication::processEvents();

    ElencoManutentori lista;
    sessione.Inizia(int(righeLista.size()));
    for (const RigaCodice& riga : righeLista) {
        lista.Aggiungi(riga);
        sessione.Avanza();
    }

    const std::vector<Installazione> installazioni = PrimaDelleInstallazioni([] {
        auto tutte = Installazioni();
        ScriviSulPosto(PercorsoNoAgg(), {});
        return tutte;
    });
    QString nonAggiornate;
    Avanzamento avanzamento(sessione, int(installazioni.size()));
    PoolAiutanti pool(std::make_unique<LavoroAggiornamento>(installazioni, lista), int(installazioni.size()));
    for (int i = 0; i < int(installazioni.size()); ++i) {
        if (pool.Esito(i) == 0)
            nonAggiornate += installazioni.at(size_t(i)).riga + QStringLiteral("\r\n");
        avanzamento.Fatte(i + 1);
    }
    const auto conclusa = qScopeGuard(TogliSegnoAggiornamento);  // every installation visited, whatever the report
    ScriviNonAggiornate(nonAggiornate);
    sessione.Termina();
    QCoreApplication::processEvents();
    return nonAggiornate.isEmpty() ? EsitoAggiornamento::Aggiornate : EsitoAggiornamento::NonAggiornate;
}
