#pragma once
// An X server of the test's own (Xvfb on a display number it finds free), for a program started
// on it: ended when the test ends, or at once by termina(), as a user's logout ends the session's.
//
//   ServerX server;
//   ASSERT_TRUE(server.avviato());
//   programma.start(..., {"-display", server.nome()});
//   server.termina();
#include <QProcess>
#include <QString>

class ServerX {
public:
    ServerX();  // started, and taking connections, unless it could not start
    ~ServerX();
    ServerX(const ServerX&) = delete;
    ServerX& operator=(const ServerX&) = delete;

    bool avviato() const { return !nome_.isEmpty(); }
    QString nome() const { return nome_; }  // ":N"
    void termina();                          // ends it and waits until it has

private:
    QProcess xvfb_;
    QString nome_;
};
