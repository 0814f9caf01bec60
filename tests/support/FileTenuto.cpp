#include "tests/support/FileTenuto.h"

#include "platform/dao/Dao.h"

#include <QDeadlineTimer>
#include <QStandardPaths>

AttesaBreve::AttesaBreve(int millisecondi) : prima_(qgetenv("QUORIX_BUSY_TIMEOUT_MS"))
{
    qputenv("QUORIX_BUSY_TIMEOUT_MS", QByteArray::number(millisecondi));
}

AttesaBreve::~AttesaBreve()
{
    if (prima_.isNull())
        qunsetenv("QUORIX_BUSY_TIMEOUT_MS");
    else
        qputenv("QUORIX_BUSY_TIMEOUT_MS", prima_);
}

FileTenuto::FileTenuto(const QString& file, const QString& cambio)
{
    if (QStandardPaths::findExecutable("sqlcipher").isEmpty()) {
        errore_ = "the sqlcipher shell is not installed: scripts/setup.sh installs it";
        return;
    }
    // The shell reads its commands from a pipe: the pause before the COMMIT comes from the test.
    const QString prelude = QStringLiteral("PRAGMA key = \"%1\";\nBEGIN EXCLUSIVE;\nSELECT count(*) FROM sqlite_master;\n"
                                           "%2\nSELECT 'tenuto';")
                                .arg(QString::fromLatin1(dao::rawKeyLiteral()), cambio);
    shell_.setProcessChannelMode(QProcess::MergedChannels);
    shell_.start("sh", {"-c",
                        "{ printf '%s\\n' \"$1\"; read pausa; sleep \"$pausa\"; echo 'COMMIT;'; } | sqlcipher \"$2\"",
                        "sh", prelude, file});
    QByteArray uscita;
    const QDeadlineTimer scadenza(10000);
    while (!uscita.contains("tenuto") && shell_.waitForReadyRead(int(scadenza.remainingTime())))
        uscita += shell_.readAll();
    tiene_ = uscita.contains("tenuto");
    if (!tiene_)
        errore_ = "the sqlcipher shell did not take the file: " + QString::fromLocal8Bit(uscita);
}

FileTenuto::~FileTenuto()
{
    rilascia();
    attendiFine();
}

void FileTenuto::rilascia(int dopoMs)
{
    if (rilasciato_ || shell_.state() == QProcess::NotRunning)
        return;
    rilasciato_ = true;
    shell_.write(QByteArray::number(dopoMs / 1000.0, 'f', 3) + '\n');
    shell_.closeWriteChannel();
    shell_.waitForBytesWritten(5000);
}

void FileTenuto::attendiFine()
{
    if (shell_.state() != QProcess::NotRunning && !shell_.waitForFinished(10000))
        shell_.kill();
}
