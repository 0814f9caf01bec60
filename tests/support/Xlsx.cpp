/*
 * Reads a workbook through an external Python script that prints it as JSON. The sheets, merged
 * ranges, column widths and cells in that JSON become the maps of CartellaXlsx. If running the
 * script or parsing its output fails, a gtest failure is added and the object is empty, so the
 * workbook then has no sheets and no cells.
 */
#include "tests/support/Xlsx.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Debian's own interpreter, which sees Debian's openpyxl (another python3 may come first on the PATH).
const QString Interprete = QStringLiteral("/usr/bin/python3");
// The script's folder comes from the macro QUORIX_TEST_SUPPORT_DIR.
const QString Lettore = QStringLiteral(QUORIX_TEST_SUPPORT_DIR "/leggi_xlsx.py");

// What the reader found in the workbook; empty, after a test failure, when it could not read it.
QJsonObject letta(const QString& path)
{
    QProcess lettore;
    lettore.start(Interprete, {Lettore, path});
    // A crash, a nonzero exit or more than 60 seconds each count as an unreadable workbook.
    if (!lettore.waitForFinished(60000) || lettore.exitStatus() != QProcess::NormalExit || lettore.exitCode() != 0) {
        ADD_FAILURE() << "not a workbook: " << path.toStdString() << ": " << lettore.errorString().toStdString()
                      << "\n" << lettore.readAllStandardError().toStdString();
        return {};
    }
    QJsonParseError errore;
    const QJsonDocument documento = QJsonDocument::fromJson(lettore.readAllStandardOutput(), &errore);
    if (!documento.isObject())
        ADD_FAILURE() << "reader's output: " << errore.errorString().toStdString();
    return documento.object();
}

CellaXlsx::Tipo tipoDi(const QString& nome)
{
    static const QMap<QString, CellaXlsx::Tipo> tipi{{"vuota", CellaXlsx::Vuota},
                                                     {"testo", CellaXlsx::Testo},
                                                     {"numero", CellaXlsx::Numero},
                                                     {"formula", CellaXlsx::Formula}};
    if (!tipi.contains(nome))
        ADD_FAILURE() << "a cell of an unexpected kind: " << nome.toStdString();
    // An unknown kind gives the map's default-constructed Tipo after the failure.
    return tipi.value(nome);
}

CellaXlsx cellaDi(const QJsonObject& letta)
{
    CellaXlsx cella;
    // A cell with no "tipo" is taken as empty.
    cella.tipo = tipoDi(letta.value("tipo").toString(QStringLiteral("vuota")));
    cella.valore = letta.value("valore").toString();
    cella.grassetto = letta.value("grassetto").toBool();
    cella.aCapo = letta.value("aCapo").toBool();
    cella.orizzontale = letta.value("orizzontale").toString();
    cella.verticale = letta.value("verticale").toString();
    return cella;
}

QStringList testi(const QJsonValue& elenco)
{
    QStringList testi;
    for (const QJsonValue& testo : elenco.toArray())
        testi << testo.toString();
    return testi;
}

int rigaDi(const QString& riferimento)
{
    // Takes the digits after the column letters: "AB12" gives 12.
    return riferimento.mid(riferimento.indexOf(QRegularExpression(QStringLiteral("[0-9]")))).toInt();
}

}  // namespace

CartellaXlsx::CartellaXlsx(const QString& path)
{
    const QJsonObject cartella = letta(path);
    fogli_ = testi(cartella.value("fogli"));
    uniti_ = testi(cartella.value("uniti"));
    const QJsonObject colonne = cartella.value("colonne").toObject();
    for (auto it = colonne.begin(); it != colonne.end(); ++it)
        colonne_[it.key()] = Colonna{it->toObject().value("larghezza").toDouble(), cellaDi(it->toObject())};
    const QJsonObject celle = cartella.value("celle").toObject();
    for (auto it = celle.begin(); it != celle.end(); ++it) {
        const CellaXlsx cella = cellaDi(it->toObject());
        celle_[it.key()] = cella;
        // Only cells with content move the last row, so a styled but empty cell below the data
        // does not count.
        if (cella.tipo != CellaXlsx::Vuota)
            ultimaRiga_ = std::max(ultimaRiga_, rigaDi(it.key()));
    }
}

double CartellaXlsx::larghezza(char colonna) const
{
    // The file holds the width with the cell padding (5 pixels, a digit being 7) added.
    const double w = colonne_.value(QString(QChar(colonna))).larghezza;
    // For example, a stored 10.71 gives (74.97 - 5) / 7 = 9.9957, which rounds to 10.00. A missing
    // column stays 0 and does not become -0.71.
    return w == 0 ? 0 : std::round((w * 7 - 5) / 7 * 100) / 100;
}

QStringList CartellaXlsx::riga(int numero) const
{
    QStringList valori;
    // Always eleven values, for columns A to K.
    for (char c = 'A'; c <= 'K'; ++c)
        valori << cella(QStringLiteral("%1%2").arg(QChar(c)).arg(numero)).valore;
    return valori;
}
