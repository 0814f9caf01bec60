#pragma once
// The per-language layout of the customer-data boxes that several windows share (number and
// name; street and house number; post code, town and province). Italian is the design layout;
// English puts the house number first on the street row and the town before province and post
// code; French puts the house number first and hides the province; German hides the province.
#include <cstdint>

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
