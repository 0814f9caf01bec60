#pragma once
// A fresh temporary folder per test, removed when the test ends.
#include <QString>
#include <QTemporaryDir>

class TempDir {
public:
    TempDir() { dir_.setAutoRemove(true); }
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};
