#pragma once
// The window shared by the three searches across installations (transmitter code, replaced code,
// user texts): one value (and, when the database password is set, one PIN) is looked for in the
// code file of every installation and in the installers' list. The installations found are
// listed in table RICERCA of the main archive in the archive's order and counted; with the
// password set, those with another PIN are only counted.
//
// While a scan runs, OK is disabled in every search window (no search empties RICERCA under
// another) and ANNULLA or the close box stop the scan before the window closes. A code file that
// is missing or cannot be read counts as not matching; the scan goes on and names those
// installations at its end.
#include "platform/ui/ChildWindow.h"
#include "core/RicercaInstallazioni.h"

#include <QPointer>
#include <QStringList>
#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class frmVisRic;

class FinestraRicerca : public ui::ChildWindow {
    Q_OBJECT
public:
    ~FinestraRicerca() override;

    // True while any of the three windows is scanning.
    static bool ScansioneInCorso();

    QLabel* lblCodice = nullptr;
    QLineEdit* txtCodice = nullptr;
    QCheckBox* chkCognome = nullptr;  // the user-text search only
    QCheckBox* chkNome = nullptr;
    QCheckBox* chkInfAgg = nullptr;
    QLabel* lblPin = nullptr;
    QLineEdit* txtPin = nullptr;
    QLabel* lblInstallazioni = nullptr;
    QLabel* lblInst2 = nullptr;
    QLabel* lblInst3 = nullptr;
    QLabel* lblManutentori = nullptr;
    QProgressBar* PrgbarRic = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdAnnulla = nullptr;
    QPushButton* cmdVisualizza = nullptr;
    QPointer<frmVisRic> objVisRic;  // the browser VISUALIZZA opened last

    // The value of the last accepted search (a code as a number without leading zeros, or the
    // text as typed) and, for the user texts, the fields it was looked for in.
    QString CodiceCercato;
    QStringList CampiCercati;
    // The digest of the PIN the last search listed with ("" when it ran without the database
    // password).
    QString PinCercato;
    int NumTrovate = 0, NumSenzaPin = 0, NumQuestoPin = 0, NumAltriPin = 0;

protected:
    // modRic: 0 transmitter code, 1 replaced code, 2 user texts.
    explicit FinestraRicerca(int modRic);

    // Shows the one window of a kind, or brings the open one to the front.
    template <class Finestra>
    static void MostraUnica(QPointer<Finestra>& aperta)
    {
        if (!aperta || !aperta->isLoaded())
            aperta = new Finestra;
        aperta->Show();
        if (aperta && aperta->isLoaded())
            aperta->FuocoSulValore();
    }
    void FuocoSulValore();

    void Form_Load() override;
    bool Form_QueryUnload(ui::CloseReason reason) override;

private:
    void CaricaLingua();
    void DisponiSenzaPassword();
    void cmdOk_Click();
    bool PreparaCriterio();
    void Cerca();
    bool Accetta(const QString& pin, const QString& pinCercato, bool conPassword);
    void Elenca(const QList<int32_t>& ids);
    bool ManutentoriContengono() const;
    void MostraRisultati(bool conPassword, bool manutentori);
    void ApriRisultati();
    static void AggiornaOk();

    const int modRic_;
    CriterioRicerca criterio_;
    ScansioneCodici* scansione_ = nullptr;  // the scan running, if any
    bool fermata_ = false;                  // ANNULLA or the close box during the scan
};
