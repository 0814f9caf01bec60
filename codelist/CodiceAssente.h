#pragma once
// The presence test of a code about to be put into a code list, over a recordset of its rows.
// 24LC16 (type 1): for each channel marked "X", in the order A to D, whether no row holds the code
// with that channel on; the channel tested last decides, and no channel marked counts as present.
// 24LC64 and the installers' list (types 2 and 3): whether no row holds the code, whatever its
// channels. Any other type: present. The code is matched on the exact text of CodTrasm.
#include "platform/dao/Dao.h"

#include <array>
#include <cstdint>

using Canali = std::array<QString, 4>;  // ChA to ChD: "X" on

bool CodiceAssente(dao::Recordset& rs, const QString& codice, const Canali& canali, int16_t tipoMem);

// The field name of channel 1 to 4 ("ChA" to "ChD").
QString CampoCanale(int canale);
