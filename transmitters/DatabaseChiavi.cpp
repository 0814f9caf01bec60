/*
 * Creates Virtuali/LstVirt.pgm under the archive path with one table, Lista: the Long fields ID,
 * CodInizio and CodFine and the 16-character text Etichetta, as long as a key label. The database
 * is closed as soon as the table exists.
 */
#include "transmitters/DatabaseChiavi.h"

#include "core/Archivi.h"
#include "platform/dao/Dao.h"

using dao::FieldDef;
using dao::FieldType;

void CreaLstVirt()
{
    auto db = dao::Database::create(PercorsoArchivi(QStringLiteral("Virtuali/LstVirt.pgm")));
    db->createTable(QStringLiteral("Lista"), {FieldDef::of(QStringLiteral("ID"), FieldType::Long),
                                              FieldDef::text(QStringLiteral("Etichetta"), 16, false),
                                              FieldDef::of(QStringLiteral("CodInizio"), FieldType::Long),
                                              FieldDef::of(QStringLiteral("CodFine"), FieldType::Long)});
    db->close();
}
