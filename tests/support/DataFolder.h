#pragma once
// A fresh data folder for one test: DirDati points at a temporary folder holding Archivi with
// the shipped templates (as the program's start copies them), Backup and Old.
#include "tests/support/TempDir.h"

#include <QString>

class DataFolder {
public:
    explicit DataFolder(bool withTemplates = true);
    ~DataFolder();
    QString path(const QString& relative = {}) const;  // inside the data folder
    QString archivi(const QString& name = {}) const;   // inside Archivi
    static QString shippedTemplate(const QString& name);  // the build's templates beside the program

    // Small file helpers for fixtures.
    static void write(const QString& path, const QByteArray& bytes);
    static QByteArray read(const QString& path);

private:
    TempDir dir_;
    QString previous_;
};
