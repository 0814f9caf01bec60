/*
 * Maps channel numbers to their field names and tests whether a code is missing from a recordset
 * under the rules of its memory type.
 */
#include "codelist/CodiceAssente.h"

QString CampoCanale(int canale)
{
    static const std::array<QString, 4> campi{QStringLiteral("ChA"), QStringLiteral("ChB"), QStringLiteral("ChC"),
                                              QStringLiteral("ChD")};
    // The number must be 1 to 4: at() throws std::out_of_range for any other value, 0 included.
    return campi.at(canale - 1);
}

bool CodiceAssente(dao::Recordset& rs, const QString& codice, const Canali& canali, int16_t tipoMem)
{
    if (tipoMem == 2 || tipoMem == 3) {
        rs.findFirst(QStringLiteral("CodTrasm = ?"), {codice});
        return rs.noMatch();
    }
    if (tipoMem != 1)
        return false;
    bool assente = false;
    for (int c = 1; c <= 4; ++c) {
        if (canali[c - 1] != QLatin1String("X"))
            continue;
        rs.findFirst(QStringLiteral("CodTrasm = ? AND %1 = 'X'").arg(CampoCanale(c)), {codice});
        assente = rs.noMatch();
    }
    return assente;
}
