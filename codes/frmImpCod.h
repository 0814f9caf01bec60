#pragma once
// The code import dialog: copies code rows of another archived installation of the same memory
// type into the working copy Archivi/Dati.$$$, which it opens itself (so only a window editing that
// working copy may open it). The source is chosen by number or by name; its rows are imported all
// at once or as selected in its grid (one by one, or a range marked by two Shift+clicks).
// Properties IdScar (never offered as a source) and TipoMem, set before it loads. Aggiorna after
// each import run that completes, after a run that failed once it had written rows (they stay),
// and before it closes itself at full capacity; Chiudi whenever it closes. A new instance per use.
#include "platform/dao/Dao.h"
#include "platform/ui/ChildWindow.h"

#include <QList>
#include <array>
#include <cstdint>
#include <memory>

class QComboBox;
class QItemSelection;
class QMouseEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class SessioneProgresso;
struct EsitoImportazione;
namespace dao {
class RecordsetModel;
}

class frmImpCod : public ui::ChildWindow {
    Q_OBJECT
public:
    frmImpCod();
    ~frmImpCod() override;

    int32_t IdScar = 0;
    int16_t TipoMem = 0;

    QLabel *lblID, *lblNome, *lblVia, *lblNum, *lblCap, *lblCitta, *lblProv, *lblPersona, *lblTel, *lblCommenti;
    QComboBox* dbcmbID;
    QComboBox* dbcmbNome;
    std::array<QLineEdit*, 12> txtDati{};  // 2 to 8 and 11: the chosen installation's customer data (0, 1 hidden)
    QTableView* dbgrdDati;
    QLabel* lblNumCodSel;
    QPushButton *cmdChiudi, *cmdSelAll, *cmdImporta;

    int Capacita() const { return capacita_; }
    // The grid's selected rows (positions in LocMem order), in the order they were selected.
    const QList<int>& RigheSelezionate() const { return selezionate_; }

Q_SIGNALS:
    void Aggiorna();
    void Chiudi();

protected:
    void Form_Load() override;
    bool Form_QueryUnload(ui::CloseReason reason) override;
    void Form_Unload(ui::CloseReason reason) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CaricaLingua();
    void Seleziona(QComboBox* scelta, QComboBox* altra);
    void ApriSorgente(int32_t id);
    void ChiudiSorgente();
    void NessunaScelta();
    void SelezionaIntervallo(int a, int b);
    void Importa(bool tutto);
    void ImportaRighe(bool tutto, SessioneProgresso& sessione, EsitoImportazione& esito);
    void MostraSelezionati();
    void AbilitaImporta(bool abilita);

    // Grid handlers.
    void dbgrdDati_InizioIntervallo(Qt::MouseButton pulsante, int shift);
    void dbgrdDati_CambioRiga(int riga);
    void dbgrdDati_ContaSelezionati(const QItemSelection& aggiunte, const QItemSelection& tolte);
    bool dbgrdDati_Mouse(QMouseEvent* evento);
    int LocMemDi(int riga) const;
    void RigaCorrente(int riga);

    int capacita_ = 1000;
    QList<QString> intestazioni_;

    std::shared_ptr<dao::Database> DbLavoro;
    std::unique_ptr<dao::Recordset> RsLavoro, RsControllo;
    std::unique_ptr<dao::Recordset> RsId, RsNomi, RsDettagli;
    QString FileSorgente;
    std::shared_ptr<dao::Database> DbSorgente;
    std::unique_ptr<dao::Recordset> RsSorgente;
    std::unique_ptr<dao::RecordsetModel> modello_;
    QList<int> selezionate_;

    bool IntervalloAperto = false;
    int16_t NumClicShift = 0;
    int LocAncora = 0, LocInizio = 0, LocFine = 0;
    bool StopSelezione = false;
    bool SelezioneInCorso = false;
    bool Sincronizza = false;
    bool importazioneInCorso_ = false;  // a run writes through RsLavoro: the dialog cannot close
    bool clicShiftInCorso_ = false;  // a Shift+click pressed: its move and release are ours too
};
