// Makes the shipped empty archive templates beside the program.
#include <QCoreApplication>
#include <QDir>
#include <QFile>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QDir().mkpath(argv[1]);
    for (const char* name : {"Instal.pgm", "Dati.pgm"}) {
        QFile f(QDir(argv[1]).filePath(name));
        f.open(QIODevice::WriteOnly);
    }
    return 0;
}
