#include "platform/comm/SerialControl.h"

#include <QCollator>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace comm {

namespace {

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

// True when the path opens as a terminal: a serial port is one, a file, a folder or a device of
// another kind is not.
bool isTerminal(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return true;  // it cannot be told: the system's text says why
    const bool terminal = ::isatty(fd) == 1;
    ::close(fd);
    return terminal;
}

// The system reports a device another program holds (its lock file, or its exclusive use) and a
// device the user may not open alike, as a permission error: only the device's own permissions
// tell the two apart.
OpenFailure failureOf(QSerialPort::SerialPortError error, const QString& device)
{
    const QByteArray path = QFile::encodeName(device);
    struct stat info;
    if (error == QSerialPort::DeviceNotFoundError || ::stat(path.constData(), &info) != 0)
        return OpenFailure::NoDevice;
    if (::access(path.constData(), R_OK | W_OK) != 0)
        return OpenFailure::NoPermission;
    if (error == QSerialPort::PermissionError)
        return OpenFailure::InUse;
    return isTerminal(path) ? OpenFailure::Other : OpenFailure::NotSerial;
}

}  // namespace

QString DispositivoPorta(int n)
{
    if (n < 1 || n > NumeroPorte)
        return QString();
    const QByteArray variable = "QUORIX_COM" + QByteArray::number(n);
    if (qEnvironmentVariableIsSet(variable.constData()))
        return qEnvironmentVariable(variable.constData());
    const QStringList devices = machineSerialDevices();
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
    const auto parity = parityOf(fields[1].toUpper());
    const auto stop = stopBitsOf(fields[3]);
    if (!baudOk || baud <= 0 || !bitsOk || bits < 5 || bits > 8 || !parity || !stop)
        return false;
    return port_.setBaudRate(baud) && port_.setParity(*parity)
        && port_.setDataBits(static_cast<QSerialPort::DataBits>(bits)) && port_.setStopBits(*stop);
}

bool SerialControl::open()
{
    failure_ = OpenFailure::None;
    if (device_.isEmpty())
        return false;
    if (port_.open(QIODevice::ReadWrite))
        return true;
    failure_ = failureOf(port_.error(), device_);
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
        received += read(static_cast<int>(std::max<qint64>(0, timeoutMs - t0.elapsed())));
    } while (received.size() < bytes && t0.elapsed() <= timeoutMs && isOpen());
    return received;
}

QMetaObject::Connection SerialControl::onReadyRead(QObject* context, std::function<void()> handler)
{
    return QObject::connect(&port_, &QSerialPort::readyRead, context, std::move(handler));
}

}  // namespace comm
