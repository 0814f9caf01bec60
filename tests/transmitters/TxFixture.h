#pragma once
// Transmitter programming against the simulated programmer: a user at it (TransmitterSim), a
// virtual-code key in its socket, the archive, and a caller's code list of two codes.
#include "sim/TransmitterSim.h"
#include "tests/transfer/CodiciFixture.h"
#include "tests/transfer/MemoriaFixture.h"
#include "transmitters/DbChiave.h"
#include "transmitters/frmCreaTx.h"

#include <QPointer>

// One Chiudi as the opener received it.
struct EsitoTx {
    int16_t esito, modo;
    int32_t codice;
    bool operator==(const EsitoTx&) const = default;
};

inline void PrintTo(const EsitoTx& e, std::ostream* os) { *os << "{" << e.esito << "," << e.modo << "," << e.codice << "}"; }

class TxTest : public MemoriaChiaveTest {
protected:
    static constexpr int32_t IdChiave = 7;

    void TearDown() override
    {
        MemoriaChiaveTest::TearDown();
        record.reset();
        lista.reset();
    }

    // The caller's list: codes 1000 and 2000, and the snapshot by code the dialog checks.
    void listaChiamante()
    {
        ScriviCodici(dati.archivi("Lista.pgm"), {{1, "1000"}, {2, "2000"}});
        lista = dao::Database::open(dati.archivi("Lista.pgm"));
        record = lista->openRecordset("SELECT * FROM Codici ORDER BY CodTrasm", {}, dao::RecordsetType::Snapshot);
    }

    // Key 7 (codes 1000 to 1099) with `riservato` reserved, registered in the key list.
    void chiaveConRiservato(uint32_t riservato)
    {
        auto key = sim::VirtualKey::fresh(IdChiave, 1000, 1099);
        key.reserve(riservato);
        chiave.plug(key);
        InfoKey info;
        ASSERT_EQ(AttivaChiave(IdChiave, info, nullptr), IdChiave);
    }

    QString statoNelDb(int32_t codice)
    {
        auto db = dao::Database::open(PercorsoDbKey(IdChiave));
        return db->scalar("SELECT Stato FROM Codici WHERE Codice = ?", {codice}).toString();
    }

    frmCreaTx* apri(int16_t modo, int32_t oldTx)
    {
        auto* w = new frmCreaTx;
        w->Modo = modo;
        w->OldTx = oldTx;
        w->IdVirt = modo == 1 ? IdChiave : 0;
        w->Record = record.get();
        QObject::connect(w, &frmCreaTx::Chiudi, [this](int16_t e, int16_t m, int32_t c, int16_t a, int16_t b, int16_t cc, int16_t d) {
            esiti.push_back({e, m, c});
            canali += a + b + cc + d;
        });
        finestra = w;
        w->Show();
        w->tmrLoad.fire();
        return w;
    }

    // Waits until the dialogue has ended: its success timer runs (then fired), or it reported.
    void finoAllaFine()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !esiti.empty() || (finestra && finestra->tmrFine.isEnabled()); }, 10000));
        if (esiti.empty()) {
            EXPECT_EQ(finestra->tmrFine.interval(), 3000);
            EXPECT_EQ(finestra->lblmsgProg->text(), msgProgrammazioneRiuscita);
            finestra->tmrFine.fire();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    int richiesteTx(const QString& pacchetto = {})
    {
        return sim.countRequests([&](const sim::Request& r) {
            return r.command == 0x04 && (pacchetto.isEmpty() || r.packet == pacchetto);
        });
    }

    std::shared_ptr<dao::Database> lista;
    std::unique_ptr<dao::Recordset> record;
    sim::TransmitterSim tx{sim, &chiave};
    QPointer<frmCreaTx> finestra;
    std::vector<EsitoTx> esiti;
    int canali = 0;
    ui::MsgBoxScript boxes;
};
