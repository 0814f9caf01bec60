/*
 * Starts Xvfb with -displayfd 1 so that it prints its display number, and builds the ":N" name
 * from that first line. termina asks Xvfb to end and kills it after 30 seconds.
 */
#include "tests/support/ServerX.h"

ServerX::ServerX()
{
    // Xvfb writes the display number it took once it takes connections.
    xvfb_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    xvfb_.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
    // Waits until a whole line has come. The loop stops on a 30 second silence.
    while (xvfb_.waitForReadyRead(30000) && !xvfb_.canReadLine()) {
    }
    const QByteArray numero = xvfb_.canReadLine() ? xvfb_.readLine().trimmed() : QByteArray();
    if (!numero.isEmpty())
        nome_ = u':' + QString::fromLatin1(numero);
}

ServerX::~ServerX() { termina(); }

void ServerX::termina()
{
    if (xvfb_.state() == QProcess::NotRunning)
        return;
    xvfb_.terminate();
    if (!xvfb_.waitForFinished(30000))
        xvfb_.kill();
    xvfb_.waitForFinished();
}
