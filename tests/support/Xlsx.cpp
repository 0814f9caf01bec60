#include "tests/support/Xlsx.h"

#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>
#include <gtest/gtest.h>

QByteArray ParteZip(const QString& zip, const QString& parte)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, parte});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput();
}

namespace {

CellaXlsx di(CellaXlsx::Tipo tipo, const QString& valore)
{
    CellaXlsx cella;
    cella.tipo = tipo;
    cella.valore = valore;
    return cella;
}

bool vero(QStringView valore) { return valore == u"1" || valore == u"true"; }

// The text of the element the reader stands on, its runs joined (<si><r><t>a</t></r>...</si>).
QString testoDi(QXmlStreamReader& xml)
{
    QString testo;
    const QString fine = xml.name().toString();
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"t")
            testo += xml.readElementText();
        else if (xml.isEndElement() && xml.name() == fine)
            break;
    }
    return testo;
}

QStringList testiCondivisi(const QByteArray& parte)
{
    QStringList testi;
    QXmlStreamReader xml(parte);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
            testi << testoDi(xml);
    return testi;
}

int riferimentoRiga(const QString& ref) { return ref.mid(ref.indexOf(QRegularExpression(QStringLiteral("[0-9]")))).toInt(); }

}  // namespace

CartellaXlsx::CartellaXlsx(const QString& path)
{
    const QByteArray sheet = ParteZip(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    if (sheet.isEmpty()) {
        ADD_FAILURE() << "not a workbook: " << path.toStdString();
        return;
    }
    QXmlStreamReader wb(ParteZip(path, QStringLiteral("xl/workbook.xml")));
    while (!wb.atEnd())
        if (wb.readNext() == QXmlStreamReader::StartElement && wb.name() == u"sheet")
            fogli_ << wb.attributes().value(QLatin1String("name")).toString();

    // Styles: the fonts (bold or not), then each cell format's font and alignment.
    QList<bool> fontGrassetti;
    QXmlStreamReader st(ParteZip(path, QStringLiteral("xl/styles.xml")));
    bool inCellXfs = false;
    while (!st.atEnd()) {
        st.readNext();
        if (st.isStartElement() && st.name() == u"font")
            fontGrassetti << false;
        else if (st.isStartElement() && st.name() == u"b" && !fontGrassetti.isEmpty())
            fontGrassetti.last() = true;
        else if (st.name() == u"cellXfs")
            inCellXfs = st.isStartElement();
        else if (inCellXfs && st.isStartElement() && st.name() == u"xf") {
            Stile s;
            s.grassetto = fontGrassetti.value(st.attributes().value(QLatin1String("fontId")).toInt());
            stili_ << s;
        } else if (inCellXfs && st.isStartElement() && st.name() == u"alignment") {
            stili_.last().orizzontale = st.attributes().value(QLatin1String("horizontal")).toString();
            stili_.last().verticale = st.attributes().value(QLatin1String("vertical")).toString();
            stili_.last().aCapo = vero(st.attributes().value(QLatin1String("wrapText")));
        }
    }

    const QStringList condivisi = testiCondivisi(ParteZip(path, QStringLiteral("xl/sharedStrings.xml")));
    QXmlStreamReader xml(sheet);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto a = xml.attributes();
        if (xml.name() == u"col") {
            for (int c = a.value(QLatin1String("min")).toInt(); c <= a.value(QLatin1String("max")).toInt(); ++c)
                colonne_[char('A' + c - 1)] = Colonna{a.value(QLatin1String("width")).toDouble(),
                                                      a.value(QLatin1String("style")).toInt()};
        } else if (xml.name() == u"mergeCell") {
            uniti_ << a.value(QLatin1String("ref")).toString();
        } else if (xml.name() == u"c") {
            const QString ref = a.value(QLatin1String("r")).toString();
            const QString t = a.value(QLatin1String("t")).toString();
            const int stile = a.value(QLatin1String("s")).toInt();
            QString v, f, inl;
            while (xml.readNextStartElement()) {
                if (xml.name() == u"v")
                    v = xml.readElementText();
                else if (xml.name() == u"f")
                    f = xml.readElementText();
                else if (xml.name() == u"is")
                    inl = testoDi(xml);
                else
                    xml.skipCurrentElement();
            }
            CellaXlsx cella;
            if (!f.isEmpty())
                cella = di(CellaXlsx::Formula, f);
            else if (t == u"s")
                cella = di(CellaXlsx::Testo, condivisi.value(v.toInt()));
            else if (t == u"inlineStr" || t == u"str")
                cella = di(CellaXlsx::Testo, t == u"str" ? v : inl);
            else if (!v.isEmpty())
                cella = di(CellaXlsx::Numero, v);
            celle_[ref] = {cella, stile};
            if (cella.tipo != CellaXlsx::Vuota)
                ultimaRiga_ = std::max(ultimaRiga_, riferimentoRiga(ref));
        }
    }
    if (xml.hasError())
        ADD_FAILURE() << "sheet XML: " << xml.errorString().toStdString();
}

CellaXlsx CartellaXlsx::conStile(CellaXlsx cella, int stile) const
{
    const Stile s = stili_.value(stile);
    cella.grassetto = s.grassetto;
    cella.aCapo = s.aCapo;
    cella.orizzontale = s.orizzontale;
    cella.verticale = s.verticale;
    return cella;
}

double CartellaXlsx::larghezza(char colonna) const
{
    // The file holds the width with the cell padding (5 pixels, a digit being 7) added.
    const double w = colonne_.value(colonna).larghezza;
    return w == 0 ? 0 : std::round((w * 7 - 5) / 7 * 100) / 100;
}

CellaXlsx CartellaXlsx::formatoColonna(char colonna) const { return conStile({}, colonne_.value(colonna).stile); }

CellaXlsx CartellaXlsx::cella(const QString& riferimento) const
{
    const auto it = celle_.find(riferimento);
    return it == celle_.end() ? CellaXlsx{} : conStile(it->first, it->second);
}

QStringList CartellaXlsx::riga(int numero) const
{
    QStringList valori;
    for (char c = 'A'; c <= 'K'; ++c)
        valori << cella(QStringLiteral("%1%2").arg(QChar(c)).arg(numero)).valore;
    return valori;
}
