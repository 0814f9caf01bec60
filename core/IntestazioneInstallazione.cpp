/*
 * Builds an installation's customer data from the recordset's current row: ID read as an integer,
 * and the nine texts read by field name in the struct's order.
 */
#include "core/IntestazioneInstallazione.h"

#include "platform/dao/Dao.h"

IntestazioneInstallazione IntestazioneDaRiga(const dao::Recordset& installazione)
{
    const auto campo = [&installazione](const char* nome) { return installazione.text(QLatin1String(nome)); };
    return {installazione.value(QStringLiteral("ID")).toInt(),
            campo("Nome"),
            campo("Indir"),
            campo("Num"),
            campo("Cap"),
            campo("Citta"),
            campo("Prov"),
            campo("Nominativo"),
            campo("Tel"),
            campo("Commenti")};
}
