#pragma once
// A fresh data folder for one test: the program-wide state is reset as a new process has it
// (AzzeraStato) and DirDati points at a temporary folder holding Archivi with the shipped
// templates (as the program's start copies them), Backup and Old. At its end the state is reset
// again, closing the databases before the folder goes.
#include "tests/support/TempDir.h"

#include <QString>
#include <array>
#include <cstdint>

class DataFolder {
public:
    explicit DataFolder(bool withTemplates = true);
    ~DataFolder();

    // The mandatory fields as the settings window stores them and the program reads them back.
    static void campiObbligatori(const std::array<int16_t, 9>& flags);
    QString path(const QString& relative = {}) const;  // inside the data folder
    QString archivi(const QString& name = {}) const;   // inside Archivi
    static QString shippedTemplate(const QString& name);  // the build's templates beside the program

    // Small file helpers for fixtures.
    static void write(const QString& path, const QByteArray& bytes);
    static QByteArray read(const QString& path);

private:
    TempDir dir_;
};
