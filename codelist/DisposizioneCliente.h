#pragma once
// The per-language layout of the customer-data boxes that several windows share (number and
// name; street and house number; post code, town and province). Italian is the design layout;
// English puts the house number first on the street row and the town before province and post
// code; French puts the house number first and hides the province; German hides the province.
#include <QLineEdit>
#include <QList>
#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QWidget;

struct CampiCliente {
    QWidget *lblID, *txtID;
    QWidget *lblVia, *txtVia;
    QWidget *lblNum, *txtNum;
    QWidget *lblCap, *txtCap;
    QWidget *lblCitta, *txtCitta;
    QWidget *lblProv, *txtProv;
};

// A right-aligned label (255 twips high) and a box (300 high) of the customer data, at their
// designed place (twips). A value the program puts into the box shows from its first character.
QLabel* EtichettaCliente(QWidget* finestra, int left, int top, int width);
QLineEdit* CasellaCliente(QWidget* finestra, int left, int top, int width);

// Moves or hides the boxes for `lingua` (positions are those of the design, in pixels).
void DisponiCampiCliente(const CampiCliente& c, int16_t lingua);

// The customer data as the code-list windows show it: ten labels and their read-only boxes at the
// design places, in the order ID, Nome, Via, Num, Cap, Citta, Prov, Persona, Tel, Commenti.
//
//   CreaCampiCliente(this, {&lblID, &lblNome, ...}, {&txtDati[0], &txtDati[1], ...});
using EtichetteCliente = std::array<QLabel*, 10>;
using CaselleCliente = std::array<QLineEdit*, 10>;
void CreaCampiCliente(QWidget* finestra, const std::array<QLabel**, 10>& etichette,
                      const std::array<QLineEdit**, 10>& caselle);
// The row under them in the windows that show a memory's list: free locations (2160 twips from the
// left), memory type and the receiver-keys box (hidden until a 24LC64 list is shown); every box of
// `grigie` and of the row read-only on grey, the keys box centred.
//
//   CreaRigaMemoria(this, {&lblLocDisp, &lblTipoMem, &lblTastiRx}, {&txtDati[9], &txtDati[10]}, &txtTastiRx, txtDati);
class CasellaTastiRx;
void CreaRigaMemoria(QWidget* finestra, const std::array<QLabel**, 3>& etichette, const std::array<QLineEdit**, 2>& caselle,
                     CasellaTastiRx** tastiRx, const std::array<QLineEdit*, 12>& grigie);
// The receiver-keys box: the mark (trimmed; any mark, "X" as written: the receiver's own keys
// disabled) shown as OFF on red, no mark as ON on green. Locked: only a double click switches it, and reports the new mark; a window that
// only shows the mark makes it not Commutabile.
class CasellaTastiRx : public QLineEdit {
    Q_OBJECT
public:
    explicit CasellaTastiRx(QWidget* parent);
    void Mostra(const QString& tastiRx);

    bool Commutabile = true;

Q_SIGNALS:
    void Commutata(const QString& tastiRx);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
// Their captions in the current language, and the layout of Lingua.
void DidascalieCliente(const EtichetteCliente& etichette, const CaselleCliente& caselle);
// The customer boxes among a code-list window's txtDati: 0 to 8, then 11 (the comment line).
template <size_t N>
CaselleCliente CaselleDiCliente(const std::array<QLineEdit*, N>& txtDati)
{
    static_assert(N >= 12);
    return {txtDati[0], txtDati[1], txtDati[2], txtDati[3], txtDati[4], txtDati[5],
            txtDati[6], txtDati[7], txtDati[8], txtDati[11]};
}
// The captions of the memory row: free locations, memory type, receiver keys.
void DidascalieRigaMemoria(QLabel* locDisp, QLabel* tipoMem, QLabel* tastiRx);

// The nine boxes of a dialog that edits the customer data, in the order of the flags CampiObbl:
// Nome, Via (Indir), Num, Cap, Citta, Prov, Persona (Nominativo), Tel, Commenti.
using CaselleDatiCliente = std::array<QLineEdit*, 9>;
// Limits each box to the defined size of its field of Installazioni in DbInstall (a DaoError when
// the archive cannot tell).
void LimitaCaselleCliente(const CaselleDatiCliente& caselle);
// The province is shown, and so tested and read, in Italian and English only.
bool ProvinciaMostrata();
// The first box that CampiObbl makes mandatory and that is empty (blanks count as text): its
// message in a plain box, the focus in it, and its index; -1 when every mandatory box holds text.
int CampoObbligatorioMancante(const CaselleDatiCliente& caselle);
// The tab order of the boxes in Lingua (the number after the name in English and French, the
// town after the street in English), followed by `poi`.
void OrdineTabCliente(const CaselleDatiCliente& caselle, QList<QWidget*> poi);
