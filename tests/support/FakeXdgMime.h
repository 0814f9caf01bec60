#pragma once
// A stand-in for the desktop's xdg-mime, first on PATH while it lives: it names
// org.example.Reader.desktop as the application for PDF documents and knows no other.
#include "tests/support/TempDir.h"

#include <QFile>

class FakeXdgMime {
public:
    FakeXdgMime()
    {
        QFile script(dir_.file("xdg-mime"));
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\n"
                     "[ \"$1 $2 $3\" = \"query default application/pdf\" ] && echo org.example.Reader.desktop\n"
                     "exit 0\n");
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        script.close();
        savedPath_ = qgetenv("PATH");
        qputenv("PATH", dir_.path().toUtf8() + ":" + savedPath_);
    }
    ~FakeXdgMime() { qputenv("PATH", savedPath_); }
    FakeXdgMime(const FakeXdgMime&) = delete;
    FakeXdgMime& operator=(const FakeXdgMime&) = delete;

private:
    TempDir dir_;
    QByteArray savedPath_;
};
