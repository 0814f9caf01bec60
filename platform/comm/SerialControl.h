#pragma once
// The serial control: a port chosen by its COM number, settings given as "4800,N,8,1", open and
// close, discard pending input, write, and polled reads that wait at most a given time.
#include <QByteArray>
#include <QSerialPort>
#include <QString>
#include <functional>

namespace comm {

constexpr int NumeroPorte = 8;  // COM1 to COM8

// The device behind COM n: the environment variable QUORIX_COMn when set (empty: no device),
// otherwise the n-th of the machine's serial devices in the order /dev/ttyUSB*, /dev/ttyACM*,
// /dev/ttyS*. "" when there is none.
QString DispositivoPorta(int n);

// Why a port did not open.
enum class OpenFailure {
    None,
    InUse,      // another program holds the device
    NoDevice,   // the device is not there (an unplugged adapter)
    NotSerial,  // the device is not a serial port (a file, a folder, a device of another kind)
    System,     // the device refused its opening: systemError() says why (no permission, no device
                // behind the name, an input/output error, ...)
    Other,      // the serial control's text (errorString) says why
};

class SerialControl {
public:
    // Refused (false) for a number outside 1..NumeroPorte or without a device behind it.
    bool setPortNumber(int n);
    int portNumber() const { return number_; }
    // "baud,parity,data bits,stop bits", e.g. "4800,N,8,1"; false when malformed.
    bool setSettings(const QString& settings);

    // False when the port cannot be opened (missing, in use by another program, no permission):
    // openFailure() then says why.
    bool open();
    OpenFailure openFailure() const { return failure_; }
    int systemError() const { return systemError_; }  // the error number of a System failure
    QString errorString() const { return port_.errorString(); }
    QString device() const { return device_; }  // the path behind the port number
    void close();
    bool isOpen() const { return port_.isOpen(); }

    void discardInput();
    bool write(const QByteArray& bytes);
    // What has arrived; when nothing has, waits up to waitMs for the first bytes. "" on a closed port.
    QByteArray read(int waitMs);
    // Reads until at least `bytes` bytes have come or more than timeoutMs has passed (at least one
    // read), and returns all that came.
    QByteArray collect(qsizetype bytes, int timeoutMs);
    // What has arrived, without waiting. "" on a closed port.
    QByteArray readAvailable() { return port_.isOpen() ? port_.readAll() : QByteArray(); }
    // Calls `handler` whenever bytes arrive while the event loop runs (a wait that keeps windows alive).
    QMetaObject::Connection onReadyRead(QObject* context, std::function<void()> handler);

private:
    QSerialPort port_;
    int number_ = 0;
    QString device_;
    OpenFailure failure_ = OpenFailure::None;
    int systemError_ = 0;
};

}  // namespace comm
