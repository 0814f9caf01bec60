#pragma once
// Reads back a spreadsheet workbook (.xlsx) with a real reader of the format (openpyxl, through
// tests/support/leggi_xlsx.py) as a spreadsheet program sees its first sheet: the sheet names,
// the merged ranges, the column widths, and each cell's kind, value and format.
//
//   CartellaXlsx x(path);
//   EXPECT_EQ(x.fogli(), QStringList{"Codici"});
//   EXPECT_EQ(x.cella("I6").tipo, CellaXlsx::Testo);
#include <QMap>
#include <QString>
#include <QStringList>

struct CellaXlsx {
    enum Tipo { Vuota, Testo, Numero, Formula };
    Tipo tipo = Vuota;
    QString valore;       // the text, or the number as the reader gives it ("7", "7.5")
    bool grassetto = false;
    bool aCapo = false;
    QString orizzontale;  // "left", "center", ... ; "" for the default
    QString verticale;    // "center", "top", ... ; "" for the default (bottom)
};

class CartellaXlsx {
public:
    explicit CartellaXlsx(const QString& path);  // a test failure when the file is not a workbook

    QStringList fogli() const { return fogli_; }
    QStringList uniti() const { return uniti_; }  // merged ranges, "A1:K1", in file order
    // A column's width in digits of the standard font, as a spreadsheet program shows it (0: not set).
    double larghezza(char colonna) const;
    // The format of a whole column (the cells written into it keep their own).
    CellaXlsx formatoColonna(char colonna) const { return colonne_.value(QString(QChar(colonna))).formato; }
    CellaXlsx cella(const QString& riferimento) const { return celle_.value(riferimento); }  // "A1"
    int ultimaRiga() const { return ultimaRiga_; }  // 1-based, of the last cell holding a value; 0 for none
    // The values of one row from column A to K (an empty cell gives "").
    QStringList riga(int numero) const;

private:
    struct Colonna {
        double larghezza = 0;  // as the file holds it
        CellaXlsx formato;
    };

    QStringList fogli_;
    QStringList uniti_;
    QMap<QString, Colonna> colonne_;  // "A" → column
    QMap<QString, CellaXlsx> celle_;  // reference → cell
    int ultimaRiga_ = 0;
};
