/*
 * Turns a COM number into a device path, sets up and opens a QSerialPort on it, and does blocking
 * writes and polled reads without an event loop. setPortNumber must succeed before open can work,
 * since open refuses while no device is set. When the port will not open, failureOf probes the
 * device path itself with stat, open and tcgetattr to tell a missing device, a non-serial one, one
 * in use and a system refusal apart. The kind and the errno are kept for openFailure and
 * systemError. collect repeats read with the time still left until enough bytes have come.
 */
#include "platform/comm/SerialControl.h"

#include <QCollator>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <tuple>
#include <unistd.h>

namespace comm {

namespace {

// Groups come in the pattern order, each sorted naturally, so COM numbers follow this list: with
// /dev/ttyUSB0, /dev/ttyS0 and /dev/ttyS1, COM1 is ttyUSB0 and COM2 is ttyS0. QDir::System is the
// filter that lists device files.
QStringList machineSerialDevices()
{
    QCollator natural;
    natural.setNumericMode(true);  // ttyS2 before ttyS10
    QStringList devices;
    const QDir dev(QStringLiteral("/dev"));
    for (const char* pattern : {"ttyUSB*", "ttyACM*", "ttyS*"}) {
        QStringList names = dev.entryList({QString::fromLatin1(pattern)}, QDir::System);
        std::sort(names.begin(), names.end(), natural);
        for (const QString& name : names)
            devices << dev.filePath(name);
    }
    return devices;
}

std::optional<QSerialPort::Parity> parityOf(const QString& letter)
{
    if (letter == QLatin1String("N"))
        return QSerialPort::NoParity;
    if (letter == QLatin1String("E"))
        return QSerialPort::EvenParity;
    if (letter == QLatin1String("O"))
        return QSerialPort::OddParity;
    if (letter == QLatin1String("M"))
        return QSerialPort::MarkParity;
    if (letter == QLatin1String("S"))
        return QSerialPort::SpaceParity;
    return std::nullopt;
}

std::optional<QSerialPort::StopBits> stopBitsOf(const QString& text)
{
    if (text == QLatin1String("1"))
        return QSerialPort::OneStop;
    if (text == QLatin1String("1.5"))
        return QSerialPort::OneAndHalfStop;
    if (text == QLatin1String("2"))
        return QSerialPort::TwoStop;
    return std::nullopt;
}

// A failure with the system's error number behind it (0: none).
using Failure = std::pair<OpenFailure, int>;

// Only a System failure carries the errno; the missing-device and busy cases clear it to 0.
Failure failureOfError(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENODEV:
        return {OpenFailure::NoDevice, 0};
    case EBUSY:  // held for its exclusive use
        return {OpenFailure::InUse, 0};
    default:
        return {OpenFailure::System, error};
    }
}

// Why the device did not open, as the system answers a program that opens it as the serial control
// does: the control's own error tells only its lock files apart, which another program holds on a
// device that opens (it reports them, a device in exclusive use and a forbidden one alike, as a
// permission error).
Failure failureOf(QSerialPort::SerialPortError error, const QString& device)
{
    const QByteArray path = QFile::encodeName(device);
    struct stat info;
    if (::stat(path.constData(), &info) != 0)
        return failureOfError(errno);
    if (!S_ISCHR(info.st_mode))
        return {OpenFailure::NotSerial, 0};  // a file, a folder, a pipe
    // Non-blocking and without becoming the controlling terminal, so the probe does not wait on
    // the line or take over the terminal.
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failureOfError(errno);
    termios settings;
    const bool terminal = ::tcgetattr(fd, &settings) == 0;
    // Saved before close, which may overwrite errno.
    const int cause = errno;
    ::close(fd);
    if (!terminal)
        return cause == ENOTTY || cause == EINVAL ? Failure{OpenFailure::NotSerial, 0} : failureOfError(cause);
    // The device opens here and is a terminal, so the port's PermissionError can only come from
    // another program's lock.
    return {error == QSerialPort::PermissionError ? OpenFailure::InUse : OpenFailure::Other, 0};
}

}  // namespace

QString DispositivoPorta(int n)
{
    if (n < 1 || n > NumeroPorte)
        return QString();
    // For n = 3 this reads QUORIX_COM3; a variable that is set but empty gives "" and does not
    // fall back to the device list.
    const QByteArray variable = "QUORIX_COM" + QByteArray::number(n);
    if (qEnvironmentVariableIsSet(variable.constData()))
        return qEnvironmentVariable(variable.constData());
    const QStringList devices = machineSerialDevices();
    // COM numbers start at 1, so COM n is index n - 1.
    return n <= devices.size() ? devices[n - 1] : QString();
}

bool SerialControl::setPortNumber(int n)
{
    const QString device = DispositivoPorta(n);
    if (device.isEmpty())
        return false;
    port_.setPortName(device);
    device_ = device;
    number_ = n;
    return true;
}

bool SerialControl::setSettings(const QString& settings)
{
    const QStringList fields = settings.split(QLatin1Char(','));
    if (fields.size() != 4)
        return false;
    bool baudOk = false, bitsOk = false;
    const int baud = fields[0].toInt(&baudOk);
    const int bits = fields[2].toInt(&bitsOk);
    // Parity letters are matched in either case; stop bits must match "1", "1.5" or "2" exactly.
    const auto parity = parityOf(fields[1].toUpper());
    const auto stop = stopBitsOf(fields[3]);
    // Data bits 5 to 8 equal the QSerialPort::DataBits values, so the cast below is valid only
    // inside this range.
    if (!baudOk || baud <= 0 || !bitsOk || bits < 5 || bits > 8 || !parity || !stop)
        return false;
    // The chain stops at the first setter that fails; the settings applied before it stay on the
    // port.
    return port_.setBaudRate(baud) && port_.setParity(*parity)
        && port_.setDataBits(static_cast<QSerialPort::DataBits>(bits)) && port_.setStopBits(*stop);
}

bool SerialControl::open()
{
    // Cleared first so that a failure from an earlier attempt is not reported after a later
    // success.
    failure_ = OpenFailure::None;
    systemError_ = 0;
    if (device_.isEmpty())
        return false;
    if (port_.open(QIODevice::ReadWrite))
        return true;
    std::tie(failure_, systemError_) = failureOf(port_.error(), device_);
    return false;
}

void SerialControl::close()
{
    if (port_.isOpen())
        port_.close();
}

void SerialControl::discardInput()
{
    if (!port_.isOpen())
        return;
    // clear drops what the driver holds; readAll then drops what QSerialPort has already buffered.
    port_.clear(QSerialPort::Input);
    port_.readAll();
}

bool SerialControl::write(const QByteArray& bytes)
{
    if (!port_.isOpen() || port_.write(bytes) != bytes.size())
        return false;
    return port_.waitForBytesWritten(1000);  // hand the bytes to the driver now: no event loop runs
}

QByteArray SerialControl::read(int waitMs)
{
    if (!port_.isOpen())
        return QByteArray();
    if (port_.bytesAvailable() == 0 && !port_.waitForReadyRead(waitMs))
        port_.clearError();  // a time-out only means nothing came yet
    return port_.readAll();
}

QByteArray SerialControl::collect(qsizetype bytes, int timeoutMs)
{
    QElapsedTimer t0;
    t0.start();
    QByteArray received;
    do {
        // Each read gets the time still left, never less than 0: with timeoutMs 500 and 320
        // elapsed, it waits up to 180. The do-while makes one read even when timeoutMs is 0.
        received += read(static_cast<int>(std::max<qint64>(0, timeoutMs - t0.elapsed())));
    } while (received.size() < bytes && t0.elapsed() <= timeoutMs && isOpen());
    return received;
}

QMetaObject::Connection SerialControl::onReadyRead(QObject* context, std::function<void()> handler)
{
    return QObject::connect(&port_, &QSerialPort::readyRead, context, std::move(handler));
}

}  // namespace comm
