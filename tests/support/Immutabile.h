#pragma once
// A file or folder that refuses changes while the object lives (or until ripristina()): read-only,
// or, for root whom permissions do not stop, immutable where the system allows it. rifiuta() says
// whether it really refuses them (a test skips when it does not); immutabile() whether it refuses its
// deletion too.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

class Immutabile {
public:
    explicit Immutabile(const QString& path) : path_(path), permessi_(QFile::permissions(path))
    {
        QFile::setPermissions(path_, permessi_ & ~(QFile::WriteOwner | QFile::WriteUser));
        if (!rifiuta())
            chattr_ = QProcess::execute("chattr", {"+i", path_}) == 0;
    }
    ~Immutabile() { ripristina(); }
    Immutabile(const Immutabile&) = delete;
    Immutabile& operator=(const Immutabile&) = delete;

    void ripristina()
    {
        if (chattr_)
            QProcess::execute("chattr", {"-i", path_});
        chattr_ = false;
        QFile::setPermissions(path_, permessi_);
    }
    // Immutable: even deleting it from a folder that takes changes is refused.
    bool immutabile() const { return chattr_; }
    bool rifiuta() const
    {
        if (QFileInfo(path_).isDir()) {
            QFile prova(path_ + "/.prova");
            const bool scritto = prova.open(QIODevice::WriteOnly);
            prova.remove();
            return !scritto;
        }
        return !QFile(path_).open(QIODevice::Append);
    }

private:
    QString path_;
    QFile::Permissions permessi_;
    bool chattr_ = false;
};
