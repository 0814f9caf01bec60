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

FileTenuto::FileTenuto(const QString& file, const QString& cambio, Presa presa) : presa_(presa)
{
    if (QStandardPaths::findExecutable("sqlcipher").isEmpty()) {
        errore_ = "the sqlcipher shell is not installed: scripts/setup.sh installs it";
        return;
    }
    static const char* const inizio[] = {"BEGIN EXCLUSIVE;", "BEGIN;", "BEGIN;", ""};
    // The shell's own wait: its COMMIT may meet the program reading the file for a moment.
    const QString prelude = QStringLiteral("PRAGMA key = \"%1\";\n.timeout 10000\n%2\nSELECT count(*) FROM sqlite_master;\n%3")
                                .arg(QString::fromLatin1(dao::rawKeyLiteral()), QLatin1String(inizio[int(presa)]), cambio);
    shell_.setProcessChannelMode(QProcess::MergedChannels);
    shell_.start("sqlcipher", {file});
    tiene_ = shell_.waitForStarted(10000) && !esegui(prelude).contains("Error");
    if (!tiene_)
        errore_ = "the sqlcipher shell did not take the file: " + uscita();
    uscita_.clear();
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
    if (presa_ == Presa::Aperta)
        return;
    shell_.write(".shell sleep " + QByteArray::number(dopoMs / 1000.0, 'f', 3) + "\nCOMMIT;\n");
    shell_.waitForBytesWritten(5000);
}

QString FileTenuto::esegui(const QString& sql)
{
    const QByteArray segno = "fatto " + QByteArray::number(++segni_);
    const qsizetype da = uscita_.size();
    shell_.write(sql.toUtf8() + "\nSELECT '" + segno + "';\n");
    shell_.waitForBytesWritten(5000);
    if (!leggiFinoA(segno))
        return QStringLiteral("Error: the shell did not answer: ") + QString::fromLocal8Bit(uscita_.mid(da));
    const QByteArray risposta = uscita_.mid(da);
    return QString::fromLocal8Bit(risposta.left(risposta.lastIndexOf(segno)));
}

bool FileTenuto::leggiFinoA(const QByteArray& segno)
{
    const QDeadlineTimer scadenza(10000);
    while (!uscita_.contains(segno + '\n')) {
        if (!shell_.waitForReadyRead(int(scadenza.remainingTime())))
            return false;
        uscita_ += shell_.readAll();
    }
    return true;
}

void FileTenuto::attendiFine()
{
    if (shell_.state() == QProcess::NotRunning)
        return;
    shell_.closeWriteChannel();
    if (!shell_.waitForFinished(10000))
        shell_.kill();
    uscita_ += shell_.readAll();
}
