#pragma once
// The customer data of an installation as the windows pass it on and the installation sheet
// prints it: its number and the nine texts of its row of Installazioni.
#include <QString>
#include <cstdint>

namespace dao {
class Recordset;
}

struct IntestazioneInstallazione {
    int32_t ID = 0;
    QString Nome, Via, Num, Cap, Citta, Prov, Persona, Tel, Commenti;
};

// The customer data of the current row of a recordset on Installazioni (Via from Indir, Persona
// from Nominativo; Null as "").
IntestazioneInstallazione IntestazioneDaRiga(const dao::Recordset& installazione);
