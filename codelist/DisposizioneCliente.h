#pragma once
// The per-language layout of the customer-data boxes that several windows share (number and
// name; street and house number; post code, town and province). Italian is the design layout;
// English puts the house number first on the street row and the town before province and post
// code; French puts the house number first and hides the province; German hides the province.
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
// Their captions in the current language, and the layout of Lingua.
void DidascalieCliente(const EtichetteCliente& etichette, const CaselleCliente& caselle);
