#pragma once
// The code grid of the code-list windows (the memory window, the installation editor, the
// installation view, the installers' list) with its channel-column commands. Each window makes one
// over its own ListaCodici with its own rules (RegoleGriglia.h) and places it; the grid then
// handles, for that window:
//   - a double click on a cell: a channel of a location with a code switches on or off (24LC16:
//     one channel per location, never the same code twice on a channel); any cell of a free
//     location and the code of a replacing row ("+" in CHG) ask the window's dialogs to open;
//   - the surname, first name and note typed in place, cut to 15 characters while typing, the cut
//     told in the window's notice label (Avviso), which every change and every move clears; a click
//     on the selected cell opens it once no second click came within the double-click interval,
//     and a key typed before that opens it at once with the key;
//   - in the lists the rules allow, one whole channel column selected by its heading, and the
//     window's Ctrl+Ins / Ctrl+Del / Ctrl+C / Ctrl+V / Ctrl+X on it (fill, clear, copy, paste, cut);
//   - the refresh after a change (modified mark, requery, free locations);
//   - a cell being typed when a button's Alt shortcut or a refresh comes: its text goes into the
//     list first, as a click elsewhere would have put it.
//
//   dbgrdDati = ui::AtTwips(new GrigliaCodici(this, Lista, RegoleGriglia::MemoriaPalmare()), 0, 2160, 9975, 4455);
//   lblMessage = dbgrdDati->CreaAvviso(8880, 6720, 615, 615, txtDati[9]);
//   dbgrdDati->Collega();                       // once the list is open
#include "codelist/ListaCodici.h"
#include "codelist/RegoleGriglia.h"

#include <QBasicTimer>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>
#include <array>
#include <functional>
#include <memory>

namespace dao {
class RecordsetModel;
}
namespace ui {
class ChildWindow;
}
class QLabel;
class QLineEdit;

class GrigliaCodici : public QTableView {
    Q_OBJECT
public:
    enum Colonna { colLocMem, colChA, colChB, colChC, colChD, colCodTrasm, colCodVirt, colCHG, colCogUte, colNomeUte, colNote };
    static constexpr int MaxAppunti = 1000;

    GrigliaCodici(ui::ChildWindow* finestra, ListaCodici& lista, RegoleGriglia regole);
    ~GrigliaCodici() override;
    using QTableView::edit;

    // Shows the list's RsLocMem (after it was opened or opened again).
    void Collega();
    // The headings in the current language.
    void Intestazioni();  // the headings in the current language, and the column widths
    // The refresh after a change: the modified mark (when asked), both recordsets requeried, the
    // grid redrawn and the free locations reported.
    void Aggiorna(bool modificato = true);
    // The grid redrawn from the recordsets as they are.
    void Ridisegna();
    // Makes the row of that location current (and visible); false when there is none.
    bool VaiALocazione(int16_t locMem);

    // Handlers, named after the grid's notifications.
    void dbgrdDati_Clic();
    void dbgrdDati_Modifica(QLineEdit* cella);
    void dbgrdDati_CambioRiga();
    void dbgrdDati_AggiornaOrdine();
    void dbgrdDati_SelezioneColonna();
    // The window's key preview: true when a column command ran (the key is then used up).
    bool Form_KeyDown(int keyCode, int shift);

    // Column commands on channel 1 to 4 (other values do nothing).
    void RiempiColonna(int16_t& colonna);
    void CancellaColonna(int16_t& colonna);
    void CopiaColonna(int16_t& colonna);
    void IncollaColonna(int16_t& colonna);
    void TagliaColonna(int16_t& colonna);
    bool CanaleAssente(int32_t codice, int16_t canale);

    int16_t ColonnaSel = -1;       // the channel column selected whole; -1 none
    bool ColonnaCopiata = false;   // AppuntiColonna holds a copied column
    std::array<QChar, MaxAppunti> AppuntiColonna;  // cell n: the channel of the n-th row

    // What a double click opens, given by the window's code-list dialogs (they stand above the
    // grid): a free location (unset: nothing) and the replaced code of a replacing row.
    std::function<void(int16_t locMem)> ApriCodiceSingolo;
    std::function<void(const QString& codiceCHG)> ApriCodiceSostituito;
    // The window's red notice label; none: a cut text is not told.
    QPointer<QLabel> Avviso;
    // Makes the window's red notice label at that place (twips; hidden until the grid has
    // something to tell) and shows the free locations the grid reports in `libere`.
    QLabel* CreaAvviso(int left, int top, int width, int height, QLineEdit* libere);

Q_SIGNALS:
    void LocazioniLibere(int libere);
    void CambioRiga();  // the current cell moved

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void ChiudiCella(bool conferma);
    void commutaCanale(int riga, int colonna);
    // Runs a column command's row step over every row in LocMem order; `scrive` commands then
    // mark the list modified and refresh the grid.
    void perOgniRiga(int16_t colonna, bool scrive, const std::function<void(dao::Recordset&, const QString&, int)>& passo);
    void dopoComando();
    QString testo(int riga, const QString& campo) const;

    ui::ChildWindow* finestra_;
    ListaCodici& lista_;
    RegoleGriglia regole_;
    std::unique_ptr<dao::RecordsetModel> modello_;
    QBasicTimer aperturaRinviata_;        // the double-click interval after a click on the selected cell
    QPersistentModelIndex cellaCliccata_;  // that cell
};

// Sizes the columns of a grid over the code list's fields (a dao::RecordsetModel) to the grid's
// width: the marks and numbers as wide as their content and heading, the rest to the user texts.
void LarghezzeCodici(QTableView* griglia);
