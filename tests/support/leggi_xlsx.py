"""Reads a .xlsx workbook with openpyxl and prints, as one JSON object, what the tests look at:
the sheet names and, for the first sheet, its merged ranges, its columns (the width as the file
holds it, the column's format) and every cell within the used area (kind, value, format).

    /usr/bin/python3 leggi_xlsx.py WORKBOOK.xlsx

A file that is not a workbook ends the script with a non-zero status and the reader's reason.
"""
import json
import sys

from openpyxl import load_workbook
from openpyxl.utils import get_column_letter

TIPI = {"s": "testo", "n": "numero", "f": "formula"}


def formato(oggetto):
    return {
        "grassetto": bool(oggetto.font.b),
        "aCapo": bool(oggetto.alignment.wrap_text),
        "orizzontale": oggetto.alignment.horizontal or "",
        "verticale": oggetto.alignment.vertical or "",
    }


def cella(c):
    if c.value is None:
        return {"tipo": "vuota", "valore": "", **formato(c)}
    return {"tipo": TIPI.get(c.data_type, c.data_type), "valore": str(c.value), **formato(c)}


def colonne(foglio):
    lette = {}
    for dimensione in foglio.column_dimensions.values():
        for indice in range(dimensione.min, dimensione.max + 1):
            lette[get_column_letter(indice)] = {"larghezza": dimensione.width, **formato(dimensione)}
    return lette


def main(percorso):
    cartella = load_workbook(percorso)
    foglio = cartella.worksheets[0]
    json.dump(
        {
            "fogli": cartella.sheetnames,
            "uniti": [str(r) for r in foglio.merged_cells.ranges],
            "colonne": colonne(foglio),
            "celle": {c.coordinate: cella(c) for riga in foglio.iter_rows() for c in riga},
        },
        sys.stdout,  # ASCII with escapes: right whatever the locale's encoding
    )


if __name__ == "__main__":
    main(sys.argv[1])
