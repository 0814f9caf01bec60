#pragma once
// The comparison window: the locations in which the memory and its archived code list differ,
// the memory's version on the left and the archive's on the right. The user chooses for all rows
// or row by row which version the working copy keeps, or makes a new installation of the memory.
// OK applies the choice to the working copy NomeFile and closes; the window then raises
// Chiudi(Cambiato): 2 new installation, else 1 at least one row taken from the memory, else 0.
// The reading creates it hidden, fills its rows, and unloads it unshown when none differs (Chiudi 0).
#include "core/Archivi.h"  // CodiceVuoto
#include "platform/ui/ChildWindow.h"

#include <cstdint>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// Shown in the memory's code column of a location that could not be read.
inline const QString CodiceIlleggibile = QStringLiteral("?????????");

class frmDifferenze : public ui::ChildWindow {
    Q_OBJECT
public:
    frmDifferenze();

    // Grid columns.
    enum Colonna { ColLoc = 0, ColChPalm = 1, ColCodPalm = 5, ColChDb = 6, ColCodDb = 10, ColAggiorna = 11,
                   ColContatore = 12, NumColonne = 13 };

    QString NomeFile;
    int16_t MemPlm = 0;
    int16_t MemDb = 0;
    int16_t NumLocSame = 0;

    // The size the window is shown at (a little larger than designed).
    void DimensioniMostrate() { setSizeTwips(9525, 5655); }
    // Adds a data row with the memory side light green and the archive side light yellow.
    int NuovaRiga();
    void setCella(int row, int col, const QString& text);
    QString cella(int row, int col) const;

    QLabel* Label1;
    QLabel* Label2;
    QTableWidget* flexPalm;
    QComboBox* cmbSel;
    QPlainTextEdit* txtHelp;
    QPushButton* cmdOk;

Q_SIGNALS:
    void Chiudi(int16_t Cambiato);

protected:
    void Form_Load() override;
    bool Form_QueryUnload(ui::CloseReason reason) override;
    void Form_Unload(ui::CloseReason reason) override;
    void showEvent(QShowEvent* event) override;
    void Form_Activate() override;  // its notices come once, at the first showing

private:
    void CaricaLingua();
    void cmbSel_Click();
    void flexPalm_Click(int row, int col);
    void cmdOk_Click();
    bool confermaNuovaInstallazione();
    void applicaScelta(int scelta);
    void setHelp(const QString& text, bool abilitaOk, bool grigio);

    bool ArchivioAggiornato = false;
    bool NuovaInst = false;
    bool Attivata = false;
};
