#pragma once
// Reads back a spreadsheet workbook (.xlsx: a zip of XML parts, unpacked with `unzip -p`) as a
// spreadsheet program sees its first sheet: the sheet names, the merged ranges, the column
// widths, and each cell's kind, value and format.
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
    QString valore;       // the text, or the number as the file writes it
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
    CellaXlsx formatoColonna(char colonna) const;
    CellaXlsx cella(const QString& riferimento) const;  // "A1"
    int ultimaRiga() const { return ultimaRiga_; }      // 1-based; 0 for an empty sheet
    // The values of one row from column A to K (an empty cell gives "").
    QStringList riga(int numero) const;

private:
    struct Stile {
        bool grassetto = false, aCapo = false;
        QString orizzontale, verticale;
    };
    struct Colonna {
        double larghezza = 0;
        int stile = 0;
    };
    CellaXlsx conStile(CellaXlsx cella, int stile) const;

    QStringList fogli_;
    QStringList uniti_;
    QMap<char, Colonna> colonne_;
    QMap<QString, std::pair<CellaXlsx, int>> celle_;  // reference → cell and its style
    QList<Stile> stili_;
    int ultimaRiga_ = 0;
};

// The XML of one part of a zip file ("" when it is missing).
QByteArray ParteZip(const QString& zip, const QString& parte);
