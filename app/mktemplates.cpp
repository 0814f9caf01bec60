// Makes the shipped empty archive templates (Instal.pgm, Dati.pgm) beside the program.
#include "core/Archivi.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The folder is required: usage error, exit 2.
    if (argc < 2) {
        std::fprintf(stderr, "usage: quorix-mktemplates <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Any DaoError, whether SQLCipher is missing or a template could not be made, is printed and
    // returns 1. Instal.pgm is made before Dati.pgm.
    try {
        dao::requireSqlCipher();
        QDir().mkpath(folder.path());
        CreaTemplateInstal(folder.filePath("Instal.pgm"));
        CreaTemplateDati(folder.filePath("Dati.pgm"));
    } catch (const dao::DaoError& e) {
        std::fprintf(stderr, "quorix-mktemplates: %s\n", e.what());
        return 1;
    }
    return 0;
}
