#pragma once
// The result browser of the searches across installations: the installations listed in RICERCA,
// one at a time with its customer data, memory type, receiver keys and free locations, and in each
// the code rows that hold the searched value, made current in turn in a read-only code grid.
// SUCC. and PREC. step from match to match and on to the next or previous installation, after a
// grey pause of just over half a second. Unloading raises Chiudi.
//
// Each installation is read when it is shown: its code file is copied at that moment into the
// browser's own temporary folder and closed again, so that the archive file is never held open
// (the editor, the view and the deletion may copy or replace it meanwhile) and nothing is written
// to it. An installation in which the value is no longer found, or that the database password
// (switched on meanwhile) hides behind another PIN, is passed over.
//
//   objVisRic = new frmVisRic;
//   objVisRic->CodicePos = CodiceCercato; objVisRic->ModRic = 0; ...
//   connect(objVisRic, &frmVisRic::Chiudi, this, [this] { setFormEnabled(true); });
//   objVisRic->Show();
#include "codelist/DisposizioneCliente.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Timer.h"
#include "core/RicercaInstallazioni.h"

#include <QTemporaryDir>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAbstractItemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace dao {
class Database;
class Recordset;
class RecordsetModel;
}  // namespace dao

class frmVisRic : public ui::ChildWindow {
    Q_OBJECT
public:
    frmVisRic();
    ~frmVisRic() override;

    // Set by the opener before showing it: what the search looked for.
    QString CodicePos;          // the code as decimal text (modes 0 and 1), the typed text (mode 2)
    int16_t ModRic = 0;         // 0 transmitter code, 1 replaced code, 2 user texts
    QStringList CampiCercati;   // mode 2: the user fields the text is compared with
    QString PinCercato;         // the digest of the PIN the search listed with ("" none)

    QLabel *lblID, *lblNome, *lblVia, *lblNum, *lblCap, *lblCitta, *lblProv, *lblPersona, *lblTel, *lblCommenti,
        *lblLocDisp, *lblTipoMem, *lblData, *lblTastiRx, *lblProgInst;
    std::array<QLineEdit*, 13> txtDati{};
    CasellaTastiRx* txtTastiRx;
    QTableView* dbgrdDati;
    QPushButton *cmdPrec, *cmdSucc, *cmdChiudi;
    ui::Timer tmrLoad{this};
    QTimer tmrPausa;  // the grey pause between two installations

    static constexpr int DurataPausa = 510;  // ms: just over half a second

Q_SIGNALS:
    void Chiudi();

protected:
    void Form_Load() override;
    void Form_Unload(ui::CloseReason reason) override;

private:
    enum class Stato : char { Ignoto, DaMostrare, Vuota };

    void CaricaLingua();
    void tmrLoad_Timer();
    void cmdSucc_Click();
    void cmdPrec_Click();
    void Pausa(int direzione);
    void tmrPausa_Timer();
    // Shows the first installation from `da` on in `direzione` (1 onwards, -1 backwards) that has
    // something to show, at its first (1) or last (-1) match; false when none has.
    bool MostraDa(int da, int direzione);
    bool CaricaInstallazione(int posizione, int direzione);
    void MostraDatiInstallazione(const dao::Recordset& inst);
    void MostraInGriglia(QAbstractItemModel* modello);
    void ChiudiCodici();
    bool PinAmmesso(const QString& pin) const;
    bool DaMostrare(int posizione);
    bool AltraDaMostrare(int passo);
    void MostraCorrispondenza();
    void AggiornaPosizione();
    void AggiornaPulsanti();
    void NienteDaMostrare();
    void ColoraGriglia(const char* colore);
    // A step of a handler: an error is shown and the browser unloads.
    void Protetto(const std::function<void()>& passo);

    CriterioRicerca criterio_;
    QList<int32_t> ricerca_;     // the installations of RICERCA, in its order
    std::vector<Stato> stati_;   // what is known of each
    int posizione_ = -1;         // the one shown (index into ricerca_)
    std::vector<int> righe_;     // its matching rows, in LocMem order (k = their number)
    int i_ = 0;                  // the current match, 1 to k
    int direzionePausa_ = 1;

    QTemporaryDir cartella_;     // the copies of the code files shown
    std::shared_ptr<dao::Database> DbCodici;
    std::unique_ptr<dao::Recordset> RsCodici;  // every row in LocMem order, as read
    std::unique_ptr<dao::RecordsetModel> modello_;
};
